/*
 * Turns a configuration into ordered network lists and picks from them the network the bridge is
 * asked to show. The constructor finds the configuration, and load builds the lists and starts the
 * networks; getShowType then chooses for interstitials and banners, with a separate running index
 * for each. Rewarded videos bypass the lists and alternate by a counter of their own.
 */
#include "game/services/AdsMgr.h"

#include "engine/core/Log.h"
#include "engine/platform/JsonText.h"
#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"
#include "game/services/AdsBridge.h"
#include "game/services/ChannelMgr.h"
#include "game/services/__Umeng.h"

#include <algorithm>
#include <climits>

namespace {

// A number member as an int; 0 when it is missing, not a number, or out of range.
int intMember(const Json::Value& object, const char* key) {
    const Json::Value& value = object[key];
    // The range is tested on the double first because asInt fails for a number that does not fit
    // an int.
    if (!value.isNumeric() || value.asDouble() < INT_MIN || value.asDouble() > INT_MAX) {
        return 0;
    }
    return value.asInt();
}

} // namespace

AdsMgr* AdsMgr::getInstance() {
    static std::unique_ptr<AdsMgr> instance;
    return GameSingletons::instance(instance, [] { return std::unique_ptr<AdsMgr>(new AdsMgr()); });
}

AdsMgr::AdsMgr() {
    const std::string text = __Umeng::getConfigParam(kConfigParameter);
    if (!text.empty()) {
        // A value that does not parse whole configures nothing, rather than the part before the error.
        Json::Value config;
        engine::parseJsonText(text, config);
        load(config);
    } else {
        load(EncryptUtil::loadJson(kConfigAsset, true, false));
    }
}

bool AdsMgr::sortByPriority(const ADConfig& a, const ADConfig& b) {
    return a.priority < b.priority;
}

void AdsMgr::load(const Json::Value& config) {
    interstitialIndex_ = 0;
    bannerIndex_ = 0;
    primary_.clear();
    secondary_.clear();
    all_.clear();
    const std::string channel = ChannelMgr::getInstance()->getAdParameter(ChannelMgr::kBuildChannel);
    if (channel.empty() || !config.isObject() || !config.isMember(channel) || !config[channel].isObject()) {
        return;
    }
    const Json::Value& networks = config[channel];
    std::vector<std::string> names = networks.getMemberNames();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const Json::Value& network = networks[name];
        if (!network.isObject()) {
            continue;
        }
        const ADConfig entry{name, intMember(network, "priority"), intMember(network, "state")};
        if (entry.state == 1) {
            primary_.push_back(entry);
        } else if (entry.state == 2) {
            secondary_.push_back(entry);
        } else {
            continue;
        }
        all_.push_back(entry);
    }
    // Stable sorting keeps the name order among equal priorities: a with 2, b with 1 and c with 2
    // become b, a, c. The secondary list stays in name order.
    std::stable_sort(primary_.begin(), primary_.end(), sortByPriority);
    for (const ADConfig& entry : all_) {
        AdsBridge::current().init(entry.name);
    }
}

std::string AdsMgr::getShowType(const std::vector<ADConfig>& list, int& index, bool forBanner) {
    if (list.empty()) {
        return {};
    }
    const int size = static_cast<int>(list.size());
    // An index that ran past the end starts over: with two networks, 2 becomes 0.
    if (index > size - 1 || index < 0) {
        index = 0;
    }
    if (forBanner) {
        return list[static_cast<size_t>(index)].name;
    }
    for (int step = 0; step < size; ++step) {
        // Tries each position once, beginning at index: with three networks and index 2 the order
        // is 2, 0, 1.
        const int position = (index + step) % size;
        const std::string& name = list[static_cast<size_t>(position)].name;
        if (AdsBridge::current().interstitialReady(name)) {
            engine::debugLog("-- %s is ready --", name.c_str());
            index = position;
            return name;
        }
        AdsBridge::current().showInterstitial(name);
        engine::debugLog("-- %s not ready --", name.c_str());
    }
    return {};
}

void AdsMgr::showInterstitial() {
    std::string name = getShowType(primary_, interstitialIndex_, false);
    if (name.empty()) {
        // The secondary search gets a throwaway index, so it starts from the first entry each time
        // and leaves the primary position alone.
        int fresh = 0;
        name = getShowType(secondary_, fresh, false);
    }
    if (name.empty()) {
        engine::debugLog("-- no interstitial to show -- ");
        return;
    }
    engine::debugLog("-- showInterstitial type -- %s", name.c_str());
    AdsBridge::current().showInterstitial(name);
    // After a primary hit the index stands on the network shown, so this step makes the next
    // search begin behind it.
    ++interstitialIndex_;
}

void AdsMgr::showBannner(bool flag) {
    const std::string name = getShowType(primary_, bannerIndex_, true);
    if (!name.empty()) {
        AdsBridge::current().showBanner(flag, name);
        ++bannerIndex_;
    }
}

void AdsMgr::hiddenBanner() {
    // No record is kept of whose banner is up, so the request to hide goes to every enabled
    // network.
    for (const ADConfig& entry : all_) {
        AdsBridge::current().hideBanner(entry.name);
    }
}

bool AdsMgr::showVideo() {
    const int turn = videoTurn_++;
    const char* preferred = turn % 2 != 0 ? kUnity : kVungle;
    const char* other = turn % 2 != 0 ? kVungle : kUnity;
    // The other network is passed on unchecked because the bridge tests readiness itself and
    // answers false. The turn is used up even then.
    const std::string network = AdsBridge::current().isVideoReady(preferred) ? preferred : other;
    return AdsBridge::current().showVideo(network);
}

bool AdsMgr::showVideo(const std::string& network) {
    return AdsBridge::current().showVideo(network);
}
