#include "engine/scene/Node.h"
#include "game/core/gamerun/CharacterGift.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/boardview/PerchBars.h"
#include "game/core/boardview/SlideGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(SlideGeometryTest, TheBandStretchesToTheBlockAndSnapsBackFasterWhenShort) {
    struct Case {
        int home;
        int target;
        float bandScaleY;
        float shrinkSeconds;
    };
    const Case cases[] = {
        {30, 0, (5 * 91 - 50) / 48.0f, 0.26f},  // five cells away: the longest snap
        {12, 6, (91 - 50) / 48.0f, 0.1f},       // the neighbour: the shortest
        {24, 6, (3 * 91 - 50) / 48.0f, 0.223f}, // in between: 0.1 s per 100 px
        {5, 0, (5 * 91 - 50) / 48.0f, 0.26f},
    };
    for (const Case& c : cases) {
        SlideGeometry g =
            SlideGeometry::between(GameRun::cellPosition(c.home), GameRun::cellPosition(c.target));
        EXPECT_FLOAT_EQ(g.bandScaleY, c.bandScaleY) << c.home << " to " << c.target;
        EXPECT_NEAR(g.bandShrinkSeconds, c.shrinkSeconds, 1e-5) << c.home << " to " << c.target;
    }
}

TEST(SlideGeometryTest, TrailAndBandFaceTheBlock) {
    struct Case {
        int home;
        engine::Vec2 trail;
        float trailRotation;
        engine::Vec2 bandAnchor;
        engine::Vec2 bandOffset;
        float bandRotation;
    };
    const int target = 14; // column 2, row 2
    const Case cases[] = {
        {26, {84, 17}, 90, {0.5f, 1}, {22, 0}, -90},  // to the right
        {2, {17, 84}, -90, {0.5f, 1}, {-22, 0}, 90},  // to the left
        {17, {83, 86}, 0, {0.5f, 0}, {0, 22}, 0},     // above
        {12, {17, 16}, -180, {0.5f, 1}, {0, -22}, 0}, // below
    };
    const engine::Vec2 t = GameRun::cellPosition(target);
    for (const Case& c : cases) {
        SlideGeometry g = SlideGeometry::between(GameRun::cellPosition(c.home), t);
        EXPECT_EQ(g.trailPosition, c.trail) << c.home;
        EXPECT_FLOAT_EQ(g.trailRotation, c.trailRotation) << c.home;
        EXPECT_EQ(g.bandAnchor, c.bandAnchor) << c.home;
        EXPECT_EQ(g.bandPosition, t + c.bandOffset) << c.home;
        EXPECT_FLOAT_EQ(g.bandRotation, c.bandRotation) << c.home;
    }
}

TEST(PerchBarsTest, TheFifthBarOfATagTakesTheOldestOfBothTagsAway) {
    std::vector<std::shared_ptr<engine::Node>> nodes;
    PerchBars bars;
    // A merge at cell n leaves a row bar tagged n % 6 and a column bar tagged n / 6.
    auto merge = [&](int n) {
        for (int tag : {n % 6, n / 6}) {
            nodes.push_back(engine::Node::create());
            bars.append(nodes.back().get(), tag);
        }
        return bars.deletePerches(n);
    };
    // Cells 1, 7, 13 and 19 all lie in row 1; their columns are 0, 1, 2 and 3.
    EXPECT_TRUE(merge(1).empty());  // tags 1, 0
    EXPECT_TRUE(merge(7).empty());  // tags 1, 1: three bars tagged 1
    EXPECT_TRUE(merge(13).empty()); // tags 1, 2: four tagged 1
    EXPECT_EQ(bars.countTagged(1), 4);
    // The fifth bar tagged 1: the oldest tagged 1 (cell 1's row bar) and the oldest tagged 3, which
    // is the column bar this very merge added.
    const std::vector<engine::Node*> removed = merge(19);
    ASSERT_EQ(removed.size(), 2U);
    EXPECT_EQ(removed[0], nodes[0].get());
    EXPECT_EQ(removed[1], nodes[7].get());
    EXPECT_EQ(bars.countTagged(1), 4);
    EXPECT_EQ(bars.countTagged(3), 0);
    EXPECT_EQ(bars.bars().size(), 6U);

    EXPECT_EQ(bars.takeAll().size(), 6U);
    EXPECT_TRUE(bars.bars().empty());
}

TEST(PerchBarsTest, FourBarsOfATagStay) {
    std::vector<std::shared_ptr<engine::Node>> nodes;
    PerchBars bars;
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(engine::Node::create());
        bars.append(nodes.back().get(), 2);
    }
    EXPECT_TRUE(bars.deletePerches(2).empty());
    EXPECT_EQ(bars.bars().size(), 4U);
}

TEST(CharacterGiftTest, TheStoredTouchCountAndTheDrawChooseTheGift) {
    struct Case {
        int touches;
        uint32_t random;
        CharacterGift gift;
    };
    const Case cases[] = {
        {1, 99, CharacterGift::kLife}, // the first two touches always give a life
        {2, 70, CharacterGift::kLife},
        {50, 99, CharacterGift::kTheme}, // the fiftieth always unlocks the theme
        {50, 30, CharacterGift::kTheme},
        {3, 3, CharacterGift::kTheme}, // a draw of 4
        {3, 0, CharacterGift::kLife},
        {3, 19, CharacterGift::kLife},        // 20
        {3, 20, CharacterGift::kVideoOffer},  // 21
        {3, 159, CharacterGift::kVideoOffer}, // 60
        {3, 60, CharacterGift::kNothing},     // 61
        {51, 99, CharacterGift::kNothing},    // 100
    };
    for (const Case& c : cases) {
        EXPECT_EQ(characterGiftFor(characterGiftDraw(c.touches, c.random)), c.gift)
            << "touch " << c.touches << ", random " << c.random;
    }
}

} // namespace
