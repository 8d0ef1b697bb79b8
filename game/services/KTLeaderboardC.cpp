/*
 * Answers score reports and page requests along one of two paths. With a server configured, the
 * request and its callback go to OnlineCommunity; otherwise the local store is used at once and
 * only the callback is posted for later. The caller's callback may be empty on either call.
 */
#include "game/services/KTLeaderboardC.h"

#include "engine/core/Log.h"
#include "game/services/CommunityService.h"

namespace {

const KTError kUnavailable{1, "the leaderboard cannot be reached"};
const KTError kRefused{2, "the request was refused"};

} // namespace

void KTLeaderboardC::reportScore(long long score, const std::string& leaderboardId, const std::string&,
                                 KTReportScoreCallback callback) {
    CommunityService& service = CommunityService::instance();
    if (OnlineCommunity* online = service.online()) {
        // The server stores a score only with the record of the game that made it.
        std::optional<std::string> record = service.takeGameRecord(score);
        // Taking the record removes it, so reporting the same score twice is refused unless a
        // second game ended with that score.
        if (!record) {
            engine::debugLog("community: no game ended with %lld points; the score is not sent", score);
            if (callback) {
                service.post([=] { callback(false, leaderboardId, score, kRefused); });
            }
            return;
        }
        online->reportScore(service.nickname(), leaderboardId, score, std::move(*record),
                            std::move(callback));
        return;
    }
    LeaderboardStore* store = service.store();
    bool ok = false;
    // Stays in place only when there is no store; an empty id or a write the store turns down
    // gives kRefused.
    KTError error = kUnavailable;
    if (store != nullptr) {
        ok = !leaderboardId.empty() &&
             store->reportScore(leaderboardId, {service.playerId(), service.nickname(), score});
        error = ok ? KTError{} : kRefused;
    }
    if (callback) {
        // Captured by value because the caller's references may be gone when this runs.
        service.post([=] { callback(ok, leaderboardId, score, error); });
    }
}

void KTLeaderboardC::globalLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                       KTLeaderboardCallback callback) {
    CommunityService& service = CommunityService::instance();
    if (OnlineCommunity* online = service.online()) {
        online->globalLeaderboard(service.nickname(), leaderboardId, startIndex, count, std::move(callback));
        return;
    }
    LeaderboardStore* store = service.store();
    KTLeaderboardPaginator page;
    page.leaderboardId = leaderboardId;
    // An open store is enough for success, even if the page has no entries.
    const bool ok = store != nullptr;
    if (ok) {
        const LeaderboardStore::Page stored = store->page(leaderboardId, startIndex, count);
        page.total = stored.total;
        for (const LeaderboardStore::Entry& entry : stored.entries) {
            page.users.push_back({entry.nickname, std::to_string(entry.score), entry.rank});
        }
        // Looked up apart from the page, so the player's rank arrives even when it lies outside
        // the requested entries. Without an entry, myRank stays 0 and myScore empty.
        if (const auto mine = store->entryOf(leaderboardId, service.playerId())) {
            page.myRank = mine->rank;
            page.myScore = std::to_string(mine->score);
        }
    }
    if (callback) {
        service.post([=] { callback(ok, leaderboardId, page, ok ? KTError{} : kUnavailable); });
    }
}
