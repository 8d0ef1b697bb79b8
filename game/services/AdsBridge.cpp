/*
 * Holds the process-wide bridge and a default whose methods do nothing and report nothing ready,
 * so callers can use current() without a null check.
 */
#include "game/services/AdsBridge.h"

namespace {

class NoAdsHost final : public AdsBridge {
public:
    void init(const std::string&) override {}
    void showBanner(bool, const std::string&) override {}
    void hideBanner(const std::string&) override {}
    bool interstitialReady(const std::string&) override { return false; }
    void showInterstitial(const std::string&) override {}
    bool isVideoReady(const std::string&) override { return false; }

protected:
    void playVideo(const std::string&) override {}
};

// Returns the slot by reference so that install can replace its content; a reference taken from
// current() earlier may dangle after that.
std::shared_ptr<AdsBridge>& installed() {
    static std::shared_ptr<AdsBridge> bridge = std::make_shared<NoAdsHost>();
    return bridge;
}

} // namespace

bool AdsBridge::showVideo(const std::string& network) {
    if (!isVideoReady(network)) {
        return false;
    }
    playVideo(network);
    return true;
}

AdsBridge& AdsBridge::current() {
    return *installed();
}

void AdsBridge::install(std::shared_ptr<AdsBridge> bridge) {
    installed() = bridge ? std::move(bridge) : std::make_shared<NoAdsHost>();
}
