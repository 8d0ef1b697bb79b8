#pragma once

#include "game/core/board/BoardCellList.h"

#include <array>
#include <cstdint>

// Board geometry: cell n sits in column n / 6 (0 at the left) and row n % 6 (0 at the bottom).
inline constexpr int kBoardColumns = 6;
inline constexpr int kBoardRows = 6;
inline constexpr int kBoardCells = kBoardColumns * kBoardRows;
inline constexpr int kMaxVacancies = 3;

// Cell values by index: 0 empty, 1 to 5 a block level.
using BoardCells = std::array<int8_t, kBoardCells>;
using EmptyCellList = BoardCellList<kBoardCells>;
using VacancyList = BoardCellList<kMaxVacancies>;

struct BoardCell {
    int8_t column = -1;
    int8_t row = -1;

    constexpr BoardCell() = default;
    constexpr BoardCell(int c, int r) : column(static_cast<int8_t>(c)), row(static_cast<int8_t>(r)) {}

    constexpr bool onBoard() const {
        return column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows;
    }
    constexpr int index() const { return column * kBoardRows + row; }
    static constexpr BoardCell fromIndex(int n) { return {n / kBoardRows, n % kBoardRows}; }
    friend bool operator==(const BoardCell&, const BoardCell&) = default;
};

// Everything the board rules read and write, as one plain value of a few dozen bytes: copy it to try
// a move, compare it to check that a step changed nothing. Screen state lives elsewhere and is
// rebuilt from this.
struct BoardState {
    // 0 is empty, 1 to 5 a block level. 6 exists only inside the step that makes a blast.
    BoardCells board{};
    int score = 0;
    // Blocks in the last synthesis: 0, 2, 3 or 4. Every accepted tap sets it to 0 first.
    int8_t synthesisSize = 0;
    // Highest level seen this turn, at least 2; chooses how hard the new blocks are.
    int8_t topLevel = 2;
    // Set while a fresh board is being filled; the first accepted tap clears it.
    bool initialFill = true;
    // Once set, no block is added and no tap is taken until a new game.
    bool gameOver = false;
    bool inputEnabled = true;
    // The current synthesis made level 6: its slides do not end the turn, the elimination does.
    bool blast = false;
    // Size of the synthesis whose blast still awaits its elimination (0 when none). The elimination
    // reads this rather than `synthesisSize`, which a tap taken during the burst would overwrite.
    int8_t pendingBlastSize = 0;
    // Cell of the last accepted tap; (-1, -1) when none.
    BoardCell tappedCell;
    // Marked empty cells where the next blocks appear.
    VacancyList vacancies;
    // Blasts made by a synthesis of 2, 3 and 4 blocks. A new game keeps them.
    std::array<int, 3> blastsBySize{};

    friend bool operator==(const BoardState&, const BoardState&) = default;
};
