/*
 * Checks that scores survive a killed Redis or a killed server, and that two servers on one Redis
 * give the same ranks. Both fault tests go through reportThrough, which takes the fault, the
 * recovery and the port lookup as callables, so one sequence serves either process. The players
 * report, the fault strikes, the service comes back and the board is read; then the players
 * restart and the board is read again. The games come from one list, recorded once and indexed by
 * player and round.
 */
#include "tests/server/OnlinePlayer.h"
#include "tests/server/ServerFixture.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace servertest {
namespace {

// The product, 24, is the size of the list in games(). The test with two servers takes the first
// kPlayers * 2 = 8 entries, so it needs kGamesEach to be at least 2.
constexpr int kPlayers = 4;
constexpr int kGamesEach = 6;

const std::vector<RecordedGame>& games() {
    // Recorded on the first call and then kept for the whole run, since each game has to be played
    // out in full. Entry i holds the game of seed i + 1.
    static const std::vector<RecordedGame> played = [] {
        std::vector<RecordedGame> list;
        for (uint32_t seed = 1; seed <= kPlayers * kGamesEach; ++seed) {
            list.push_back(recordedGame(seed));
        }
        return list;
    }();
    return played;
}

const RecordedGame& gameOf(int player, int game) {
    // Gives each player a block of kGamesEach entries: player 2, game 3 is entry 2 * 6 + 3 = 15,
    // seed 16. A game number of 6 or more would land in the next player's block.
    return games()[static_cast<size_t>(player * kGamesEach + game)];
}

size_t readQueuedCount(const std::filesystem::path& dir) {
    return ScoreQueue(dir / ScoreQueue::kFileName).scores().size();
}

// Each player's best score on the board, by nickname, as the server at `port` reads it.
std::map<std::string, int64_t> bestScores(int port) {
    TestClient client(port);
    // Reading a page takes a token, so an extra player is registered for it. reportThrough calls
    // this twice, so the same nickname must be accepted a second time with status 201.
    const std::string token = client.registerPlayer("Observer").token;
    std::map<std::string, int64_t> best;
    const Answer page = client.page(token);
    EXPECT_EQ(page.status, 200);
    for (const Json::Value& entry : page.body["entries"]) {
        best[entry["nickname"].asString()] = entry["score"].asInt64();
    }
    return best;
}

// Players report their games while `fault` strikes once the first scores are acknowledged; then
// `recover` runs. Every acknowledged score must be on the board then, and once the players start
// again, every score they reported.
template <typename Fault, typename Recover>
void reportThrough(const std::string& url, const testsupport::TempDir& dir, Fault fault, Recover recover,
                   const std::function<int()>& serverPort) {
    std::vector<std::unique_ptr<OnlinePlayer>> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.push_back(std::make_unique<OnlinePlayer>(url, dir / ("game-" + std::to_string(p)),
                                                         "Player" + std::to_string(p)));
    }
    for (int game = 0; game < kGamesEach; ++game) {
        for (int p = 0; p < kPlayers; ++p) {
            // Round by round rather than player by player, so that each player has reports on both
            // sides of the fault.
            players[static_cast<size_t>(p)]->report(gameOf(p, game));
        }
        // Two rounds, 8 reports, are handed over by now. Only the first player is waited for, so
        // the other three may still be reporting when the fault strikes. The remaining 4 rounds,
        // 16 reports, come after it.
        if (game == 1) {
            players.front()->waitIdle();
            fault();
        }
    }
    // Recovery must wait for this: the outcomes counted below are those of reports tried before
    // the service is back.
    for (auto& player : players) {
        player->waitIdle();
    }
    int unacknowledged = 0;
    for (const auto& player : players) {
        for (const OnlinePlayer::Outcome& outcome : player->outcomes()) {
            unacknowledged += outcome.acknowledged ? 0 : 1;
        }
    }
    // Without a single failed report the checks below would pass without having tested the fault
    // at all.
    EXPECT_GT(unacknowledged, 0) << "the fault struck no report";
    recover();

    const auto acknowledgedBest = bestScores(serverPort());
    for (int p = 0; p < kPlayers; ++p) {
        int64_t acknowledged = -1;
        int64_t reported = -1;
        for (const OnlinePlayer::Outcome& outcome : players[static_cast<size_t>(p)]->outcomes()) {
            reported = std::max(reported, outcome.score);
            acknowledged = outcome.acknowledged ? std::max(acknowledged, outcome.score) : acknowledged;
        }
        const std::string& name = players[static_cast<size_t>(p)]->nickname();
        // -1 means that nothing of this player was acknowledged; the board then owes the player no
        // entry yet.
        if (acknowledged >= 0) {
            ASSERT_TRUE(acknowledgedBest.count(name)) << name;
            // At least, not equal: a score can be stored although its answer was lost in the
            // fault. With 500 acknowledged and 700 stored but unanswered, the board rightly shows
            // 700.
            EXPECT_GE(acknowledgedBest.at(name), acknowledged) << name;
        }
    }

