#pragma once

#include "game/core/board/BoardState.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// The tables the tap reads, worked out at compile time, and the rule of a synthesis's points.
namespace board_tap {

inline constexpr uint64_t kAllCells = (uint64_t{1} << kBoardCells) - 1;
// The cells of row 0 and of column 0; a row's cells lie 6 bits apart, a column's side by side.
inline constexpr uint64_t kRowZero = 0x041041041ULL;
inline constexpr uint64_t kColumnZero = 0x3FULL;

// Points of a synthesis of `size` blocks making `newLevel`; 0 for a size that is not 2, 3 or 4.
constexpr int synthesisPoints(int size, int newLevel) {
    switch (size) {
    case 2:
        return 50 * (newLevel - 1);
    case 3:
        return 50 * newLevel;
    case 4:
        return 50 * (newLevel + 2);
    default:
        return 0;
    }
}

// One object, so that the tap finds all of them from one address.
struct Tables {
    // For each cell, the cells of its row and of its column that a scan from it passes: to its right,
    // to its left, above it and below it; the cell itself on a side with none.
    std::array<uint64_t, kBoardCells> right{};
    std::array<uint64_t, kBoardCells> left{};
    std::array<uint64_t, kBoardCells> up{};
    std::array<uint64_t, kBoardCells> down{};
    // For each cell, the far end of each of its four lines. A line with no block is empty up to its
    // end, so a scan that stops at the first block or at the end never finds none.
    std::array<uint64_t, kBoardCells> lineEnds{};
    // A one in the nibble of a cell's value, by the cell's byte; values are taken modulo 8 as the
    // cell sets take them.
    std::array<uint32_t, 256> countOfLevel{};
    // Points of a synthesis by 4 times the level merged (the low bit of its nibble) plus the number of
    // blocks merged.
    std::array<int, 4 * 5 + 5> pointsOfSynthesis{};
    std::array<BoardCell, kBoardCells> cellAt{};
};

inline constexpr Tables kTables = [] {
    Tables tables;
    for (int n = 0; n < kBoardCells; ++n) {
        const uint64_t cell = uint64_t{1} << n;
        const uint64_t above = ~uint64_t{0} << n << 1U;
        const uint64_t below = cell - 1;
        const uint64_t row = kRowZero << (n % kBoardRows);
        const uint64_t column = kColumnZero << (n / kBoardRows * kBoardRows);
        const auto orTheCell = [cell](uint64_t line) {
            return line != 0 ? line : cell;
        };
        const auto i = static_cast<std::size_t>(n);
        tables.right[i] = orTheCell(row & above);
        tables.left[i] = orTheCell(row & below);
        tables.up[i] = orTheCell(column & above);
        tables.down[i] = orTheCell(column & below);
        const auto highest = [](uint64_t line) {
            return uint64_t{1} << (63 - std::countl_zero(line));
        };
        const auto lowest = [](uint64_t line) {
            return line & (~line + 1);
        };
        tables.lineEnds[i] = highest(tables.right[i]) | lowest(tables.left[i]) | highest(tables.up[i]) |
                             lowest(tables.down[i]);
        tables.cellAt[i] = BoardCell::fromIndex(n);
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        tables.countOfLevel[byte] = 1U << (4U * (byte & 7U));
    }
    for (int level = 1; level <= 5; ++level) {
        for (int size = 2; size <= 4; ++size) {
            tables.pointsOfSynthesis[static_cast<std::size_t>(4 * level + size)] =
                synthesisPoints(size, level + 1);
        }
    }
    return tables;
}();

} // namespace board_tap
