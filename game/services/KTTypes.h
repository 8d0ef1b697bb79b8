#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The data the community layer hands to its callbacks.

struct KTError {
    int code = 0;
    std::string description;
};

// One ranked player of a leaderboard page.
struct KTUser {
    std::string nickname;
    std::string score; // as text
    int64_t rank = 0;
};

// One page of a leaderboard: the entries asked for, the board's player count, and the asking
// player's own rank (0 when not ranked) and score text.
struct KTLeaderboardPaginator {
    std::string leaderboardId;
    int64_t total = 0;
    std::vector<KTUser> users;
    int64_t myRank = 0;
    std::string myScore;
};

using KTReportScoreCallback = std::function<void(bool isSuccess, const std::string& leaderboardId,
                                                 long long score, const KTError& error)>;
using KTLeaderboardCallback = std::function<void(bool isSuccess, const std::string& leaderboardId,
                                                 const KTLeaderboardPaginator& page, const KTError& error)>;
using KTLoginCallback = std::function<void(bool isSuccess, const std::string& nickname)>;
using KTActivityStatusChangedCallback = std::function<void(bool hasNewActivity)>;
using KTViewDidDisappearCallback = std::function<void()>;
using KTNoticeClosedCallback = std::function<void()>;
