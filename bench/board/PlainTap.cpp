/*
 * Plays one tap on a 36-cell board stored as columns of six: the nearest block in each direction
 * is found, and equal ones merge into the tapped cell. The result tells whether the tap was
 * accepted, not whether it merged anything.
 */
#include "bench/board/PlainTap.h"

bool plainTap(PlainBoard& board, int n) {
    if (!board.inputEnabled || board.gameOver || n < 0 || n >= 36 || board.cells[n] != 0) {
        return false;
    }
    const int column = n / 6;
    // Cell 16, for example, is column 2, row 4.
    const int row = n % 6;
    // Right, left, up, down; a direction with no block keeps its own sentinel.
    std::array<int, 4> values{-1, -2, -3, -4};
    std::array<int, 4> at{-1, -1, -1, -1};
    const auto scan = [&](int direction, int from, int to, int step, bool alongRow) {
        for (int i = from; i != to; i += step) {
            const int cell = alongRow ? i * 6 + row : column * 6 + i;
            if (board.cells[cell] != 0) {
                values[direction] = board.cells[cell];
                at[direction] = cell;
                return;
            }
        }
    };
    scan(0, column, 6, 1, true);
    scan(1, column, -1, -1, true);
    scan(2, row, 6, 1, false);
    scan(3, row, -1, -1, false);
    int level = 0;
    // The highest value seen at least twice wins: 1, 2, 1, 2 gives 2. The sentinels differ from
    // each other, so open sides never pair.
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (values[i] == values[j] && values[i] > level) {
                level = values[i];
            }
        }
    }
    board.synthesisSize = 0;
    board.blast = false;
    if (level == 0) {
        return true;
    }
    const int made = level + 1;
    board.cells[n] = static_cast<int8_t>(made);
    if (made <= 5 && made > board.topLevel) {
        board.topLevel = static_cast<int8_t>(made);
    }
    board.blast = made == 6;
    int merged = 0;
    for (int i = 0; i < 4; ++i) {
        if (values[i] == level) {
            board.cells[at[i]] = 0;
            ++merged;
        }
    }
    board.synthesisSize = static_cast<int8_t>(merged);
    board.inputEnabled = false;
    // Making a 3 scores 100 from two blocks, 150 from three and 250 from four.
    board.score += 50 * (merged == 2 ? made - 1 : merged == 3 ? made : made + 2);
    if (board.blast) {
        board.cells[n] = 0;
    }
    // Checked last, so it overrides a topLevel raised by this same tap.
    if (board.score > 39999) {
        board.topLevel = 2;
    }
    return true;
}
