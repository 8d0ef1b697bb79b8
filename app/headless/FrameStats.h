#pragma once

#include <cstddef>
#include <vector>

// Frame times in milliseconds: their mean, a percentile and the largest.
class FrameStats {
public:
    void add(double milliseconds) { samples_.push_back(milliseconds); }
    size_t count() const { return samples_.size(); }
    double mean() const;
    // The `fraction` percentile (0.99 for p99), by the nearest rank; 0 with no samples.
    double percentile(double fraction) const;
    double max() const;

private:
    std::vector<double> samples_;
};
