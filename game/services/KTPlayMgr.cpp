/*
 * Sends leaderboard requests through KTLeaderboardC; the callbacks copy the results into LBMgr's
 * boards and then post a notification, while a failed request does neither. A top list that
 * arrives also triggers the request for the next unloaded board. The notices rotate over ids_:
 * load() fills the list, the index lives in the settings, and an id is requested in one step and
 * shown in a later one. Once shown_ is set, no further notice appears in this process.
 */
#include "game/services/KTPlayMgr.h"

#include "engine/events/NotificationCenter.h"
#include "engine/platform/JsonText.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/data/GameSingletons.h"
#include "game/progress/SettingsKeys.h"
#include "game/services/KTAccountManagerC.h"
#include "game/services/KTLeaderboardC.h"
#include "game/services/KTPlayC.h"
#include "game/services/LBMgr.h"
#include "game/services/__Umeng.h"

#include <algorithm>

namespace {

constexpr int kTopEntries = 100;

void postNotification(const char* name) {
    engine::Director::instance().notifications().post(name);
}

LBMgr::Player playerOf(const KTUser& user) {
    return {user.nickname, user.score, user.rank};
}

// Receives each top list and keeps the chain of requests going. The chain needs no counter: the
// loaded flags say what is left, and it ends when getUnDataLB() finds nothing. A failure stops it,
// leaving the remaining boards unloaded. Even a request for a single board continues with the
// others that are still unloaded.
void onTopList(bool isSuccess, const std::string& ktid, const KTLeaderboardPaginator& page, const KTError&) {
    if (!isSuccess) {
        return;
    }
    LBMgr& boards = *LBMgr::getInstance();
    // Boards that share a community id share its results, so that the chain below never asks for
    // the same board again and again.
    const std::vector<LBMgr::Leaderboard*> matching = boards.boardsWithPid(ktid);
    for (LBMgr::Leaderboard* board : matching) {
        board->loaded = true;
        board->top.clear();
        std::transform(page.users.begin(), page.users.end(), std::back_inserter(board->top), playerOf);
        board->own.rank = page.myRank;
        board->own.score = page.myScore;
        board->total = page.total;
    }
    // An id that belongs to no board leaves no rank in the settings.
    if (!matching.empty()) {
        boards.setMyRank(ktid, page.myRank);
    }
    // Posted after the boards are filled, so that observers read the new results.
    postNotification(Notifications::kGlobalLeaderboardRetrieved);
    if (const LBMgr::Leaderboard* next = boards.getUnDataLB()) {
        KTPlayMgr::getInstance()->retrieveGlobalLeaderboard(next->ktid);
    }
}

} // namespace

KTPlayMgr* KTPlayMgr::getInstance() {
    static std::unique_ptr<KTPlayMgr> instance;
    // The constructor is private, which rules out std::make_unique here.
    return GameSingletons::instance(instance, [] { return std::unique_ptr<KTPlayMgr>(new KTPlayMgr()); });
}

KTPlayMgr::KTPlayMgr() {
    // The ids have to be loaded first, since the request below takes the current one from them.
    load();
    requestInterstitialNotification();
}

void KTPlayMgr::reportScore(long long score, const std::string& ktid) {
    KTLeaderboardC::reportScore(score, ktid, "",
                                [](bool isSuccess, const std::string&, long long, const KTError&) {
                                    if (isSuccess) {
                                        postNotification(Notifications::kScoreReported);
                                    }
                                });
}

void KTPlayMgr::retrieveGlobalLeaderboard(const std::string& ktid) {
    KTLeaderboardC::globalLeaderboard(ktid, 0, kTopEntries, onTopList);
}

void KTPlayMgr::retrieveMyRank(const std::string& ktid) {
    // Only the player's own rank and score and the total are used; the single entry asked for is
    // ignored.
    KTLeaderboardC::globalLeaderboard(
        ktid, 1, 1,
        [](bool isSuccess, const std::string& id, const KTLeaderboardPaginator& page, const KTError&) {
            if (!isSuccess) {
                return;
            }
            if (LBMgr::Leaderboard* board = LBMgr::getInstance()->getLBWithPid(id)) {
                board->own.rank = page.myRank;
                board->own.score = page.myScore;
                board->total = page.total;
                postNotification(Notifications::kMyRankRetrieved);
            }
        });
}

