#pragma once

#include "game/services/KTTypes.h"

#include <string>

// The community leaderboards, answered from the local LeaderboardStore, or by sixfold-server when
// one is configured (see CommunityService). Each request's callback is
// posted to the main thread; a request that cannot be answered calls back with isSuccess false.
class KTLeaderboardC {
public:
    // Reports the logged-in player's score; the board keeps the player's best.
    static void reportScore(long long score, const std::string& leaderboardId, const std::string& scoreTag,
                            KTReportScoreCallback callback);
    // `count` entries from position `startIndex` (0 = the best), with the total and the player's own
    // rank and score.
    static void globalLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                  KTLeaderboardCallback callback);
};
