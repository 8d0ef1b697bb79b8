/*
 * Sends commands to Redis over one blocking connection that is opened when first needed. Calls run
 * from script to command to send, which connects if there is no context. A failure on the wire
 * drops the context before StoreUnavailable is thrown, so a null context_ is the sign that the
 * next send has to connect. The object has no lock, so one thread at a time may use it.
 */
#include "server/store/RedisConnection.h"

#include "server/store/ServerStore.h"

#include <cstdio>
#include <hiredis/hiredis.h>
#include <openssl/sha.h>

namespace {

std::string sha1Hex(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    // Two hex digits and the terminating null that snprintf writes.
    char pair[3];
    for (unsigned char byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

bool isNoScript(const redisReply* reply) {
    return reply->type == REDIS_REPLY_ERROR && std::string(reply->str, reply->len).rfind("NOSCRIPT", 0) == 0;
}

} // namespace

// `source` is declared before `sha` and so is initialized first; the hash is taken from it because
// `text` has been moved from by then.
RedisScript::RedisScript(std::string text) : source(std::move(text)), sha(sha1Hex(source)) {}

void RedisConnection::ReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

RedisConnection::RedisConnection(std::string host, int port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

RedisConnection::~RedisConnection() {
    drop();
}

void RedisConnection::drop() {
    if (context_ != nullptr) {
        redisFree(context_);
        context_ = nullptr;
    }
}

void RedisConnection::connect() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout_).count();
    // timeval wants whole seconds and the remaining microseconds: 1500 ms becomes 1 s and 500000
    // us.
    const timeval limit{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
    context_ = redisConnectWithTimeout(host_.c_str(), port_, limit);
    if (context_ == nullptr || context_->err != 0) {
        // The message lives inside the context, so it is copied before drop frees it.
        const std::string why = context_ ? context_->errstr : "out of memory";
        drop();
        throw StoreUnavailable("redis at " + host_ + ":" + std::to_string(port_) +
                               " cannot be reached: " + why);
    }
    // The connect timeout covers connecting only; this one bounds each later read and write, so a
    // Redis that hangs cannot hold a request forever.
    redisSetTimeout(context_, limit);
    redisEnableKeepAlive(context_);
}

RedisConnection::Reply RedisConnection::command(const std::vector<std::string>& arguments) {
    // A connection kept from earlier requests may have died with a restarted Redis: it is opened
    // again once. Every command the store sends can run twice without harm.
    const bool reused = context_ != nullptr;
    try {
        return send(arguments);
    } catch (const StoreUnavailable&) {
        // A connection opened by this very call has just failed, so a second try is left to the
        // caller.
        if (!reused) {
            throw;
        }
    }
    return send(arguments);
}

RedisConnection::Reply RedisConnection::send(const std::vector<std::string>& arguments) {
    if (context_ == nullptr) {
        connect();
    }
    std::vector<const char*> values;
    std::vector<size_t> sizes;
    values.reserve(arguments.size());
    sizes.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        values.push_back(argument.data());
        sizes.push_back(argument.size());
    }
    // Lengths go along with the pointers, so spaces, quotes and null bytes in a nickname stay part
    // of their argument.
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(values.size()), values.data(), sizes.data()));
    // A null reply is a failure of the connection, after which hiredis does not allow the context
    // to be used again. An error reported by Redis itself is a normal reply and keeps the
    // connection.
    if (reply == nullptr) {
        const std::string why = context_->errstr;
        drop();
        throw StoreUnavailable("redis: " + why);
    }
    return Reply(reply);
}

RedisConnection::Reply RedisConnection::script(const RedisScript& script,
                                               const std::vector<std::string>& keys,
                                               const std::vector<std::string>& arguments) {
    // The number of keys tells Redis where KEYS ends and ARGV begins in the flat list that
    // follows.
    std::vector<std::string> call{"EVALSHA", script.sha, std::to_string(keys.size())};
    call.insert(call.end(), keys.begin(), keys.end());
    call.insert(call.end(), arguments.begin(), arguments.end());
    Reply reply = command(call);
    if (isNoScript(reply.get())) {
        // EVAL runs the source and also caches it, so later calls succeed by hash alone. Keys and
        // arguments keep their places in the list.
        call[0] = "EVAL";
        call[1] = script.source;
        reply = command(call);
    }
    return reply;
}