    for (auto& player : players) {
        player->restart();
        player->waitIdle();
    }
    const auto finalBest = bestScores(serverPort());
    for (int p = 0; p < kPlayers; ++p) {
        int64_t reported = -1;
        for (int game = 0; game < kGamesEach; ++game) {
            // Taken from the recorded games and not from the outcomes, so a report that left no
            // outcome would still be missed on the board.
            reported = std::max(reported, gameOf(p, game).score);
        }
        const std::string& name = players[static_cast<size_t>(p)]->nickname();
        ASSERT_TRUE(finalBest.count(name)) << name;
        EXPECT_EQ(finalBest.at(name), reported) << name;
        EXPECT_EQ(readQueuedCount(players[static_cast<size_t>(p)]->dir()), 0u) << name;
    }
}

TEST(ServerFaultTest, RedisKilledWhilePlayersReportLosesNoScore) {
    testsupport::TempDir dir;
    RedisProcess redis(dir.path());
    redis.start();
    // The URL is read after redis.start(), because a first start may move to another port. A
    // restart keeps the port, so this store address still holds after the fault.
    ServerProcess server(dir.path(), {"--store", redis.url(), "--rate", "1000", "--register-rate", "1000"});
    server.start();
    reportThrough(
        server.url(), dir, [&] { redis.kill(); }, [&] { redis.start(); }, [&] { return server.port(); });
}

class ServerRestartTest : public ::testing::TestWithParam<StoreKind> {};
INSTANTIATE_TEST_SUITE_P(Stores, ServerRestartTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         storeName);

TEST_P(ServerRestartTest, TheServerKilledWhilePlayersReportLosesNoScore) {
    testsupport::TempDir dir;
    // For SQLite this object only picks a port; no Redis is launched unless start() is called.
    RedisProcess redis(dir.path());
    std::string store = "sqlite:" + (dir / "server.db").string();
    if (GetParam() == StoreKind::Redis) {
        redis.start();
        store = redis.url();
    }
    ServerProcess server(dir.path(), {"--store", store, "--rate", "1000", "--register-rate", "1000"});
    server.start();
    reportThrough(
        server.url(), dir, [&] { server.kill(); }, [&] { server.start(); }, [&] { return server.port(); });
}

TEST(ServerFaultTest, TwoServersOnOneRedisAgreeOnRanks) {
    testsupport::TempDir dir;
    RedisProcess redis(dir.path());
    redis.start();
    ServerProcess first(dir.path(), {"--store", redis.url(), "--rate", "1000", "--register-rate", "1000"});
    ServerProcess second(dir.path(), {"--store", redis.url(), "--rate", "1000", "--register-rate", "1000"});
    first.start();
    second.start();
    TestClient toFirst(first.port());
    TestClient toSecond(second.port());
    std::vector<std::string> tokens;
    for (int p = 0; p < kPlayers * 2; ++p) {
        // Even players use the first server, odd ones the second. Each token is then used on the
        // other server too, so both must accept tokens that either one issued.
        TestClient& client = p % 2 == 0 ? toFirst : toSecond;
        const std::string token = client.registerPlayer("Player" + std::to_string(p)).token;
        tokens.push_back(token);
        const Answer reported = client.report(token, games()[static_cast<size_t>(p)]);
        ASSERT_EQ(reported.status, 200);
        // Ranked at once by the other server too.
        TestClient& other = p % 2 == 0 ? toSecond : toFirst;
        const Answer seen = other.page(token, 0, 1);
        EXPECT_EQ(seen.body["me"]["rank"].asInt64(), reported.body["rank"].asInt64());
        // Each player reports one game, so after player 2 the total is 3, even though the page
        // asks for one entry only.
        EXPECT_EQ(seen.body["total"].asInt64(), p + 1);
    }
    const Answer a = toFirst.page(tokens.front());
    const Answer b = toSecond.page(tokens.front());
    EXPECT_EQ(compactJson(a.body), compactJson(b.body));
    EXPECT_EQ(a.body["entries"].size(), static_cast<Json::ArrayIndex>(kPlayers * 2));
}

} // namespace
} // namespace servertest
