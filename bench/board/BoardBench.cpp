// Speed of the board rules: one tap (beside a plain implementation of the same tap, measured in the
// same run), the dead-cell test of a whole board, whole simulated games, and the replay of a
// recorded game as a server checks a reported score.
//
// Before the cell sets (the rule walking a 68-byte board): a tap 22 to 40 ns, a random game 17.5 us,
// a greedy game 447 us, a replay 67 us. Aims: a tap at most 8 ns, a random game at most 5 us.
#include "bench/board/PlainTap.h"
#include "game/core/board/BoardModel.h"
#include "game/core/board/BoardText.h"
#include "game/core/board/GameRecord.h"
#include "game/core/board/Pcg32.h"
#include "tools/sim/GameSimulator.h"

#include <benchmark/benchmark.h>

namespace {

// A board from turn 20 of a random-policy game: 18 blocks, 3 marked cells.
BoardState midGameState() {
    BoardState state;
    state.board = *boardFromRows("010230"
                                 "200102"
                                 "031020"
                                 "102001"
                                 "020310"
                                 "300012");
    state.score = 1850;
    state.topLevel = 3;
    state.initialFill = false;
    state.vacancies.push_back(1);
    state.vacancies.push_back(13);
    state.vacancies.push_back(28);
    return state;
}

// Column 2, row 4: the 1s to its right and below merge; a 2 lies to its left, nothing above.
constexpr int kMidGameTap = 2 * kBoardRows + 4;

// Each tap starts again from a copy of the prepared model, as the greedy player tries its taps.
void tapOnMidGameBoard(benchmark::State& bench) {
    Pcg32 random(1, 0);
    BoardModel start(random);
    start.setState(midGameState());
    BoardModel model(random);
    model.copyBoardOf(start);
    model.touchLayoutCallBack(kMidGameTap);
    if (model.state().synthesisSize == 0) {
        bench.SkipWithError("the benchmark tap makes no synthesis");
        return;
    }
    for (auto _ : bench) {
        model.copyBoardOf(start);
        model.touchLayoutCallBack(kMidGameTap);
        benchmark::DoNotOptimize(model.state().score);
    }
}
BENCHMARK(tapOnMidGameBoard);

// The same, with the cell hidden from the compiler: the tap is inline, and on a cell it knows the
// compiler folds that cell's scan lines into the loop, which a player walking its candidate cells
// never gets.
void tapOnMidGameBoardAtAnUnknownCell(benchmark::State& bench) {
    Pcg32 random(1, 0);
    BoardModel start(random);
    start.setState(midGameState());
    BoardModel model(random);
    int cell = kMidGameTap;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(cell);
        model.copyBoardOf(start);
        model.touchLayoutCallBack(cell);
        benchmark::DoNotOptimize(model.state().score);
    }
}
BENCHMARK(tapOnMidGameBoardAtAnUnknownCell);

// The same tap on the same board, written plainly (PlainTap.h): the peer of the one above.
void tapOnMidGameBoardPlainReference(benchmark::State& bench) {
    const BoardState state = midGameState();
    PlainBoard start;
    start.cells = state.board;
    start.score = state.score;
    start.topLevel = state.topLevel;
    PlainBoard board = start;
    plainTap(board, kMidGameTap);
    Pcg32 random(1, 0);
    BoardModel model(random);
    model.setState(state);
    model.touchLayoutCallBack(kMidGameTap);
    if (board.cells != model.state().board || board.score != model.state().score) {
        bench.SkipWithError("the plain tap does not follow the board's rule");
        return;
    }
    for (auto _ : bench) {
        board = start;
        plainTap(board, kMidGameTap);
        benchmark::DoNotOptimize(board.score);
    }
}
BENCHMARK(tapOnMidGameBoardPlainReference);

void deadCellScanOfAllEmptyCells(benchmark::State& bench) {
    Pcg32 random(1, 0);
    BoardModel model(random);
    model.setState(midGameState());
    for (auto _ : bench) {
        int dead = 0;
        for (int n : model.getMapEmptySeat()) {
            dead += model.inspectionIsMaySynthesis(n) ? 1 : 0;
        }
        benchmark::DoNotOptimize(dead);
    }
}
BENCHMARK(deadCellScanOfAllEmptyCells);

// The same question answered for the whole board at once, as the random player asks it. The model
// keeps the answer until a cell changes, so each round starts from a copy that was never asked.
void cellsAllowingSynthesis(benchmark::State& bench) {
    Pcg32 random(1, 0);
    BoardModel start(random);
    start.setState(midGameState());
    BoardModel model(random);
    for (auto _ : bench) {
        model.copyBoardOf(start);
        benchmark::DoNotOptimize(model.cellsAllowingSynthesis());
    }
}
BENCHMARK(cellsAllowingSynthesis);

void wholeRandomGame(benchmark::State& bench) {
    GameSimulator simulator(1, TapPolicy::Random);
    int game = 0;
    int64_t turns = 0;
    for (auto _ : bench) {
        GameResult result = simulator.playGame(++game);
        turns += result.turns;
        benchmark::DoNotOptimize(result.score);
    }
    bench.SetItemsProcessed(bench.iterations());
    bench.counters["turns_per_game"] =
        benchmark::Counter(static_cast<double>(turns) / static_cast<double>(bench.iterations()));
}
BENCHMARK(wholeRandomGame)->Unit(benchmark::kMicrosecond);

void wholeGreedyGame(benchmark::State& bench) {
    GameSimulator simulator(1, TapPolicy::Greedy);
    int game = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(simulator.playGame(++game).score);
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(wholeGreedyGame)->Unit(benchmark::kMicrosecond);

// A long greedy game's record replayed to its score, with no screen: the work behind one validated
// report.
void replayOfARecordedGreedyGame(benchmark::State& bench) {
    GameRecord record;
    GameSimulator(1, TapPolicy::Greedy).playGame(1, {}, &record);
    int64_t steps = 0;
    for (auto _ : bench) {
        ReplayResult result = replayGameRecord(record);
        if (!result.matches(record)) {
            bench.SkipWithError("the record does not replay to its score");
            return;
        }
        steps += static_cast<int64_t>(record.steps.size());
        benchmark::DoNotOptimize(result.score);
    }
    bench.SetItemsProcessed(bench.iterations());
    bench.counters["steps_per_game"] = benchmark::Counter(static_cast<double>(record.steps.size()));
    bench.counters["ns_per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(replayOfARecordedGreedyGame)->Unit(benchmark::kMicrosecond);

} // namespace
