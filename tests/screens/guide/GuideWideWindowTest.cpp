// On a window wider than the design, the tutorial's board keeps its size, as the game's does, and
// stays clear of the text panel below it.
#include "engine/scene/Director.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/guide/TutorialLayout.h"
#include "tests/screens/guide/GuideFixture.h"

namespace guidetest {
namespace {

TEST_F(GuideTest, AWideWindowKeepsTheBoardAtItsSizeAboveTheTextPanel) {
    driver->director().setFrameSize(engine::Size{852, 1136});
    const float width = driver->director().getVisibleSize().width;
    ASSERT_GT(width, 640.0f);
    GameGuideUI* screen = startFirstTime();
    ASSERT_NE(screen, nullptr);
    passOpening();
    driver->advance(1.0);
    saveScreenshot("guide-wide");

    EXPECT_FLOAT_EQ(screen->boardImage()->getScale(), 1.0f);
    const engine::Rect board = screen->boardImage()->getWorldBoundingBox();
    EXPECT_GE(board.getMinX(), 0.0f);
    EXPECT_LE(board.getMaxX(), width);
    engine::Node* panel = driver->find(TutorialLayout::kTextPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_GE(board.getMinY(), panel->getWorldBoundingBox().getMaxY())
        << "the board runs under the text panel";
}

} // namespace
} // namespace guidetest
