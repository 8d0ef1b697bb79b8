// The tutorial's fixed boards played through the board rules, its block levels and its slide.
#include "game/core/board/BoardModel.h"
#include "game/core/boardview/SlideGeometry.h"
#include "game/core/guide/GuideBoards.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Proves that playing a fixed board is deterministic: any draw fails the test, yet the failure is
// non-fatal, so a value is still returned and the test runs on.
class NoDraws final : public BoardRandom {
public:
    uint32_t next() override {
        ADD_FAILURE() << "a tap on a tutorial board drew a random number";
        return 0;
    }
};

// Records what the model reports through its hooks, so the rules can be checked without a view.
struct SlideRecorder final : BoardHooks {
    std::vector<int> slid;
    std::vector<int> eliminated;
    bool blast = false;
    // Cells are numbered down the columns, six to each: column 2, row 2 is 2 * 6 + 2 = 14.
    void slideBlock(int column, int row, bool) override { slid.push_back(column * 6 + row); }
    void blastBurst(int, int) override { blast = true; }
    void cellEliminated(int cell, bool) override { eliminated.push_back(cell); }
};

int countLevel(const BoardState& state, int level) {
    return static_cast<int>(std::count(state.board.begin(), state.board.end(), level));
}

struct StepCase {
    int step;
    int target;
    // In ascending order, because the recorded slides are sorted before the comparison.
    std::vector<int> merged;
    int newLevel; // 6: a blast
    // Checked only for blasts; the plain merges return before it matters.
    int clearedLevel;
};

class StepBoardTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepBoardTest, TheTargetCellMakesTheMergeTheStepTeaches) {
    const StepCase& c = GetParam();
    const auto loaded = guide::stepBoard(c.step);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->targetCell, c.target);
    // The player taps an empty cell, so the target must start at 0.
    EXPECT_EQ(loaded->board[static_cast<size_t>(c.target)], 0);

    NoDraws random;
    SlideRecorder hooks;
    // The hooks and the random source are declared first, so they outlive the model that uses
    // them.
    BoardModel model(random, hooks);
    BoardState state;
    state.board = loaded->board;
    state.initialFill = false;
    model.setState(state);
    const EmptyCellList live = model.cellsAllowingSynthesis();
    // The target must be a legal move before the tap, or the step could not be played.
    EXPECT_NE(std::find(live.begin(), live.end(), c.target), live.end());

    // Counted before the tap, because the blast is checked against the number of blocks that were
    // there.
    const int levelBefore = countLevel(model.state(), c.clearedLevel);
    model.touchLayoutCallBack(c.target);
    std::vector<int> slid = hooks.slid;
    std::sort(slid.begin(), slid.end());
    EXPECT_EQ(slid, c.merged);
    EXPECT_EQ(model.state().synthesisSize, static_cast<int>(c.merged.size()));
    if (c.newLevel < 6) {
        EXPECT_FALSE(hooks.blast);
        EXPECT_EQ(model.state().board[static_cast<size_t>(c.target)], c.newLevel);
        // A plain merge leaves its new block in the target cell and has nothing to eliminate.
        return;
    }
    ASSERT_TRUE(hooks.blast);
    EXPECT_EQ(model.state().board[static_cast<size_t>(c.target)], 0);
    // The tap only announces the blast and leaves the target empty; this separate call removes the
    // blocks. In step 6 each level 1 block must be reported once and none may remain.
    model.eliminateBlock();
    EXPECT_GT(levelBefore, 0);
    EXPECT_EQ(static_cast<int>(hooks.eliminated.size()), levelBefore);
    EXPECT_EQ(countLevel(model.state(), c.clearedLevel), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepBoardTest,
                         ::testing::Values(StepCase{1, 14, {8, 20}, 2, 1}, StepCase{2, 14, {8, 15, 20}, 2, 1},
                                           StepCase{3, 14, {2, 13, 17, 32}, 2, 1},
                                           // Board A: the 5s above and below cell 32; every 1 goes.
                                           StepCase{6, 32, {31, 33}, 6, 1},
                                           // Board B: three 5s; every 2 goes.
                                           StepCase{7, 32, {26, 31, 33}, 6, 2}));

TEST(StepBoardTest, StepsWithoutABoardLeaveItAsItIs) {
    // These are the text-only steps, together with 0 and 13 on either side of the tutorial's
    // range.
    for (int step : {0, 4, 5, 8, 9, 12, 13}) {
        EXPECT_FALSE(guide::stepBoard(step).has_value()) << "step " << step;
    }
}

TEST(GuideBlockLevelTest, RollsGiveTheTutorialsLevels) {
    struct Case {
        int roll;
        int level;
    };
    // The rolls are the edges of each band: 1 to 28 gives level 2, 29 to 42 level 3, 43 to 50
    // level 2 again, and 51 to 100 level 1.
    for (const Case& c : {Case{1, 2}, Case{28, 2}, Case{29, 3}, Case{42, 3}, Case{43, 2}, Case{50, 2},
                          Case{51, 1}, Case{100, 1}}) {
        EXPECT_EQ(guide::blockLevelForRoll(c.roll), c.level) << "roll " << c.roll;
    }
}

TEST(GuideSlideTest, TheBandSitsFurtherOutAndSnapsBackWithinAThirdOfASecond) {
    // The centre of column 2, row 2 with cells 91 px apart: 48.5 + 182 = 230.5 on both axes.
    const engine::Vec2 target{48.5f + 2 * 91, 48.5f + 2 * 91};
    struct Case {
        engine::Vec2 home;
        engine::Vec2 bandPosition;
        float shrinkSeconds;
    };
    // The stretch is the distance less 50 px, and the snap takes a thousandth of a second per
    // pixel, held between 0.1 and 0.3. One cell gives 91 - 50 = 41 px, so 0.041 s is raised to
    // 0.1; three cells give 273 - 50 = 223 px and 0.223 s. The band sits 28 px from the target, on
    // the side of the block's home.
    const Case cases[] = {
        // A neighbour to the right: 41 px of stretch, the shortest snap.
        {{target.x + 91, target.y}, {target.x + 28, target.y}, 0.1f},
        // Three cells to the left: 223 px.
        {{target.x - 273, target.y}, {target.x - 28, target.y}, 0.223f},
        // Three cells up.
        {{target.x, target.y + 273}, {target.x, target.y + 28}, 0.223f},
        // Five cells away: 405 px would take 0.405 s; the tutorial stops at 0.3.
        {{target.x, target.y - 455}, {target.x, target.y - 28}, 0.3f},
    };
    for (const Case& c : cases) {
        const SlideGeometry slide = SlideGeometry::between(c.home, target, kTutorialSlide);
        EXPECT_FLOAT_EQ(slide.bandPosition.x, c.bandPosition.x);
        EXPECT_FLOAT_EQ(slide.bandPosition.y, c.bandPosition.y);
        EXPECT_NEAR(slide.bandShrinkSeconds, c.shrinkSeconds, 1e-5);
        // The scale turns the stretch into multiples of 48 px, so 223 px gives about 4.65.
        EXPECT_FLOAT_EQ(slide.bandScaleY, slide.stretch / 48.0f);
    }
}

} // namespace
