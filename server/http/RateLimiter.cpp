#include "server/http/RateLimiter.h"

#include <algorithm>
#include <functional>

// A burst below 1 would never let a bucket hold the whole token a request costs.
RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    sweep(shard, now);
    auto [found, added] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = found->second;
    if (!added) {
        // Threads read the clock before taking the lock, so `now` may lie before the last update;
        // that counts as no time passed.
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        bucket.tokens = std::min(burst_, bucket.tokens + std::max(elapsed, 0.0) * perSecond_);
        bucket.updated = std::max(bucket.updated, now);
    }
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

// After burst / rate seconds (30 / 10 = 3) an idle bucket is full, so dropping it equals keeping
// it.
void RateLimiter::sweep(Shard& shard, Clock::time_point now) {
    const auto refill = std::chrono::duration<double>(burst_ / std::max(perSecond_, 1e-9));
    if (now - shard.swept < refill) {
        return;
    }
    shard.swept = now;
    std::erase_if(shard.buckets, [&](const auto& item) { return now - item.second.updated >= refill; });
}
