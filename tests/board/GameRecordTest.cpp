// A game's record: written and read back strictly, replayed through the turn driver to its score,
// and refused or scored differently once tampered with.
#include "game/core/board/GameRecord.h"

#include "game/core/board/TurnDriver.h"
#include "tools/sim/GameSimulator.h"
#include "tools/sim/RecordFile.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// The simulator fills the record while it plays the numbered game, so the steps come from real
// play under the given seed and policy. Pass result when the test needs the simulator's own score
// and turn count to hold against a replay.
GameRecord recordOf(uint64_t seed, TapPolicy policy, int game, GameResult* result = nullptr) {
    GameRecord record;
    GameResult played = GameSimulator(seed, policy).playGame(game, {}, &record);
    if (result != nullptr) {
        *result = played;
    }
    return record;
}

// A failed read is reported with EXPECT, since the ASSERT macros cannot be used in a function that
// returns a value. The caller then gets a default record, and its own comparison has to notice
// that.
GameRecord readBack(const GameRecord& record) {
    GameRecordRead read = readGameRecord(writeGameRecord(record));
    EXPECT_TRUE(read.record.has_value()) << read.error;
    return read.record.value_or(GameRecord{});
}

int countKind(const GameRecord& record, TurnStep::Kind kind) {
    int count = 0;
    for (TurnStep step : record.steps) {
        count += step.kind == kind ? 1 : 0;
    }
    return count;
}

TEST(GameRecord, RandomAndGreedyGamesReplayToTheirScores) {
    struct Case {
        TapPolicy policy;
        int games;
    };
    // Tallies over all the games, so the test can show that the rare steps really came up and were
    // not just absent from what was replayed.
    int bonuses = 0;
    int eliminations = 0;
    for (const Case& c : {Case{TapPolicy::Random, 200}, Case{TapPolicy::Greedy, 8}}) {
        for (int game = 1; game <= c.games; ++game) {
            GameResult played;
            const GameRecord record = recordOf(41, c.policy, game, &played);
            const GameRecord read = readBack(record);
            // The round trip through text must lose nothing. Stopping here keeps a reading fault
            // from showing up later as a confusing replay fault.
            ASSERT_EQ(read, record) << "game " << game;

            const ReplayResult replay = replayGameRecord(read);
            // The score, turns and over flag below mean something only for a replay that ran to
            // its end, so a refused one stops the test.
            ASSERT_TRUE(replay.replayed) << "game " << game << ": " << replay.error;
            EXPECT_TRUE(replay.matches(read)) << "game " << game;
            // Score and turns are held against the simulator's result as well as the record's own
            // claim, so a record that was wrong from the start would not pass by agreeing with
            // itself.
            EXPECT_EQ(replay.score, played.score) << "game " << game;
            EXPECT_EQ(replay.turns, played.turns) << "game " << game;
            EXPECT_TRUE(replay.over) << "game " << game;
            bonuses += countKind(record, TurnStep::Kind::StuckBoardBonus);
            eliminations += countKind(record, TurnStep::Kind::Elimination);
        }
    }
    EXPECT_GT(eliminations, 10);

    // Only greedy play clears a board so bare that nothing merges: the first games with a
    // stuck-board bonus and its fresh board.
    for (int game = 1; game <= 400 && bonuses < 2; ++game) {
        const GameRecord record = recordOf(41, TapPolicy::Greedy, game);
        if (countKind(record, TurnStep::Kind::StuckBoardBonus) == 0) {
            continue;
        }
        ++bonuses;
        // Each stuck-board bonus is followed by a new board, so a record must hold as many steps
        // of one kind as of the other.
        EXPECT_EQ(countKind(record, TurnStep::Kind::FreshBoard),
                  countKind(record, TurnStep::Kind::StuckBoardBonus));
        EXPECT_TRUE(replayGameRecord(readBack(record)).matches(record)) << "game " << game;
    }
    // Fails if the 400 games run out before the second bonus, which would leave the bonus path
    // hardly tested.
    EXPECT_EQ(bonuses, 2);
}

