#pragma once

#include <json/value.h>
#include <memory>
#include <string>
#include <vector>

// Chooses the advertising network the host is asked to use. Rewarded videos come from "vungle" and
// "unity" in turns. Interstitials and banners come from the networks of the advertising
// configuration: the online parameter "UM_CFG_AD" or, when that is empty, the asset "ads.json".
// The configuration is one JSON object; the member named by this build channel's ad parameter
// holds one object per network with "state" (1 primary, 2 secondary, anything else off) and
// "priority" (lower first among the primary networks). A member that is missing or not a number
// reads as 0. The configuration is read once per process. A build without a channel ad parameter,
// or an online value that does not parse, configures no network.
class AdsMgr {
public:
    struct ADConfig {
        std::string name;
        int priority = 0;
        int state = 0;
    };

    static constexpr const char* kConfigParameter = "UM_CFG_AD";
    static constexpr const char* kConfigAsset = "ads.json";
    static constexpr const char* kVungle = "vungle";
    static constexpr const char* kUnity = "unity";

    static AdsMgr* getInstance();

    // Starts a rewarded video: the preferred network alternates between vungle (first) and unity,
    // and the other one is tried when the preferred one is not ready. False when neither is.
    bool showVideo();
    bool showVideo(const std::string& network);
    // Shows one interstitial of a ready network, primary networks first.
    void showInterstitial();
    // Shows the next primary network's banner; successive banners walk the primary list.
    void showBannner(bool flag);
    void hiddenBanner();

    static bool sortByPriority(const ADConfig& a, const ADConfig& b);
    // The network to show from `list`, searching from `index` on and wrapping; for an interstitial
    // only a ready one, and `index` is moved to it. Empty when there is none.
    std::string getShowType(const std::vector<ADConfig>& list, int& index, bool forBanner);
    // Rebuilds the three lists from a configuration document (anything but an object gives none);
    // the primary list is sorted by priority.
    void load(const Json::Value& config);

    const std::vector<ADConfig>& primaryList() const { return primary_; }
    const std::vector<ADConfig>& secondaryList() const { return secondary_; }
    const std::vector<ADConfig>& allList() const { return all_; }
    int interstitialIndex() const { return interstitialIndex_; }
    int bannerIndex() const { return bannerIndex_; }

private:
    AdsMgr();

    int interstitialIndex_ = 0;
    int bannerIndex_ = 0;
    std::vector<ADConfig> primary_;
    std::vector<ADConfig> secondary_;
    std::vector<ADConfig> all_;
    int videoTurn_ = 0;
};
