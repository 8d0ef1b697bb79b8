#pragma once

#include <string>

namespace umeng {

// Our own small analytics layer. Sessions and their background and foreground moments are appended
// as events to "analytics.log" in the writable directory, one line each: Unix seconds, a tab, the
// event, a tab, its detail. Online parameters come from the local file of LocalServiceConfig: they
// read as the values that arrived in an earlier run until updateOnlineConfig() asks again.
//
// The app key identifies the app to the service; it is checked and kept, never written anywhere.
class MobClickCpp {
public:
    static constexpr const char* kEventLog = "analytics.log";

    static void startWithAppkey(const std::string& appKey, const std::string& channelId);
    static void updateOnlineConfig();
    // The online parameter's text; empty when none has arrived.
    static std::string getConfigParams(const std::string& key);
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void end();
    // One custom event of the game.
    static void event(const std::string& eventId, const std::string& label = "");

    static bool isStarted();
};

} // namespace umeng
