#include "game/services/LeaderboardStore.h"

#include "engine/core/Random.h"
#include "game/services/ScoreRankIndex.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

using Report = LeaderboardStore::Report;

// The index against a plain sorted list, over scores that hit the exact buckets, the wide buckets
// (several scores sharing one) and the very top of the range, with ties, after adds and removes.
TEST(ScoreRankIndexTest, AgreesWithASortedListOfTheSameScores) {
    engine::SeededRandom random(7);
    ScoreRankIndex index;
    std::vector<int64_t> scores;
    const int64_t ranges[] = {10, 70'000, 5'000'000, int64_t{1} << 40, INT64_MAX};
    for (int i = 0; i < 4000; ++i) {
        const int64_t range = ranges[random.below(5)];
        const auto score = static_cast<int64_t>((uint64_t{random.next()} << 32 | random.next()) %
                                                static_cast<uint64_t>(range));
        index.add(score);
        scores.push_back(score);
    }
    for (int i = 0; i < 1000; ++i) {
        const size_t victim = random.below(static_cast<uint32_t>(scores.size()));
        index.remove(scores[victim]);
        scores.erase(scores.begin() + static_cast<std::ptrdiff_t>(victim));
    }
    std::sort(scores.begin(), scores.end(), std::greater<>());
    ASSERT_EQ(index.total(), static_cast<int64_t>(scores.size()));
    for (size_t position = 0; position < scores.size(); position += 7) {
        const int64_t score = scores[position];
        const auto firstOfScore = std::find(scores.begin(), scores.end(), score) - scores.begin();
        SCOPED_TRACE(score);
        EXPECT_EQ(index.countAbove(score), firstOfScore);
        EXPECT_EQ(index.countAbove(score + 1),
                  std::count_if(scores.begin(), scores.end(), [&](int64_t s) { return s > score + 1; }));
        const ScoreRankIndex::Position at = index.at(static_cast<int64_t>(position));
        EXPECT_EQ(at.score, score);
        EXPECT_EQ(at.tiesBefore, static_cast<int64_t>(position) - firstOfScore);
    }
}

class LeaderboardStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<LeaderboardStore> openStore() {
        auto store = LeaderboardStore::open(dir / "leaderboard.db");
        EXPECT_NE(store, nullptr);
        return store;
    }

    testsupport::TempDir dir;
};

TEST_F(LeaderboardStoreTest, KeepsTheBestScoreAndTheLatestNickname) {
    auto store = openStore();
    ASSERT_TRUE(store->reportScore("board", {"p1", "Ana", 500}));
    ASSERT_TRUE(store->reportScore("board", {"p1", "Ana B.", 300}));
    auto entry = store->entryOf("board", "p1");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->score, 500);
    EXPECT_EQ(entry->nickname, "Ana B.");
    EXPECT_EQ(entry->rank, 1);
    EXPECT_EQ(store->playerCount("board"), 1);
    EXPECT_FALSE(store->entryOf("board", "nobody"));
    EXPECT_FALSE(store->entryOf("other board", "p1"));
}

