/*
 * Holds the table of leaderboards and translates the game's board ids into community ids before
 * handing requests to KTPlayMgr. Results do not return through these methods: KTPlayMgr's
 * callbacks write them into the boards through the pointers given out here. Those pointers stay
 * valid because boards_ grows only in the constructor. The last known ranks are kept in the
 * settings, apart from the boards.
 */
#include "game/services/LBMgr.h"

#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"
#include "game/data/TextMgr.h"
#include "game/progress/SettingsKeys.h"
#include "game/services/CommunityService.h"
#include "game/services/KTPlayMgr.h"

#include <algorithm>
#include <climits>

namespace {

// Narrows a rank to the int used by the settings without wrapping: 3000000000 becomes INT_MAX, not
// a negative number.
int clampedRank(int64_t rank) {
    return static_cast<int>(std::clamp<int64_t>(rank, INT_MIN, INT_MAX));
}

} // namespace

std::string LBMgr::Leaderboard::getName() const {
    return TextMgr::VALUE(nameTid);
}

LBMgr* LBMgr::getInstance() {
    static std::unique_ptr<LBMgr> instance;
    return GameSingletons::instance(instance, [] { return std::unique_ptr<LBMgr>(new LBMgr()); });
}

LBMgr::LBMgr() {
    const Csv table = EncryptUtil::loadCsv(kTable, true, false);
    // Row 0 is not a board; the data starts at row 1.
    for (size_t row = 1; row < table.size(); ++row) {
        Leaderboard board;
        board.id = table[row]["ID"];
        board.ktid = table[row]["KTID"];
        board.nameTid = table[row]["NameTID"];
        boards_.push_back(std::move(board));
    }
    // Ready long before the first game ends, so that no request waits for it.
    CommunityService::instance().openStoreInBackground();
}

LBMgr::Leaderboard* LBMgr::getLB(const std::string& id) {
    auto found =
        std::find_if(boards_.begin(), boards_.end(), [&](const Leaderboard& b) { return b.id == id; });
    return found == boards_.end() ? nullptr : &*found;
}

// Returns the first match only; boardsWithPid() is the one to use where boards sharing a community
// id must all be updated.
LBMgr::Leaderboard* LBMgr::getLBWithPid(const std::string& ktid) {
    auto found =
        std::find_if(boards_.begin(), boards_.end(), [&](const Leaderboard& b) { return b.ktid == ktid; });
    return found == boards_.end() ? nullptr : &*found;
}

std::vector<LBMgr::Leaderboard*> LBMgr::boardsWithPid(const std::string& ktid) {
    std::vector<Leaderboard*> boards;
    for (Leaderboard& board : boards_) {
        if (board.ktid == ktid) {
            boards.push_back(&board);
        }
    }
    return boards;
}

LBMgr::Leaderboard* LBMgr::getUnDataLB() {
    auto found = std::find_if(boards_.begin(), boards_.end(), [](const Leaderboard& b) { return !b.loaded; });
    return found == boards_.end() ? nullptr : &*found;
}

void LBMgr::reportScore(long long score, const std::string& id) {
    if (const Leaderboard* board = getLB(id)) {
        KTPlayMgr::getInstance()->reportScore(score, board->ktid);
    }
}

void LBMgr::retrieveGlobalLeaderboard(const std::string& id) {
    if (const Leaderboard* board = getLB(id)) {
        KTPlayMgr::getInstance()->retrieveGlobalLeaderboard(board->ktid);
    }
}

// Clears every loaded flag before the first request, as the callback picks the next board by these
// flags. A flag left set would drop its board from the round.
void LBMgr::retrieveAllGlobalLeaderboard() {
    for (Leaderboard& board : boards_) {
        board.loaded = false;
    }
    if (const Leaderboard* first = getUnDataLB()) {
        KTPlayMgr::getInstance()->retrieveGlobalLeaderboard(first->ktid);
    }
}

void LBMgr::retrieveMyRank(const std::string& id) {
    if (const Leaderboard* board = getLB(id)) {
        KTPlayMgr::getInstance()->retrieveMyRank(board->ktid);
    }
}

void LBMgr::retrieveBehindMeRank(const std::string& id) {
    if (const Leaderboard* board = getLB(id)) {
        // Uses the rank from the last result, so it should follow a request that filled it. An own
        // rank of 0 gives n = 1, the top entry.
        KTPlayMgr::getInstance()->retrieveBehindMeRank(board->ktid, board->own.rank + 1);
    }
}

void LBMgr::setMyRank(const std::string& name, int64_t rank) {
    GameSettings::setLastMyRank(name, clampedRank(rank));
    GameSettings::flush();
}

bool LBMgr::isRankUp(const std::string& id) {
    const Leaderboard* board = getLB(id);
    // An unranked player returns early, which also leaves the stored rank untouched.
    if (board == nullptr || board->own.rank <= 0) {
        return false;
    }
    const int64_t current = board->own.rank;
    // Read before setMyRank() overwrites it. With 12 stored and a current rank of 9 the answer is
    // true; asked again at rank 9, it compares 9 with 9 and is false.
    const int stored = GameSettings::lastMyRank(id, clampedRank(board->total));
    setMyRank(id, current);
    return stored > current;
}
