#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

// A Lua script and its SHA-1, by which Redis runs it once it knows it.
struct RedisScript {
    explicit RedisScript(std::string text);
    std::string source;
    std::string sha;
};

// One hiredis connection with the calls the Redis store makes. A command that fails on the wire
// closes the connection and raises StoreUnavailable; the next command connects again.
class RedisConnection {
public:
    struct ReplyDeleter {
        void operator()(redisReply* reply) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

    RedisConnection(std::string host, int port, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Runs one command whose arguments are passed as binary-safe strings. An error reply of Redis
    // itself (a script error, NOSCRIPT) is returned to the caller, not raised.
    Reply command(const std::vector<std::string>& arguments);
    // Runs a Lua script by its SHA-1, loading it first when Redis does not know it (after a restart).
    Reply script(const RedisScript& script, const std::vector<std::string>& keys,
                 const std::vector<std::string>& arguments);

private:
    Reply send(const std::vector<std::string>& arguments);
    void connect();
    void drop();

    std::string host_;
    int port_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
};