// Ties share a rank; among equal scores the first to reach the score is listed first.
TEST_F(LeaderboardStoreTest, RanksAndPagesFollowTheScores) {
    auto store = openStore();
    const std::vector<Report> reports = {
        {"a", "A", 100}, {"b", "B", 300}, {"c", "C", 200}, {"d", "D", 300}, {"e", "E", 50}, {"c", "C", 300},
    };
    ASSERT_TRUE(store->reportScores("board", reports));

    struct Case {
        int64_t start, count;
        std::vector<std::pair<std::string, int64_t>> expected; // player, rank
    };
    const Case cases[] = {
        {0, 100, {{"b", 1}, {"d", 1}, {"c", 1}, {"a", 4}, {"e", 5}}},
        {1, 2, {{"d", 1}, {"c", 1}}},
        {3, 1, {{"a", 4}}},
        {4, 10, {{"e", 5}}},
        {5, 10, {}},
        {-3, 1, {{"b", 1}}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " count " << c.count);
        const auto page = store->page("board", c.start, c.count);
        EXPECT_EQ(page.total, 5);
        std::vector<std::pair<std::string, int64_t>> got;
        for (const auto& entry : page.entries) {
            got.emplace_back(entry.playerId, entry.rank);
        }
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(store->entryOf("board", "a")->rank, 4);
    EXPECT_EQ(store->page("missing", 0, 10).total, 0);
}

TEST_F(LeaderboardStoreTest, ReopeningRebuildsTheRanksFromTheFile) {
    {
        auto store = openStore();
        ASSERT_TRUE(store->reportScores("board", std::vector<Report>{{"a", "A", 10}, {"b", "B", 20}}));
        ASSERT_TRUE(store->reportScore("board", {"a", "A", 30}));
    }
    auto store = openStore();
    EXPECT_EQ(store->playerCount("board"), 2);
    EXPECT_EQ(store->entryOf("board", "a")->rank, 1);
    EXPECT_EQ(store->entryOf("board", "b")->rank, 2);
    // A report after reopening still counts as later than the ones before.
    ASSERT_TRUE(store->reportScore("board", {"c", "C", 30}));
    const auto page = store->page("board", 0, 3);
    ASSERT_EQ(page.entries.size(), 3u);
    EXPECT_EQ(page.entries[0].playerId, "a");
    EXPECT_EQ(page.entries[1].playerId, "c");
}

// Enough single commits for several checkpoints on the checkpointer's thread while the store writes.
TEST_F(LeaderboardStoreTest, ScoresSurviveTheLogBeingCopiedBackWhileReporting) {
    const int reports = 3 * WalCheckpointer::kCommitsPerCheckpoint + 10;
    {
        auto store = openStore();
        for (int n = 0; n < reports; ++n) {
            ASSERT_TRUE(store->reportScore("board", {"p" + std::to_string(n), "P", n}));
        }
        EXPECT_EQ(store->entryOf("board", "p0")->rank, reports);
    }
    // Closed last, the writer leaves no log behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "leaderboard.db-wal"));
    auto store = openStore();
    EXPECT_EQ(store->playerCount("board"), reports);
    EXPECT_EQ(store->page("board", 0, 1).entries.at(0).playerId, "p" + std::to_string(reports - 1));
}

// Texts that would change the meaning of spliced SQL are stored and read back as they are.
TEST_F(LeaderboardStoreTest, HostileTextsAreStoredAsPlainValues) {
    auto store = openStore();
    const std::string name = "Robert'); DROP TABLE scores; --\"\\";
    const std::string board = "x' OR '1'='1";
    ASSERT_TRUE(store->reportScore(board, {name, name, 42}));
    ASSERT_TRUE(store->reportScore("board", {"p", "P", 7}));
    EXPECT_EQ(store->entryOf(board, name)->nickname, name);
    EXPECT_EQ(store->playerCount(board), 1);
    EXPECT_EQ(store->page("board", 0, 10).entries.size(), 1u);
    store.reset();
    EXPECT_EQ(openStore()->page(board, 0, 10).entries.at(0).nickname, name);
}

// Another connection (another copy of the game, a backup tool) holding the write lock for a moment
// delays a report instead of failing it.
TEST_F(LeaderboardStoreTest, AReportWaitsForALockHeldAMoment) {
    auto store = openStore();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "leaderboard.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const bool reported = store->reportScore("board", {"p1", "Ana", 500});
    holder.join();
    sqlite3_close(other);
    EXPECT_TRUE(reported);
    EXPECT_EQ(store->playerCount("board"), 1);
}

TEST_F(LeaderboardStoreTest, RefusesWhatItCannotStore) {
    auto store = openStore();
    EXPECT_FALSE(store->reportScore("board", {"p", "P", -1}));
    EXPECT_FALSE(store->reportScores("board", std::vector<Report>{{"q", "Q", 5}, {"p", "P", -1}}));
    EXPECT_EQ(store->playerCount("board"), 0);
    EXPECT_FALSE(store->entryOf("board", "q"));

    testsupport::writeFile(dir / "not-a-database.db", std::string(4096, 'x'));
    EXPECT_EQ(LeaderboardStore::open(dir / "not-a-database.db"), nullptr);
    EXPECT_EQ(LeaderboardStore::open(dir / "missing-dir" / "leaderboard.db"), nullptr);
}

} // namespace
