#pragma once

#include <istream>
#include <string>
#include <vector>

// Checks a simulator trace against the board rules with a small implementation of its own, so a
// fault in the model or in the trace shows as a disagreement.
struct TraceReport {
    int lines = 0;
    int games = 0;
    // "line 12: score is 300, the rules give 250", at most a few dozen.
    std::vector<std::string> errors;
};

TraceReport checkTrace(std::istream& trace);
