/*
 * Keeps players and boards in Redis. An operation leases a pooled connection, sends a command or
 * one of the Lua scripts below, and checks the shape of the reply before turning it into the
 * store's types. Replies of the wrong shape raise StoreUnavailable, just as a lost connection
 * does; only healthy and checkDurability catch it. Best scores are stored negated, so the lowest
 * stored value leads the board, and a rank is one more than the number of strictly lower values.
 * Players with equal scores therefore share a rank.
 */
#include "server/store/RedisServerStore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <hiredis/hiredis.h>

namespace {

const std::string kBoardPrefix = "sixfold:board:";
// kPage also receives this prefix as an argument, because it builds the keys of the listed
// players' hashes from the ids it finds in the board set.
const std::string kPlayerPrefix = "sixfold:player:";
const std::string kSeqKey = "sixfold:seq";

// KEYS: player hash. ARGV: nickname, token hash. 1 when added (or added already by this very
// call, sent again), 0 when the id is taken.
const RedisScript kAddPlayer(R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then
  if redis.call('HGET', KEYS[1], 'token') == ARGV[2] then return 1 end
  return 0
end
redis.call('HSET', KEYS[1], 'nickname', ARGV[1], 'token', ARGV[2])
return 1
)lua");

// KEYS: player hash. ARGV: nickname. 1 when changed, 0 when there is no such player.
const RedisScript kSetNickname(R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
redis.call('HSET', KEYS[1], 'nickname', ARGV[1])
return 1
)lua");

// KEYS: board set, player hash, sequence. ARGV: board, player id, score.
// Gives {best score, rank, nickname}.
const RedisScript kReport(R"lua(
local field = 'm:' .. ARGV[1]
local score = tonumber(ARGV[3])
local member = redis.call('HGET', KEYS[2], field)
local best = -1
if member then
  local stored = redis.call('ZSCORE', KEYS[1], member)
  if stored then best = -tonumber(stored) else member = false end
end
if score > best then
  if member then redis.call('ZREM', KEYS[1], member) end
  member = string.format('%016x', redis.call('INCR', KEYS[3])) .. ':' .. ARGV[2]
  redis.call('ZADD', KEYS[1], -score, member)
  redis.call('HSET', KEYS[2], field, member)
  best = score
end
local above = redis.call('ZCOUNT', KEYS[1], '-inf', '(' .. tostring(-best))
return {best, above + 1, redis.call('HGET', KEYS[2], 'nickname') or ''}
)lua");

// KEYS: board set, and the asking player's hash when the own entry is wanted. ARGV: first
// position, last position, player key prefix, board. Gives {total, own score (-1: none), own rank,
// then id, nickname, score, rank of each entry}.
const RedisScript kPage(R"lua(
local ownScore, ownRank = -1, 0
if KEYS[2] then
  local member = redis.call('HGET', KEYS[2], 'm:' .. ARGV[4])
  local own = member and redis.call('ZSCORE', KEYS[1], member)
  if own then
    ownScore = -tonumber(own)
    ownRank = redis.call('ZCOUNT', KEYS[1], '-inf', '(' .. own) + 1
  end
end
local rows = redis.call('ZRANGE', KEYS[1], ARGV[1], ARGV[2], 'WITHSCORES')
local out = {redis.call('ZCARD', KEYS[1]), ownScore, ownRank}
local first = tonumber(ARGV[1])
local last, rank = nil, 0
for i = 1, #rows, 2 do
  local stored = rows[i + 1]
  if stored ~= last then
    if last == nil then
      rank = redis.call('ZCOUNT', KEYS[1], '-inf', '(' .. stored) + 1
    else
      rank = first + (i + 1) / 2
    end
    last = stored
  end
  local id = string.sub(rows[i], 18)
  out[#out + 1] = id
  out[#out + 1] = redis.call('HGET', ARGV[3] .. id, 'nickname') or ''
  out[#out + 1] = -tonumber(stored)
  out[#out + 1] = rank
end
return out
)lua");

// KEYS: board set, player hash. ARGV: board. Gives {score, rank, nickname}, or nil.
const RedisScript kEntry(R"lua(
local member = redis.call('HGET', KEYS[2], 'm:' .. ARGV[1])
if not member then return nil end
local stored = redis.call('ZSCORE', KEYS[1], member)
if not stored then return nil end
local rank = redis.call('ZCOUNT', KEYS[1], '-inf', '(' .. stored) + 1
return {-tonumber(stored), rank, redis.call('HGET', KEYS[2], 'nickname') or ''}
)lua");

// An error reply passes on the text Redis gave, such as a script error; any other type only gets a
// general message.
[[noreturn]] void fail(const redisReply* reply) {
    throw StoreUnavailable(reply->type == REDIS_REPLY_ERROR ? "redis: " + std::string(reply->str, reply->len)
                                                            : "redis: an unexpected reply");
}

// The pointer returned still belongs to `reply` and is valid only as long as that lives.
const redisReply* expect(const RedisConnection::Reply& reply, int type) {
    if (reply->type != type) {
        fail(reply.get());
    }
    return reply.get();
}

// Lenient, unlike integer: a nil or any other type gives an empty string, so a missing hash field
// does not fail the whole request.
std::string text(const redisReply* reply) {
    return reply->type == REDIS_REPLY_STRING ? std::string(reply->str, reply->len) : std::string();
}

// Redis turns the numbers a Lua script returns into integer replies, so scores, ranks and the
// scripts' 1 or 0 all pass through here.
int64_t integer(const redisReply* reply) {
    if (reply->type != REDIS_REPLY_INTEGER) {
        fail(reply);
    }
    return reply->integer;
}

} // namespace

// The lock covers only the pool, not the work on the connection. The pool has no upper bound: it
// grows to the largest number of leases held at once, as an empty pool means a new connection.
RedisServerStore::Lease::Lease(RedisServerStore& store) : store_(store) {
    {
        std::lock_guard lock(store.poolMutex_);
        if (!store.pool_.empty()) {
            connection_ = std::move(store.pool_.back());
            store.pool_.pop_back();
        }
    }
    if (!connection_) {
        // This opens no socket yet; the first command does.
        connection_ = std::make_unique<RedisConnection>(store.host_, store.port_, store.timeout_);
    }
}

// The connection goes back even after a failure. It has then dropped its context, and whoever
// leases it next connects again.
RedisServerStore::Lease::~Lease() {
    std::lock_guard lock(store_.poolMutex_);
    store_.pool_.push_back(std::move(connection_));
}

RedisServerStore::RedisServerStore(std::string host, int port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

bool RedisServerStore::healthy() {
    try {
        Lease redis(*this);
        const auto reply = redis->command({"PING"});
        // PONG arrives as a status reply. A Redis that answers with an error counts as not
        // healthy, although it was reached.
        return reply->type == REDIS_REPLY_STATUS;
    } catch (const StoreUnavailable&) {
        return false;
    }
}

void RedisServerStore::checkDurability() {
    try {
        Lease redis(*this);
        // The reply is a flat list of names and values in turn. The pattern matches other settings
        // as well, so the loop picks the two it needs by name.
        const auto reply = redis->command({"CONFIG", "GET", "append*"});
        std::string appendonly;
        std::string appendfsync;
        if (reply->type == REDIS_REPLY_ARRAY) {
            for (size_t i = 0; i + 1 < reply->elements; i += 2) {
                const std::string name = text(reply->element[i]);
                if (name == "appendonly") {
                    appendonly = text(reply->element[i + 1]);
                } else if (name == "appendfsync") {
                    appendfsync = text(reply->element[i + 1]);
                }
            }
        }
        // If Redis refuses CONFIG, the reply is no array, both values stay empty and the warning
        // is logged as well.
        if (appendonly != "yes" || appendfsync != "always") {
            engine::debugLog(
                "sixfold-server: warning: redis at %s:%d does not sync an append-only file at every "
                "write (appendonly %s, appendfsync %s): acknowledged scores can be lost",
                host_.c_str(), port_, appendonly.c_str(), appendfsync.c_str());
        }
    } catch (const StoreUnavailable& error) {
        engine::debugLog("sixfold-server: %s", error.what());
    }
}

bool RedisServerStore::addPlayer(const Player& player) {
    Lease redis(*this);
    // False means the id belongs to another player. The same call sent again after a lost reply
    // finds its own token hash and still gives true.
    return integer(redis->script(kAddPlayer, {kPlayerPrefix + player.id}, {player.nickname, player.tokenHash})
                       .get()) == 1;
}

std::optional<ServerStore::Player> RedisServerStore::player(const std::string& id) {
    Lease redis(*this);
    const auto reply = redis->command({"HMGET", kPlayerPrefix + id, "nickname", "token"});
    const redisReply* fields = expect(reply, REDIS_REPLY_ARRAY);
    // HMGET answers with one element per field even when the hash does not exist, so a nil
    // nickname is what marks an unknown player.
    if (fields->elements != 2 || fields->element[0]->type != REDIS_REPLY_STRING) {
        return std::nullopt;
    }
    return Player{id, text(fields->element[0]), text(fields->element[1])};
}

bool RedisServerStore::setNickname(const std::string& playerId, const std::string& nickname) {
    Lease redis(*this);
    // The script tests for the player first, because a plain HSET would create a hash for an
    // unknown id.
    return integer(redis->script(kSetNickname, {kPlayerPrefix + playerId}, {nickname}).get()) == 1;
}

ServerStore::Entry RedisServerStore::report(const std::string& board, const std::string& playerId,
                                            int64_t score) {
    Lease redis(*this);
    // With a best of 500 stored as -500, a report of 700 replaces the member and stores -700; if
    // two players are above, the rank is 3. A report of 400 or another 500 changes nothing and
    // returns 500 with its rank, so an equal score keeps its earlier sequence number. With no
    // entry yet the best counts as -1, so a first score of 0 is stored.
    const auto reply = redis->script(kReport, {kBoardPrefix + board, kPlayerPrefix + playerId, kSeqKey},
                                     {board, playerId, std::to_string(score)});
    const redisReply* values = expect(reply, REDIS_REPLY_ARRAY);
    if (values->elements != 3) {
        fail(values);
    }
    return {playerId, text(values->element[2]), integer(values->element[0]), integer(values->element[1])};
}

ServerStore::Page RedisServerStore::page(const std::string& board, int64_t start, int64_t count) {
    // An empty player id leaves the own entry out.
    return standing(board, start, count, {}).page;
}

ServerStore::Standing RedisServerStore::standing(const std::string& board, int64_t start, int64_t count,
                                                 const std::string& playerId) {
    Standing result;
    // ZRANGE would count a negative position from the end of the set.
    start = std::max<int64_t>(start, 0);
    Lease redis(*this);
    if (count <= 0 && playerId.empty()) {
        // With neither entries nor an own entry wanted, the size is enough; a board without scores
        // has no key and gives 0.
        result.page.total = integer(redis->command({"ZCARD", kBoardPrefix + board}).get());
        return result;
    }
    std::vector<std::string> keys{kBoardPrefix + board};
    if (!playerId.empty()) {
        // The script looks for an own entry only when this second key is present.
        keys.push_back(kPlayerPrefix + playerId);
    }
    // An empty range (count 0) reads the total and the own entry only.
    const int64_t last = count <= 0 ? -1 : start + count - 1;
    // Positions start at 0 and include the last: start 20 and count 10 read 20 to 29, while 1 to 0
    // is empty. Ranks follow from positions. With 900, 700, 700, 500 and start 1, the script
    // counts one score above the first 700 and gives it rank 2, the next 700 keeps 2, and 500 at
    // position 3 gets 1 + 6 / 2 = 4.
    const auto reply = redis->script(kPage, keys,
                                     {std::to_string(count <= 0 ? 1 : start),
                                      std::to_string(count <= 0 ? 0 : last), kPlayerPrefix, board});
    const redisReply* values = expect(reply, REDIS_REPLY_ARRAY);
    // Three leading values, then four per entry: a page of two entries has 11 elements.
    if (values->elements < 3 || (values->elements - 3) % 4 != 0) {
        fail(values);
    }
    result.page.total = integer(values->element[0]);
    // The script gives -1 when the player has no score on this board, and `own` then stays unset.
    // The own nickname is not part of the reply, so it is left empty.
    if (integer(values->element[1]) >= 0) {
        result.own = Entry{playerId, "", integer(values->element[1]), integer(values->element[2])};
    }
    for (size_t i = 3; i + 3 < values->elements; i += 4) {
        result.page.entries.push_back({text(values->element[i]), text(values->element[i + 1]),
                                       integer(values->element[i + 2]), integer(values->element[i + 3])});
    }
    return result;
}

std::optional<ServerStore::Entry> RedisServerStore::entryOf(const std::string& board,
                                                            const std::string& playerId) {
    Lease redis(*this);
    const auto reply = redis->script(kEntry, {kBoardPrefix + board, kPlayerPrefix + playerId}, {board});
    // A nil from the script covers an unknown player as well as one with no score on this board.
    if (reply->type == REDIS_REPLY_NIL) {
        return std::nullopt;
    }
    const redisReply* values = expect(reply, REDIS_REPLY_ARRAY);
    if (values->elements != 3) {
        fail(values);
    }
    return Entry{playerId, text(values->element[2]), integer(values->element[0]),
                 integer(values->element[1])};
}
