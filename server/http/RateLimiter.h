#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

// Requests per key (a player id, or a remote address for registering) as a token bucket: `burst`
// requests at once, then `perSecond` more every second. Keys idle long enough to be full again are
// forgotten, so the table holds only the recently active ones.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perSecond, double burst);

    // True when the key may make one more request now (and counts it).
    bool allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        Clock::time_point swept;
    };
    static constexpr size_t kShards = 16;

    void sweep(Shard& shard, Clock::time_point now);

    double perSecond_;
    double burst_;
    std::array<Shard, kShards> shards_;
};
