#pragma once

#include <string>

// The game's calls into the analytics layer (umeng::MobClickCpp).
class __Umeng {
public:
    // This build's app key, a build setting (SIXFOLD_ANALYTICS_APP_KEY).
    static std::string appKey();
    // Starts analytics with the app key and the channel name, then asks for the online parameters.
    static void start(const std::string& appKey, const std::string& channel);
    // The text of an online parameter ("UM_CFG_AD", "KT_INTERSTITIAL_LIST"); empty when none arrived.
    static std::string getConfigParam(const std::string& name);
};
