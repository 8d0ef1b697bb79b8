/*
 * Turns board text, written top row first, into cells stored column by column from the bottom, and
 * back.
 */
#include "game/core/board/BoardText.h"

std::optional<BoardCells> boardFromRows(std::string_view rows) {
    BoardCells board{};
    int digits = 0;
    for (char ch : rows) {
        if (ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r') {
            continue;
        }
        // The count is tested before the write, since a 37th digit would give row -1 and index -1.
        if (ch < '0' || ch > '5' || digits == kBoardCells) {
            return std::nullopt;
        }
        int textRow = digits / kBoardColumns;
        int column = digits % kBoardColumns;
        // Digit 14 is in text row 2, column 2, so it lands in row 3, cell 15.
        int row = kBoardRows - 1 - textRow;
        board[static_cast<std::size_t>(column * kBoardRows + row)] = ch - '0';
        ++digits;
    }
    if (digits != kBoardCells) {
        return std::nullopt;
    }
    return board;
}

std::string boardToRows(const BoardCells& board) {
    std::string text;
    for (int row = kBoardRows - 1; row >= 0; --row) {
        for (int column = 0; column < kBoardColumns; ++column) {
            int value = board[static_cast<std::size_t>(column * kBoardRows + row)];
            // A 6 still prints as a digit, though boardFromRows refuses it.
            text += value >= 0 && value <= 9 ? static_cast<char>('0' + value) : '?';
        }
        text += '\n';
    }
    return text;
}
