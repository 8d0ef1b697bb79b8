#pragma once

#include "tools/sim/TapPolicy.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct SimOptions {
    int games = 1000;
    uint64_t seed = 1;
    TapPolicy policy = TapPolicy::Random;
    // Empty: no trace.
    std::string tracePath;
    // Empty: no records. Otherwise every game's record, one JSON object per line.
    std::string recordPath;
    // Not empty: no games are played; the records in this file (one per line) are replayed.
    std::string replayPath;
    bool help = false;
};

struct SimOptionsResult {
    std::optional<SimOptions> options;
    // Why the arguments were refused, when `options` is empty.
    std::string error;
};

// Reads the arguments after the program name: --games N, --seed S, --policy random|greedy,
// --trace FILE, --record FILE, --replay FILE, --help; each value may also follow an '='.
SimOptionsResult parseSimOptions(std::span<const std::string_view> args);

std::string simUsage();
