// The board's sets of cells: counting, picking the k-th cell and visiting them in order.
#include "game/core/board/BoardCellSet.h"

#include "game/core/board/BoardState.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Tests bits one at a time by shift and mask, giving an ascending list that owes nothing to
// BoardCellSet and can stand as the reference. Bits from kBoardCells up are left out; 0x3F gives 0
// to 5.
std::vector<int> cellsOf(uint64_t bits) {
    std::vector<int> cells;
    for (int n = 0; n < kBoardCells; ++n) {
        if (((bits >> n) & 1U) != 0) {
            cells.push_back(n);
        }
    }
    return cells;
}

TEST(BoardCellSet, CountsPicksAndVisitsTheCellsInAscendingOrder) {
    std::mt19937_64 generator(3);
    std::vector<uint64_t> sets{
        0, 1, uint64_t{1} << 35, (uint64_t{1} << kBoardCells) - 1, 0x0F0F0F0F0FULL, 0x841041041ULL};
    for (int i = 0; i < 2000; ++i) {
        // Sparse and dense sets alike.
        uint64_t bits = generator() & ((uint64_t{1} << kBoardCells) - 1);
        // Each further AND keeps a cell about half the time, so the 36 cells thin out from about
        // 18 to 9, 4.5 or 2.25 as i % 4 goes from 0 to 3.
        for (int thin = i % 4; thin > 0; --thin) {
            bits &= generator();
        }
        sets.push_back(bits);
    }
    for (const uint64_t bits : sets) {
        const BoardCellSet set(bits);
        const std::vector<int> expected = cellsOf(bits);
        ASSERT_EQ(set.size(), static_cast<int>(expected.size())) << std::hex << bits;
        ASSERT_EQ(set.empty(), expected.empty());
        std::vector<int> visited;
        for (const int n : set) {
            visited.push_back(n);
        }
        ASSERT_EQ(visited, expected) << std::hex << bits;
        // Ranked once, the set answers as it does by itself.
        const BoardCellSet::Ranked ranked(set);
        ASSERT_EQ(ranked.size(), static_cast<int>(expected.size())) << std::hex << bits;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(set.at(static_cast<int>(k)), expected[k]) << std::hex << bits << " index " << k;
            ASSERT_EQ(ranked.at(static_cast<int>(k)), expected[k]) << std::hex << bits << " index " << k;
        }
        // An empty set has no cell to pick, and the expected index would divide by zero. On a full
        // board 35 picks cell 35 and 36 wraps round to cell 0.
        if (!expected.empty()) {
            for (const uint32_t number :
                 {0U, 7U, 35U, 36U, 0xFFFFFFFFU, static_cast<uint32_t>(generator())}) {
                ASSERT_EQ(set.pick(number), expected[number % expected.size()]) << std::hex << bits;
            }
        }
    }
}

TEST(BoardCellSet, RemaindersWithoutADivisionMatchTheOperator) {
    std::mt19937 generator(11);
    for (uint32_t count = 1; count <= 64; ++count) {
        // A rounding error in a shortcut would show next to count and at the top of the 32-bit
        // range. For count 64, 63 must stay 63 and 64 must give 0.
        std::vector<uint32_t> numbers{0U,          1U,          count - 1,           count,      count + 1,
                                      0x7FFFFFFFU, 0x80000000U, 0xFFFFFFFFU - count, 0xFFFFFFFFU};
        for (int i = 0; i < 2000; ++i) {
            numbers.push_back(static_cast<uint32_t>(generator()));
        }
        for (const uint32_t number : numbers) {
            ASSERT_EQ(remainderBelow64(number, count), number % count) << number << " % " << count;
        }
    }
}

TEST(BoardCellSet, TakesAndLeavesOutCells) {
    // With six rows to a column these are the four corners: 0 and 5 end column 0, 30 and 35 end
    // column 5.
    const BoardCellSet corners =
        BoardCellSet::of(0) | BoardCellSet::of(5) | BoardCellSet::of(30) | BoardCellSet::of(35);
    EXPECT_TRUE(corners.contains(30));
    EXPECT_FALSE(corners.contains(29));
    EXPECT_EQ(corners.without(BoardCellSet::of(5)),
              BoardCellSet::of(0) | BoardCellSet::of(30) | BoardCellSet::of(35));
    // 0x3F holds cells 0 to 5, which is column 0, so the two right-hand corners drop out.
    EXPECT_EQ(corners & BoardCellSet(0x3F), BoardCellSet::of(0) | BoardCellSet::of(5));
}

} // namespace
