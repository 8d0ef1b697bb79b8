/*
 * Serves the game's requests to its host: clipboard and links go to the device object, while
 * reminders and the messaging app end in a log line. A successful share and an exit are answered
 * by native entry points posted to the main thread queue, so both calls return before their answer
 * arrives.
 */
#include "app/host/DesktopHost.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/scene/Director.h"
#include "game/services/bridge/BridgeSettings.h"
#include "game/services/bridge/NativeEntryPoints.h"

#include <filesystem>

namespace {

// Host calls come back from the next frame, as they would from the app side.
void later(void (*entryPoint)()) {
    engine::Director::instance().mainThreadQueue().post(entryPoint);
}

} // namespace

// The device is kept by reference and must outlive this host.
DesktopHost::DesktopHost(engine::Device& device, std::string version)
    : device_(device), version_(std::move(version)) {}

void DesktopHost::shareImage(const std::string& title, const std::string&, const std::string&,
                             const std::string& imagePath) {
    // The file on disk decides the outcome: without it the call logs an error and returns, and no
    // success notification is posted.
    if (!std::filesystem::exists(imagePath)) {
        engine::errorLog("share: the card %s was not saved; nothing shared", imagePath.c_str());
        return;
    }
    engine::infoLog("share: \"%s\" card saved at %s", title.c_str(), imagePath.c_str());
    later(Java_com_framework_common_Share_nativeShareSuccessNotification);
}

void DesktopHost::copyToClipboard(const std::string& text) {
    device_.setClipboardText(text);
}

bool DesktopHost::openMessagingApp() {
    engine::debugLog("messaging app: not installed on this desktop");
    return false;
}

void DesktopHost::scheduleReminder(const std::string& text, int seconds) {
    engine::debugLog("reminder in %d s: %s", seconds, text.c_str());
}

void DesktopHost::openUrl(const std::string& link) {
    device_.openUrl(link);
}

std::string DesktopHost::packageName() {
    return bridge_settings::kPackageName;
}

void DesktopHost::requestExit() {
    later(Java_com_framework_common_AppActivity_nativeExit);
}
