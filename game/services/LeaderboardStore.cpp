#include "game/services/LeaderboardStore.h"

#include "engine/core/Log.h"

#include <algorithm>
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
)sql";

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
    char* error = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::errorLog("leaderboard: cannot set up the database: %s", error ? error : "unknown error");
        sqlite3_free(error);
        return nullptr;
    }
    if (!store->prepareStatements() || !store->loadIndexes()) {
        engine::errorLog("leaderboard: cannot read the database: %s", sqlite3_errmsg(db));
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
    // Closed first, so that the writer's connection is the last one and leaves no log behind.
    checkpointer_.reset();
    for (sqlite3_stmt* statement :
         {selectScore_, upsert_, selectPage_, selectEntry_, begin_, commit_, rollback_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

bool LeaderboardStore::prepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&selectScore_, "SELECT score FROM scores WHERE board = ?1 AND player = ?2"},
        {&upsert_, "INSERT INTO scores (board, player, nickname, score, seq) VALUES (?1, ?2, ?3, ?4, ?5) "
                   "ON CONFLICT (board, player) DO UPDATE SET nickname = excluded.nickname, "
                   "seq = CASE WHEN excluded.score > scores.score THEN excluded.seq ELSE scores.seq END, "
                   "score = max(scores.score, excluded.score)"},
        {&selectPage_, "SELECT player, nickname, score FROM scores WHERE board = ?1 AND score <= ?2 "
                       "ORDER BY score DESC, seq ASC LIMIT ?3 OFFSET ?4"},
        {&selectEntry_, "SELECT nickname, score FROM scores WHERE board = ?1 AND player = ?2"},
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

bool LeaderboardStore::loadIndexes() {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT board, score, seq FROM scores", -1, &all, nullptr) != SQLITE_OK) {
        return false;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(all)) == SQLITE_ROW) {
        const std::string board = columnText(all, 0);
        auto& index = indexes_[board];
        if (!index) {
            index = std::make_unique<ScoreRankIndex>();
        }
        // Rows written by something else than this store may hold negative scores: they are not ranked.
        const int64_t score = sqlite3_column_int64(all, 1);
        if (score >= 0) {
            index->add(score);
        }
        nextSeq_ = std::max<int64_t>(nextSeq_, sqlite3_column_int64(all, 2) + 1);
    }
    sqlite3_finalize(all);
    return step == SQLITE_DONE;
}

bool LeaderboardStore::runOnce(sqlite3_stmt* statement) {
    StatementScope scope(statement);
    return sqlite3_step(statement) == SQLITE_DONE;
}

std::optional<int64_t> LeaderboardStore::storedScore(const std::string& board, const std::string& playerId) {
    StatementScope scope(selectScore_);
    bindText(selectScore_, 1, board);
    bindText(selectScore_, 2, playerId);
    if (sqlite3_step(selectScore_) != SQLITE_ROW) {
        return std::nullopt;
    }
    return sqlite3_column_int64(selectScore_, 0);
}

bool LeaderboardStore::writeReport(const std::string& board, const Report& report) {
    StatementScope scope(upsert_);
    bindText(upsert_, 1, board);
    bindText(upsert_, 2, report.playerId);
    bindText(upsert_, 3, report.nickname);
    sqlite3_bind_int64(upsert_, 4, report.score);
    sqlite3_bind_int64(upsert_, 5, nextSeq_);
    if (sqlite3_step(upsert_) != SQLITE_DONE) {
        return false;
    }
    ++nextSeq_;
    return true;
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
    // What each report changes in the index, applied only once the transaction has committed.
    struct Change {
        std::optional<int64_t> removed;
        std::optional<int64_t> added;
    };
    std::vector<Change> changes;
    changes.reserve(reports.size());
    // One write transaction holds the reads of the previous scores and the writes.
    if (!runOnce(begin_)) {
        return false;
    }
    for (const Report& report : reports) {
        // Inside the transaction this already sees the earlier reports of the same batch.
        const std::optional<int64_t> previous = storedScore(board, report.playerId);
        if (!writeReport(board, report)) {
            engine::errorLog("leaderboard: cannot record a score: %s", sqlite3_errmsg(db_));
            runOnce(rollback_);
            return false;
        }
        if (!previous) {
            changes.push_back({std::nullopt, report.score});
        } else if (report.score > *previous) {
            changes.push_back({previous, report.score});
        }
    }
    if (!runOnce(commit_)) {
        engine::errorLog("leaderboard: cannot commit the scores: %s", sqlite3_errmsg(db_));
        runOnce(rollback_);
        return false;
    }
    if (checkpointer_) {
        checkpointer_->committed();
    }
    auto& index = indexes_[board];
    if (!index) {
        index = std::make_unique<ScoreRankIndex>();
    }
    for (const Change& change : changes) {
        if (change.removed) {
            index->remove(*change.removed);
        }
        index->add(*change.added);
    }
    return true;
}

int64_t LeaderboardStore::playerCount(const std::string& board) const {
    auto found = indexes_.find(board);
    return found == indexes_.end() ? 0 : found->second->total();
}

int64_t LeaderboardStore::rankOf(const std::string& board, int64_t score) const {
    auto found = indexes_.find(board);
    return found == indexes_.end() ? 0 : 1 + found->second->countAbove(score);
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
    const ScoreRankIndex::Position first = index.at(start);
    StatementScope scope(selectPage_);
    bindText(selectPage_, 1, board);
    sqlite3_bind_int64(selectPage_, 2, first.score);
    sqlite3_bind_int64(selectPage_, 3, count);
    sqlite3_bind_int64(selectPage_, 4, first.tiesBefore);
    int64_t rankedScore = -1;
    int64_t rank = 0;
    while (sqlite3_step(selectPage_) == SQLITE_ROW) {
        Entry entry{columnText(selectPage_, 0), columnText(selectPage_, 1),
                    sqlite3_column_int64(selectPage_, 2), 0};
        if (entry.score != rankedScore) {
            rankedScore = entry.score;
            rank = 1 + index.countAbove(entry.score);
        }
        entry.rank = rank;
        result.entries.push_back(std::move(entry));
    }
    return result;
}

std::optional<LeaderboardStore::Entry> LeaderboardStore::entryOf(const std::string& board,
                                                                 const std::string& playerId) {
    StatementScope scope(selectEntry_);
    bindText(selectEntry_, 1, board);
    bindText(selectEntry_, 2, playerId);
    if (sqlite3_step(selectEntry_) != SQLITE_ROW) {
        return std::nullopt;
    }
    Entry entry{playerId, columnText(selectEntry_, 0), sqlite3_column_int64(selectEntry_, 1), 0};
    entry.rank = rankOf(board, entry.score);
    return entry;
}
