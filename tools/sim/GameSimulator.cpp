#include "tools/sim/GameSimulator.h"

#include "tools/sim/Pcg32.h"

#include <algorithm>

namespace {

// Hears the model and keeps what a turn did; the driver reads it after each step.
class TurnRecorder final : public BoardHooks {
public:
    void beginTurn() {
        merged.clear();
        eliminated.clear();
        addedCells.clear();
        lastSlideSeen = false;
        blastSeen = false;
        over = false;
        stuck = false;
        collectingAdded = true;
    }

    void slideBlock(int column, int row, bool last) override {
        merged.push_back(BoardCell{column, row}.index());
        lastSlideSeen = lastSlideSeen || last;
    }
    void blastBurst(int, int) override { blastSeen = true; }
    void cellEliminated(int cell, bool) override { eliminated.push_back(cell); }
    void blockAdded(int cell, int level) override {
        if (collectingAdded && addedCells.size() < addedCells.capacity()) {
            addedLevels[static_cast<std::size_t>(addedCells.size())] = level;
            addedCells.push_back(cell);
        }
    }
    void blastSizeCounted(int size, int) override { ++blastsBySize[static_cast<std::size_t>(size - 2)]; }
    void vacancyMarksRequested() override { marksRequested = true; }
    void gameOver(const EmptyCellList&) override { over = true; }
    void stuckBoard() override { stuck = true; }

    BoardCellList<4> merged;
    EmptyCellList eliminated;
    BoardCellList<2> addedCells;
    std::array<int, 2> addedLevels{};
    std::array<int, 3> blastsBySize{};
    bool lastSlideSeen = false;
    bool blastSeen = false;
    bool over = false;
    bool stuck = false;
    bool marksRequested = false;
    bool collectingAdded = false;
};

void runAskedMarks(BoardModel& model, TurnRecorder& recorder) {
    while (recorder.marksRequested) {
        recorder.marksRequested = false;
        model.markVacancies();
    }
}

} // namespace

GameResult GameSimulator::playGame(int gameNumber, const TurnSink& sink) const {
    auto stream = static_cast<uint64_t>(gameNumber) * 2U;
    Pcg32 boardRandom(seed_, stream);
    Pcg32 policyRandom(seed_, stream + 1U);
    TurnRecorder recorder;
    BoardModel model(boardRandom, recorder);
    model.newGame(true);
    runAskedMarks(model, recorder);

    GameResult result;
    TurnRecord record;
    while (!model.state().gameOver) {
        int tap = chooseTap(model, policy_, policyRandom);
        if (tap < 0) {
            break;
        }
        const BoardState& state = model.state();
        if (sink) {
            record.before = state.board;
            record.marked = state.vacancies;
            record.scoreBefore = state.score;
        }
        recorder.beginTurn();
        model.touchLayoutCallBack(tap);
        if (recorder.merged.empty()) {
            break;
        }
        ++result.turns;
        int level = state.blast ? 6 : state.board[static_cast<std::size_t>(tap)];
        // The slide marked last ends the turn at its arrival; a blast ends it after the elimination.
        if (recorder.lastSlideSeen && model.arrivalEndsTurn(true)) {
            model.endTurn();
        } else if (recorder.blastSeen) {
            model.eliminateBlock();
            model.endTurn();
        }
        runAskedMarks(model, recorder);
        int scoreAfterTurn = state.score;
        bool stuck = recorder.stuck;
        recorder.collectingAdded = false;
        if (stuck) {
            model.addStuckBoardBonus();
            model.newGame(false);
            runAskedMarks(model, recorder);
        }
        // The fresh board after a bonus can itself be over when its fill allows no synthesis.
        bool over = recorder.over;
        if (sink) {
            record.game = gameNumber;
            record.turn = result.turns;
            record.tap = tap;
            record.merged = recorder.merged;
            std::sort(record.merged.begin(), record.merged.end());
            record.level = level;
            record.eliminated = recorder.eliminated;
            record.addedCells = recorder.addedCells;
            record.addedLevels = recorder.addedLevels;
            record.score = scoreAfterTurn;
            record.bonus = stuck;
            record.over = over;
            record.after = state.board;
            record.markedAfter = state.vacancies;
            sink(record);
        }
    }
    result.score = model.state().score;
    result.blastsBySize = recorder.blastsBySize;
    return result;
}
