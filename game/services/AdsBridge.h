#pragma once

#include <memory>
#include <string>

// The host's advertising, by network name: what the game asks of the app side that shows the ads.
// The app installs its host's implementation; until then (and in tests that install none) every
// network answers "not ready" and nothing is shown, as when the host's method cannot be found.
class AdsBridge {
public:
    virtual ~AdsBridge() = default;

    virtual void init(const std::string& network) = 0;
    virtual void showBanner(bool flag, const std::string& network) = 0;
    virtual void hideBanner(const std::string& network) = 0;
    virtual bool interstitialReady(const std::string& network) = 0;
    // Also sent for a network that is not ready: the host starts loading it.
    virtual void showInterstitial(const std::string& network) = 0;
    virtual bool isVideoReady(const std::string& network) = 0;

    // Plays a video of the network when the host says one is ready; answers whether it started.
    bool showVideo(const std::string& network);

    // The installed bridge (the one that shows nothing when none was installed).
    static AdsBridge& current();
    // Installs `bridge` (nullptr goes back to the one that shows nothing).
    static void install(std::shared_ptr<AdsBridge> bridge);

protected:
    // Called only after isVideoReady(network) answered true.
    virtual void playVideo(const std::string& network) = 0;
};