// The game screen's order: a tap can come after a turn's end and before its marks, and during the
// 0.8 s between an elimination and its end of turn.
TEST(GameRecord, TapsBetweenATurnsEndAndItsMarksReplay) {
    TurnDriver driver;
    // Recording is switched on before the new game, so the record includes the steps that set the
    // game up and can be replayed from nothing.
    driver.setRecording(true);
    driver.newGame({7, 3});
    driver.settle();
    int early = 0;
    // The limit of 500 turns bounds the loop even if the game does not end by then.
    for (int turn = 0; turn < 500 && !driver.state().gameOver; ++turn) {
        const EmptyCellList live = driver.model().cellsAllowingSynthesis();
        if (live.empty()) {
            break;
        }
        // The turn number spreads the taps over the live cells without another random source: on
        // turn 7 with 5 live cells, index 7 % 5 = 2 is tapped.
        ASSERT_TRUE(driver.tap(live[turn % live.size()]));
        // Even turns settle before the next tap, as in plain play. Odd turns go on to try a second
        // tap in the middle of the wait, so the record mixes both orders.
        if (turn % 2 == 0) {
            driver.settle();
            continue;
        }
        // Past the end of a plain turn (0.3 s), or into the elimination's 0.8 s, with the marks or
        // the end of turn still waiting.
        driver.advance(driver.state().blast ? 1.2f : 0.35f);
        const EmptyCellList next = driver.model().cellsAllowingSynthesis();
        // Only a second tap that the driver accepts counts as early. The cells are asked for again
        // because the first tap has changed the board.
        if (!next.empty() && driver.tap(next[0])) {
            ++early;
        }
        driver.settle();
    }
    // Without enough early taps the replay below would prove nothing about their order, so at
    // least nine are required.
    ASSERT_GT(early, 8);
    const GameRecord record = driver.record();
    const ReplayResult replay = replayGameRecord(readBack(record));
    EXPECT_TRUE(replay.matches(record))
        << replay.error << ", replayed " << replay.score << " of " << record.score;
    EXPECT_EQ(replay.over, driver.state().gameOver);

    // Played in the plain order instead, the same taps give another game.
    GameRecord reordered = record;
    // Each tap directly before a marks step changes places with it. The extra increment steps over
    // the swapped pair; otherwise the tap, now at i + 1, could be swapped again and carried
    // further down the list. Writing i + 1 < size also avoids the unsigned wrap that size - 1
    // would give on an empty list.
    for (std::size_t i = 0; i + 1 < reordered.steps.size(); ++i) {
        if (reordered.steps[i].kind == TurnStep::Kind::Tap &&
            reordered.steps[i + 1].kind == TurnStep::Kind::VacancyMarks) {
            std::swap(reordered.steps[i], reordered.steps[i + 1]);
            ++i;
        }
    }
    // This shows that the order of steps matters to the outcome, so a record has to keep taps and
    // marks in the order they happened.
    EXPECT_FALSE(replayGameRecord(reordered).matches(record));
}

