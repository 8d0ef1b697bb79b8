#pragma once

#include <filesystem>
#include <json/value.h>
#include <string>

namespace engine {

// A typed key-value store (bool, int, double, string) kept as one JSON object in a file. Changes
// stay in memory until flush(), which replaces the file atomically (on the save worker when one is
// installed, engine/platform/SaveWorker.h); reads always see the values in memory. A file that is not
// a valid JSON
// object reads as empty (every key at its default), logs one line, and is replaced at the next
// flush. A stored value of another type than the one asked for reads as the default.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);

    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    double getDouble(const std::string& key, double defaultValue = 0.0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = {}) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    bool contains(const std::string& key) const { return values_.isMember(key); }
    void erase(const std::string& key) { values_.removeMember(key); }

    // Saves every value to the file. A write that fails is logged and leaves the old file intact.
    void flush();

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    Json::Value values_;
};

} // namespace engine
