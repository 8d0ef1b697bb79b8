/*
 * Wraps the JsonCpp reader so that its exceptions become an ordinary false result. A failed parse
 * resets `root` to null, so no half-read tree reaches the caller, and `errors` is overwritten on
 * success too.
 */
#include "engine/platform/JsonText.h"

#include <json/reader.h>
#include <memory>

namespace engine {

bool parseJsonText(std::string_view text, Json::Value& root, std::string* errors, int stackLimit) {
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = stackLimit;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string messages;
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), &root, &messages);
    } catch (const Json::Exception& error) {
        messages = error.what();
    }
    if (!parsed) {
        root = Json::Value();
    }
    if (errors != nullptr) {
        *errors = messages;
    }
    return parsed;
}

} // namespace engine
