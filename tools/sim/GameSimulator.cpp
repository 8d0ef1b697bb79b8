/*
 * Plays one game from start to end without a display: a policy picks a cell, the turn driver taps
 * it and settles the board, until the game is over or no tap is left. The game number fixes the
 * seed. When a sink is given, a recorder listens to the board, and each turn is passed on with the
 * board before and after it. The recorder has to be reset before a tap, as it gathers events until
 * the next reset.
 */
#include "tools/sim/GameSimulator.h"

#include "game/core/board/Pcg32.h"
#include "game/core/board/TurnDriver.h"

#include <algorithm>

namespace {

// Hears the board and keeps what a turn did; the simulator reads it after each tap.
class TurnRecorder final : public BoardHooks {
public:
    // addedLevels keeps its old values; the size of addedCells tells how many of them count.
    void beginTurn() {
        merged.clear();
        eliminated.clear();
        addedCells.clear();
        over = false;
        stuck = false;
        collectingAdded = true;
    }

    void slideBlock(int column, int row, bool) override { merged.push_back(BoardCell{column, row}.index()); }
    void cellEliminated(int cell, bool) override { eliminated.push_back(cell); }
    void blockAdded(int cell, int level) override {
        // Adds beyond the list's capacity are ignored. The level is stored at the current size
        // before the cell is pushed, so both lists keep the same index.
        if (collectingAdded && addedCells.size() < addedCells.capacity()) {
            addedLevels[static_cast<std::size_t>(addedCells.size())] = level;
            addedCells.push_back(cell);
        }
    }
    void gameOver(const EmptyCellList&) override { over = true; }
    void stuckBoard() override {
        stuck = true;
        // The blocks that follow belong to the fresh board, not to this turn.
        collectingAdded = false;
    }

    BoardCellList<4> merged;
    EmptyCellList eliminated;
    BoardCellList<2> addedCells;
    std::array<int, 2> addedLevels{};
    bool over = false;
    bool stuck = false;
    // Off until the first beginTurn, so the blocks a new game starts with are not recorded.
    bool collectingAdded = false;
};

} // namespace

GameResult GameSimulator::playGame(int gameNumber, const TurnSink& sink, GameRecord* record) const {
    // Only a sink needs to hear the board; without one a turn makes no virtual call.
    TurnRecorder recorder;
    TurnDriver driver(sink ? &recorder : nullptr);
    const GameSeed seed = gameSeed(gameNumber);
    // The same seed on the neighbouring stream gives the policy its own sequence, so its draws
    // leave the board's random numbers unchanged.
    Pcg32 policyRandom(seed.seed, seed.stream + 1U);
    driver.setRecording(record != nullptr);
    driver.newGame(seed);
    driver.settle();

    GameResult result;
    TurnRecord turn;
    const BoardState& state = driver.state();
    while (!state.gameOver) {
        int tap = chooseTap(driver.model(), policy_, policyRandom);
        if (tap < 0) {
            break;
        }
        // state refers to the driver's live board, so the old values must be copied before the
        // tap.
        if (sink) {
            turn.before = state.board;
            turn.marked = state.vacancies;
            turn.scoreBefore = state.score;
        }
        recorder.beginTurn();
        driver.tap(tap);
        // The tap merged nothing. Leaving here keeps it out of the turn count and avoids looping
        // on a board that does not change.
        if (state.synthesisSize == 0) {
            break;
        }
        ++result.turns;
        // Read before settle, which can change the board under the tapped cell. A blast is
        // reported as level 6.
        int level = state.blast ? 6 : state.board[static_cast<std::size_t>(tap)];
        driver.settle();
        if (sink) {
            // The stuck-board bonus is the only score after the turn's own, and the fresh board
            // that follows it is part of the same tap.
            turn.game = gameNumber;
            turn.turn = result.turns;
            turn.tap = tap;
            turn.merged = recorder.merged;
            // The board reports merged cells in the order they slide; sorting makes the list
            // independent of that.
            std::sort(turn.merged.begin(), turn.merged.end());
            turn.level = level;
            turn.eliminated = recorder.eliminated;
            turn.addedCells = recorder.addedCells;
            turn.addedLevels = recorder.addedLevels;
            turn.score = state.score - (recorder.stuck ? BoardModel::kStuckBoardBonus : 0);
            turn.bonus = recorder.stuck;
            turn.over = recorder.over;
            turn.after = state.board;
            turn.markedAfter = state.vacancies;
            sink(turn);
        }
    }
    result.score = state.score;
    result.blastsBySize = state.blastsBySize;
    if (record != nullptr) {
        *record = driver.record();
    }
    return result;
}
