#pragma once

#include "tools/sim/GameSimulator.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Gathers the results of many games into the one line the simulator prints.
class SimSummary {
public:
    void add(const GameResult& result);
    // e.g. "policy=random seed=1 games=10 turns=412 mean=3120.0 median=2900 p90=5200 max=7400
    // blasts_per_game=2:0.300,3:0.100,4:0.000 games_per_sec=81234"
    std::string line(TapPolicy policy, uint64_t seed, double seconds) const;

    int games() const { return static_cast<int>(scores_.size()); }

private:
    std::vector<int> scores_;
    int64_t turns_ = 0;
    std::array<int64_t, 3> blastsBySize_{};
};
