/*
 * Accumulates game results and formats them as one line of statistics. Scores are kept one by one
 * because the median and 90th percentile need them sorted, while turns and blasts are only summed.
 * The line is built from a sorted copy, so more games can be added afterwards, and with no games
 * its averages and percentiles are 0.
 */
#include "tools/sim/SimSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

// The nearest-rank percentile of sorted values.
int percentile(const std::vector<int>& sorted, double fraction) {
    // Ranks count from 1: for 5 scores and 0.5, ceil(2.5) = 3 picks index 2. With 4 scores the
    // median is the lower middle one, not an average. The list must not be empty.
    auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

void SimSummary::add(const GameResult& result) {
    scores_.push_back(result.score);
    turns_ += result.turns;
    for (std::size_t i = 0; i < blastsBySize_.size(); ++i) {
        blastsBySize_[i] += result.blastsBySize[i];
    }
}

std::string SimSummary::line(TapPolicy policy, uint64_t seed, double seconds) const {
    std::vector<int> sorted = scores_;
    std::sort(sorted.begin(), sorted.end());
    double games = static_cast<double>(sorted.size());
    // The 0.0 start makes the sum a double, so a large total cannot overflow an int.
    double mean = sorted.empty() ? 0.0 : std::accumulate(sorted.begin(), sorted.end(), 0.0) / games;
    int median = sorted.empty() ? 0 : percentile(sorted, 0.5);
    int p90 = sorted.empty() ? 0 : percentile(sorted, 0.9);
    int max = sorted.empty() ? 0 : sorted.back();
    // Takes an index, not a blast size: the output labels indexes 0, 1 and 2 as 2, 3 and 4.
    auto perGame = [&](std::size_t size) {
        return sorted.empty() ? 0.0 : static_cast<double>(blastsBySize_[size]) / games;
    };
    double rate = seconds > 0.0 ? games / seconds : 0.0;

    char text[320];
    std::snprintf(text, sizeof text,
                  "policy=%s seed=%llu games=%zu turns=%lld mean=%.1f median=%d p90=%d max=%d "
                  "blasts_per_game=2:%.3f,3:%.3f,4:%.3f games_per_sec=%.0f",
                  policy == TapPolicy::Greedy ? "greedy" : "random", static_cast<unsigned long long>(seed),
                  sorted.size(), static_cast<long long>(turns_), mean, median, p90, max, perGame(0),
                  perGame(1), perGame(2), rate);
    return text;
}