void KTPlayMgr::retrieveBehindMeRank(const std::string& ktid, long long n) {
    // Turns rank n into a position counted from 0: a player ranked 4 asks with n = 5 and gets
    // position 4, the fifth entry. The clamp keeps n = 0 from giving a negative position and a
    // huge n from overflowing int.
    KTLeaderboardC::globalLeaderboard(
        ktid, static_cast<int>(std::clamp<long long>(n - 1, 0, INT32_MAX)), 1,
        [](bool isSuccess, const std::string& id, const KTLeaderboardPaginator& page, const KTError&) {
            if (!isSuccess) {
                return;
            }
            if (LBMgr::Leaderboard* board = LBMgr::getInstance()->getLBWithPid(id)) {
                // With nobody at that position, the previous entry stays and the notification is
                // still posted.
                if (!page.users.empty()) {
                    board->behind = playerOf(page.users.front());
                }
                postNotification(Notifications::kBehindMeRetrieved);
            }
        });
}

bool KTPlayMgr::isLoggedInKTPlay() const {
    return KTAccountManagerC::isLoggedIn();
}

void KTPlayMgr::loginKTPlay() {
    if (!isLoggedInKTPlay()) {
        KTAccountManagerC::showLoginView(true, nullptr);
    }
}

void KTPlayMgr::showKTPlay() {
    KTPlayC::show();
}

void KTPlayMgr::setActivityStatusChangedCallback() {
    KTPlayC::setActivityStatusChangedCallback([](bool hasNewActivity) {
        if (hasNewActivity) {
            postNotification(Notifications::kCommunityHasNews);
        }
    });
}

void KTPlayMgr::setViewDidDisappearCallback() {
    KTPlayC::setViewDidDisappearCallback([] { postNotification(Notifications::kCommunityViewClosed); });
}

void KTPlayMgr::load() {
    const std::string text = __Umeng::getConfigParam(kNoticeListParameter);
    if (text.empty()) {
        return;
    }
    Json::Value list;
    if (!engine::parseJsonText(text, list) || !list.isArray()) {
        return;
    }
    for (const Json::Value& element : list) {
        // Skips null, which would become an empty id, and arrays and objects, which asString()
        // cannot convert.
        if (!element.isString() && !element.isNumeric() && !element.isBool()) {
            continue;
        }
        // Loading again (each time the main menu is built) must not repeat ids, or the requested and
        // the shown notice would drift apart.
        std::string id = element.asString();
        // insert() copies the id and tells whether it was new, so the original can still be moved
        // into ids_.
        if (knownIds_.insert(id).second) {
            ids_.push_back(std::move(id));
        }
    }
}

int KTPlayMgr::getCurInterstitialIndex() const {
    // The stored index may come from a run with a longer list: 7 with three ids gives 2. An empty
    // list gives 0, which keeps the clamp's bounds in order.
    const int last = std::max(0, static_cast<int>(ids_.size()) - 1);
    return std::clamp(GameSettings::read(GameSettings::kKtInterstitialIdx), 0, last);
}

std::string KTPlayMgr::getCurInterstitialID() const {
    return ids_.empty() ? std::string() : ids_[static_cast<size_t>(getCurInterstitialIndex())];
}

void KTPlayMgr::nextInterstitial() {
    // Wraps at the end: with three ids, index 2 leads to 3 and so back to 0. The flush lets the
    // next run continue from there.
    const int next = getCurInterstitialIndex() + 1;
    GameSettings::write(GameSettings::kKtInterstitialIdx, next >= static_cast<int>(ids_.size()) ? 0 : next);
    GameSettings::flush();
}

void KTPlayMgr::requestInterstitialNotification() {
    KTPlayC::requestInterstitialNotification(getCurInterstitialID());
}

void KTPlayMgr::showInterstitialNotification() {
    if (shown_) {
        return;
    }
    load();
    if (ids_.empty()) {
        return;
    }
    // Taken before nextInterstitial() moves the index, as the check and the showing must use the
    // same id.
    const std::string id = getCurInterstitialID();
    if (KTPlayC::hasInterstitialNotification(id)) {
        KTPlayC::showInterstitialNotification(id, nullptr);
        nextInterstitial();
        shown_ = true;
    } else {
        // The index moves first, so the request is for the following id; a later call can then
        // find it available.
        nextInterstitial();
        requestInterstitialNotification();
    }
}
