/*
 * Passes each community call on to the one CommunityService and keeps no state of its own.
 * Callbacks are moved along, not invoked here. The order that matters is the service's: a notice
 * has to be requested before it can be reported as available and then shown.
 */
#include "game/services/KTPlayC.h"

#include "game/services/CommunityService.h"

void KTPlayC::show() {
    CommunityService::instance().showWindow();
}

void KTPlayC::setActivityStatusChangedCallback(KTActivityStatusChangedCallback callback) {
    CommunityService::instance().setActivityStatusChangedCallback(std::move(callback));
}

void KTPlayC::setViewDidDisappearCallback(KTViewDidDisappearCallback callback) {
    CommunityService::instance().setViewDidDisappearCallback(std::move(callback));
}

void KTPlayC::requestInterstitialNotification(const std::string& interstitialId) {
    CommunityService::instance().requestNotice(interstitialId);
}

bool KTPlayC::hasInterstitialNotification(const std::string& interstitialId) {
    return CommunityService::instance().hasNotice(interstitialId);
}

void KTPlayC::showInterstitialNotification(const std::string& interstitialId, KTNoticeClosedCallback closed) {
    CommunityService::instance().showNotice(interstitialId, std::move(closed));
}
