#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Counts of the scores of one leaderboard, arranged so that "how many players score more than s"
// and "which score sits at position p" take a few dozen steps instead of a walk over the players.
//
// Scores (0 and up) fall into buckets on a log-linear scale: every score below 524,288 has a bucket
// of its own, and each power-of-two range above that is split into 262,144 equal buckets, so a
// bucket spans at most 1/262,144 of its scores' value. The index counts the players of each bucket;
// inside a wide bucket (one holding several scores) the caller counts exactly from the players
// themselves, who are few unless a great many sit within 0.0004 % of each other's score.
//
// The counts live in chunks of kChunkBuckets buckets, allocated when a score first reaches them,
// with a Fenwick tree over the chunk totals, sized up to the highest chunk in use: a board of a few
// players takes a few hundred bytes, and one of a million with scores up to 400,000 about 1.7 MB.
// A chunk is also the unit the store keeps on disk, so that opening reads the counts, not the
// players.
class ScoreRankIndex {
public:
    static constexpr size_t kChunkBuckets = 64;
    // Every bucket of the int64 range, the largest score's being 44 * 262,144 + 524,287.
    static constexpr size_t kBucketCount = 44 * 262'144 + 524'288;
    static constexpr size_t kChunkCount = (kBucketCount + kChunkBuckets - 1) / kChunkBuckets;
    using Chunk = std::array<uint32_t, kChunkBuckets>;

    // A bucket: its scores lowest..highest, its players, and the players of every bucket above it.
    struct Bucket {
        int64_t lowest = 0;
        int64_t highest = 0;
        int64_t players = 0;
        int64_t above = 0;

        bool holdsOneScore() const { return lowest == highest; }
    };

    void add(int64_t score);
    // Forgets one player at `score`; the score must have been added before.
    void remove(int64_t score);
    // Adds the counts of a chunk kept on disk (`chunkId` from chunkOf, below kChunkCount).
    void addChunk(size_t chunkId, const Chunk& counts);

    int64_t total() const { return total_; }
    // The bucket holding `score` (0 or more).
    Bucket bucketOf(int64_t score) const;
    // The bucket holding the entry at `position` (0 = best) in descending order; `position` must be
    // below total().
    Bucket bucketAt(int64_t position) const;

    // The chunk a score's count lives in, and that chunk's counts (all zero when none was made).
    static size_t chunkOf(int64_t score);
    // Where in its chunk a score's count sits.
    static size_t bucketInChunk(int64_t score);
    Chunk chunk(size_t chunkId) const;
    // The chunks allocated so far, for tests and benchmarks.
    size_t chunksInUse() const;

private:
    static size_t bucketIndex(int64_t score);
    Bucket bucketAtIndex(size_t bucket) const;
    // Entries in the chunks before `chunkId`.
    int64_t countBeforeChunk(size_t chunkId) const;
    void changeCount(int64_t score, int delta);
    void reserveChunk(size_t chunkId);
    void addToTree(size_t chunkId, int64_t delta);

    std::vector<std::unique_ptr<Chunk>> chunks_;
    // 1-based Fenwick tree over the chunk totals; its size is chunks_.size() + 1, a power of two + 1.
    std::vector<int64_t> tree_;
    int64_t total_ = 0;
};
