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
)sql";

// The file's user_version tells whether "rank_counts" holds the counts of every score: a generation
// of kFirstGeneration or more when it does, written by a clean close; a negative token while a store
// that may have changed the scores is open, or after it crashed. A file made before the counts were
// kept has 0, and one that kept them with a log of changes beside them has 1.
constexpr int kFirstGeneration = 2;

// A random generation or token, so that one store's never equals another's it would be mistaken for.
int randomMark(bool current, int unlike) {
    for (;;) {
        uint32_t bits = 0;
        sqlite3_randomness(sizeof bits, &bits);
        const auto value = static_cast<int>(bits & 0x7fff'ffffu);
        const int mark = current ? value : -1 - value;
        if (mark != unlike && (!current || mark >= kFirstGeneration)) {
            return mark;
        }
    }
}

// A chunk's counts on disk: one little-endian 32-bit count per bucket.
constexpr size_t kChunkBytes = ScoreRankIndex::kChunkBuckets * 4;

std::array<unsigned char, kChunkBytes> encodeChunk(const ScoreRankIndex::Chunk& counts) {
    std::array<unsigned char, kChunkBytes> bytes{};
    for (size_t i = 0; i < counts.size(); ++i) {
        for (size_t byte = 0; byte < 4; ++byte) {
            bytes[4 * i + byte] = static_cast<unsigned char>(counts[i] >> (8 * byte));
        }
    }
    return bytes;
}

ScoreRankIndex::Chunk decodeChunk(const unsigned char* bytes) {
    ScoreRankIndex::Chunk counts{};
    for (size_t i = 0; i < counts.size(); ++i) {
        for (size_t byte = 0; byte < 4; ++byte) {
            counts[i] |= static_cast<uint32_t>(bytes[4 * i + byte]) << (8 * byte);
        }
    }
    return counts;
}

// Resets a statement and clears its bindings when the scope ends, however it is left.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementScope() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* statement_;
};

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

} // namespace

std::unique_ptr<LeaderboardStore> LeaderboardStore::open(const std::filesystem::path& file) {
    bool damaged = false;
    return openFile(file, damaged);
}

std::unique_ptr<LeaderboardStore> LeaderboardStore::openMendingDamage(const std::filesystem::path& file,
                                                                      double wallSeconds) {
    bool damaged = false;
    if (auto store = openFile(file, damaged); store || !damaged) {
        return store;
    }
    std::error_code error;
    const auto copy = engine::keepDamagedCopy(file, wallSeconds, error);
    if (!copy) {
        engine::errorLog("leaderboard: cannot move the damaged database aside: %s", error.message().c_str());
        return nullptr;
    }
    // The log belongs to the damaged file: left in place, it would be applied to the fresh one.
    const std::filesystem::path log = file.string() + "-wal";
    if (std::filesystem::exists(log, error) && !engine::keepDamagedCopy(log, wallSeconds, error)) {
        engine::errorLog("leaderboard: cannot move the damaged database's log aside: %s",
                         error.message().c_str());
        return nullptr;
    }
    std::filesystem::remove(file.string() + "-shm", error);
    engine::warningLog("leaderboard: the database was damaged and is kept as %s; a fresh board starts",
                       copy->c_str());
    return openFile(file, damaged);
}

std::unique_ptr<LeaderboardStore> LeaderboardStore::openFile(const std::filesystem::path& file,
                                                             bool& damaged) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        engine::errorLog("leaderboard: cannot open the database: %s",
                         db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::unique_ptr<LeaderboardStore> store(new LeaderboardStore(db));
    const auto failedOnItsContents = [db] {
        const int code = sqlite3_errcode(db) & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    };
    char* error = nullptr;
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
    if (store->checkpointer_) {
        sqlite3_wal_autocheckpoint(db, 0);
    }
    return store;
}

LeaderboardStore::LeaderboardStore(sqlite3* db) : db_(db) {}

