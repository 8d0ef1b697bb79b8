#pragma once

#include "game/core/board/TurnStep.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A game's record: the seed of its board generator, every step the driver ran in order, and the
// score the game reached. Replaying the steps from the seed through the turn driver, with no
// screen, gives that score exactly; so a score reported with its record can be checked.
//
//   GameRecord record = driver.record();                  // the game so far (TurnDriver.h)
//   std::string text = writeGameRecord(record);           // JSON text
//   GameRecordRead read = readGameRecord(text);           // strict: refuses anything off
//   ReplayResult result = replayGameRecord(*read.record); // result.score, or result.error
//   bool proven = result.matches(*read.record);           // replayed to the score it claims
//
// The JSON text is one object:
//   {"version":1,"seed":"123","stream":"0","score":4200,"steps":[14,100,102,20,...]}
// seed and stream are decimal strings (64-bit values, beyond what every JSON reader keeps exact);
// each step is 0 to 35 for a tap on that cell, or 100 + the step's kind for the others:
// 101 end of turn, 102 elimination, 103 vacancy marks, 104 stuck-board bonus, 105 fresh board.
struct GameRecord {
    static constexpr int kVersion = 1;
    // Bounds of a record read from outside: a long game has a few thousand steps.
    static constexpr std::size_t kMaxSteps = 200'000;
    static constexpr std::size_t kMaxTextBytes = 1'500'000;
    static constexpr int kMaxScore = 2'000'000'000;

    GameSeed seed;
    std::vector<TurnStep> steps;
    int score = 0;

    friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

struct GameRecordRead {
    std::optional<GameRecord> record;
    // Why the text was refused, when `record` is empty.
    std::string error;
};

struct ReplayResult {
    // False when a step could not run (the record cannot be replayed); `error` says which.
    bool replayed = false;
    // The score the steps reached, up to the step that failed.
    int score = 0;
    // Whether the replayed game ended in a game over.
    bool over = false;
    int turns = 0;
    std::string error;

    // Replayed whole, to the score the record claims.
    bool matches(const GameRecord& record) const { return replayed && score == record.score; }
};

std::string writeGameRecord(const GameRecord& record);
// Refuses text that is not exactly a record: not JSON, other or missing members, wrong types,
// values out of range, more than kMaxTextBytes or kMaxSteps.
GameRecordRead readGameRecord(std::string_view text);
// Plays the steps from the seed through a turn driver with no screen.
ReplayResult replayGameRecord(const GameRecord& record);
