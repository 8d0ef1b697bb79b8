#pragma once

#include <cstdint>

// Where a game's board generator starts: the seed and the stream of its Pcg32.
struct GameSeed {
    uint64_t seed = 0;
    uint64_t stream = 0;
    friend bool operator==(const GameSeed&, const GameSeed&) = default;
};

// One step of the board that a driver ran, in the order it ran them. Together with the game's seed
// these steps are the whole game: replayed in order they give its score exactly.
struct TurnStep {
    enum class Kind : uint8_t {
        // An accepted tap on `cell`.
        Tap,
        // The end of a synthesis turn: the new blocks on marked cells and the end-of-turn check.
        EndOfTurn,
        // The elimination after a blast.
        Elimination,
        // The vacancy marks chosen 0.1 s after they were asked for.
        VacancyMarks,
        // The 1000 points of a stuck board.
        StuckBoardBonus,
        // The fresh board after the stuck-board bonus, with the score kept.
        FreshBoard,
    };

    Kind kind = Kind::Tap;
    uint8_t cell = 0;

    static TurnStep tap(int cell) { return {Kind::Tap, static_cast<uint8_t>(cell)}; }
    friend bool operator==(const TurnStep&, const TurnStep&) = default;
};
