// The tap: nearest blocks, the choice of level, points, blasts and the elimination.
#include "tests/board/BoardFixtures.h"

#include <random>

using namespace boardtest;

namespace {

// Boards are written top row first, while the tap is {column, row} with row 0 at the bottom. The
// size counts the blocks that merged, not the cell they merged into.
struct SynthesisCase {
    const char* name;
    const char* before;
    BoardCell tap;
    // The board once the tap is resolved, before any elimination or end of turn.
    const char* after;
    int size;
    int points;
};

// In the first case the tap at column 2, row 2 sees 3s above and below and 2s to the left and
// right. The 3s win, so a 4 appears on the tapped cell for 150 points and both 2s stay. In the
// second case the 1 at column 0 survives because the 1 at column 1 hides it from the tap.
const SynthesisCase kSyntheses[] = {
    {"two pairs: the higher pair merges, the lower stays",
     "000000 003000 000000 200020 000000 003000",
     {2, 2},
     "000000 000000 000000 204020 000000 000000",
     2,
     150},
    {"three of a level and one other",
     "000100 000000 110001 000000 000400 000000",
     {3, 3},
     "000000 000000 100200 000000 000400 000000",
     3,
     100},
    {"scans pass empty cells and stop at the first block; board edges never match",
     "000000 000000 300000 000000 000000 003300",
     {0, 0},
     "000000 000000 000000 000000 000000 400300",
     2,
     150},
    {"a pair of 1s makes a 2 worth 50",
     "000000 000000 000000 000000 000000 101000",
     {1, 0},
     "000000 000000 000000 000000 000000 020000",
     2,
     50},
    {"four of a level below 5",
     "002000 000000 200020 000000 002000 000000",
     {2, 3},
     "000000 000000 003000 000000 000000 000000",
     4,
     250},
};

class Synthesis : public ::testing::TestWithParam<SynthesisCase> {};

// A model set to a board and a copy of it, neither drawing anything.
struct ModelAndCopy {
    // The state must be set before the copy is taken, or the copy would hold the board of a new
    // model.
    explicit ModelAndCopy(const BoardState& state) {
        model.setState(state);
        copy.copyBoardOf(model);
    }
    // Declared ahead of the models because members are built in order and both models are given
    // this object. It has no numbers, so any draw fails the test.
    ScriptedRandom noDraws;
    BoardModel model{noDraws};
    BoardModel copy{noDraws};
};

// Taps once on a model with a log and checks the board, the state and the hook calls together. The
// turn is left open: nothing here reports the slides as arrived, so no new blocks come and input
// stays off.
TEST_P(Synthesis, MergesTheNearestBlocksOfTheChosenLevel) {
    const SynthesisCase& c = GetParam();
    SCOPED_TRACE(c.name);
    ScriptedRandom random;
    HookLog log;
    BoardModel model(random, log);
    model.setState(playingState(c.before));

    model.touchLayoutCallBack(c.tap.index());

    const BoardState& state = model.state();
    EXPECT_EQ(boardToRows(state.board), boardToRows(cellsFromRows(c.after)));
    EXPECT_EQ(state.synthesisSize, c.size);
    EXPECT_EQ(state.score, c.points);
    EXPECT_EQ(state.tappedCell, c.tap);
    EXPECT_FALSE(state.inputEnabled) << "input waits for the slides";
    EXPECT_FALSE(state.blast);
    EXPECT_EQ(log.countStartingWith("slide"), c.size);
    // However many blocks slide, exactly one slide is marked as the last; with none or two, the
    // end of the turn could not be tied to a single arrival.
    int lastSlides = static_cast<int>(std::count_if(
        log.lines.begin(), log.lines.end(), [](const std::string& l) { return l.ends_with(" last"); }));
    EXPECT_EQ(lastSlides, 1);
    EXPECT_TRUE(log.has("move sound"));
    // Comparing the two truths checks both directions: the hook must be called for 3 or 4 blocks
    // and must stay silent for a pair.
    EXPECT_EQ(log.has("points " + std::to_string(c.points)), c.size >= 3)
        << "floating points only for 3 or 4";
    EXPECT_TRUE(log.has("score " + std::to_string(c.points)));
    EXPECT_EQ(random.draws(), 0) << "a tap draws nothing before the end of the turn";
}

// A copy taps knowing only the state and its empty cells, and leaves its cell sets to be worked out
// later. A copy of such a copy, tapping again, must see the board the first tap left.
TEST_P(Synthesis, ACopyOfATappedCopyTapsEveryCellAsARebuiltModel) {
    const SynthesisCase& c = GetParam();
    SCOPED_TRACE(c.name);
    ModelAndCopy boards(playingState(c.before));
    BoardModel& copy = boards.copy;
    ASSERT_TRUE(copy.touchLayoutCallBack(c.tap.index()));
    // The first tap switched input off until its slides arrive. Without this line the taps below
    // would be refused on both sides and the comparison would prove nothing.
    copy.setInputEnabled(true);
    BoardModel rebuilt(boards.noDraws);
    // Built from the state alone, so its cell sets owe nothing to the path that the copy took.
    rebuilt.setState(copy.state());
    // Goes over occupied and dead cells as well as live ones, with a fresh pair of copies each
    // time so that no tap builds on the one before. The return values must agree too.
    for (int n = 0; n < kBoardCells; ++n) {
        BoardModel again(boards.noDraws);
        again.copyBoardOf(copy);
        BoardModel expected(boards.noDraws);
        expected.copyBoardOf(rebuilt);
        ASSERT_EQ(again.touchLayoutCallBack(n), expected.touchLayoutCallBack(n)) << n;
        ASSERT_EQ(again.state(), expected.state()) << n;
        ASSERT_EQ(again.emptyCells(), expected.emptyCells()) << n;
        again.eliminateBlock();
        expected.eliminateBlock();
        ASSERT_EQ(again.cellSetAllowingSynthesis(), expected.cellSetAllowingSynthesis()) << n;
    }
    // Being copied 36 times must not have changed the tapped copy or its empty cells.
    EXPECT_EQ(copy.emptyCells(), rebuilt.emptyCells());
}

INSTANTIATE_TEST_SUITE_P(Board, Synthesis, ::testing::ValuesIn(kSyntheses));

TEST(Board, TheFirstOfTheNewLevelRaisesTheTopLevel) {
    ScriptedRandom random;
    BoardModel model(random);
    // The 3s at columns 0 and 2 of the bottom row merge on the cell between them into the first 4,
    // one above the starting top level.
    model.setState(playingState("000000 000000 000000 000000 000000 303000"));
    ASSERT_EQ(model.state().topLevel, 3);
    model.touchLayoutCallBack(cellAt(1, 0));
    EXPECT_EQ(model.state().topLevel, 4);
}

// A tap on an empty cell without two equal nearest blocks is answered by the ripple alone: no
// score, no change to the board, and input stays on for the next tap.
TEST(Board, ADeadCellOnlyRipples) {
    ScriptedRandom random;
    HookLog log;
    BoardModel model(random, log);
    // Right 1, left 2, up 3, down: the edge.
    BoardState before = playingState("000000 003000 000000 200010 000000 000000");
    model.setState(before);

    // True means that the cell is dead, so read the result as "no synthesis here".
    EXPECT_TRUE(model.inspectionIsMaySynthesis(cellAt(2, 2)));
    model.touchLayoutCallBack(cellAt(2, 2));

    EXPECT_EQ(log.lines, std::vector<std::string>{"ripple 2,2"});
    EXPECT_EQ(model.state().board, before.board);
    EXPECT_EQ(model.state().score, 0);
    EXPECT_TRUE(model.state().inputEnabled);
}

struct DeadCellCase {
    const char* board;
    BoardCell cell;
    bool dead;
};

// The test is true when no two of the four nearest blocks are equal. Directions that run off the
// board must not match one another, or the corner of an empty board would count as live. A block
// also hides what lies behind it, so only the first one met in each direction takes part.
TEST(Board, DeadCellTestComparesAllFourNearestValues) {
    const DeadCellCase cases[] = {
        {"000000 000000 000000 000000 000000 000000", {2, 2}, true},  // four sentinels
        {"000000 000000 000000 000000 000000 000000", {0, 0}, true},  // corner of an empty board
        {"000000 000000 000000 100001 000000 000000", {3, 2}, false}, // left and right
        {"000200 000000 000000 000000 000000 000200", {3, 2}, false}, // up and down
        {"000000 000000 000000 210000 000000 002000", {2, 2}, true},  // the 2 behind the 1 is not seen
        {"000000 000000 000000 000001 000000 002000", {2, 2}, true},  // a 1 to the right, a 2 below
        {"001000 000000 000000 400003 000000 005000", {2, 2}, true},  // all four different
        {"000000 000000 000000 010000 000000 000000", {0, 2}, true},  // one neighbour only
        {"000000 000000 050000 000000 050000 000000", {1, 2}, false}, // 5s above and below
    };
    ScriptedRandom random;
    BoardModel model(random);
    for (const DeadCellCase& c : cases) {
        model.setState(playingState(c.board));
        EXPECT_EQ(model.inspectionIsMaySynthesis(c.cell.index()), c.dead)
            << c.board << " at " << c.cell.column << "," << c.cell.row;
    }
}

// Compares the whole-board answers with a cell-by-cell count on 500 random boards. The scan of
// single cells serves as the reference here, and the case table for the dead-cell test vouches for
// it.
TEST(Board, WholeBoardTestsAgreeWithTheScans) {
    std::mt19937 generator(7);
    ScriptedRandom random;
    BoardModel model(random);
    for (int round = 0; round < 500; ++round) {
        BoardState state;
        for (int8_t& value : state.board) {
            // About a third of the cells stay empty and the rest spread over levels 1 to 5, which
            // gives a mixture of live and dead cells.
            value = generator() % 3 == 0 ? 0 : static_cast<int>(generator() % 5) + 1;
        }
        model.setState(state);
        EmptyCellList live;
        bool allDead = true;
        for (int n : model.getMapEmptySeat()) {
            bool dead = model.inspectionIsMaySynthesis(n);
            allDead = allDead && dead;
            if (!dead) {
                live.push_back(n);
            }
        }
        ASSERT_TRUE(model.cellsAllowingSynthesis() == live) << boardToRows(state.board);
        // The list handed in decides which cells are looked at; the board is over for it when each
        // of them is dead.
        ASSERT_EQ(model.getIsOver(model.getMapEmptySeat()), allDead) << boardToRows(state.board);
    }
}

// The table follows 50 * (level - 1), plus nothing for 2 blocks, 50 for 3 and 150 for 4. Three
// blocks making a 4 give 150 + 50 = 200.
TEST(Board, PointsFollowTheTable) {
    // Rows: new level 2 to 6; columns: 2, 3 and 4 blocks.
    const int table[5][3] = {
        {50, 100, 200}, {100, 150, 250}, {150, 200, 300}, {200, 250, 350}, {250, 300, 400}};
    ScriptedRandom random;
    for (int level = 2; level <= 6; ++level) {
        for (int size = 2; size <= 4; ++size) {
            HookLog log;
            BoardModel model(random, log);
            BoardState state = playingState("000000 000000 000000 000000 000000 000000");
            // Starting from 1000 shows that points are added to the score and do not replace it.
            state.score = 1000;
            // computeGameScore takes the number of merged blocks from the state and only the new
            // level as its argument, so the size has to be in place before the call.
            state.synthesisSize = size;
            state.tappedCell = {1, 1};
            model.setState(state);
            model.computeGameScore(level);
            int points = table[level - 2][size - 2];
            EXPECT_EQ(model.state().score, 1000 + points) << "level " << level << ", " << size << " blocks";
            EXPECT_EQ(log.has("points " + std::to_string(points)), size >= 3);
        }
    }
}

// A new model has merged nothing yet, so even a valid level earns no points and calls no hook.
TEST(Board, NoPointsWithoutASynthesis) {
    ScriptedRandom random;
    HookLog log;
    BoardModel model(random, log);
    model.computeGameScore(4);
    EXPECT_EQ(model.state().score, 0);
    EXPECT_TRUE(log.lines.empty());
}

// The score is the synthesis and the bonus together. The size is the number of 5s that merged, and
// it decides which levels are cleared.
struct BlastCase {
    const char* name;
    const char* before;
    BoardCell tap;
    const char* afterElimination;
    int size;
    int score;
    int eliminated;
};

// Two 5s clear the 1s, three clear the 2s and four clear both. The synthesis pays 250, 300 or 400,
// and each cleared block adds 50. In the first case two 1s and two 2s go, so the score is 400 + 4
// * 50 = 600, while the 3 is left alone.
const BlastCase kBlasts[] = {
    {"four 5s clear levels 1 and 2",
     "120000 000003 005000 050500 005000 100002",
     {2, 2},
     "000000 000003 000000 000000 000000 000000",
     4,
     400 + 4 * 50,
     4},
    {"two 5s clear level 1 only",
     "120000 000003 004000 050500 000000 100002",
     {2, 2},
     "020000 000003 004000 000000 000000 000002",
     2,
     250 + 2 * 50,
     2},
    {"three 5s clear level 2 only",
     "120000 000003 005000 050500 004000 100002",
     {2, 2},
     "100000 000003 000000 000000 004000 100000",
     3,
     300 + 2 * 50,
     2},
    {"nothing to clear: no bonus, the blast still counts",
     "000000 000003 004000 050500 000000 000002",
     {2, 2},
     "000000 000003 004000 000000 000000 000002",
     2,
     250,
     0},
};

class Blast : public ::testing::TestWithParam<BlastCase> {};

// Follows a blast through its two steps. The tap merges the 5s, empties the tapped cell and leaves
// the blast pending with input off; eliminateBlock() then clears the low blocks, pays the bonus,
// counts the blast and gives input back.
TEST_P(Blast, LevelSixBurstsAndEliminatesBySynthesisSize) {
    const BlastCase& c = GetParam();
    SCOPED_TRACE(c.name);
    ScriptedRandom random;
    HookLog log;
    BoardModel model(random, log);
    BoardState start = playingState(c.before);
    // Three different counts make it visible if the wrong size is raised.
    start.blastsBySize = {5, 6, 7};
    model.setState(start);

    model.touchLayoutCallBack(c.tap.index());
    // Refers to the model's own state, so the checks after eliminateBlock() see the new values
    // without fetching it again.
    const BoardState& state = model.state();
    EXPECT_TRUE(state.blast);
    EXPECT_EQ(state.board[static_cast<std::size_t>(c.tap.index())], 0) << "level 6 never stays on the board";
    EXPECT_TRUE(log.has("burst 2,2"));
    EXPECT_TRUE(log.has("talk sound"));
    EXPECT_FALSE(log.has("move sound"));
    EXPECT_FALSE(model.arrivalEndsTurn(true)) << "the slides do not end a blast turn";
    EXPECT_FALSE(state.inputEnabled);

    // Drops the lines of the tap, so the counts below cover the elimination alone.
    log.lines.clear();
    model.eliminateBlock();
    EXPECT_EQ(boardToRows(state.board), boardToRows(cellsFromRows(c.afterElimination)));
    EXPECT_EQ(state.score, c.score);
    EXPECT_EQ(log.countStartingWith("eliminated"), c.eliminated);
    // With nothing cleared there must be no bonus call at all, not even one for zero blocks.
    EXPECT_EQ(log.has("bonus x " + std::to_string(c.eliminated)), c.eliminated > 0);
    EXPECT_EQ(log.countStartingWith("bonus"), c.eliminated > 0 ? 1 : 0);
    std::array<int, 3> counts = {5, 6, 7};
    // Sizes 2, 3 and 4 sit at indices 0, 1 and 2. A blast of two 5s turns {5, 6, 7} into {6, 6, 7}
    // and logs "blast size 2 count 6".
    ++counts[static_cast<std::size_t>(c.size - 2)];
    EXPECT_EQ(state.blastsBySize, counts);
    EXPECT_TRUE(log.has("blast size " + std::to_string(c.size) + " count " +
                        std::to_string(counts[static_cast<std::size_t>(c.size - 2)])));
    EXPECT_TRUE(log.has("blast counted"));
    EXPECT_TRUE(state.inputEnabled);

    log.lines.clear();
    // The first call used up the pending blast. A second one that still acted would count the
    // blast twice.
    model.eliminateBlock();
    EXPECT_TRUE(log.lines.empty()) << "one blast, one elimination";
}

// The elimination on a copy that tapped without knowing its cell sets works them out first.
TEST_P(Blast, ACopyEliminatesAsTheModelDoes) {
    const BlastCase& c = GetParam();
    SCOPED_TRACE(c.name);
    ModelAndCopy boards(playingState(c.before));
    BoardModel& model = boards.model;
    BoardModel& copy = boards.copy;
    ASSERT_TRUE(model.touchLayoutCallBack(c.tap.index()));
    ASSERT_TRUE(copy.touchLayoutCallBack(c.tap.index()));
    BoardModel copyOfCopy(boards.noDraws);
    // Taken between the tap and the elimination, so the pending blast and its size have to travel
    // with the copy.
    copyOfCopy.copyBoardOf(copy);
    model.eliminateBlock();
    copy.eliminateBlock();
    copyOfCopy.eliminateBlock();
    EXPECT_EQ(boardToRows(copy.state().board), boardToRows(cellsFromRows(c.afterElimination)));
    for (const BoardModel* other : {&copy, &copyOfCopy}) {
        // Whole states are compared, so a difference in score, blast counts or flags fails as well
        // as one on the board.
        EXPECT_EQ(other->state(), model.state());
        EXPECT_EQ(other->emptyCells(), model.emptyCells());
        EXPECT_EQ(other->cellSetAllowingSynthesis(), model.cellSetAllowingSynthesis());
    }
}

INSTANTIATE_TEST_SUITE_P(Board, Blast, ::testing::ValuesIn(kBlasts));

TEST(Board, EliminationBelongsToTheBlastEvenAfterALaterTap) {
    // A tap taken during the burst (taps come back when a speech bubble ends) resets the synthesis
    // size; the elimination still goes by the blast's two blocks.
    ScriptedRandom random;
    BoardModel model(random);
    model.setState(playingState("000000 000003 004000 050500 000000 100002"));
    model.touchLayoutCallBack(cellAt(2, 2));
    // Input is off while a blast is pending, so the second tap would otherwise be refused and
    // could not reset the size.
    model.setInputEnabled(true);
    model.touchLayoutCallBack(cellAt(5, 5)); // dead: a 3 below, edges elsewhere
    ASSERT_EQ(model.state().synthesisSize, 0);

    model.eliminateBlock();
    // Two 5s merged, so the first count rises and only level 1 goes. Had the elimination read the
    // current size of 0, neither would hold.
    EXPECT_EQ(model.state().blastsBySize, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(model.state().board[static_cast<std::size_t>(cellAt(0, 0))], 0) << "level 1 cleared";
    EXPECT_EQ(model.state().board[static_cast<std::size_t>(cellAt(5, 0))], 2) << "level 2 kept";
}

// Covers taps outside the board, on occupied cells, with input off and after the game is over.
// Each must leave the entire state as it was, call no hook and draw no number.
TEST(Board, TapsThatChangeNothing) {
    ScriptedRandom random;
    HookLog log;
    BoardModel model(random, log);
    BoardState start = playingState("000000 000000 000000 000000 000000 101000");
    // Values that differ from those of an ordinary turn make an unwanted reset show up in the
    // comparison. A tap on a dead cell, for one, sets the synthesis size to 0.
    start.initialFill = true;
    start.synthesisSize = 3;

    // The first five are outside 0 to 35; the last two hold the 1s.
    for (int n : {-1, -7, 36, 40, 100, cellAt(0, 0), cellAt(2, 0)}) {
        model.setState(start);
        model.touchLayoutCallBack(n);
        EXPECT_EQ(model.state(), start) << "tap " << n;
    }
    // Column and row must each be checked, not just the index. {0, 6} would work out as 0 * 6 + 6
    // = 6, which is the empty cell between the two 1s, and would merge them.
    for (BoardCell cell : {BoardCell{-1, 0}, BoardCell{0, -1}, BoardCell{6, 0}, BoardCell{0, 6},
                           BoardCell{-1, -1}, BoardCell{0, 0}}) {
        model.setState(start);
        model.updateArray(cell);
        EXPECT_EQ(model.state(), start) << cell.column << "," << cell.row;
    }
    BoardState disabled = start;
    disabled.inputEnabled = false;
    BoardState over = start;
    over.gameOver = true;
    for (const BoardState& state : {disabled, over}) {
        model.setState(state);
        model.touchLayoutCallBack(cellAt(1, 0)); // would merge the two 1s
        EXPECT_EQ(model.state(), state);
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(random.draws(), 0);
}

// The number is the raw draw and the level the block expected from it. The top level does not
// matter while initialFill is set.
struct DrawCase {
    bool initialFill;
    int topLevel;
    uint32_t number;
    int level;
};

TEST(Board, LevelDrawByTopLevel) {
    // The roll is the number modulo 100, plus 1.
    const DrawCase cases[] = {
        {true, 5, 49, 2},           {true, 5, 50, 1},           {false, 2, 0, 2},
        {false, 2, 49, 2},          {false, 2, 50, 1},          {false, 3, 19, 3},
        {false, 3, 20, 2},          {false, 3, 59, 2},          {false, 3, 60, 1},
        {false, 3, 99, 1},          {false, 4, 9, 4},           {false, 4, 10, 3},
        {false, 4, 29, 3},          {false, 4, 30, 2},          {false, 4, 64, 2},
        {false, 4, 65, 1},          {false, 5, 0, 4},           {false, 5, 99, 1},
        {false, 5, 4294967295U, 1}, {false, 4, 4294967209U, 4}, // 4294967209 % 100 = 9
    };
    for (const DrawCase& c : cases) {
        // One number per case: a level costs a single draw, and a second one would fail the test.
        ScriptedRandom random{c.number};
        BoardModel model(random);
        BoardState state;
        state.initialFill = c.initialFill;
        state.topLevel = c.topLevel;
        model.setState(state);
        EXPECT_EQ(model.drawLevel(), c.level)
            << "fill " << c.initialFill << ", top " << c.topLevel << ", number " << c.number;
    }
}

} // namespace
