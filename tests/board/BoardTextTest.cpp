/*
 * Checks that board text and cells convert both ways with rows and columns in the right places,
 * and that unusable text is refused.
 */
#include "game/core/board/BoardText.h"

#include <gtest/gtest.h>

TEST(BoardText, TopRowComesFirstAndColumnsRunLeftToRight) {
    auto board = boardFromRows("100000 000000 000000 000000 000000 000002");
    ASSERT_TRUE(board.has_value());
    // Top-left is column 0, row 5; bottom-right is column 5, row 0.
    EXPECT_EQ((*board)[5], 1);
    EXPECT_EQ((*board)[30], 2);
    EXPECT_EQ(boardToRows(*board), "100000\n000000\n000000\n000000\n000000\n000002\n");
}

TEST(BoardText, RefusesAnythingButThirtySixLevels) {
    // Nothing at all, 35 digits, 37 digits, a 6 and a letter.
    for (const char* text :
         {"", "00000 000000 000000 000000 000000 000000", "000000 000000 000000 000000 000000 0000000",
          "600000 000000 000000 000000 000000 000000", "x00000 000000 000000 000000 000000 000000"}) {
        EXPECT_FALSE(boardFromRows(text).has_value()) << text;
    }
}
