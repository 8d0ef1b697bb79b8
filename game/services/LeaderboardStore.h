#pragma once

#include "game/services/ScoreRankIndex.h"
#include "game/services/WalCheckpointer.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The leaderboards behind the community layer: one SQLite database holding, per board and per
// player, the best score reported, with ranks computed here.
//
// Table "scores" (board, player, nickname, score, seq), one row per player and board, keyed by
// (board, player). A report keeps the better of the stored and the reported score; `seq` grows with
// every improvement, so among equal scores the player who reached the score first is listed first.
// Ranks count ties as equal: a player's rank is 1 + the number of players of that board with a
// strictly higher score.
//
// Counting those players with SQL is linear in their number, so every board keeps a ScoreRankIndex
// in memory, updated with each report: a rank costs a few dozen steps (and, inside a bucket of
// several scores, a count of that bucket's few rows), and a page starting at any position finds its
// bucket in the index and then reads the rows in order from the (board, score DESC, seq, nickname)
// index alone.
//
// So that opening reads a few thousand short rows instead of every player, the index's counts are
// kept on disk in the transactions that change them: table "rank_counts" (board, chunk, counts,
// seq) holds one row per chunk of buckets, and table "rank_changes" (seq, board, removed, added)
// the score each report took away and gave since those rows were last written. One short row is
// appended per report; once kChangesPerFold have gathered, the report that adds the last one
// rewrites the chunks they touched and empties the log. The highest seq of both tables gives the
// next one. A file made before the counts were kept (user_version 0), or whose counts cannot be
// read, has them made again from the scores, once.
//
// Every text (board ids, player ids, nicknames) reaches SQLite as a bound parameter. Writes go
// through a write-ahead log without a sync at every commit: a crash of the machine may lose the last
// reports, never corrupt the file. The log is copied back into the file, with the syncs that needs,
// by a WalCheckpointer on a thread of its own; everything else runs on the caller's thread.
class LeaderboardStore {
public:
    struct Entry {
        std::string playerId;
        std::string nickname;
        int64_t score = 0;
        int64_t rank = 0;
    };
    struct Page {
        int64_t total = 0;
        std::vector<Entry> entries;
    };
    struct Report {
        std::string playerId;
        std::string nickname;
        int64_t score = 0;
    };

    // Opens or creates the database; nullptr (after one log line) when it cannot be used. Statements
    // wait a moment for a lock held by another connection before they fail.
    static std::unique_ptr<LeaderboardStore> open(const std::filesystem::path& file);
    // The same, but a file that is not a database or is damaged is moved aside, with its log, as
    // engine::keepDamagedCopy does at `wallSeconds`, and a fresh board starts in its place.
    static std::unique_ptr<LeaderboardStore> openMendingDamage(const std::filesystem::path& file,
                                                               double wallSeconds);
    // Reports whose changes to the counts are kept as a short log before the counts are rewritten.
    static constexpr size_t kChangesPerFold = 4096;

    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    // Records a score of a player (negative scores are refused); the nickname is updated whatever the
    // score. False when nothing could be written.
    bool reportScore(const std::string& board, const Report& report);
    // Many reports in one transaction: all are written or none.
    bool reportScores(const std::string& board, std::span<const Report> reports);

    // Up to `count` entries from position `start` (0 = best) on, with the board's player count.
    Page page(const std::string& board, int64_t start, int64_t count);
    // The player's entry with its rank; none when the player has no score on that board.
    std::optional<Entry> entryOf(const std::string& board, const std::string& playerId);
    int64_t playerCount(const std::string& board) const;

private:
    explicit LeaderboardStore(sqlite3* db);
    // `damaged` tells whether a failure came from the file's contents.
    static std::unique_ptr<LeaderboardStore> openFile(const std::filesystem::path& file, bool& damaged);
    bool prepareStatements();
    bool runOnce(sqlite3_stmt* statement);
    bool loadIndexes();
    bool countRanksFromScores();
    bool writeChunk(const std::string& board, size_t chunkId, const ScoreRankIndex::Chunk& counts,
                    int64_t seq);
    struct Stored {
        std::string nickname;
        int64_t score = 0;
    };
    std::optional<Stored> stored(const std::string& board, const std::string& playerId);
    bool writeReport(const std::string& board, const Report& report, int64_t seq);
    // A score a report gave a player, and the one it replaced.
    struct Change {
        std::optional<int64_t> removed;
        int64_t added = 0;
        int64_t seq = 0;
    };
    bool loadChanges();
    bool writeChanges(const std::string& board, std::span<const Change> changes);
    bool foldChanges(const std::string& board, std::span<const Change> changes);
    void applyChanges(const std::string& board, std::span<const Change> changes);
    // The players of `board` with a score strictly above `score`, exactly.
    int64_t countAbove(const std::string& board, const ScoreRankIndex& index, int64_t score);
    ScoreRankIndex& indexOf(const std::string& board);

    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectPage_ = nullptr;
    sqlite3_stmt* selectEntry_ = nullptr;
    sqlite3_stmt* countBetween_ = nullptr;
    sqlite3_stmt* writeChunk_ = nullptr;
    sqlite3_stmt* insertChange_ = nullptr;
    sqlite3_stmt* clearChanges_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    int64_t nextSeq_ = 1;
    std::map<std::string, std::unique_ptr<ScoreRankIndex>, std::less<>> indexes_;
    // The changes in "rank_changes", and the chunks they touched, not yet folded into "rank_counts".
    size_t pendingChanges_ = 0;
    std::map<std::string, std::set<size_t>> dirtyChunks_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
};