TEST(GameRecord, TamperedRecordsAreRefusedOrScoreOtherwise) {
    const GameRecord honest = recordOf(5, TapPolicy::Random, 3);
    // The untouched record must match first, or the mismatches below could have another cause than
    // the tampering.
    ASSERT_TRUE(replayGameRecord(honest).matches(honest));
    // More than 40 steps gives the loop over every seventh step at least six places to look: 0, 7,
    // 14, 21, 28 and 35.
    ASSERT_GT(honest.steps.size(), 40U);

    // Only the claim changes, not the steps. The replay therefore still runs to its end, and the
    // forgery shows in matches, not in replayed.
    GameRecord forged = honest;
    forged.score += 50;
    const ReplayResult forgedReplay = replayGameRecord(forged);
    EXPECT_TRUE(forgedReplay.replayed);
    EXPECT_FALSE(forgedReplay.matches(forged)) << "a forged score";

    // One tap moved to another cell: on a filled cell it cannot be played, elsewhere the game
    // goes another way.
    int changedTaps = 0;
    for (std::size_t i = 0; i < honest.steps.size(); i += 7) {
        if (honest.steps[i].kind != TurnStep::Kind::Tap) {
            continue;
        }
        // Every round starts from a fresh copy, so exactly one tap differs from the honest game.
        GameRecord changed = honest;
        // The remainder wraps the last cell to cell 0, so the changed tap still names a cell on
        // the board and the refusal or mismatch comes from the game, not from a bad number.
        changed.steps[i].cell = static_cast<uint8_t>((changed.steps[i].cell + 1) % kBoardCells);
        EXPECT_FALSE(replayGameRecord(changed).matches(changed)) << "tap " << i << " changed";
        ++changedTaps;
    }
    // Steps that are not taps are skipped above, so this makes sure that enough taps were really
    // changed.
    EXPECT_GT(changedTaps, 3);

    GameRecord cut = honest;
    // The remaining steps are all genuine, so what gives the cut away is the score and that the
    // game has not ended.
    cut.steps.resize(cut.steps.size() / 2);
    const ReplayResult cutReplay = replayGameRecord(cut);
    EXPECT_FALSE(cutReplay.matches(cut)) << "half the steps";
    EXPECT_FALSE(cutReplay.over);

    // Steps nothing owes cannot be played: an end of turn, an elimination and marks at the start,
    // a bonus without a stuck board.
    for (TurnStep::Kind kind : {TurnStep::Kind::EndOfTurn, TurnStep::Kind::Elimination,
                                TurnStep::Kind::StuckBoardBonus, TurnStep::Kind::FreshBoard}) {
        GameRecord extra = honest;
        // The step goes in after the first one, at a point where the game is not waiting for it.
        // The replay has to refuse it with a reason, which is stricter than ending on another
        // score.
        extra.steps.insert(extra.steps.begin() + 1, TurnStep{kind});
        const ReplayResult replay = replayGameRecord(extra);
        EXPECT_FALSE(replay.replayed) << static_cast<int>(kind);
        EXPECT_FALSE(replay.error.empty());
    }
    GameRecord doubleMarks = honest;
    doubleMarks.steps.insert(doubleMarks.steps.begin(), TurnStep{TurnStep::Kind::VacancyMarks});
    EXPECT_FALSE(replayGameRecord(doubleMarks).replayed) << "marks asked for once, chosen twice";
}

