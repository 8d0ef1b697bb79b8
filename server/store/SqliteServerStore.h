#pragma once

#include "game/services/LeaderboardStore.h"
#include "server/store/ServerStore.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The embedded store: the game's own LeaderboardStore keeps the boards, and a table "players"
// (id, nickname, token_hash) of the same database file keeps the players. One server process owns
// the file; its requests take turns on one lock, since the store's rank index lives in memory.
class SqliteServerStore final : public ServerStore {
public:
    // nullptr (after one log line) when the file cannot be used. `boards` are the board ids whose
    // entries carry a new nickname at once.
    static std::unique_ptr<SqliteServerStore> open(const std::filesystem::path& file,
                                                   std::vector<std::string> boards);
    ~SqliteServerStore() override;

    const char* kind() const override { return "sqlite"; }
    bool healthy() override { return true; }
    bool addPlayer(const Player& player) override;
    std::optional<Player> player(const std::string& id) override;
    bool setNickname(const std::string& playerId, const std::string& nickname) override;
    Entry report(const std::string& board, const std::string& playerId, int64_t score) override;
    Page page(const std::string& board, int64_t start, int64_t count) override;
    std::optional<Entry> entryOf(const std::string& board, const std::string& playerId) override;

private:
    SqliteServerStore(sqlite3* db, std::unique_ptr<LeaderboardStore> scores, std::vector<std::string> boards);
    bool prepare();
    std::optional<Player> playerLocked(const std::string& id);

    std::mutex mutex_;
    sqlite3* db_;
    std::unique_ptr<LeaderboardStore> scores_;
    std::vector<std::string> boards_;
    sqlite3_stmt* insertPlayer_ = nullptr;
    sqlite3_stmt* selectPlayer_ = nullptr;
    sqlite3_stmt* updateNickname_ = nullptr;
};
