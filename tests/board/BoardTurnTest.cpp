// The rest of a turn: new blocks on marked cells, the end-of-turn check, marking, a fresh board.
#include "game/core/board/TurnDriver.h"
#include "tests/board/BoardFixtures.h"

#include <random>

using namespace boardtest;

namespace {

// Column 0 full of 1s and 2s in column 5 rows 0 to 3: every empty cell sees at most a 1 and a 2.
constexpr const char* kDeadBoard26 = "100000 100000 100002 100002 100002 100002";
// The 2 at column 5, row 3 is gone, which leaves nine blocks and one empty cell more.
constexpr const char* kDeadBoard27 = "100000 100000 100000 100002 100002 100002";
// A 1 takes the place of that 2, so the four empty cells of row 3 see a 1 on either side and are
// live.
constexpr const char* kLiveBoard26 = "100000 100000 100001 100002 100002 100002";

// Gives varied numbers that repeat for the same seed, so a failing seed can be run again.
class MersenneRandom final : public BoardRandom {
public:
    explicit MersenneRandom(uint32_t seed) : generator_(seed) {}
    uint32_t next() override { return static_cast<uint32_t>(generator_()); }

private:
    std::mt19937 generator_;
};

enum class Outcome { Nothing, Over, Stuck };

struct CheckCase {
    const char* name;
    const char* board;
    bool initialFill;
    Outcome outcome;
};

// The number of empty cells separates the two endings of a board without a live cell. With 27 or
// more it earns the stuck-board bonus and play goes on; with 26 or fewer the game is over. During
// the initial fill a dead board with 27 empty cells has no effect.
TEST(BoardTurn, EndOfTurnCheck) {
    const CheckCase cases[] = {
        {"a full board is over with no dead-cell test", "111111 111111 111111 111111 111111 111111", false,
         Outcome::Over},
        {"27 empty cells, all dead: the stuck-board bonus", kDeadBoard27, false, Outcome::Stuck},
        {"27 empty cells, all dead, while filling: nothing", kDeadBoard27, true, Outcome::Nothing},
        {"26 empty cells, all dead: over", kDeadBoard26, false, Outcome::Over},
        {"26 empty cells, one row live: nothing", kLiveBoard26, false, Outcome::Nothing},
        {"an empty board is stuck", "000000 000000 000000 000000 000000 000000", false, Outcome::Stuck},
    };
    for (const CheckCase& c : cases) {
        ScriptedRandom random;
        HookLog log;
        BoardModel model(random, log);
        BoardState state = playingState(c.board);
        state.initialFill = c.initialFill;
        model.setState(state);

        model.updateVacancy(); // no marked cells: only the check runs

        EXPECT_EQ(model.state().gameOver, c.outcome == Outcome::Over) << c.name;
        // Only the end of the game takes input away. A stuck board is reported through its hook
        // and stays playable.
        EXPECT_EQ(model.state().inputEnabled, c.outcome != Outcome::Over) << c.name;
        EXPECT_EQ(log.has("stuck"), c.outcome == Outcome::Stuck) << c.name;
        // Matched by prefix because the line goes on with the empty cells; a full board logs the
        // bare word.
        EXPECT_EQ(log.countStartingWith("over"), c.outcome == Outcome::Over ? 1 : 0) << c.name;
    }
}

// Ends a dead board twice, then tries marking and tapping. The list of empty cells must be
// reported once, in the order of getMapEmptySeat(), and nothing after that may change the board.
TEST(BoardTurn, GameOverListsTheEmptyCellsAndFreezesTheBoard) {
    ScriptedRandom random;
    HookLog log;
    BoardModel model(random, log);
    BoardState state = playingState(kDeadBoard26);
    state.tappedCell = {0, 0};
    model.setState(state);

    model.endTurn();
    model.endTurn(); // ending an ended game again does nothing

    std::string expected = "over";
    for (int n : model.getMapEmptySeat()) {
        expected += " " + std::to_string(n);
    }
    EXPECT_EQ(log.countStartingWith("over"), 1);
    EXPECT_TRUE(log.has(expected));
    EXPECT_FALSE(log.has("marks requested")) << "no new marks on an ended game";
    EXPECT_FALSE(model.state().inputEnabled);

    BoardState over = model.state();
    model.markVacancies();
    // Input can be switched on even now, so the tap below is refused because the game is over and
    // not because input is off.
    model.setInputEnabled(true);
    // The snapshot gets the same flag, so the comparison covers the rest of the state.
    over.inputEnabled = true;
    model.touchLayoutCallBack(cellAt(2, 2));
    EXPECT_EQ(model.state(), over);
    EXPECT_EQ(random.draws(), 0);
}

// Plays a turn in its order: tap, arrival of the last slide, end of turn, marking. The tapped cell
// was marked as well, and its mark must be dropped or a new block would replace the one just
// merged.
TEST(BoardTurn, BlocksArriveOnMarkedCellsButNeverOnTheTappedOne) {
    ScriptedRandom random;
    HookLog log;
    BoardModel model(random, log);
    BoardState state = playingState("000000 000000 000000 000000 000000 101000");
    state.vacancies.push_back(cellAt(4, 4));
    state.vacancies.push_back(cellAt(1, 0)); // the cell about to be tapped
    state.vacancies.push_back(cellAt(5, 5));
    model.setState(state);

    model.touchLayoutCallBack(cellAt(1, 0));
    ASSERT_TRUE(model.arrivalEndsTurn(true));
    // An arrival that is not the last must leave the turn open.
    ASSERT_FALSE(model.arrivalEndsTurn(false));
    log.lines.clear();
    // Index 1 of [28, 35], roll 1 (a 2); index 0 of [28], roll 100 (a 1).
    random.add({1, 0, 0, 99});
    // Each block takes two numbers, first its place among the marks left and then its level. That
    // is why 35 is filled before 28 although it was marked later.
    model.endTurn();

    EXPECT_EQ(log.lines, (std::vector<std::string>{"markers removed", "added 35 level 2", "added 28 level 1",
                                                   "shown", "marks requested"}));
    const BoardState& after = model.state();
    EXPECT_EQ(after.board[static_cast<std::size_t>(cellAt(1, 0))], 2) << "the new block stays";
    EXPECT_TRUE(after.vacancies.empty());
    EXPECT_TRUE(after.inputEnabled);
    EXPECT_EQ(after.topLevel, 2);

    log.lines.clear();
    // The end of the turn only asks for marks, so the test sets them itself. Index 0 takes the
    // lowest empty cell that is left each time, giving 0, 1 and 2.
    random.add({0, 0, 0});
    model.markVacancies();
    EXPECT_EQ(log.lines, std::vector<std::string>{"markers 0 1 2"});
    EXPECT_EQ(random.left(), 0U);
}

TEST(BoardTurn, PastScore39999TheNewBlocksComeFromTheEasiestDraw) {
    // A pair of 3s makes a 4 worth 150; the top level becomes 4 unless the score passes 39999.
    const struct {
        int scoreBefore;
        int level;
    } cases[] = {{0, 4}, {39849, 4}, {39850, 2}, {60000, 2}};
    // The limit applies to the score with the tap's 150 points included: 39849 becomes 39999 and
    // keeps top level 4, while 39850 becomes 40000 and falls back to 2.
    for (const auto& c : cases) {
        // Two numbers for each of the two blocks. A 0 is a roll of 1, which gives the highest
        // level the draw allows: a 4 with top level 4, a 2 with top level 2.
        ScriptedRandom random{0, 0, 0, 0};
        BoardModel model(random);
        BoardState state = playingState("000000 000000 000000 000000 000000 303000");
        state.score = c.scoreBefore;
        state.vacancies.push_back(cellAt(4, 4));
        state.vacancies.push_back(cellAt(5, 5));
        model.setState(state);

        model.touchLayoutCallBack(cellAt(1, 0));
        model.endTurn();

        EXPECT_EQ(model.state().board[static_cast<std::size_t>(cellAt(4, 4))], c.level) << c.scoreBefore;
        EXPECT_EQ(model.state().board[static_cast<std::size_t>(cellAt(5, 5))], c.level) << c.scoreBefore;
    }
}

// The listed cells are marked before the call, and expected is the full list after it, in order.
struct MarkCase {
    const char* name;
    std::vector<int> empty;
    std::vector<int> listed;
    std::initializer_list<uint32_t> numbers;
    std::vector<int> expected;
};

// Marking fills the list up to three cells, drawing one number for each new mark and taking it
// modulo the cells still free. In the first case 4 % 5 picks 33 from all five, 0 % 4 picks 3, and
// 7 % 3 = 1 picks 14 from {9, 14, 20}.
TEST(BoardTurn, MarkingMovesUniformlyChosenEmptyCellsToTheList) {
    const MarkCase cases[] = {
        {"three picks, each from what is left", {3, 9, 14, 20, 33}, {}, {4, 0, 7}, {33, 3, 14}},
        {"fewer empty cells than marks", {7, 8}, {}, {1, 0}, {8, 7}},
        {"a listed cell is not listed again", {7, 8, 9}, {7}, {1, 0}, {7, 9, 8}},
        {"a full list stays as it is", {7, 8, 9, 10}, {7, 8, 9}, {}, {7, 8, 9}},
    };
    for (const MarkCase& c : cases) {
        ScriptedRandom random(c.numbers);
        BoardModel model(random);
        // Starts full, so the cells emptied below are the only ones that can be marked.
        BoardState state = playingState("111111 111111 111111 111111 111111 111111");
        for (int n : c.empty) {
            state.board[static_cast<std::size_t>(n)] = 0;
        }
        for (int n : c.listed) {
            state.vacancies.push_back(n);
        }
        model.setState(state);
        model.markVacancies();
        std::vector<int> marked(model.state().vacancies.begin(), model.state().vacancies.end());
        EXPECT_EQ(marked, c.expected) << c.name;
        // Together with the failure on running out, this fixes the number of draws exactly: a full
        // list must draw none.
        EXPECT_EQ(random.left(), 0U) << c.name;
    }
}

// Starts from an ended game with a blast pending, so newGame(false) has flags to clear as well as
// a score and blast counts to keep. The bonus adds 1000, which takes the score from 1200 to 2200.
TEST(BoardTurn, AFreshBoardHasFourteenLowBlocksAndThreeMarks) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        MersenneRandom random(seed);
        HookLog log;
        BoardModel model(random, log);
        BoardState previous = playingState("000000 000000 000000 000000 000000 000000");
        previous.score = 1200;
        previous.blastsBySize = {3, 2, 1};
        previous.gameOver = true;
        previous.blast = true;
        model.setState(previous);
        model.addStuckBoardBonus();
        model.newGame(false);

