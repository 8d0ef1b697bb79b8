#pragma once

#include "server/store/RedisConnection.h"
#include "server/store/ServerStore.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The store on Redis, shared by any number of server processes.
//
//   "sixfold:board:<board>"  a sorted set per board: one member per player, "<seq>:<player id>",
//                            with the negated best score as its score. Redis orders equal scores by
//                            member, and <seq> (16 hex digits of "sixfold:seq", taken at each
//                            improvement) puts the player who got there first first.
//   "sixfold:player:<id>"    a hash per player: "nickname", "token" (its hash), and "m:<board>",
//                            the player's member on each board.
//
// Each request is one Lua script, so a report (compare, replace, rank) is atomic whichever server
// sends it. Redis must run with an append-only file synced at every write ("appendonly yes",
// "appendfsync always"), so that an acknowledged score survives a killed Redis; opening the store
// logs a warning when it does not.
class RedisServerStore final : public ServerStore {
public:
    RedisServerStore(std::string host, int port, std::chrono::milliseconds timeout = std::chrono::seconds(2));

    const char* kind() const override { return "redis"; }
    bool healthy() override;
    bool addPlayer(const Player& player) override;
    std::optional<Player> player(const std::string& id) override;
    bool setNickname(const std::string& playerId, const std::string& nickname) override;
    Entry report(const std::string& board, const std::string& playerId, int64_t score) override;
    Page page(const std::string& board, int64_t start, int64_t count) override;
    // One script: the page and the own entry in one round trip.
    Standing standing(const std::string& board, int64_t start, int64_t count,
                      const std::string& playerId) override;
    std::optional<Entry> entryOf(const std::string& board, const std::string& playerId) override;

    // Logs a warning when the Redis it talks to does not sync its append-only file at every write.
    void checkDurability();

private:
    // A connection taken from the pool for one request, given back afterwards.
    class Lease {
    public:
        explicit Lease(RedisServerStore& store);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        RedisConnection* operator->() { return connection_.get(); }

    private:
        RedisServerStore& store_;
        std::unique_ptr<RedisConnection> connection_;
    };

    std::string host_;
    int port_;
    std::chrono::milliseconds timeout_;
    std::mutex poolMutex_;
    std::vector<std::unique_ptr<RedisConnection>> pool_;
};
