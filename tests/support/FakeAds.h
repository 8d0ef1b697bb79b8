#pragma once

#include "game/services/AdsBridge.h"

#include <string>
#include <vector>

// Rewarded videos that are ready or not, and a record of the networks whose video was shown; no
// banner or interstitial.
class FakeAds final : public AdsBridge {
public:
    void init(const std::string&) override {}
    void showBanner(bool, const std::string&) override {}
    void hideBanner(const std::string&) override {}
    bool interstitialReady(const std::string&) override { return false; }
    void showInterstitial(const std::string&) override {}
    bool isVideoReady(const std::string&) override { return ready; }

    bool ready = true;
    std::vector<std::string> shown;

protected:
    void playVideo(const std::string& network) override { shown.push_back(network); }
};
