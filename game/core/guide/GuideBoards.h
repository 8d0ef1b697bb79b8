#pragma once

#include "game/core/board/BoardState.h"

#include <array>
#include <optional>

// The fixed boards of the tutorial's steps, and the levels of the blocks it adds after a merge.
namespace guide {

// Cell n = column x 6 + row, as on the game board.
using Board = BoardCells;

// The board a step loads, and the one cell it is played on.
struct StepBoard {
    Board board{};
    int targetCell = -1;
};

// Steps 1, 2 and 3 (merges of two, three and four blocks) and 6 and 7 (the two blast boards);
// nothing for the steps that keep the board they find.
std::optional<StepBoard> stepBoard(int step);

// The level of a block the tutorial adds, for a roll R from 1 to 100: mostly low levels, with a
// few 3s so that the new blocks look like a real game's.
int blockLevelForRoll(int roll);

} // namespace guide