LeaderboardStore::~LeaderboardStore() {
    writeCountsBack();
    // Closed first, so that the writer's connection is the last one and leaves no log behind.
    checkpointer_.reset();
    for (sqlite3_stmt* statement :
         {upsert_, selectPage_, selectEntry_, countBetween_, writeChunk_, begin_, commit_, rollback_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

bool LeaderboardStore::prepareStatements() {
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
        {&writeChunk_, "INSERT INTO rank_counts (board, chunk, counts, seq) VALUES (?1, ?2, ?3, ?4) "
                       "ON CONFLICT (board, chunk) DO UPDATE SET counts = excluded.counts, "
                       "seq = max(rank_counts.seq, excluded.seq)"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

std::optional<int> LeaderboardStore::readMark() {
    sqlite3_stmt* version = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    std::optional<int> mark;
    if (sqlite3_step(version) == SQLITE_ROW) {
        mark = sqlite3_column_int(version, 0);
    }
    sqlite3_finalize(version);
    return mark;
}

bool LeaderboardStore::writeMark(int mark) {
    // An integer of our own: a pragma takes no bound parameter.
    const std::string sql = "PRAGMA user_version = " + std::to_string(mark);
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool LeaderboardStore::loadIndexes() {
    // One read transaction, so that the mark and the counts or scores read belong together.
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    const std::optional<int> mark = readMark();
    bool loaded = false;
    if (mark) {
        openedMark_ = *mark;
        loaded = *mark >= kFirstGeneration && loadCounts();
        if (!loaded) {
            if (*mark >= kFirstGeneration) {
                engine::warningLog("leaderboard: the rank counts cannot be read; counting them again");
            }
            indexes_.clear();
            nextSeq_ = 1;
            recounted_ = true;
            loaded = countRanksFromScores();
        }
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    return loaded;
}

bool LeaderboardStore::loadCounts() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT board, chunk, counts, seq FROM rank_counts", -1, &all, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    bool readable = true;
    int step = SQLITE_ROW;
    while (readable && (step = sqlite3_step(all)) == SQLITE_ROW) {
        const int64_t chunkId = sqlite3_column_int64(all, 1);
        const auto* counts = static_cast<const unsigned char*>(sqlite3_column_blob(all, 2));
        readable = chunkId >= 0 && static_cast<uint64_t>(chunkId) < ScoreRankIndex::kChunkCount &&
                   sqlite3_column_bytes(all, 2) == static_cast<int>(kChunkBytes) && counts != nullptr;
        if (readable) {
            indexOf(columnText(all, 0)).addChunk(static_cast<size_t>(chunkId), decodeChunk(counts));
            nextSeq_ = std::max<int64_t>(nextSeq_, sqlite3_column_int64(all, 3) + 1);
        }
    }
    sqlite3_finalize(all);
    return readable && step == SQLITE_DONE;
}

bool LeaderboardStore::countRanksFromScores() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT board, score, seq FROM scores", -1, &all, nullptr) != SQLITE_OK) {
        return false;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(all)) == SQLITE_ROW) {
        const int64_t score = sqlite3_column_int64(all, 1);
        nextSeq_ = std::max<int64_t>(nextSeq_, sqlite3_column_int64(all, 2) + 1);
        // Rows written by something else than this store may hold negative scores: they are not ranked.
        if (score >= 0) {
            indexOf(columnText(all, 0)).add(score);
        }
    }
    sqlite3_finalize(all);
    return step == SQLITE_DONE;
}

void LeaderboardStore::writeCountsBack() {
    // A store that never wrote leaves counts that were current as they are; recounted ones are
    // written so that the next opening need not count again.
    if (writingMark_ ? !ownsCounts_ : !recounted_) {
        return;
    }
    if (!runOnce(begin_)) {
        return;
    }
    const std::optional<int> mark = readMark();
    const bool written = mark && *mark == writingMark_.value_or(openedMark_) && writeChangedChunks() &&
                         writeMark(randomMark(true, openedMark_));
    if (!written || !runOnce(commit_)) {
        if (written) {
            engine::errorLog("leaderboard: cannot write the rank counts: %s", sqlite3_errmsg(db_));
        }
        runOnce(rollback_);
    }
}

bool LeaderboardStore::writeChangedChunks() {
    const int64_t seq = nextSeq_ - 1;
    if (recounted_) {
        // Rows of chunks no score reaches any more go too, as does the log of changes an older
        // version kept beside the counts.
        if (sqlite3_exec(db_, "DELETE FROM rank_counts; DROP TABLE IF EXISTS rank_changes", nullptr, nullptr,
                         nullptr) != SQLITE_OK) {
            return false;
        }
        for (const auto& [board, index] : indexes_) {
            for (const size_t chunkId : index->chunkIdsInUse()) {
                if (!writeChunk(board, chunkId, index->chunk(chunkId), seq)) {
                    return false;
                }
            }
        }
        return true;
    }
    for (const auto& [board, chunkIds] : changedChunks_) {
        const ScoreRankIndex& index = indexOf(board);
        for (const size_t chunkId : chunkIds) {
            if (!writeChunk(board, chunkId, index.chunk(chunkId), seq)) {
                return false;
            }
        }
    }
    return true;
}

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

ScoreRankIndex& LeaderboardStore::indexOf(const std::string& board) {
    auto& index = indexes_[board];
    if (!index) {
        index = std::make_unique<ScoreRankIndex>();
    }
    return *index;
}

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

bool LeaderboardStore::reportScores(const std::string& board, std::span<const Report> reports) {
    for (const Report& report : reports) {
        if (report.score < 0) {
            engine::warningLog("leaderboard: a negative score was refused");
            return false;
        }
    }
    std::vector<Change> changes;
    changes.reserve(reports.size());
    int64_t seq = nextSeq_;
    // One write transaction holds the reads of the previous scores and the writes.
    if (!runOnce(begin_)) {
        return false;
    }
    // The first one also marks the counts on disk as being changed.
    std::optional<int> markedWith;
    bool owning = ownsCounts_;
    bool written = true;
    if (!writingMark_) {
        const std::optional<int> mark = readMark();
        markedWith = randomMark(false, mark.value_or(0));
        owning = mark == openedMark_;
        written = mark && writeMark(*markedWith);
    }
    for (size_t i = 0; written && i < reports.size(); ++i) {
        const Report& report = reports[i];
        // Inside the transaction this already sees the earlier reports of the same batch.
        const std::optional<Stored> previous = stored(board, report.playerId);
        const bool improves = !previous || report.score > previous->score;
        if (!improves && previous->nickname == report.nickname) {
            continue; // nothing to write
        }
        written = writeReport(board, report, seq);
        if (written && improves) {
            changes.push_back({previous ? std::optional(previous->score) : std::nullopt, report.score});
            ++seq;
        }
    }
    if (!written) {
        engine::errorLog("leaderboard: cannot record a score: %s", sqlite3_errmsg(db_));
        runOnce(rollback_);
        return false;
    }
    if (!runOnce(commit_)) {
        engine::errorLog("leaderboard: cannot commit the scores: %s", sqlite3_errmsg(db_));
        runOnce(rollback_);
        return false;
    }
    if (markedWith) {
        writingMark_ = markedWith;
        ownsCounts_ = owning;
    }
    nextSeq_ = seq;
    if (checkpointer_) {
        checkpointer_->committed();
    }
    applyChanges(board, changes);
    return true;
}

void LeaderboardStore::applyChanges(const std::string& board, std::span<const Change> changes) {
    if (changes.empty()) {
        return;
    }
    ScoreRankIndex& index = indexOf(board);
    std::set<size_t>& changed = changedChunks_[board];
    for (const Change& change : changes) {
        if (change.removed) {
            index.remove(*change.removed);
            changed.insert(ScoreRankIndex::chunkOf(*change.removed));
        }
        index.add(change.added);
        changed.insert(ScoreRankIndex::chunkOf(change.added));
    }
}

int64_t LeaderboardStore::playerCount(const std::string& board) const {
    auto found = indexes_.find(board);
    return found == indexes_.end() ? 0 : found->second->total();
}

int64_t LeaderboardStore::countAbove(const std::string& board, const ScoreRankIndex& index, int64_t score) {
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

LeaderboardStore::Page LeaderboardStore::page(const std::string& board, int64_t start, int64_t count) {
    Page result;
    auto found = indexes_.find(board);
    if (found == indexes_.end()) {
        return result;
    }
    const ScoreRankIndex& index = *found->second;
    result.total = index.total();
    start = std::max<int64_t>(start, 0);
    if (count <= 0 || start >= result.total) {
        return result;
    }
    // The rows from the top of the bucket holding `start`, those before `start` skipped.
    const ScoreRankIndex::Bucket first = index.bucketAt(start);
    StatementScope scope(selectPage_);
    bindText(selectPage_, 1, board);
    sqlite3_bind_int64(selectPage_, 2, first.highest);
    sqlite3_bind_int64(selectPage_, 3, count);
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
    entry.rank = 1 + (found == indexes_.end() ? 0 : countAbove(board, *found->second, entry.score));
    return entry;
}
