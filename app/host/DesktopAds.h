#pragma once

#include "game/services/AdsBridge.h"

#include <string>

// Advertising on the desktop: every network has a video ready, which plays as the countdown
// overlay over the running scene; banners and interstitials are only logged.
class DesktopAds final : public AdsBridge {
public:
    void init(const std::string& network) override;
    void showBanner(bool flag, const std::string& network) override;
    void hideBanner(const std::string& network) override;
    bool interstitialReady(const std::string& network) override;
    void showInterstitial(const std::string& network) override;
    bool isVideoReady(const std::string& network) override;

protected:
    void playVideo(const std::string& network) override;
};
