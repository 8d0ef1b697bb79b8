/*
 * Counts scores in buckets and answers rank questions from those counts. A score maps to a bucket,
 * and the bucket to a chunk and a slot in it. Adding or removing changes the slot, the tree over
 * the chunk totals and the overall total together, and the queries rely on these agreeing. One
 * query starts from a score and the other from a position; both finish in bucketAtIndex.
 */
#include "game/services/ScoreRankIndex.h"

#include <bit>
#include <cassert>
#include <numeric>

namespace {

constexpr int kSubBucketBits = 18;
constexpr size_t kSubBuckets = size_t{1} << kSubBucketBits;
// Scores below this have a bucket each.
constexpr size_t kExactBuckets = 2 * kSubBuckets;
// Bit widths up to 19 fall in the exact buckets; widths 20 to 63 give the 44 ranges of the
// header's count.
static_assert(ScoreRankIndex::kBucketCount == (63 - kSubBucketBits - 1) * kSubBuckets + kExactBuckets);

// Inverse of bucketIndex: bucket 524,289 has exponent 1 and mantissa 262,145, so its lowest score
// is 524,290 and its highest 524,291.
int64_t lowestScoreOf(size_t bucket) {
    if (bucket < kExactBuckets) {
        return static_cast<int64_t>(bucket);
    }
    const size_t exponent = bucket / kSubBuckets - 1;
    const uint64_t mantissa = bucket - exponent * kSubBuckets;
    return static_cast<int64_t>(mantissa << exponent);
}

int64_t highestScoreOf(size_t bucket) {
    if (bucket < kExactBuckets) {
        return static_cast<int64_t>(bucket);
    }
    const size_t exponent = bucket / kSubBuckets - 1;
    const uint64_t mantissa = bucket - exponent * kSubBuckets;
    // Unsigned arithmetic matters for the last bucket: the shift reaches 2^63 before the
    // subtraction brings it back to the largest int64.
    return static_cast<int64_t>(((mantissa + 1) << exponent) - 1);
}

int64_t totalOf(const ScoreRankIndex::Chunk& counts) {
    return std::accumulate(counts.begin(), counts.end(), int64_t{0});
}

} // namespace

size_t ScoreRankIndex::bucketIndex(int64_t score) {
    const auto value = static_cast<uint64_t>(score);
    if (value < kExactBuckets) {
        return static_cast<size_t>(value);
    }
    // The shift leaves 19 significant bits, so the shifted value is at least 262,144 and each
    // range starts where the previous one ended. Score 524,290 is 20 bits wide: exponent 1, bucket
    // 262,144 + 262,145 = 524,289.
    const auto exponent = static_cast<size_t>(std::bit_width(value)) - (kSubBucketBits + 1);
    return exponent * kSubBuckets + static_cast<size_t>(value >> exponent);
}

size_t ScoreRankIndex::chunkOf(int64_t score) {
    return bucketIndex(score) / kChunkBuckets;
}

size_t ScoreRankIndex::bucketInChunk(int64_t score) {
    return bucketIndex(score) % kChunkBuckets;
}

void ScoreRankIndex::reserveChunk(size_t chunkId) {
    assert(chunkId < kChunkCount);
    if (chunkId < chunks_.size()) {
        return;
    }
    // Grown to the next power of two, so that the tree's descent starts from one step, and rebuilt in
    // one pass over the chunk totals.
    chunks_.resize(std::bit_ceil(chunkId + 1));
    const size_t size = chunks_.size();
    tree_.assign(size + 1, 0);
    for (size_t i = 0; i < size; ++i) {
        if (chunks_[i]) {
            tree_[i + 1] = totalOf(*chunks_[i]);
        }
    }
    // Ascending order makes each node's sum complete before it is passed to its parent, found by
    // adding the lowest set bit: node 6 passes to node 8.
    for (size_t i = 1; i <= size; ++i) {
        const size_t parent = i + (i & (~i + 1));
        if (parent <= size) {
            tree_[parent] += tree_[i];
        }
    }
}

void ScoreRankIndex::addToTree(size_t chunkId, int64_t delta) {
    // Visits every node whose range covers the chunk: in a tree of 8, chunk 4 updates nodes 5, 6
    // and 8.
    for (size_t i = chunkId + 1; i < tree_.size(); i += i & (~i + 1)) {
        tree_[i] += delta;
    }
    total_ += delta;
}

