#pragma once

#include <cstddef>
#include <vector>

// Frame times in milliseconds (or per-frame counts): their mean, a percentile and the largest. A run
// keeps several of these for every frame it plays, so a sample is kept as a float: its 24 bits hold
// a frame time to well under a microsecond, finer than any figure printed from them.
class FrameStats {
public:
    void add(double milliseconds) { samples_.push_back(static_cast<float>(milliseconds)); }
    size_t count() const { return samples_.size(); }
    double mean() const;
    // The `fraction` percentile (0.99 for p99), by the nearest rank; 0 with no samples.
    double percentile(double fraction) const;
    double max() const;

private:
    std::vector<float> samples_;
};