TEST(GameRecord, TheTextIsReadStrictly) {
    const std::string good = writeGameRecord(recordOf(9, TapPolicy::Random, 1));
    ASSERT_TRUE(readGameRecord(good).record.has_value());
    // Whitespace, line breaks and the order of members are free: here steps come first and version
    // last. The step 101 is accepted although it is no cell; further down, 99 and 106 on either
    // side of it are refused.
    const std::string spaced =
        "{ \"steps\" : [ 14 , 101 ] ,\n\"score\":0, \"stream\":\"0\",\"seed\":\"1\", \"version\" : 1 }";
    ASSERT_TRUE(readGameRecord(spaced).record.has_value()) << readGameRecord(spaced).error;

    // A valid beginning shared by many of the cases, which add the steps and one fault, so that
    // the fault alone explains the refusal.
    const std::string members = R"("version":1,"seed":"1","stream":"0","score":10)";
    // Each entry is a name for the failure message and a text to refuse. The seed
    // 18446744073709551616 is 2^64, one more than 64 bits can hold. The escaped key is proper JSON
    // for "version" and is still refused; the raw string keeps its backslash, so the reader sees
    // the escape itself.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"empty", ""},
        {"not JSON", "score=100"},
        {"an array", "[1,2]"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"no closing brace", good.substr(0, good.size() - 1)},
        {"text after it", good + "x"},
        {"two records", good + good},
        {"a member missing", R"({"version":1,"seed":"1","stream":"0","steps":[]})"},
        {"an unknown member", "{" + members + R"(,"steps":[],"bonus":1})"},
        {"a repeated member", "{" + members + R"(,"score":10,"steps":[]})"},
        {"another version", R"({"version":2,"seed":"1","stream":"0","score":10,"steps":[]})"},
        {"seed as a number", R"({"version":1,"seed":1,"stream":"0","score":10,"steps":[]})"},
        {"seed past 64 bits",
         R"({"version":1,"seed":"18446744073709551616","stream":"0","score":10,"steps":[]})"},
        {"seed with a sign", R"({"version":1,"seed":"-1","stream":"0","score":10,"steps":[]})"},
        {"score as a string", R"({"version":1,"seed":"1","stream":"0","score":"10","steps":[]})"},
        {"a negative score", R"({"version":1,"seed":"1","stream":"0","score":-10,"steps":[]})"},
        {"a fractional score", R"({"version":1,"seed":"1","stream":"0","score":10.5,"steps":[]})"},
        {"a huge score", R"({"version":1,"seed":"1","stream":"0","score":99999999999,"steps":[]})"},
        {"a leading zero", R"({"version":1,"seed":"1","stream":"0","score":010,"steps":[]})"},
        {"cell 36", "{" + members + R"(,"steps":[36]})"},
        {"an unknown step", "{" + members + R"(,"steps":[14,99]})"},
        {"step 106", "{" + members + R"(,"steps":[106]})"},
        {"a negative step", "{" + members + R"(,"steps":[-1]})"},
        {"a trailing comma", "{" + members + R"(,"steps":[14,]})"},
        {"nested arrays", "{" + members + R"(,"steps":[[14]]})"},
        {"deeply nested", std::string(100000, '[')},
        {"steps not an array", "{" + members + R"(,"steps":"14 101"})"},
        {"an escaped key", R"({"ver\u0073ion":1,"seed":"1","stream":"0","score":10,"steps":[]})"},
    };
    for (const auto& [name, text] : refused) {
        const GameRecordRead read = readGameRecord(text);
        EXPECT_FALSE(read.record.has_value()) << name;
        EXPECT_FALSE(read.error.empty()) << name;
    }

    // The list starts with 14 and the loop adds kMaxSteps more, which makes exactly one step too
    // many.
    std::string tooMany = "{" + members + ",\"steps\":[14";
    for (std::size_t i = 0; i < GameRecord::kMaxSteps; ++i) {
        tooMany += ",1";
    }
    tooMany += "]}";
    // The text must stay within the byte limit, or it could be refused for its length and the step
    // limit would go untested.
    ASSERT_LE(tooMany.size(), GameRecord::kMaxTextBytes);
    EXPECT_FALSE(readGameRecord(tooMany).record.has_value()) << "more steps than a record may hold";
    // Spaces after a good record bring it over the byte limit without other damage. The wording of
    // the error is checked to show that the size was the reason.
    const std::string tooLong = good + std::string(GameRecord::kMaxTextBytes, ' ');
    EXPECT_NE(readGameRecord(tooLong).error.find("larger than"), std::string::npos);
}

TEST(GameRecord, TheSimulatorReplaysAFileOfRecords) {
    const GameRecord first = recordOf(12, TapPolicy::Random, 1);
    GameRecord forged = recordOf(12, TapPolicy::Random, 2);
    forged.score += 100;
    // The blank line after the record must be passed over: the exact output below has one line,
    // with no entry for an empty record.
    std::istringstream honest(writeGameRecord(first) + "\n\n");
    std::ostringstream out;
    EXPECT_TRUE(replayRecordFile(honest, out));
    EXPECT_EQ(out.str(), "record 1: score " + std::to_string(first.score) + ", turns " +
                             std::to_string(replayGameRecord(first).turns) + ", over, as claimed\n");

    // An honest record, a forged one and plain junk. Records 2 and 3 must both be reported, so a
    // bad record may not stop the run, yet the whole call returns false.
    std::istringstream mixed(writeGameRecord(first) + "\n" + writeGameRecord(forged) + "\nnot a record\n");
    std::ostringstream mixedOut;
    EXPECT_FALSE(replayRecordFile(mixed, mixedOut));
    const std::string text = mixedOut.str();
    // The forgery added 100, so the replay must print the claimed score less 100, next to the
    // claim itself.
    EXPECT_NE(text.find("record 2: score " + std::to_string(forged.score - 100)), std::string::npos) << text;
    EXPECT_NE(text.find("but the record claims " + std::to_string(forged.score)), std::string::npos) << text;
    EXPECT_NE(text.find("record 3: refused: "), std::string::npos) << text;

    // A file without records counts as a failure, so an empty file cannot pass for a successful
    // replay.
    std::istringstream empty("");
    std::ostringstream emptyOut;
    EXPECT_FALSE(replayRecordFile(empty, emptyOut));
}

} // namespace
