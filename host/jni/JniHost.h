#pragma once

#include "game/services/AdsBridge.h"
#include "game/services/bridge/Host.h"

// The app's Java side as the game's host and ad bridge: each call is a static method of the app's
// classes ("com/framework/common/Share", "NotificationUtil", "Common", "PackageUtil", "AdsMgr"),
// looked up when it is made. A class or method that is missing, or a method that throws, leaves
// the call without effect and the answer at its default (false, empty), with one log line.
class JniHost final : public Host, public AdsBridge {
public:
    // Host
    void shareImage(const std::string& title, const std::string& text, const std::string& link,
                    const std::string& imagePath) override;
    void copyToClipboard(const std::string& text) override;
    bool openMessagingApp() override;
    void scheduleReminder(const std::string& text, int seconds) override;
    void openUrl(const std::string& link) override;
    std::string versionName() override;
    std::string packageName() override;
    // The app side has no method for leaving: the game runs the exit entry point's work itself.
    void requestExit() override;

    // AdsBridge: the networks need no start on this platform.
    void init(const std::string&) override {}
    void showBanner(bool flag, const std::string& network) override;
    void hideBanner(const std::string& network) override;
    bool interstitialReady(const std::string& network) override;
    void showInterstitial(const std::string& network) override;
    bool isVideoReady(const std::string& network) override;

protected:
    void playVideo(const std::string& network) override;
};
