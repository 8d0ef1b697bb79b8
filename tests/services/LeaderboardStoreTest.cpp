#include "game/services/LeaderboardStore.h"

#include "engine/core/Random.h"
#include "game/services/ScoreRankIndex.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <thread>

namespace {

using Report = LeaderboardStore::Report;

// The index against a plain sorted list, over scores that hit the exact buckets, the wide buckets
// (several scores sharing one) and the very top of the range, with ties, after adds and removes;
// and a copy made from its chunks, as the store reloads it, answers the same.
TEST(ScoreRankIndexTest, AgreesWithASortedListOfTheSameScores) {
    engine::SeededRandom random(7);
    ScoreRankIndex index;
    std::vector<int64_t> scores;
    const int64_t ranges[] = {10, 600'000, 5'000'000, int64_t{1} << 40, INT64_MAX};
    for (int i = 0; i < 9000; ++i) {
        const int64_t range = ranges[random.below(5)];
        const auto score = static_cast<int64_t>((uint64_t{random.next()} << 32 | random.next()) %
                                                static_cast<uint64_t>(range));
        index.add(score);
        scores.push_back(score);
    }
    for (int i = 0; i < 3000; ++i) {
        const size_t victim = random.below(static_cast<uint32_t>(scores.size()));
        index.remove(scores[victim]);
        scores.erase(scores.begin() + static_cast<std::ptrdiff_t>(victim));
    }
    ScoreRankIndex reloaded;
    for (size_t chunk = 0; chunk < ScoreRankIndex::kChunkCount; ++chunk) {
        const ScoreRankIndex::Chunk counts = index.chunk(chunk);
        if (counts != ScoreRankIndex::Chunk{}) {
            reloaded.addChunk(chunk, counts);
        }
    }
    std::sort(scores.begin(), scores.end(), std::greater<>());
    const auto countIn = [&](int64_t lowest, int64_t highest) {
        return std::count_if(scores.begin(), scores.end(),
                             [&](int64_t s) { return s >= lowest && s <= highest; });
    };
    for (const ScoreRankIndex* tried : {&index, &reloaded}) {
        ASSERT_EQ(tried->total(), static_cast<int64_t>(scores.size()));
        for (size_t position = 0; position < scores.size(); position += 5) {
            const int64_t score = scores[position];
            SCOPED_TRACE(score);
            for (const ScoreRankIndex::Bucket& bucket :
                 {tried->bucketAt(static_cast<int64_t>(position)), tried->bucketOf(score)}) {
                EXPECT_LE(bucket.lowest, score);
                EXPECT_GE(bucket.highest, score);
                EXPECT_EQ(bucket.holdsOneScore(), score < 524'288);
                EXPECT_EQ(bucket.players, countIn(bucket.lowest, bucket.highest));
                EXPECT_EQ(bucket.above, countIn(bucket.highest + 1, INT64_MAX));
            }
        }
    }
    EXPECT_EQ(index.bucketOf(11).players, 0);
    EXPECT_EQ(index.bucketOf(11).above, countIn(12, INT64_MAX));
}

// A board of a few players takes a chunk or two, not the whole range.
TEST(ScoreRankIndexTest, MemoryFollowsTheScoresInUse) {
    ScoreRankIndex index;
    for (const int64_t score : {0, 5, 63, 64, 1'000'005}) {
        index.add(score);
    }
    EXPECT_EQ(index.chunksInUse(), 3u);
    EXPECT_EQ(index.bucketAt(0).lowest, 1'000'004); // 1,000,005 shares a bucket 2 wide
    EXPECT_EQ(index.bucketAt(0).highest, 1'000'005);
    EXPECT_EQ(index.bucketAt(4).above, 4);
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

// A board as the rules say, counted the slow way: each player's best, and when it was reached.
class NaiveBoard {
public:
    void report(const std::string& player, int64_t score) {
        auto found = best_.find(player);
        if (found == best_.end() || score > found->second.first) {
            best_[player] = {score, ++reached_};
        }
    }
    // Players best first, ties by who reached the score first, each with 1 + the players above.
    std::vector<std::pair<std::string, int64_t>> ranked() const {
        std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> rows(best_.begin(), best_.end());
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.second.first != b.second.first ? a.second.first > b.second.first
                                                    : a.second.second < b.second.second;
        });
        std::vector<std::pair<std::string, int64_t>> result;
        for (const auto& [player, best] : rows) {
            const auto above = std::count_if(best_.begin(), best_.end(), [&](const auto& other) {
                return other.second.first > best.first;
            });
            result.emplace_back(player, 1 + above);
        }
        return result;
    }

private:
    std::map<std::string, std::pair<int64_t, int64_t>> best_;
    int64_t reached_ = 0;
};

void expectAgrees(LeaderboardStore& store, const NaiveBoard& naive) {
    const auto ranked = naive.ranked();
    ASSERT_EQ(store.playerCount("board"), static_cast<int64_t>(ranked.size()));
    for (size_t start = 0; start < ranked.size(); start += 3) {
        const auto page = store.page("board", static_cast<int64_t>(start), 4);
        std::vector<std::pair<std::string, int64_t>> got;
        for (const auto& entry : page.entries) {
            got.emplace_back(entry.playerId, entry.rank);
        }
        const auto end = ranked.begin() + static_cast<std::ptrdiff_t>(std::min(start + 4, ranked.size()));
        EXPECT_EQ(got, (std::vector(ranked.begin() + static_cast<std::ptrdiff_t>(start), end)))
            << "from " << start;
    }
    for (const auto& [player, rank] : ranked) {
        EXPECT_EQ(store.entryOf("board", player)->rank, rank) << player;
    }
}

// Ranks and pages against the naive board, over scores that tie, that share a wide bucket, at the
// top of the range, with lower reports that must not lower a best: live, after reopening, after the
// counts were lost (a file from before they were kept) or damaged, and with reports after each.
TEST_F(LeaderboardStoreTest, RanksAgreeWithANaiveCountThroughReopeningAndLostCounts) {
    struct Case {
        const char* name;
        int64_t lowest;
        int64_t spread;
    };
    const Case cases[] = {
        {"ties among few scores", 0, 6},
        {"scores sharing wide buckets", 1'000'000, 40},
        {"scores across the exact and wide buckets", 524'200, 200},
        {"the top of the range", INT64_MAX - 30, 31},
    };
    // What each step does to the file before the store opens it again.
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"reopened", ""},
        {"from before the counts", "DELETE FROM rank_counts; PRAGMA user_version = 0;"},
        {"counts damaged", "UPDATE rank_counts SET counts = x'0102'"},
        {"counts out of range", "UPDATE rank_counts SET chunk = -1 - chunk"},
        {"a change the counts cannot hold",
         "UPDATE rank_changes SET removed = 123456789 WHERE removed IS NOT NULL"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(dir / "leaderboard.db");
        std::filesystem::remove(dir / "leaderboard.db-wal");
        std::filesystem::remove(dir / "leaderboard.db-shm");
        engine::SeededRandom random(11);
        NaiveBoard naive;
        auto reportSome = [&](LeaderboardStore& store) {
            for (int n = 0; n < 120; ++n) {
                const std::string player = "p" + std::to_string(random.below(40));
                const int64_t score = test.lowest + random.below(static_cast<uint32_t>(test.spread));
                ASSERT_TRUE(store.reportScore("board", {player, "N", score}));
                naive.report(player, score);
            }
        };
        auto store = openStore();
        reportSome(*store);
        expectAgrees(*store, naive);
        for (const auto& [step, sql] : steps) {
            SCOPED_TRACE(step);
            store.reset();
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((dir / "leaderboard.db").c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            store = openStore();
            ASSERT_NE(store, nullptr);
            expectAgrees(*store, naive);
            reportSome(*store);
            expectAgrees(*store, naive);
        }
    }
}

// The log of changes is folded into the counts once it is long, in the transaction of the report
// that makes it so; the ranks read back the same.
TEST_F(LeaderboardStoreTest, ChangesFoldedIntoTheCountsKeepTheRanks) {
    NaiveBoard naive;
    std::vector<Report> reports;
    for (size_t n = 0; n + 10 < LeaderboardStore::kChangesPerFold; ++n) {
        reports.push_back({"p" + std::to_string(n), "N", static_cast<int64_t>(n * 7919 % 900'000)});
    }
    const auto changesKept = [this] {
        sqlite3* db = nullptr;
        sqlite3_open((dir / "leaderboard.db").c_str(), &db);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM rank_changes", -1, &count, nullptr);
        const int64_t kept = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
        sqlite3_finalize(count);
        sqlite3_close(db);
        return kept;
    };
    auto store = openStore();
    ASSERT_TRUE(store->reportScores("board", reports));
    for (const Report& report : reports) {
        naive.report(report.playerId, report.score);
    }
    const int64_t logged = changesKept();
    EXPECT_GT(logged, 0);
    for (int n = 0; n < 40; ++n) {
        const std::string player = "p" + std::to_string(n);
        ASSERT_TRUE(store->reportScore("board", {player, "N", 900'000 + n}));
        naive.report(player, 900'000 + n);
    }
    EXPECT_LT(changesKept(), logged);
    expectAgrees(*store, naive);
    store.reset();
    store = openStore();
    expectAgrees(*store, naive);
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
