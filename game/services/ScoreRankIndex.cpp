#include "game/services/ScoreRankIndex.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace {

constexpr int kSubBucketBits = 15;
constexpr size_t kSubBuckets = size_t{1} << kSubBucketBits;
// Scores below this have a bucket each.
constexpr size_t kExactBuckets = 2 * kSubBuckets;
// The bucket of the largest int64 score is 47 * 32768 + 65535.
constexpr size_t kBucketCount = 47 * kSubBuckets + kExactBuckets;

} // namespace

size_t ScoreRankIndex::bucketOf(int64_t score) {
    const auto value = static_cast<uint64_t>(score);
    if (value < kExactBuckets) {
        return static_cast<size_t>(value);
    }
    const auto exponent = static_cast<size_t>(std::bit_width(value)) - (kSubBucketBits + 1);
    return exponent * kSubBuckets + static_cast<size_t>(value >> exponent);
}

int64_t ScoreRankIndex::lowestScoreOf(size_t bucket) {
    if (bucket < kExactBuckets) {
        return static_cast<int64_t>(bucket);
    }
    const size_t exponent = bucket / kSubBuckets - 1;
    const uint64_t mantissa = bucket - exponent * kSubBuckets;
    return static_cast<int64_t>(mantissa << exponent);
}

int64_t ScoreRankIndex::highestScoreOf(size_t bucket) {
    if (bucket < kExactBuckets) {
        return static_cast<int64_t>(bucket);
    }
    const size_t exponent = bucket / kSubBuckets - 1;
    const uint64_t mantissa = bucket - exponent * kSubBuckets;
    return static_cast<int64_t>(((mantissa + 1) << exponent) - 1);
}

void ScoreRankIndex::add(int64_t score) {
    assert(score >= 0);
    ++total_;
    if (tree_.empty()) {
        if (sorted_.size() < kSortedLimit) {
            sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), score), score);
            return;
        }
        tree_.assign(kBucketCount + 1, 0);
        for (const int64_t kept : sorted_) {
            addToTree(kept);
        }
        sorted_ = {};
    }
    addToTree(score);
}

void ScoreRankIndex::addToTree(int64_t score) {
    for (size_t i = bucketOf(score) + 1; i < tree_.size(); i += i & (~i + 1)) {
        ++tree_[i];
    }
    if (static_cast<uint64_t>(score) >= kExactBuckets) {
        ++wideCounts_[score];
    }
}

void ScoreRankIndex::remove(int64_t score) {
    assert(score >= 0 && total_ > 0);
    --total_;
    if (tree_.empty()) {
        const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), score);
        assert(found != sorted_.end() && *found == score);
        sorted_.erase(found);
        return;
    }
    for (size_t i = bucketOf(score) + 1; i < tree_.size(); i += i & (~i + 1)) {
        --tree_[i];
    }
    if (static_cast<uint64_t>(score) >= kExactBuckets) {
        auto found = wideCounts_.find(score);
        assert(found != wideCounts_.end());
        if (--found->second == 0) {
            wideCounts_.erase(found);
        }
    }
}

int64_t ScoreRankIndex::countUpTo(size_t bucket) const {
    int64_t sum = 0;
    for (size_t i = bucket + 1; i > 0; i -= i & (~i + 1)) {
        sum += tree_[i];
    }
    return sum;
}

size_t ScoreRankIndex::bucketHolding(int64_t count) const {
    size_t position = 0;
    int64_t remaining = count;
    for (size_t step = std::bit_floor(tree_.size() - 1); step > 0; step >>= 1) {
        const size_t next = position + step;
        if (next < tree_.size() && tree_[next] <= remaining) {
            position = next;
            remaining -= tree_[next];
        }
    }
    return position;
}

int64_t ScoreRankIndex::countAbove(int64_t score) const {
    if (score < 0) {
        return total_;
    }
    if (tree_.empty()) {
        return sorted_.end() - std::upper_bound(sorted_.begin(), sorted_.end(), score);
    }
    const size_t bucket = bucketOf(score);
    int64_t above = total_ - countUpTo(bucket);
    if (bucket >= kExactBuckets) {
        const int64_t highest = highestScoreOf(bucket);
        for (auto it = wideCounts_.upper_bound(score); it != wideCounts_.end() && it->first <= highest;
             ++it) {
            above += it->second;
        }
    }
    return above;
}

ScoreRankIndex::Position ScoreRankIndex::at(int64_t position) const {
    assert(position >= 0 && position < total_);
    if (tree_.empty()) {
        const int64_t score = sorted_[sorted_.size() - 1 - static_cast<size_t>(position)];
        return {score, position - countAbove(score)};
    }
    const size_t bucket = bucketHolding(total_ - 1 - position);
    const int64_t aboveBucket = total_ - countUpTo(bucket);
    if (bucket < kExactBuckets) {
        return {lowestScoreOf(bucket), position - aboveBucket};
    }
    int64_t remaining = position - aboveBucket;
    auto it = wideCounts_.upper_bound(highestScoreOf(bucket));
    while (it != wideCounts_.begin()) {
        --it;
        if (remaining < it->second) {
            return {it->first, remaining};
        }
        remaining -= it->second;
    }
    assert(false && "the tree and the exact counts disagree");
    return {};
}
