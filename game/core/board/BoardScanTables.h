#pragma once

#include "game/core/board/BoardState.h"

#include <array>
#include <cstdint>

// Tables the tap reads, worked out at compile time.
namespace board_scan {

inline constexpr uint64_t kAllCells = (uint64_t{1} << kBoardCells) - 1;
// The cells of row 0 and of column 0; a row's cells lie 6 bits apart, a column's side by side.
inline constexpr uint64_t kRowZero = 0x041041041ULL;
inline constexpr uint64_t kColumnZero = 0x3FULL;

// For each cell, the cells of its row and of its column that a scan from it passes, the cell
// itself included: to its right, to its left, above it and below it.
struct ScanLines {
    std::array<uint64_t, kBoardCells> right{};
    std::array<uint64_t, kBoardCells> left{};
    std::array<uint64_t, kBoardCells> up{};
    std::array<uint64_t, kBoardCells> down{};
};

inline constexpr ScanLines kScanLines = [] {
    ScanLines lines;
    for (int n = 0; n < kBoardCells; ++n) {
        const uint64_t fromHere = ~uint64_t{0} << n;
        const uint64_t upToHere = ~(fromHere << 1U);
        const uint64_t row = kRowZero << (n % kBoardRows);
        const uint64_t column = kColumnZero << (n / kBoardRows * kBoardRows);
        const auto i = static_cast<std::size_t>(n);
        lines.right[i] = row & fromHere;
        lines.left[i] = row & upToHere;
        lines.up[i] = column & fromHere;
        lines.down[i] = column & upToHere;
    }
    return lines;
}();

// A one in the nibble of a cell's value, by the cell's byte; values are taken modulo 8 as the cell
// sets take them.
inline constexpr std::array<uint32_t, 256> kCountOfLevel = [] {
    std::array<uint32_t, 256> counts{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        counts[byte] = 1U << (4U * (byte & 7U));
    }
    return counts;
}();

inline constexpr std::array<BoardCell, kBoardCells> kCellAt = [] {
    std::array<BoardCell, kBoardCells> cells{};
    for (int n = 0; n < kBoardCells; ++n) {
        cells[static_cast<std::size_t>(n)] = BoardCell::fromIndex(n);
    }
    return cells;
}();

} // namespace board_scan
