#pragma once

#include "game/core/board/BoardModel.h"
#include "game/core/board/BoardText.h"
#include "game/core/board/GameRecord.h"
#include "tools/sim/TapPolicy.h"

#include <array>
#include <cstdint>
#include <functional>

// One accepted tap and everything that followed it, up to the moment the next tap can arrive.
struct TurnRecord {
    struct AddedBlock {
        int cell = 0;
        int level = 0;
    };

    int game = 0;
    int turn = 0;
    BoardCells before{};
    VacancyList marked;
    int scoreBefore = 0;
    int tap = 0;
    BoardCellList<4> merged;
    int level = 0;
    EmptyCellList eliminated;
    BoardCellList<2> addedCells;
    std::array<int, 2> addedLevels{};
    int score = 0;
    bool bonus = false;
    bool over = false;
    BoardCells after{};
    VacancyList markedAfter;
};

struct GameResult {
    int score = 0;
    int turns = 0;
    std::array<int, 3> blastsBySize{};
};

// Plays whole games through the turn driver with no screen, which runs each turn as the game screen
// does: the tap, the slides (or the blast and its elimination), the end of turn, the marks asked
// 0.1 s later, and the stuck-board bonus with its fresh board. Game g (from 1) under seed S always
// plays the same.
class GameSimulator {
public:
    using TurnSink = std::function<void(const TurnRecord&)>;

    GameSimulator(uint64_t seed, TapPolicy policy) : seed_(seed), policy_(policy) {}
    // With a sink, every accepted tap is reported to it; with `record`, the game's record is kept there.
    GameResult playGame(int gameNumber, const TurnSink& sink = {}, GameRecord* record = nullptr) const;
    // The seed of game g's board generator; its tap policy draws from the next stream.
    GameSeed gameSeed(int gameNumber) const { return {seed_, static_cast<uint64_t>(gameNumber) * 2U}; }

private:
    uint64_t seed_;
    TapPolicy policy_;
};