void ScoreRankIndex::changeCount(int64_t score, int delta) {
    assert(score >= 0);
    const size_t bucket = bucketIndex(score);
    const size_t chunkId = bucket / kChunkBuckets;
    // Must come before the count changes and before the reference is taken: growing rebuilds the
    // tree from the current counts, so a count changed earlier would enter it twice, and resizing
    // can move the chunk pointers.
    reserveChunk(chunkId);
    auto& counts = chunks_[chunkId];
    if (!counts) {
        counts = std::make_unique<Chunk>();
    }
    uint32_t& count = (*counts)[bucket % kChunkBuckets];
    assert(delta > 0 || count > 0);
    count = static_cast<uint32_t>(static_cast<int64_t>(count) + delta);
    addToTree(chunkId, delta);
}

void ScoreRankIndex::add(int64_t score) {
    changeCount(score, 1);
}

void ScoreRankIndex::remove(int64_t score) {
    changeCount(score, -1);
}

void ScoreRankIndex::addChunk(size_t chunkId, const Chunk& counts) {
    reserveChunk(chunkId);
    auto& kept = chunks_[chunkId];
    if (!kept) {
        kept = std::make_unique<Chunk>();
    }
    for (size_t i = 0; i < kChunkBuckets; ++i) {
        (*kept)[i] += counts[i];
    }
    addToTree(chunkId, totalOf(counts));
}

ScoreRankIndex::Chunk ScoreRankIndex::chunk(size_t chunkId) const {
    return chunkId < chunks_.size() && chunks_[chunkId] ? *chunks_[chunkId] : Chunk{};
}

size_t ScoreRankIndex::chunksInUse() const {
    size_t used = 0;
    for (const auto& counts : chunks_) {
        used += counts ? 1 : 0;
    }
    return used;
}

int64_t ScoreRankIndex::countBeforeChunk(size_t chunkId) const {
    int64_t sum = 0;
    // Dropping the lowest set bit walks disjoint ranges: for chunk 6, node 6 covers chunks 4 and
    // 5, then node 4 covers 0 to 3.
    for (size_t i = chunkId; i > 0; i -= i & (~i + 1)) {
        sum += tree_[i];
    }
    return sum;
}

ScoreRankIndex::Bucket ScoreRankIndex::bucketAtIndex(size_t bucket) const {
    Bucket result{lowestScoreOf(bucket), highestScoreOf(bucket), 0, 0};
    const size_t chunkId = bucket / kChunkBuckets;
    if (chunkId >= chunks_.size()) {
        return result; // above every score counted
    }
    int64_t upTo = countBeforeChunk(chunkId);
    if (const auto& counts = chunks_[chunkId]) {
        const size_t offset = bucket % kChunkBuckets;
        // The bucket's own slot is included, so the subtraction below leaves only players in
        // higher buckets.
        upTo += std::accumulate(counts->begin(), counts->begin() + static_cast<std::ptrdiff_t>(offset) + 1,
                                int64_t{0});
        result.players = (*counts)[offset];
    }
    result.above = total_ - upTo;
    return result;
}

ScoreRankIndex::Bucket ScoreRankIndex::bucketOf(int64_t score) const {
    assert(score >= 0);
    return bucketAtIndex(bucketIndex(score));
}

ScoreRankIndex::Bucket ScoreRankIndex::bucketAt(int64_t position) const {
    assert(position >= 0 && position < total_);
    // The entry at `position` from the top is the one at `remaining` from the bottom.
    int64_t remaining = total_ - 1 - position;
    size_t chunkId = 0;
    // Skips a whole range when its sum is at most `remaining`. With chunk totals 3, 0, 2, 1 and
    // position 0, `remaining` is 5: node 4 (6) is too large, node 2 (3) leaves 2, node 3 (2)
    // leaves 0, ending at chunk 3. Since `remaining` starts below the total, the chunk reached
    // holds an entry and so is allocated.
    for (size_t step = chunks_.size(); step > 0; step >>= 1) {
        const size_t next = chunkId + step;
        if (next < tree_.size() && tree_[next] <= remaining) {
            chunkId = next;
            remaining -= tree_[next];
        }
    }
    const Chunk& counts = *chunks_[chunkId];
    size_t offset = 0;
    while (remaining >= counts[offset]) {
        remaining -= counts[offset];
        ++offset;
    }
    return bucketAtIndex(chunkId * kChunkBuckets + offset);
}
