/*
 * Stores each player's best score in SQLite and answers rank queries by combining in-memory counts
 * with short index reads. Opening creates the tables, prepares the statements, loads the counts
 * and starts the checkpointer, in that order. A batch of reports goes through one transaction that
 * writes the scores and their effect on the counts; the in-memory index, `nextSeq_` and the dirty
 * chunks follow only after the commit, so a failed batch leaves memory as it was. Pages and ranks
 * take positions from the index and rows from SQL. The statements are shared members on a
 * connection without a mutex, so calls must not overlap.
 */
#include "game/services/LeaderboardStore.h"

#include "engine/core/Log.h"
#include "engine/platform/DamagedCopies.h"

#include <algorithm>
#include <array>
#include <set>
#include <sqlite3.h>

namespace {

// How long a statement waits for a lock held by another connection (another copy of the game, a
// backup tool) before it gives up; short, because it runs on the game's thread.
constexpr int kBusyTimeoutMs = 250;

// The page cache is capped at 16 MB: the rank queries walk the index in order, so a bigger cache
// buys little, and uncapped it grows with every page a large board ever touched.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA cache_size = -16384;
CREATE TABLE IF NOT EXISTS scores (
    board    TEXT    NOT NULL,
    player   TEXT    NOT NULL,
    nickname TEXT    NOT NULL,
    score    INTEGER NOT NULL,
    seq      INTEGER NOT NULL,
    PRIMARY KEY (board, player)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (board, score DESC, seq ASC, nickname);
CREATE TABLE IF NOT EXISTS rank_counts (
    board  TEXT    NOT NULL,
    chunk  INTEGER NOT NULL,
    counts BLOB    NOT NULL,
    seq    INTEGER NOT NULL,
    PRIMARY KEY (board, chunk)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS rank_changes (
    seq     INTEGER PRIMARY KEY,
    board   TEXT    NOT NULL,
    removed INTEGER,
    added   INTEGER NOT NULL
);
)sql";

// The file's user_version once "rank_counts" holds the counts of every score; a file made before
// the counts were kept has 0. Set in the transaction that writes the counts.
constexpr int kCountedVersion = 1;

// A chunk's counts on disk: one little-endian 32-bit count per bucket.
constexpr size_t kChunkBytes = ScoreRankIndex::kChunkBuckets * 4;

// Shifting instead of copying memory fixes the byte order whatever the machine: a count of 300
// (0x12C) becomes 2C 01 00 00.
std::array<unsigned char, kChunkBytes> encodeChunk(const ScoreRankIndex::Chunk& counts) {
    std::array<unsigned char, kChunkBytes> bytes{};
    for (size_t i = 0; i < counts.size(); ++i) {
        for (size_t byte = 0; byte < 4; ++byte) {
            bytes[4 * i + byte] = static_cast<unsigned char>(counts[i] >> (8 * byte));
        }
    }
    return bytes;
}

// Reads exactly `kChunkBytes` from the pointer, so the caller has to check the blob's size first.
ScoreRankIndex::Chunk decodeChunk(const unsigned char* bytes) {
    ScoreRankIndex::Chunk counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        for (size_t byte = 0; byte < 4; ++byte) {
            // Widened before the shift: a byte of 128 or more moved up 24 bits would not fit a
            // signed int.
            counts[i] |= static_cast<uint32_t>(bytes[4 * i + byte]) << (8 * byte);
        }
    }
    return counts;
}

// Resets a statement and clears its bindings when the scope ends, however it is left.
class StatementScope {
public:
    // Borrows the statement; the store still finalizes it.
    explicit StatementScope(sqlite3_stmt* statement) : statement_(statement) {}
    // The reset ends a read that stopped at a row, as the single-row lookups do. Clearing matters
    // as well: a parameter left unbound next time must read as NULL, not as the previous call's
    // value.
    ~StatementScope() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Parameters count from 1. The explicit length keeps embedded zero bytes, and SQLITE_TRANSIENT
// makes SQLite take its own copy, so `text` need not outlive the call.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Columns count from 0. The text is fetched before its size because fetching may convert the
// value, and the size has to be that of the converted text. The result is a copy, since SQLite's
// pointer dies with the next step or reset.
std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

} // namespace

// Drops the `damaged` answer: a damaged file stays where it is and the caller just gets nullptr.
std::unique_ptr<LeaderboardStore> LeaderboardStore::open(const std::filesystem::path& file) {
    bool damaged = false;
    return openFile(file, damaged);
}

// Tries a normal open first and makes one more attempt after moving the damaged file away; if that
// fails too, the result is nullptr.
std::unique_ptr<LeaderboardStore> LeaderboardStore::openMendingDamage(const std::filesystem::path& file,
                                                                      double wallSeconds) {
    bool damaged = false;
    // A failure that is not put down to the contents, such as a lock or a missing permission,
    // returns here, so a healthy database is not set aside.
    if (auto store = openFile(file, damaged); store || !damaged) {
        return store;
    }
    std::error_code error;
    // The failed `openFile` has already destroyed its store and closed the connection, so the file
    // is no longer in use here.
    const auto copy = engine::keepDamagedCopy(file, wallSeconds, error);
    if (!copy) {
        engine::errorLog("leaderboard: cannot move the damaged database aside: %s", error.message().c_str());
        return nullptr;
    }
    // The log belongs to the damaged file: left in place, it would be applied to the fresh one.
    const std::filesystem::path log = file.string() + "-wal";
    // The log may be gone already, as SQLite normally removes it when the last connection closes.
    if (std::filesystem::exists(log, error) && !engine::keepDamagedCopy(log, wallSeconds, error)) {
        engine::errorLog("leaderboard: cannot move the damaged database's log aside: %s",
                         error.message().c_str());
        return nullptr;
    }
    // This file only holds SQLite's shared index of the log and can be rebuilt, so it is deleted
    // rather than kept. Its absence is no error, hence the ignored result.
    std::filesystem::remove(file.string() + "-shm", error);
    engine::warningLog("leaderboard: the database was damaged and is kept as %s; a fresh board starts",
                       copy->c_str());
    return openFile(file, damaged);
}

// Writes `damaged` on some failures only, so callers set it to false beforehand. Once the store
// exists it owns `db`, and every early return closes the connection through the destructor.
std::unique_ptr<LeaderboardStore> LeaderboardStore::openFile(const std::filesystem::path& file,
                                                             bool& damaged) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        engine::errorLog("leaderboard: cannot open the database: %s",
                         db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed; closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the schema runs, because that may already have to wait for a lock.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::unique_ptr<LeaderboardStore> store(new LeaderboardStore(db));
    // The low byte is the primary code, so extended codes match too: 267, a special case of
    // SQLITE_CORRUPT, masks to 11, which is SQLITE_CORRUPT itself.
    const auto failedOnItsContents = [db] {
        const int code = sqlite3_errcode(db) & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    };
    char* error = nullptr;
    // SQLite reads the file lazily: one that is no database at all still opens above and fails
    // here first.
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::errorLog("leaderboard: cannot set up the database: %s", error ? error : "unknown error");
        sqlite3_free(error);
        damaged = failedOnItsContents();
        return nullptr;
    }
    if (!store->prepareStatements() || !store->loadIndexes()) {
        engine::errorLog("leaderboard: cannot read the database: %s", sqlite3_errmsg(db));
        damaged = failedOnItsContents();
        return nullptr;
    }
    // The log is copied back into the file on a thread of its own; without one, by each writer.
    store->checkpointer_ = WalCheckpointer::start(file);
    // Zero turns off the checkpoint that a commit would otherwise run on this thread when the log
    // gets long. Without a checkpointer it stays on, or nothing here would shorten the log.
    if (store->checkpointer_) {
        sqlite3_wal_autocheckpoint(db, 0);
    }
    return store;
}

