#include "engine/backends/headless/OffscreenGraphics.h"
#include "game/core/gamerun/GameLayout.h"
#include "tests/screens/gamerun/GameRunFixture.h"

#include <gtest/gtest.h>

namespace {

using gameruntest::BoardPicture;
using gameruntest::GameRunTest;

// Levels 1 to 5 on 33 cells, three empty.
constexpr BoardPicture kBusyBoard{"123451", "234512", "345123", "451234", "512340", "123400"};

TEST_F(GameRunTest, TheNumbersOfAWholeBoardAreOneDrawCall) {
    open();
    load(kBusyBoard);
    ASSERT_EQ(blocksOnBoard(), 33);
    driver->advance(2.0);
    const auto drawn = [this] {
        offscreen->drawFrame(driver->director(), SDL_Color{241, 242, 237, 255});
        return offscreen->graphics().renderer().stats();
    };
    drawn();
    const auto withNumbers = drawn();
    for (int cell = 0; cell < kBoardCells; ++cell) {
        driver->find(GameLayout::blockValue(cell))->setVisible(false);
    }
    const auto withoutNumbers = drawn();
    // At rest each number is one quad, and all of them at most one call over the blocks' own: the
    // game screen in at most twelve.
    EXPECT_EQ(withNumbers.quads - withoutNumbers.quads, 33);
    EXPECT_LE(withNumbers.drawCalls - withoutNumbers.drawCalls, 1);
    EXPECT_LE(withNumbers.drawCalls, 12);
}

} // namespace
