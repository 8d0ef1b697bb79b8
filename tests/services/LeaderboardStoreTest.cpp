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
    EXPECT_EQ(index.chunkIdsInUse(), (std::vector<size_t>{0, 1, ScoreRankIndex::chunkOf(1'000'005)}));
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

void runSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// The file and its log as a crash of the open store would leave them.
void keepCrashImage(const std::filesystem::path& file, const std::filesystem::path& image) {
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::copy_file(file.string() + suffix, image.string() + suffix,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

void putCrashImageBack(const std::filesystem::path& image, const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::rename(image.string() + suffix, file.string() + suffix);
    }
    std::filesystem::remove(file.string() + "-shm");
}

// Ranks and pages against the naive board, over scores that tie, that share a wide bucket, at the
// top of the range, with lower reports that must not lower a best: live, after reopening, after a
// crash (the counts on disk those of the last clean close), after the counts were lost (a file
// from before they were kept, or one that kept a log of changes beside them) or damaged, and with
// reports after each.
TEST_F(LeaderboardStoreTest, RanksAgreeWithANaiveCountThroughReopeningCrashesAndLostCounts) {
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
    struct Step {
        const char* name;
        bool crashed;
        const char* sql;
    };
    const Step steps[] = {
        {"reopened", false, ""},
        {"not closed cleanly", true, ""},
        {"from before the counts", false, "DELETE FROM rank_counts; PRAGMA user_version = 0;"},
        {"counts kept with a log of changes", false,
         "CREATE TABLE rank_changes (seq INTEGER PRIMARY KEY, board TEXT, removed INTEGER, added INTEGER);"
         "INSERT INTO rank_changes VALUES (1, 'board', NULL, 5); PRAGMA user_version = 1;"},
        {"counts damaged", false, "UPDATE rank_counts SET counts = x'0102'"},
        {"counts out of range", false, "UPDATE rank_counts SET chunk = -1 - chunk"},
        {"not closed cleanly again", true, ""},
    };
    const auto file = dir / "leaderboard.db";
    const auto image = dir / "crashed.db";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file.string() + suffix);
        }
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
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            if (step.crashed) {
                keepCrashImage(file, image);
            }
            store.reset();
            if (step.crashed) {
                putCrashImageBack(image, file);
            }
            runSql(file, step.sql);
            store = openStore();
            ASSERT_NE(store, nullptr);
            expectAgrees(*store, naive);
            reportSome(*store);
            expectAgrees(*store, naive);
        }
    }
}

// Opening reads the counts a clean close wrote, and counts from the scores otherwise; seen through
// a player whose row is taken out behind the store's back, whom only counts read from disk still
// hold.
TEST_F(LeaderboardStoreTest, OpeningReadsTheCountsOnlyWhenTheyAreCurrent) {
    struct Case {
        const char* name;
        bool reportAfterOpening;
        bool crashed;
        bool countsRead;
    };
    const Case cases[] = {
        {"closed cleanly after a report", true, false, true},
        {"closed cleanly, only read", false, false, true},
        {"crashed after a report", true, true, false},
        {"crashed, only read", false, true, true},
    };
    const auto file = dir / "leaderboard.db";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file.string() + suffix);
        }
        openStore()->reportScores("board", std::vector<Report>{{"a", "A", 10}, {"b", "B", 20}});
        auto store = openStore();
        if (test.reportAfterOpening) {
            ASSERT_TRUE(store->reportScore("board", {"c", "C", 30}));
        }
        EXPECT_EQ(store->page("board", 0, 1).total, test.reportAfterOpening ? 3 : 2);
        if (test.crashed) {
            keepCrashImage(file, dir / "crashed.db");
        }
        store.reset();
        if (test.crashed) {
            putCrashImageBack(dir / "crashed.db", file);
        }
        runSql(file, "DELETE FROM scores WHERE player = 'a'");
        const int64_t players = test.reportAfterOpening ? 3 : 2;
        EXPECT_EQ(openStore()->playerCount("board"), test.countsRead ? players : players - 1);
    }
}

// Two stores writing the same file in turn: the second does not write back counts that miss the
// first one's reports, in either order of closing, and the next opening counts them again.
TEST_F(LeaderboardStoreTest, CountsOfAStoreThatMissedAnotherOnesReportsAreCountedAgain) {
    for (const bool firstClosesBeforeTheSecondReports : {true, false}) {
        SCOPED_TRACE(firstClosesBeforeTheSecondReports ? "first closed first" : "both open to the end");
        const auto file = dir / "leaderboard.db";
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file.string() + suffix);
        }
        openStore()->reportScore("board", {"seed", "S", 1});
        NaiveBoard naive;
        naive.report("seed", 1);
        auto first = openStore();
        auto second = openStore();
        // Scores of one chunk, so that both stores change the same row of counts.
        for (int n = 0; n < 10; ++n) {
            ASSERT_TRUE(first->reportScore("board", {"f" + std::to_string(n), "F", 10 + n}));
            naive.report("f" + std::to_string(n), 10 + n);
        }
        if (firstClosesBeforeTheSecondReports) {
            first.reset();
        }
        for (int n = 0; n < 10; ++n) {
            ASSERT_TRUE(second->reportScore("board", {"s" + std::to_string(n), "S", 30 + n}));
            naive.report("s" + std::to_string(n), 30 + n);
        }
        first.reset();
        second.reset();
        auto store = openStore();
        expectAgrees(*store, naive);
    }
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

// The checkpointer copies the log into the file while the store stays open, not only at the close:
// a fresh file holds only its first page until then.
TEST_F(LeaderboardStoreTest, TheLogIsCopiedBackWhileTheStoreIsOpen) {
    auto store = openStore();
    const auto file = dir / "leaderboard.db";
    const auto sizeAtOpening = std::filesystem::file_size(file);
    for (int n = 0; n < WalCheckpointer::kCommitsPerCheckpoint; ++n) {
        ASSERT_TRUE(store->reportScore("board", {"p" + std::to_string(n), "P", n}));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::file_size(file) == sizeAtOpening && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(std::filesystem::file_size(file), sizeAtOpening);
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
