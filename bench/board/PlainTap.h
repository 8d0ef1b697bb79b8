#pragma once

#include <array>
#include <cstdint>

// The tap written plainly, as a peer for the board's own: a 36-byte board, four scans that walk the
// cells, the level chosen by comparing the four values. Same rule, no screen, no cell sets.
struct PlainBoard {
    std::array<int8_t, 36> cells{};
    int score = 0;
    int8_t topLevel = 2;
    int8_t synthesisSize = 0;
    bool inputEnabled = true;
    bool gameOver = false;
    bool blast = false;
};

// The tap on cell n: false when it is not taken (input off, the game over, a filled cell).
bool plainTap(PlainBoard& board, int n);