        // Stays tied to the model, so the board read after markVacancies() further down is the
        // current one.
        const BoardState& state = model.state();
        if (state.gameOver) {
            continue; // a fill with no synthesis ends at once: covered below
        }
        int blocks = static_cast<int>(std::count_if(state.board.begin(), state.board.end(), [](int v) {
            // Checked per cell: the fill draws only 1s and 2s, whatever the top level was before.
            EXPECT_TRUE(v >= 0 && v <= 2);
            return v != 0;
        }));
        EXPECT_EQ(blocks, 14);
        EXPECT_EQ(log.countStartingWith("added"), 14);
        EXPECT_EQ(state.score, 2200) << "a stuck-board bonus keeps the score";
        EXPECT_EQ(state.blastsBySize, (std::array<int, 3>{3, 2, 1}));
        EXPECT_TRUE(state.initialFill);
        EXPECT_TRUE(state.inputEnabled);
        EXPECT_FALSE(state.blast);
        EXPECT_EQ(state.tappedCell, BoardCell{});
        // The score is reported after the blocks and the request for marks, so a listener hears it
        // last.
        EXPECT_EQ(log.lines.back(), "score 2200");
        EXPECT_TRUE(log.has("marks requested"));
        EXPECT_TRUE(state.vacancies.empty()) << "marks come 0.1 s later";

