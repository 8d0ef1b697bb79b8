/*
 * Keeps players in an SQLite table through prepared statements and hands scores to a
 * LeaderboardStore opened on the same file. open() builds the object in order: the score store, a
 * connection of its own, the table, then the statements. The public calls take mutex_ first, so
 * playerLocked() runs with it held and must not lock again. Nicknames live both in the table and
 * on the boards, which is why report() looks the player up and setNickname() walks the boards.
 */
#include "server/store/SqliteServerStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

namespace {

// IF NOT EXISTS lets a restart keep the players it finds. WITHOUT ROWID stores the rows in the
// primary key's own tree, so a lookup by id needs no second search.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS players (
    id         TEXT NOT NULL PRIMARY KEY,
    nickname   TEXT NOT NULL,
    token_hash TEXT NOT NULL
) WITHOUT ROWID;
)sql";

// Resets a statement and clears its bindings when the scope ends.
class Bound {
public:
    explicit Bound(sqlite3_stmt* statement) : statement_(statement) {}
    // A stepped statement refuses new bindings until it is reset, so the destructor readies it for
    // the next call, also when a throw leaves the scope. Declare a Bound after the lock, so that
    // it is destroyed before the mutex is released.
    ~Bound() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

    // Parameters count from 1, while column() counts from 0. SQLITE_TRANSIENT makes SQLite copy
    // the bytes, so the string need not outlive the call.
    Bound& text(int index, const std::string& value) {
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int step() { return sqlite3_step(statement_); }
    std::string column(int index) const {
        // The text is fetched before its byte count, so the count is that of the UTF-8 form. The
        // copy is needed because the pointer dies with the reset; NULL becomes an empty string.
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        return value == nullptr
                   ? std::string()
                   : std::string(value, static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
    }

private:
    sqlite3_stmt* statement_;
};

} // namespace

std::unique_ptr<SqliteServerStore> SqliteServerStore::open(const std::filesystem::path& file,
                                                           std::vector<std::string> boards) {
    // Must come first: the connection below is opened without SQLITE_OPEN_CREATE and fails if the
    // file does not exist yet.
    std::unique_ptr<LeaderboardStore> scores = LeaderboardStore::open(file);
    if (!scores) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so mutex_ has to keep threads
    // apart.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        engine::debugLog("sqlite store: cannot open %s: %s", file.c_str(),
                         db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open usually still leaves a handle to close; closing a null one does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // A lock held by another connection to the file is waited out for up to 5000 ms before a step
    // fails.
    sqlite3_busy_timeout(db, 5000);
    // From here the store owns db, so the early return below closes it through the destructor.
    std::unique_ptr<SqliteServerStore> store(new SqliteServerStore(db, std::move(scores), std::move(boards)));
    char* error = nullptr;
    // The table must exist before prepare(), as SQLite resolves table names while preparing. When
    // prepare() is what fails, error stays null and the message comes from the connection.
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK || !store->prepare()) {
        engine::debugLog("sqlite store: cannot set up the players: %s", error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        return nullptr;
    }
    return store;
}

SqliteServerStore::SqliteServerStore(sqlite3* db, std::unique_ptr<LeaderboardStore> scores,
                                     std::vector<std::string> boards)
    : db_(db), scores_(std::move(scores)), boards_(std::move(boards)) {}

SqliteServerStore::~SqliteServerStore() {
    // Statements go before the connection, which sqlite3_close would otherwise leave open. Those
    // never prepared are null, which finalize accepts.
    for (sqlite3_stmt* statement : {insertPlayer_, selectPlayer_, updateNickname_}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

bool SqliteServerStore::prepare() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&insertPlayer_, "INSERT OR IGNORE INTO players (id, nickname, token_hash) VALUES (?1, ?2, ?3)"},
        {&selectPlayer_, "SELECT nickname, token_hash FROM players WHERE id = ?1"},
        {&updateNickname_, "UPDATE players SET nickname = ?2 WHERE id = ?1"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

bool SqliteServerStore::addPlayer(const Player& player) {
    std::lock_guard lock(mutex_);
    Bound insert(insertPlayer_);
    insert.text(1, player.id).text(2, player.nickname).text(3, player.tokenHash);
    if (insert.step() != SQLITE_DONE) {
        throw StoreUnavailable(sqlite3_errmsg(db_));
    }
    // A duplicate id is ignored without an error and changes 0 rows, giving false; a new one
    // changes 1.
    return sqlite3_changes(db_) == 1;
}

std::optional<ServerStore::Player> SqliteServerStore::playerLocked(const std::string& id) {
    Bound select(selectPlayer_);
    select.text(1, id);
    // One step is enough, since id is the primary key and matches at most one row.
    const int step = select.step();
    if (step == SQLITE_DONE) {
        return std::nullopt;
    }
    if (step != SQLITE_ROW) {
        throw StoreUnavailable(sqlite3_errmsg(db_));
    }
    return Player{id, select.column(0), select.column(1)};
}

std::optional<ServerStore::Player> SqliteServerStore::player(const std::string& id) {
    std::lock_guard lock(mutex_);
    return playerLocked(id);
}

bool SqliteServerStore::setNickname(const std::string& playerId, const std::string& nickname) {
    std::lock_guard lock(mutex_);
    {
        Bound update(updateNickname_);
        update.text(1, playerId).text(2, nickname);
        if (update.step() != SQLITE_DONE) {
            throw StoreUnavailable(sqlite3_errmsg(db_));
        }
        // SQLite counts matched rows, so setting the same nickname again still gives 1; 0 means
        // the id is unknown.
        if (sqlite3_changes(db_) != 1) {
            return false;
        }
    }
    // A report of 0 keeps the best score and its place among equals, and carries the new nickname.
    for (const std::string& board : boards_) {
        // The entryOf check keeps a player without a score from gaining an entry of 0 on that
        // board.
        if (scores_->entryOf(board, playerId) && !scores_->reportScore(board, {playerId, nickname, 0})) {
            throw StoreUnavailable("cannot write the nickname to the board");
        }
    }
    return true;
}

ServerStore::Entry SqliteServerStore::report(const std::string& board, const std::string& playerId,
                                             int64_t score) {
    std::lock_guard lock(mutex_);
    // The lock is held from this lookup to the read-back, so no rename or other report can slip in
    // between.
    const std::optional<Player> known = playerLocked(playerId);
    if (!known) {
        throw StoreUnavailable("the player is not registered");
    }
    if (!scores_->reportScore(board, {playerId, known->nickname, score})) {
        throw StoreUnavailable("cannot record the score");
    }
    auto entry = scores_->entryOf(board, playerId);
    if (!entry) {
        throw StoreUnavailable("the recorded score cannot be read back");
    }
    return std::move(*entry);
}

ServerStore::Page SqliteServerStore::page(const std::string& board, int64_t start, int64_t count) {
    std::lock_guard lock(mutex_);
    return scores_->page(board, start, count);
}

std::optional<ServerStore::Entry> SqliteServerStore::entryOf(const std::string& board,
                                                             const std::string& playerId) {
    std::lock_guard lock(mutex_);
    return scores_->entryOf(board, playerId);
}
