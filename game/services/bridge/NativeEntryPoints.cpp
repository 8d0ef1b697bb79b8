/*
 * Turns the host's calls into notifications, configuration values or the end of the main loop. The
 * advertising and sharing callbacks only post through the director's notification center, so
 * whoever observes a name does the actual work. Closing the app uses a stored function that has to
 * be set beforehand.
 */
#include "game/services/bridge/NativeEntryPoints.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/services/MobClickCpp.h"
#include "game/services/bridge/BridgeSettings.h"

namespace {

// Held inside a function so that it is constructed on first use, whichever caller comes first.
std::function<void()>& mainLoopEnd() {
    static std::function<void()> end;
    return end;
}

void post(const char* name) {
    engine::Director::instance().notifications().post(name);
}

} // namespace

void Java_com_framework_common_AdsMgr_nativeOnVideoClosed() {
    // Completion goes out first, so its observers are notified before those of the closing.
    post(Notifications::kVideoCompleted);
    post(Notifications::kVideoClosed);
}

void Java_com_tevnu_gdt_GDT_nativeOnADClosed() {
    post(Notifications::kAdClosed);
}

void Java_com_tevnu_baiduad_BaiduAD_nativeOnADClosed() {
    post(Notifications::kAdClosed);
}

void Java_com_tevnu_qh360ad_QH360AD_nativeOnADClosed() {
    post(Notifications::kAdClosed);
}

void Java_com_framework_common_Share_nativeShareSuccessNotification() {
    post(Notifications::kShareSucceeded);
}

std::string Java_com_framework_common_Share_nativeGetWritablePath() {
    return engine::files().writablePath().string();
}

std::map<std::string, std::string> Java_com_framework_common_GlobalDefine_nativeGetConfig() {
    std::map<std::string, std::string> config = hostConfiguration();
    engine::debugLog("config load end!");
    return config;
}

std::map<std::string, std::string> hostConfiguration() {
    std::map<std::string, std::string> config;
    for (const auto& [key, value] : bridge_settings::kHostConfig) {
        // Keeps the first value if a key occurs twice in the settings.
        config.emplace(key, value);
    }
    return config;
}

void Java_com_framework_common_AppActivity_nativeExit() {
    // Analytics end first, so the end event is written before the loop is told to stop.
    umeng::MobClickCpp::end();
    // With no function set, only the analytics end; calling an empty std::function would throw.
    if (mainLoopEnd()) {
        mainLoopEnd()();
    }
}

void setMainLoopEnd(std::function<void()> endMainLoop) {
    mainLoopEnd() = std::move(endMainLoop);
}
