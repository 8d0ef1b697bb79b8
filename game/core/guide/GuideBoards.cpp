#include "game/core/guide/GuideBoards.h"

#include <cstddef>

namespace guide {

namespace {

constexpr int kMergeTarget = 14;
constexpr int kBlastTarget = 32;

// Rows from the top (row 5) to the bottom (row 0), columns 0 to 5 left to right, as the boards
// are drawn; turned into cell order by fromRows.
using Rows = std::array<std::array<int, kBoardColumns>, kBoardRows>;

Board fromRows(const Rows& rows) {
    Board board{};
    for (int line = 0; line < kBoardRows; ++line) {
        const int row = kBoardRows - 1 - line;
        for (int column = 0; column < kBoardColumns; ++column) {
            board[static_cast<std::size_t>(column * kBoardRows + row)] =
                rows[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
        }
    }
    return board;
}

Board withOnes(std::initializer_list<int> cells) {
    Board board{};
    for (int cell : cells) {
        board[static_cast<std::size_t>(cell)] = 1;
    }
    return board;
}

// Two 5s meet at cell 32 (the cell to its left holds a 2): the blast clears every 1.
const Rows kBoardA{{
    {3, 3, 3, 3, 3, 1},
    {1, 1, 1, 1, 3, 2},
    {1, 1, 2, 2, 1, 5},
    {5, 1, 5, 1, 2, 0},
    {3, 3, 1, 1, 1, 5},
    {1, 2, 1, 2, 1, 2},
}};

// Three 5s meet at cell 32: the blast clears every 2.
const Rows kBoardB{{
    {3, 3, 3, 3, 3, 3},
    {3, 2, 3, 2, 3, 3},
    {2, 3, 2, 3, 2, 5},
    {3, 2, 3, 2, 5, 0},
    {3, 3, 2, 3, 3, 5},
    {3, 3, 3, 3, 3, 3},
}};

} // namespace

std::optional<StepBoard> stepBoard(int step) {
    switch (step) {
    case 1:
        return StepBoard{withOnes({8, 20}), kMergeTarget};
    case 2:
        return StepBoard{withOnes({8, 15, 20}), kMergeTarget};
    case 3:
        return StepBoard{withOnes({2, 13, 17, 32}), kMergeTarget};
    case 6:
        return StepBoard{fromRows(kBoardA), kBlastTarget};
    case 7:
        return StepBoard{fromRows(kBoardB), kBlastTarget};
    default:
        return std::nullopt;
    }
}

int blockLevelForRoll(int roll) {
    if (roll <= 28) {
        return 2;
    }
    if (roll <= 42) {
        return 3;
    }
    if (roll <= 50) {
        return 2;
    }
    return 1;
}

} // namespace guide
