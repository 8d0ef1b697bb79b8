/*
 * Static entry points to the community, so that callers need not include CommunityService.
 */
#pragma once

#include "game/services/KTTypes.h"

#include <string>

// The community: its window, activity reports and notices (see CommunityService).
class KTPlayC {
public:
    static void show();
    static void setActivityStatusChangedCallback(KTActivityStatusChangedCallback callback);
    static void setViewDidDisappearCallback(KTViewDidDisappearCallback callback);
    static void requestInterstitialNotification(const std::string& interstitialId);
    // False until the id was passed to requestInterstitialNotification, and also when the
    // configuration has no such notice.
    static bool hasInterstitialNotification(const std::string& interstitialId);
    static void showInterstitialNotification(const std::string& interstitialId,
                                             KTNoticeClosedCallback closed);
};
