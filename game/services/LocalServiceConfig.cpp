/*
 * Reads a JSON file from the writable folder and hands out its "parameters" as text and its
 * "notices" as a title and a text. Loading reports no failure to the caller: a part that is
 * missing or not an object keeps its default, and the lookups check for that first.
 */
#include "game/services/LocalServiceConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"

#include <json/writer.h>
#include <memory>

LocalServiceConfig LocalServiceConfig::load() {
    LocalServiceConfig config;
    // A missing file passes silently, while one that does not parse is logged.
    const auto text = engine::readWholeFile(engine::files().writablePath() / kFileName);
    if (!text) {
        return config;
    }
    Json::Value root;
    if (!engine::parseJsonText(*text, root) || !root.isObject()) {
        engine::warningLog("online config: %s is not a JSON object; nothing is configured", kFileName);
        return config;
    }
    if (root["parameters"].isObject()) {
        config.parameters_ = root["parameters"];
    }
    if (root["notices"].isObject()) {
        config.notices_ = root["notices"];
    }
    return config;
}

std::string LocalServiceConfig::parameter(const std::string& name) const {
    // Checked first because JsonCpp does not accept member lookups on values such as numbers or
    // strings.
    if (!parameters_.isObject() || !parameters_.isMember(name)) {
        return {};
    }
    const Json::Value& value = parameters_[name];
    if (value.isString()) {
        return value.asString();
    }
    // Other kinds come back as JSON on one line: the number 5 as 5, an object as {"a":1}.
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    return Json::writeString(compact, value);
}

std::optional<LocalServiceConfig::Notice> LocalServiceConfig::notice(const std::string& id) const {
    if (!notices_.isObject() || !notices_.isMember(id) || !notices_[id].isObject()) {
        return std::nullopt;
    }
    const Json::Value& notice = notices_[id];
    // A field that is absent or not a string becomes empty; the notice itself is still returned.
    auto text = [&](const char* key) {
        return notice[key].isString() ? notice[key].asString() : std::string();
    };
    return Notice{text("title"), text("text")};
}