// Takes ownership of `db`. The statements start as null, so the destructor also works after a
// partial `prepareStatements`.
LeaderboardStore::LeaderboardStore(sqlite3* db) : db_(db) {}

LeaderboardStore::~LeaderboardStore() {
    // Closed first, so that the writer's connection is the last one and leaves no log behind.
    checkpointer_.reset();
    // Statements go before the connection, since `sqlite3_close` refuses to close while one is
    // alive. Those never prepared are null, which finalizing ignores.
    for (sqlite3_stmt* statement : {upsert_, selectPage_, selectEntry_, countBetween_, writeChunk_,
                                    insertChange_, clearChanges_, begin_, commit_, rollback_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

bool LeaderboardStore::prepareStatements() {
    // In the upsert, the right-hand sides all see the row as it was, so the order of the
    // assignments does not matter. With 500 stored at seq 7, a report of 400 or 500 at seq 9
    // changes only the nickname, while 600 stores 600 and seq 9. The page query starts at 0
    // because negative scores are not in the index either. BEGIN IMMEDIATE takes the write lock at
    // once, so a batch cannot read first and then fail to become a writer.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_, "INSERT INTO scores (board, player, nickname, score, seq) VALUES (?1, ?2, ?3, ?4, ?5) "
                   "ON CONFLICT (board, player) DO UPDATE SET nickname = excluded.nickname, "
                   "seq = CASE WHEN excluded.score > scores.score THEN excluded.seq ELSE scores.seq END, "
                   "score = max(scores.score, excluded.score)"},
        {&selectPage_,
         "SELECT player, nickname, score FROM scores WHERE board = ?1 AND score BETWEEN 0 AND ?2 "
         "ORDER BY score DESC, seq ASC LIMIT ?3 OFFSET ?4"},
        {&selectEntry_, "SELECT nickname, score FROM scores WHERE board = ?1 AND player = ?2"},
        {&countBetween_, "SELECT count(*) FROM scores WHERE board = ?1 AND score BETWEEN ?2 AND ?3"},
        {&insertChange_, "INSERT INTO rank_changes (seq, board, removed, added) VALUES (?1, ?2, ?3, ?4)"},
        {&clearChanges_, "DELETE FROM rank_changes"},
        {&writeChunk_, "INSERT INTO rank_counts (board, chunk, counts, seq) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT (board, chunk) DO UPDATE SET counts = excluded.counts, "
                       "seq = max(rank_counts.seq, excluded.seq)"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    // Needs the tables to exist, as SQLite resolves their names while preparing. The persistent
    // flag tells it that the statements will be kept for long.
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

// Loads the stored chunks, then replays the change log over them. One unreadable row discards
// everything loaded, because an index with a gap would give wrong ranks without any sign of it.
bool LeaderboardStore::loadIndexes() {
    sqlite3_stmt* version = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) != SQLITE_OK) {
        return false;
    }
    // A newly created file has version 0 too, so it takes the counting path over an empty table
    // and gets its mark there.
    const bool counted =
        sqlite3_step(version) == SQLITE_ROW && sqlite3_column_int(version, 0) >= kCountedVersion;
    sqlite3_finalize(version);
    sqlite3_stmt* all = nullptr;
    if (!counted) {
        return countRanksFromScores();
    }
    if (sqlite3_prepare_v2(db_, "SELECT board, chunk, counts, seq FROM rank_counts", -1, &all, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    bool readable = true;
    int step = SQLITE_ROW;
    while (readable && (step = sqlite3_step(all)) == SQLITE_ROW) {
        const int64_t chunkId = sqlite3_column_int64(all, 1);
        const auto* counts = static_cast<const unsigned char*>(sqlite3_column_blob(all, 2));
        // Checked before use: the id selects a place in the index, and `decodeChunk` reads a fixed
        // number of bytes.
        readable = chunkId >= 0 && static_cast<uint64_t>(chunkId) < ScoreRankIndex::kChunkCount &&
                   sqlite3_column_bytes(all, 2) == static_cast<int>(kChunkBytes) && counts != nullptr;
        if (readable) {
            indexOf(columnText(all, 0)).addChunk(static_cast<size_t>(chunkId), decodeChunk(counts));
            // Stays one past the highest seq seen: a row with seq 41 makes it at least 42.
            nextSeq_ = std::max<int64_t>(nextSeq_, sqlite3_column_int64(all, 3) + 1);
        }
    }
    sqlite3_finalize(all);
    // The loop also ends on an error, so only SQLITE_DONE proves that every row was read. The
    // changes come second because they may remove scores that the chunks hold.
    if (readable && step == SQLITE_DONE && loadChanges()) {
        return true;
    }
    engine::warningLog("leaderboard: the rank counts cannot be read; counting them again from the scores");
    // Counting adds to whatever the indexes hold, so partly loaded chunks would be counted twice
    // if they stayed.
    indexes_.clear();
    dirtyChunks_.clear();
    pendingChanges_ = 0;
    nextSeq_ = 1;
    return countRanksFromScores();
}

// Replays in seq order because one change can remove what an earlier one added: a player going
// from 500 to 600 to 700 leaves the pairs (500, 600) and (600, 700).
bool LeaderboardStore::loadChanges() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT seq, board, removed, added FROM rank_changes ORDER BY seq", -1, &all,
                           nullptr) != SQLITE_OK) {
        return false;
    }
    bool readable = true;
    int step = SQLITE_ROW;
    while (readable && (step = sqlite3_step(all)) == SQLITE_ROW) {
        Change change{std::nullopt, sqlite3_column_int64(all, 3), sqlite3_column_int64(all, 0)};
        if (sqlite3_column_type(all, 2) != SQLITE_NULL) {
            change.removed = sqlite3_column_int64(all, 2);
        }
        const std::string board = columnText(all, 1);
        // A change must take away a score the counts hold.
        readable = change.added >= 0 &&
                   (!change.removed ||
                    (*change.removed >= 0 && indexOf(board).bucketOf(*change.removed).players > 0));
        if (readable) {
            // Going through `applyChanges` also refills `dirtyChunks_` and `pendingChanges_`, so
            // the next fold rewrites these chunks before it empties the log.
            applyChanges(board, std::span<const Change>(&change, 1));
            nextSeq_ = std::max<int64_t>(nextSeq_, change.seq + 1);
        }
    }
    sqlite3_finalize(all);
    return readable && step == SQLITE_DONE;
}

// Scans every score row, filling the indexes in memory, then writes the resulting chunks. All
// writes share one transaction, the version mark included, so a failure halfway leaves the file as
// it was.
bool LeaderboardStore::countRanksFromScores() {
    if (!runOnce(begin_)) {
        return false;
    }
    const std::string clear =
        "DELETE FROM rank_counts; PRAGMA user_version = " + std::to_string(kCountedVersion);
    if (sqlite3_exec(db_, clear.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        runOnce(rollback_);
        return false;
    }
    // The highest seq of each board's chunk, kept with its counts.
    std::map<std::pair<std::string, size_t>, int64_t> chunkSeqs;
    sqlite3_stmt* all = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "SELECT board, score, seq FROM scores", -1, &all, nullptr) == SQLITE_OK;
    int step = SQLITE_ROW;
    while (ok && (step = sqlite3_step(all)) == SQLITE_ROW) {
        const std::string board = columnText(all, 0);
        ScoreRankIndex& index = indexOf(board);
        const int64_t score = sqlite3_column_int64(all, 1);
        const int64_t seq = sqlite3_column_int64(all, 2);
        // Done before the check for negative scores, so that unranked rows also push the next seq
        // past their own.
        nextSeq_ = std::max<int64_t>(nextSeq_, seq + 1);
        // Rows written by something else than this store may hold negative scores: they are not ranked.
        if (score >= 0) {
            index.add(score);
            // A chunk seen for the first time starts at 0; rows with seqs 3, 9 and 5 leave it at
            // 9.
            int64_t& chunkSeq = chunkSeqs[{board, ScoreRankIndex::chunkOf(score)}];
            chunkSeq = std::max(chunkSeq, seq);
        }
    }
    sqlite3_finalize(all);
    ok = ok && step == SQLITE_DONE;
    // Chunks without a score get no row, and loading simply leaves them empty.
    for (auto kept = chunkSeqs.begin(); ok && kept != chunkSeqs.end(); ++kept) {
        const auto& [board, chunkId] = kept->first;
        ok = writeChunk(board, chunkId, indexOf(board).chunk(chunkId), kept->second);
    }
    if (!ok || !runOnce(commit_)) {
        runOnce(rollback_);
        return false;
    }
    return true;
}

// Replaces the whole row of a chunk, while its seq can only grow, since the next opening derives
// `nextSeq_` from it. Callers hold a write transaction, so a set of chunks changes together.
bool LeaderboardStore::writeChunk(const std::string& board, size_t chunkId,
                                  const ScoreRankIndex::Chunk& counts, int64_t seq) {
    StatementScope scope(writeChunk_);
    const auto bytes = encodeChunk(counts);
    bindText(writeChunk_, 1, board);
    sqlite3_bind_int64(writeChunk_, 2, static_cast<int64_t>(chunkId));
    sqlite3_bind_blob(writeChunk_, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(writeChunk_, 4, seq);
    return sqlite3_step(writeChunk_) == SQLITE_DONE;
}

// Creates an empty index on first use. The read-only queries look in `indexes_` directly instead,
// so asking about an unknown board adds nothing.
ScoreRankIndex& LeaderboardStore::indexOf(const std::string& board) {
    auto& index = indexes_[board];
    if (!index) {
        index = std::make_unique<ScoreRankIndex>();
    }
    return *index;
}

// For statements with neither parameters nor rows. The result is taken before the scope resets the
// statement.
bool LeaderboardStore::runOnce(sqlite3_stmt* statement) {
    StatementScope scope(statement);
    return sqlite3_step(statement) == SQLITE_DONE;
}

std::optional<LeaderboardStore::Stored> LeaderboardStore::stored(const std::string& board,
                                                                 const std::string& playerId) {
    StatementScope scope(selectEntry_);
    bindText(selectEntry_, 1, board);
    bindText(selectEntry_, 2, playerId);
    if (sqlite3_step(selectEntry_) != SQLITE_ROW) {
        return std::nullopt;
    }
    return Stored{columnText(selectEntry_, 0), sqlite3_column_int64(selectEntry_, 1)};
}

// The seq is stored only for a new row or a higher score, so a mere change of nickname does not
// use it up.
bool LeaderboardStore::writeReport(const std::string& board, const Report& report, int64_t seq) {
    StatementScope scope(upsert_);
    bindText(upsert_, 1, board);
    bindText(upsert_, 2, report.playerId);
    bindText(upsert_, 3, report.nickname);
    sqlite3_bind_int64(upsert_, 4, report.score);
    sqlite3_bind_int64(upsert_, 5, seq);
    return sqlite3_step(upsert_) == SQLITE_DONE;
}

bool LeaderboardStore::reportScore(const std::string& board, const Report& report) {
    return reportScores(board, std::span<const Report>(&report, 1));
}

// Checks the whole batch for negative scores before opening the transaction, so a refusal touches
// nothing.
bool LeaderboardStore::reportScores(const std::string& board, std::span<const Report> reports) {
    for (const Report& report : reports) {
        if (report.score < 0) {
            engine::warningLog("leaderboard: a negative score was refused");
            return false;
        }
    }
    std::vector<Change> changes;
    changes.reserve(reports.size());
    // A local copy: if the batch fails, `nextSeq_` has not moved and the same numbers are used
    // again.
    int64_t seq = nextSeq_;
    // One write transaction holds the reads of the previous scores and the writes.
    if (!runOnce(begin_)) {
        return false;
    }
    bool written = true;
    for (const Report& report : reports) {
        // Inside the transaction this already sees the earlier reports of the same batch.
        const std::optional<Stored> previous = stored(board, report.playerId);
        // An equal score is no improvement, so the player keeps the older seq and the place it
        // gives among ties.
        const bool improves = !previous || report.score > previous->score;
        if (!improves && previous->nickname == report.nickname) {
            continue; // nothing to write
        }
        if (!writeReport(board, report, seq)) {
            written = false;
            break;
        }
        if (improves) {
            // A player may appear twice in a batch: from 500, reports of 600 and 650 give (500,
            // 600, seq 10) and (600, 650, seq 11), which cancel out to a single move in the
            // counts.
            changes.push_back({previous ? std::optional(previous->score) : std::nullopt, report.score, seq});
            ++seq;
        }
    }
    // With 4090 changes pending, 5 more make 4095 and are appended to the log; 6 more reach 4096
    // and fold.
    const bool folding = pendingChanges_ + changes.size() >= kChangesPerFold;
    if (written) {
        written = folding ? foldChanges(board, changes) : writeChanges(board, changes);
    }
    if (!written) {
        // The message is read before the rollback, which would replace it with its own outcome.
        engine::errorLog("leaderboard: cannot record a score: %s", sqlite3_errmsg(db_));
        runOnce(rollback_);
        return false;
    }
    if (!runOnce(commit_)) {
        engine::errorLog("leaderboard: cannot commit the scores: %s", sqlite3_errmsg(db_));
        // A commit that fails on a lock leaves the transaction open, and the next BEGIN would then
        // fail.
        runOnce(rollback_);
        return false;
    }
    // The scores are in the database from here on, so the state in memory may follow.
    nextSeq_ = seq;
    if (checkpointer_) {
        checkpointer_->committed();
    }
    // Must come after `foldChanges`, which adds these changes to copies of the index's counts and
    // would otherwise count them twice. It marks their chunks dirty even when the fold has just
    // written them, which is why the marks are cleared afterwards.
    applyChanges(board, changes);
    if (folding) {
        dirtyChunks_.clear();
        pendingChanges_ = 0;
    }
    return true;
}

// Touches memory only, for changes the database already holds. Each removed score must be in the
// index, so the order of the changes counts.
void LeaderboardStore::applyChanges(const std::string& board, std::span<const Change> changes) {
    ScoreRankIndex& index = indexOf(board);
    std::set<size_t>& dirty = dirtyChunks_[board];
    for (const Change& change : changes) {
        if (change.removed) {
            index.remove(*change.removed);
            dirty.insert(ScoreRankIndex::chunkOf(*change.removed));
        }
        index.add(change.added);
        dirty.insert(ScoreRankIndex::chunkOf(change.added));
    }
    pendingChanges_ += changes.size();
}

bool LeaderboardStore::writeChanges(const std::string& board, std::span<const Change> changes) {
    for (const Change& change : changes) {
        StatementScope scope(insertChange_);
        sqlite3_bind_int64(insertChange_, 1, change.seq);
        bindText(insertChange_, 2, board);
        // Left unbound for a player's first score, which stores NULL; the scope made anew for each
        // row has cleared the previous value.
        if (change.removed) {
            sqlite3_bind_int64(insertChange_, 3, *change.removed);
        }
        sqlite3_bind_int64(insertChange_, 4, change.added);
        if (sqlite3_step(insertChange_) != SQLITE_DONE) {
            return false;
        }
    }
    return true;
}

// Works on copies of the chunks, so the index is untouched if the transaction is rolled back
// later.
bool LeaderboardStore::foldChanges(const std::string& board, std::span<const Change> changes) {
    // Every chunk changed since the last fold, as it will be once `changes` are in.
    std::map<std::pair<std::string, size_t>, ScoreRankIndex::Chunk> chunks;
    for (const auto& [dirtyBoard, dirty] : dirtyChunks_) {
        const ScoreRankIndex& index = indexOf(dirtyBoard);
        for (const size_t chunkId : dirty) {
            chunks.emplace(std::pair(dirtyBoard, chunkId), index.chunk(chunkId));
        }
    }
    const ScoreRankIndex& index = indexOf(board);
    const auto count = [&](int64_t score, uint32_t delta) {
        const size_t chunkId = ScoreRankIndex::chunkOf(score);
        // A chunk that was already dirty, or was met earlier in this batch, keeps its copy with
        // the changes made so far; only a new one is filled from the index.
        auto [kept, added] = chunks.try_emplace(std::pair(board, chunkId));
        if (added) {
            kept->second = index.chunk(chunkId);
        }
        kept->second[ScoreRankIndex::bucketInChunk(score)] += delta;
    };
    int64_t lastSeq = nextSeq_ - 1;
    for (const Change& change : changes) {
        if (change.removed) {
            // Unsigned arithmetic wraps, so adding this takes one away: 5 + 4294967295 gives 4 in
            // 32 bits.
            count(*change.removed, static_cast<uint32_t>(-1));
        }
        count(change.added, 1);
        lastSeq = change.seq;
    }
    for (const auto& [key, counts] : chunks) {
        // Every chunk gets the last seq, even one this batch did not touch: the log's seqs vanish
        // with its rows, and the highest must survive for the next opening.
        if (!writeChunk(key.first, key.second, counts, lastSeq)) {
            return false;
        }
    }
    // In the same transaction as the chunks, so an opening finds either the old counts with their
    // log or the new counts without it.
    return runOnce(clearChanges_);
}

int64_t LeaderboardStore::playerCount(const std::string& board) const {
    auto found = indexes_.find(board);
    return found == indexes_.end() ? 0 : found->second->total();
}

// Takes the players above the score's bucket from the index and counts the rest with SQL. If 40
// players are above a bucket ending at 1007 that holds 1001, 1004 and 1004, the score 1001 counts
// the rows from 1002 to 1007 and gets 42.
int64_t LeaderboardStore::countAbove(const std::string& board, const ScoreRankIndex& index, int64_t score) {
    // Negative scores are not in the index, so every ranked player is above one.
    if (score < 0) {
        return index.total();
    }
    const ScoreRankIndex::Bucket bucket = index.bucketOf(score);
    if (bucket.players == 0 || score == bucket.highest) {
        return bucket.above;
    }
    // The few rows of the same bucket above the score.
    StatementScope scope(countBetween_);
    bindText(countBetween_, 1, board);
    sqlite3_bind_int64(countBetween_, 2, score + 1);
    sqlite3_bind_int64(countBetween_, 3, bucket.highest);
    return bucket.above +
           (sqlite3_step(countBetween_) == SQLITE_ROW ? sqlite3_column_int64(countBetween_, 0) : 0);
}

// Finds the starting bucket in the index, reads the rows from there, then fills in the ranks.
LeaderboardStore::Page LeaderboardStore::page(const std::string& board, int64_t start, int64_t count) {
    Page result;
    auto found = indexes_.find(board);
    if (found == indexes_.end()) {
        return result;
    }
    const ScoreRankIndex& index = *found->second;
    result.total = index.total();
    start = std::max<int64_t>(start, 0);
    // The total is still returned. The check also keeps `bucketAt` within the ranked positions,
    // and a negative LIMIT would mean no limit to SQLite.
    if (count <= 0 || start >= result.total) {
        return result;
    }
    // The rows from the top of the bucket holding `start`, those before `start` skipped.
    const ScoreRankIndex::Bucket first = index.bucketAt(start);
    StatementScope scope(selectPage_);
    bindText(selectPage_, 1, board);
    sqlite3_bind_int64(selectPage_, 2, first.highest);
    sqlite3_bind_int64(selectPage_, 3, count);
    // For start 100 in a bucket with 97 players above it, SQL skips 3 rows instead of 100.
    sqlite3_bind_int64(selectPage_, 4, start - first.above);
    std::vector<Entry> entries;
    while (sqlite3_step(selectPage_) == SQLITE_ROW) {
        entries.push_back({columnText(selectPage_, 0), columnText(selectPage_, 1),
                           sqlite3_column_int64(selectPage_, 2), 0});
    }
    sqlite3_reset(selectPage_);
    // Every entry above one with a lower score than its predecessor's is ahead of it: its rank is its
    // position. Only the first entry's rank needs counting.
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto position = start + static_cast<int64_t>(i);
        // The first entry may tie with players on the page before, which its position cannot show.
        // From start 10, scores 900, 900 and 850 with 9 players above 900 get ranks 10, 10 and 13.
        if (i == 0) {
            entries[i].rank = 1 + countAbove(board, index, entries[i].score);
        } else {
            entries[i].rank = entries[i].score == entries[i - 1].score ? entries[i - 1].rank : position + 1;
        }
    }
    result.entries = std::move(entries);
    return result;
}

std::optional<LeaderboardStore::Entry> LeaderboardStore::entryOf(const std::string& board,
                                                                 const std::string& playerId) {
    Entry entry{playerId, {}, 0, 0};
    {
        // This inner scope ends the lookup before `countAbove` runs a query of its own.
        StatementScope scope(selectEntry_);
        bindText(selectEntry_, 1, board);
        bindText(selectEntry_, 2, playerId);
        if (sqlite3_step(selectEntry_) != SQLITE_ROW) {
            return std::nullopt;
        }
        entry.nickname = columnText(selectEntry_, 0);
        entry.score = sqlite3_column_int64(selectEntry_, 1);
    }
    auto found = indexes_.find(board);
    // A stored negative score comes after all ranked players, at the total plus 1.
    entry.rank = 1 + (found == indexes_.end() ? 0 : countAbove(board, *found->second, entry.score));
    return entry;
}
