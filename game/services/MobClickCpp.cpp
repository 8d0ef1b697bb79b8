/*
 * Writes session events to a local log and answers parameter lookups from a local file. One shared
 * Session holds the started flag, which decides whether an event is written, and the loaded
 * parameters, which can be read whether or not a session runs. Events before startWithAppkey or
 * after end are dropped.
 */
#include "game/services/MobClickCpp.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/FileUtils.h"
#include "game/data/GameSingletons.h"
#include "game/services/LocalServiceConfig.h"

#include <fstream>
#include <memory>
#include <optional>

namespace umeng {
namespace {

struct Session {
    bool started = false;
    std::optional<LocalServiceConfig> config;
};

Session& session() {
    static std::unique_ptr<Session> instance;
    return *GameSingletons::instance(instance, [] { return std::make_unique<Session>(); });
}

// Keeps tabs and line breaks of a detail from breaking the one-event-per-line format.
std::string oneField(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// Opens the log for appending and closes it on return, so no handle is held between events.
void logEvent(const std::string& name, const std::string& detail = "") {
    std::ofstream log(engine::files().writablePath() / MobClickCpp::kEventLog,
                      std::ios::app | std::ios::binary);
    log << engine::clock().wholeSeconds() << '\t' << oneField(name) << '\t' << oneField(detail) << '\n';
}

} // namespace

void MobClickCpp::startWithAppkey(const std::string& appKey, const std::string& channelId) {
    Session& current = session();
    if (current.started) {
        return;
    }
    current.started = true;
    if (appKey.empty()) {
        engine::debugLog("analytics: no app key was set for this build; events are kept locally only");
    }
    logEvent("start", "channel=" + channelId);
}

void MobClickCpp::updateOnlineConfig() {
    // Replaces the whole set: a parameter absent from the newly read file reads as empty, even if
    // the earlier one had it.
    session().config = LocalServiceConfig::load();
}

std::string MobClickCpp::getConfigParams(const std::string& key) {
    Session& current = session();
    // The first lookup loads the file if nothing has yet; later ones reuse that result.
    if (!current.config) {
        current.config = LocalServiceConfig::load();
    }
    return current.config->parameter(key);
}

void MobClickCpp::applicationDidEnterBackground() {
    if (isStarted()) {
        logEvent("background");
    }
}

void MobClickCpp::applicationWillEnterForeground() {
    if (isStarted()) {
        logEvent("foreground");
    }
}

void MobClickCpp::end() {
    if (isStarted()) {
        logEvent("end");
        // Lets a later startWithAppkey log a new start; the loaded parameters stay.
        session().started = false;
    }
}

void MobClickCpp::event(const std::string& eventId, const std::string& label) {
    if (isStarted()) {
        // The game's own id goes into the detail field: id "level" with label "3" gives "level 3".
        logEvent("event", label.empty() ? eventId : eventId + " " + label);
    }
}

bool MobClickCpp::isStarted() {
    return session().started;
}

} // namespace umeng
