/*
 * Forwards to the analytics layer; a repeated start leaves the running session alone but still
 * reads the online parameters again.
 */
#include "game/services/__Umeng.h"

#include "game/services/AnalyticsAppKey.h"
#include "game/services/MobClickCpp.h"

std::string __Umeng::appKey() {
    return kAnalyticsAppKey;
}

void __Umeng::start(const std::string& appKey, const std::string& channel) {
    umeng::MobClickCpp::startWithAppkey(appKey, channel);
    umeng::MobClickCpp::updateOnlineConfig();
}

std::string __Umeng::getConfigParam(const std::string& name) {
    return umeng::MobClickCpp::getConfigParams(name);
}