        model.markVacancies();
        ASSERT_EQ(model.state().vacancies.size(), 3);
        for (int n : model.state().vacancies) {
            EXPECT_EQ(state.board[static_cast<std::size_t>(n)], 0);
        }
        // A cell leaves the choice once it is marked, so the three marks must differ in each
        // pairing.
        EXPECT_NE(model.state().vacancies[0], model.state().vacancies[1]);
        EXPECT_NE(model.state().vacancies[1], model.state().vacancies[2]);
        EXPECT_NE(model.state().vacancies[0], model.state().vacancies[2]);

        // With true the score starts again from 0, whereas the call above carried it over.
        model.newGame(true);
        EXPECT_EQ(model.state().score, 0);
    }
}

TEST(BoardTurn, TheFillIsCheckedFromItsTenthBlock) {
    // Six 1s up column 0, then 2s on column 5 rows 0 to 3: after the tenth block no empty cell
    // allows a synthesis, so the game ends there and the last four blocks never come.
    ScriptedRandom random;
    for (int i = 0; i < 6; ++i) {
        // Index 0 is the lowest empty cell, so the six blocks climb column 0. The 60 is a roll of
        // 61, above the 50 that still gives a 2 during the fill.
        random.add({0, 60});
    }
    for (int i = 0; i < 4; ++i) {
        // Cells 6 to 29 are the 24 empty ones before column 5, so index 24 is its lowest free
        // cell: 30, then 31, 32 and 33. The 0 is a roll of 1, which makes a 2.
        random.add({24, 0});
    }
    HookLog log;
    BoardModel model(random, log);
    model.newGame(true);

    EXPECT_EQ(boardToRows(model.state().board), boardToRows(cellsFromRows(kDeadBoard26)));
    EXPECT_TRUE(model.state().gameOver);
    EXPECT_FALSE(model.state().inputEnabled);
    EXPECT_EQ(log.countStartingWith("added"), 10);
    EXPECT_EQ(log.countStartingWith("over"), 1);
    model.markVacancies();
    EXPECT_TRUE(model.state().vacancies.empty());
    // Ten blocks at two draws each. More would mean that the fill went on after the game had
    // ended.
    EXPECT_EQ(random.draws(), 20);
}

