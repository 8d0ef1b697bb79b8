/*
 * Each figure is worked out from the stored samples when asked for, and an empty set gives 0.
 */
#include "app/headless/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

double FrameStats::mean() const {
    if (samples_.empty()) {
        return 0.0;
    }
    return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

double FrameStats::percentile(double fraction) const {
    if (samples_.empty()) {
        return 0.0;
    }
    std::vector<float> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // Ranks count from 1: the median of 5 samples has rank ceil(2.5) = 3, index 2. The clamp keeps
    // fraction 0 on the first sample.
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double FrameStats::max() const {
    return samples_.empty() ? 0.0 : *std::max_element(samples_.begin(), samples_.end());
}
