/*
 * Loads one JSON object from a file when constructed, answers typed reads and writes from it in
 * memory, and writes it out whole in flush(). The methods share one rule: values_ is a JSON
 * object. parseObject keeps it by putting an empty object in place of anything else, since a
 * look-up by key fails on an array or a number.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/SaveWorker.h"

#include <json/writer.h>
#include <memory>

namespace engine {
namespace {

Json::Value parseObject(const std::string& text, bool& valid) {
    Json::Value root;
    valid = parseJsonText(text, root) && root.isObject();
    return valid ? root : Json::Value(Json::objectValue);
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path file)
    : file_(std::move(file)), values_(Json::objectValue) {
    const auto text = readWholeFile(file_);
    if (!text) {
        // A file that cannot be read leaves the empty object from the initialiser, without a
        // warning.
        return;
    }
    bool valid = false;
    values_ = parseObject(*text, valid);
    if (!valid) {
        warningLog("settings: %s is not a valid settings file, using defaults", file_.c_str());
    }
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
    // The const operator[] gives a null value for an absent key and inserts nothing, so an absent
    // key fails the type test and reads as the default.
    const Json::Value& value = values_[key];
    return value.isBool() ? value.asBool() : defaultValue;
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
    const Json::Value& value = values_[key];
    // isInt also accepts a real with a whole value in int range: 3.0 reads as 3, while 3.5 gives
    // the default.
    return value.isInt() ? value.asInt() : defaultValue;
}

double SettingsStore::getDouble(const std::string& key, double defaultValue) const {
    const Json::Value& value = values_[key];
    return value.isDouble() || value.isInt() ? value.asDouble() : defaultValue;
}

std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue) const {
    const Json::Value& value = values_[key];
    return value.isString() ? value.asString() : defaultValue;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    values_[key] = value;
}
void SettingsStore::setInt(const std::string& key, int value) {
    values_[key] = value;
}
void SettingsStore::setDouble(const std::string& key, double value) {
    values_[key] = value;
}
void SettingsStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

void SettingsStore::flush() {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    // The text is complete before saveFile gets it. The callback holds its own copy of the path,
    // so it does not depend on this store still existing.
    saveFile(file_, Json::writeString(builder, values_) + "\n", [file = file_](bool written) {
        if (!written) {
            warningLog("settings: cannot save %s; the previous file is kept", file.c_str());
        }
    });
}

} // namespace engine
