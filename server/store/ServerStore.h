#pragma once

#include "game/services/LeaderboardStore.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by a store that cannot be reached or written; the server answers 503 and changes nothing.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the server keeps its players and leaderboards. Every method may be called from any request
// thread at once.
//
// A board keeps each player's best score. Ranks count ties as equal (1 + the number of players with
// a strictly higher score); among equal scores the player who reached the score first is listed
// first.
class ServerStore {
public:
    struct Player {
        std::string id;
        std::string nickname;
        // Only a hash of the player's token is ever stored.
        std::string tokenHash;
    };
    using Entry = LeaderboardStore::Entry;
    using Page = LeaderboardStore::Page;

    virtual ~ServerStore() = default;

    // "redis" or "sqlite", for the health answer and the log.
    virtual const char* kind() const = 0;
    // False when the store does not answer.
    virtual bool healthy() = 0;

    // False when a player of that id already exists.
    virtual bool addPlayer(const Player& player) = 0;
    virtual std::optional<Player> player(const std::string& id) = 0;
    // The new nickname shows on every board at once. False when there is no such player.
    virtual bool setNickname(const std::string& playerId, const std::string& nickname) = 0;

    // Records a score (0 or more) of a registered player and gives the player's entry afterwards.
    virtual Entry report(const std::string& board, const std::string& playerId, int64_t score) = 0;
    // Up to `count` entries from position `start` (0 = best) on, with the board's player count.
    virtual Page page(const std::string& board, int64_t start, int64_t count) = 0;
    // The player's entry with its rank; none when the player has no score on that board.
    virtual std::optional<Entry> entryOf(const std::string& board, const std::string& playerId) = 0;

    // A page and the asking player's own entry (its nickname may be left empty).
    struct Standing {
        Page page;
        std::optional<Entry> own;
    };
    virtual Standing standing(const std::string& board, int64_t start, int64_t count,
                              const std::string& playerId) {
        return {page(board, start, count), entryOf(board, playerId)};
    }
};
