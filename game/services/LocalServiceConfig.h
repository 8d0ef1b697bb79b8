#pragma once

#include <json/value.h>
#include <optional>
#include <string>

// What the analytics service and the community service would fetch from their servers, kept here
// in one local file of the writable directory, "online_config.json", so a developer or a tester
// can set it:
//
//   {
//     "parameters": { "UM_CFG_AD": "{\"google\": {\"ads\": {\"state\": 1}}}",
//                     "KT_INTERSTITIAL_LIST": ["welcome", "summer"] },
//     "notices": { "welcome": { "title": "Welcome!", "text": "New themes are out." } }
//   }
//
// A parameter is a text; a value of another JSON type reads as its compact JSON text. A missing
// or damaged file means that nothing has arrived: every parameter is empty and there are no notices.
class LocalServiceConfig {
public:
    static constexpr const char* kFileName = "online_config.json";

    struct Notice {
        std::string title;
        std::string text;
    };

    // Reads the file of the installed writable directory.
    static LocalServiceConfig load();

    std::string parameter(const std::string& name) const;
    std::optional<Notice> notice(const std::string& id) const;

private:
    Json::Value parameters_;
    Json::Value notices_;
};
