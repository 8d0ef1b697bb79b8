// The game screen keeps each game's record; the record replays to the screen's score with no
// screen, whatever else drew from the process's random source on the way.
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "game/core/board/GameRecord.h"
#include "tests/screens/gamerun/GameRunFixture.h"

namespace gameruntest {
namespace {

TEST_F(GameRunTest, EachGamesRecordReplaysToTheScreensScore) {
    open();
    const GameSeed firstSeed = game->gameRecord().seed;
    int taps = 0;
    for (int turn = 0; turn < 40 && !state().gameOver; ++turn) {
        const EmptyCellList live = game->board().cellsAllowingSynthesis();
        if (live.empty()) {
            break;
        }
        tapCell(live[turn % live.size()]);
        ++taps;
        // Gifts, dialogue and effects draw from the process's source; the board never does.
        for (int draw = 0; draw < 3; ++draw) {
            engine::random().next();
        }
        // Now and then the next tap comes before this turn's marks (0.3 s + 0.1 s).
        driver->advance(turn % 3 == 0 ? 0.35 : 1.9);
    }
    driver->advance(2.0);
    ASSERT_GT(taps, 10);

    const GameRecord record = game->gameRecord();
    EXPECT_EQ(record.seed, firstSeed);
    EXPECT_EQ(record.score, state().score);
    EXPECT_GT(record.score, 0);
    int tapsBeforeMarks = 0;
    for (std::size_t i = 0; i + 1 < record.steps.size(); ++i) {
        tapsBeforeMarks += record.steps[i].kind == TurnStep::Kind::EndOfTurn &&
                           record.steps[i + 1].kind == TurnStep::Kind::Tap;
    }
    EXPECT_GT(tapsBeforeMarks, 0);
    const ReplayResult replay = replayGameRecord(record);
    EXPECT_TRUE(replay.matches(record))
        << replay.error << ": replayed " << replay.score << ", played " << record.score;
    EXPECT_EQ(replay.over, state().gameOver);

    // A new game starts a new record from a new seed.
    game->resumeGame(true);
    EXPECT_NE(game->gameRecord().seed, firstSeed);
    EXPECT_EQ(game->gameRecord().steps.size(), 0U);
}

} // namespace
} // namespace gameruntest
