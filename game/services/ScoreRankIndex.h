#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Counts of the scores of one leaderboard, arranged so that "how many players score more than s"
// and "which score sits at position p" take logarithmic time instead of a walk over the players.
//
// Scores (0 and up) fall into buckets on a log-linear scale: every score below 65536 has a bucket of
// its own, and each power-of-two range above that is split into 32768 equal buckets, so a bucket
// spans at most 1/32768 of its scores' value. A Fenwick tree over the 1.6 million bucket counts
// answers prefix sums in about 21 steps. Scores of 65536 and above are also kept in a sorted map of
// exact counts, so that a count inside a wide bucket is exact too: only the distinct scores of that
// one bucket are walked, which are few unless a very large number of players sit within 0.003 % of
// each other's score.
//
// The tree takes 6.4 MB per leaderboard, which a board of a few players does not pay for: up to
// kSortedLimit entries the scores are a sorted vector instead (binary searches, inserts that move
// at most 32 KB), and the tree is built from it the first time the board grows past that. The index
// is rebuilt from the database when the store opens.
class ScoreRankIndex {
public:
    // Entries kept as a sorted vector before the bucket tree takes over.
    static constexpr size_t kSortedLimit = 4096;

    ScoreRankIndex() = default;

    void add(int64_t score);
    // Forgets one player at `score`; the score must have been added before.
    void remove(int64_t score);

    int64_t total() const { return total_; }
    // The number of entries with a score strictly above `score`.
    int64_t countAbove(int64_t score) const;

    // The score of the entry at `position` (0 = best) in descending order, and how many entries of
    // that same score come before it. `position` must be below total().
    struct Position {
        int64_t score = 0;
        int64_t tiesBefore = 0;
    };
    Position at(int64_t position) const;

    // True once the bucket tree holds the counts: for tests and benchmarks.
    bool usesBucketTree() const { return !tree_.empty(); }

private:
    static size_t bucketOf(int64_t score);
    static int64_t lowestScoreOf(size_t bucket);
    static int64_t highestScoreOf(size_t bucket);

    // Entries in buckets 0..bucket.
    int64_t countUpTo(size_t bucket) const;
    // The first bucket whose running count from bucket 0 exceeds `count`.
    size_t bucketHolding(int64_t count) const;
    void addToTree(int64_t score);

    // Ascending; empty once the tree is in use.
    std::vector<int64_t> sorted_;
    std::vector<uint32_t> tree_;
    std::map<int64_t, uint32_t> wideCounts_;
    int64_t total_ = 0;
};