// The model keeps the cells of each value, and the cells that allow a synthesis, in step with every
// write of every step; a copy of a model taps as the model does; and a game heard by a listener
// plays exactly as one that nobody hears (the board takes other paths for the two).
TEST(BoardTurn, EveryStepKeepsTheCellSetsInStepWithTheBoard) {
    ScriptedRandom noDraws;
    BoardHooks listener;
    int taps = 0;
    for (uint64_t game = 1; game <= 40; ++game) {
        // Both drivers get the same seed and the same taps and differ only in the listener, so any
        // difference between their states comes from the path taken for it.
        TurnDriver heard(&listener);
        TurnDriver unheard;
        heard.newGame({5, game});
        unheard.newGame({5, game});
        heard.settle();
        unheard.settle();
        std::mt19937 generator(static_cast<uint32_t>(game));
        while (!unheard.state().gameOver) {
            ASSERT_EQ(heard.state(), unheard.state());
            const BoardModel& model = unheard.model();
            // Works its sets out from the state alone. If the played model missed an update in
            // some earlier step, its own sets differ from these.
            BoardModel rebuilt(noDraws);
            rebuilt.setState(model.state());
            ASSERT_EQ(model.emptyCells(), rebuilt.emptyCells()) << boardToRows(model.state().board);
            const BoardCellSet live = rebuilt.cellSetAllowingSynthesis();
            ASSERT_EQ(model.cellSetAllowingSynthesis(), live) << boardToRows(model.state().board);
            for (int n : model.emptyCells()) {
                ASSERT_EQ(model.inspectionIsMaySynthesis(n), !live.contains(n)) << n;
            }
            // A board can have no live cell without being over, and picking from an empty set has
            // no answer, so the game stops here.
            if (live.empty()) {
                break;
            }
            const int tap = live.pick(static_cast<uint32_t>(generator()));
            BoardModel copy(noDraws);
            copy.copyBoardOf(model);
            // The copy and the rebuilt model tap before the drivers do, because model refers to
            // the board inside unheard and playTap() moves that on to the next turn.
            ASSERT_TRUE(copy.touchLayoutCallBack(tap));
            ASSERT_TRUE(rebuilt.touchLayoutCallBack(tap));
            ASSERT_EQ(copy.state(), rebuilt.state());
            ASSERT_EQ(copy.cellSetAllowingSynthesis(), rebuilt.cellSetAllowingSynthesis());
            ASSERT_TRUE(heard.playTap(tap));
            ASSERT_TRUE(unheard.playTap(tap));
            ++taps;
        }
        // The loop leaves before comparing the state that ended it, so the last one is compared
        // here.
        ASSERT_EQ(heard.state(), unheard.state());
    }
    // Guards against games that end almost at once, which would pass with hardly a step checked:
    // 40 games need more than 12 taps each on average.
    EXPECT_GT(taps, 500);
}

} // namespace
