#pragma once

#include "game/services/bridge/Host.h"

#include <functional>
#include <string>

namespace engine {
class Device;
}

// The host on a Linux desktop: a share saves the card and reports success, links open with the
// desktop's opener, the clipboard is the system's, reminders are logged, the messaging app is not
// installed, and leaving closes the app through the exit entry point.
class DesktopHost final : public Host {
public:
    DesktopHost(engine::Device& device, std::string version);

    void shareImage(const std::string& title, const std::string& text, const std::string& link,
                    const std::string& imagePath) override;
    void copyToClipboard(const std::string& text) override;
    bool openMessagingApp() override;
    void scheduleReminder(const std::string& text, int seconds) override;
    void openUrl(const std::string& link) override;
    std::string versionName() override { return version_; }
    std::string packageName() override;
    void requestExit() override;

private:
    engine::Device& device_;
    std::string version_;
};
