// Whole simulated games: their traces replay consistently with the rules, and a seed fixes them.
#include "tests/board/TraceChecker.h"
#include "tests/support/TempDir.h"
#include "tools/sim/GameSimulator.h"
#include "tools/sim/SimSummary.h"
#include "tools/sim/TraceWriter.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// One simulator plays games 1 to `games`, and the callback appends a line for each turn, so the
// result holds the games in order. `turns` is added to, not set, so the caller has to start it at
// 0; null means the count is not wanted.
std::string traceOf(uint64_t seed, TapPolicy policy, int games, int64_t* turns = nullptr) {
    GameSimulator simulator(seed, policy);
    std::string trace;
    for (int game = 1; game <= games; ++game) {
        GameResult result =
            simulator.playGame(game, [&](const TurnRecord& record) { trace += traceLine(record); });
        if (turns != nullptr) {
            *turns += result.turns;
        }
    }
    return trace;
}

int countOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

std::string errorsOf(const TraceReport& report) {
    std::string text;
    for (const std::string& error : report.errors) {
        text += error + "\n";
    }
    return text;
}

TEST(TraceReplay, AThousandRandomGamesFollowTheRules) {
    testsupport::TempDir dir;
    int64_t turns = 0;
    {
        // The stream has a block of its own so that it is flushed and closed before the file is
        // opened for reading.
        std::ofstream out(dir / "trace.jsonl");
        out << traceOf(2024, TapPolicy::Random, 1000, &turns);
    }
    std::ifstream in(dir / "trace.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream replay(text.str());

    TraceReport report = checkTrace(replay);

    EXPECT_TRUE(report.errors.empty()) << errorsOf(report);
    EXPECT_EQ(report.lines, turns);
    // A game without taps leaves no line for the checker to count, so up to 10 of the 1000 games
    // may be missing here.
    EXPECT_GE(report.games, 990) << "only a fill with no synthesis gives a game without taps";
    // The replay only means something if the rare paths were taken.
    EXPECT_GT(countOf(text.str(), "\"level\":6"), 100);
}

// Greedy play reaches what a random player almost never does: scores past 39999 and boards so
// bare after an elimination that nothing merges (the stuck-board bonus).
TEST(TraceReplay, GreedyGamesFollowTheRules) {
    std::string trace = traceOf(7, TapPolicy::Greedy, 120);
    std::istringstream replay(trace);
    TraceReport report = checkTrace(replay);
    EXPECT_TRUE(report.errors.empty()) << errorsOf(report);
    EXPECT_GT(countOf(trace, "\"score_before\":4"), 0) << "some turns start above 39999";
    EXPECT_GT(countOf(trace, "\"bonus\":true"), 0);
}

// Changes one thing in a line of a real trace: the checker must notice.
struct Tamper {
    const char* name;
    std::string (*apply)(std::string line);
};

// The search for `from` starts at the beginning of `key`, so it can match inside the key itself:
// with the key "score": and `from` a colon, a score of 300 becomes 5300. If either is absent,
// replace() gets npos and throws, so the line cannot pass through unchanged unnoticed.
std::string replaceAfter(std::string line, const std::string& key, const std::string& from,
                         const std::string& to) {
    std::size_t at = line.find(from, line.find(key));
    return line.replace(at, from.size(), to);
}

TEST(TraceReplay, TheCheckerCatchesATamperedTurn) {
    const Tamper tampers[] = {
        {"score",
         [](std::string line) {
             return replaceAfter(line, "\"score\":", ":", ":5");
         }},
        {"after",
         [](std::string line) {
             // The key is 9 characters long, so `at` is the first character inside the list. A 0
             // becomes 1 and anything else becomes 0, so the line is sure to differ.
             std::size_t at = line.find("\"after\":[") + 9;
             line[at] = line[at] == '0' ? '1' : '0';
             return line;
         }},
        {"added level",
         [](std::string line) {
             // The first closing bracket after the key ends the first added entry, so the
             // character before it is that entry's last digit.
             std::size_t at = line.find("]", line.find("\"added\":[[")) - 1;
             line[at] = '5';
             return line;
         }},
        {"merged",
         [](std::string line) {
             // Changes the list whether or not it is empty: [] becomes [3], and a list starting
             // with 12 then starts with 312.
             return replaceAfter(line, "\"merged\":[", "[", "[3");
         }},
        {"over",
         [](std::string line) {
             return replaceAfter(line, "\"over\":", "false", "true");
         }},
        {"marked_after",
         [](std::string line) {
             return replaceAfter(line, "\"marked_after\":[", "[", "[35,");
         }},
        {"member order",
         [](std::string line) {
             // Every value stays as it was and two members swap places, so an error here comes
             // from the order alone.
             return replaceAfter(line, "\"game\":1,\"turn\":1", "\"game\":1,\"turn\":1",
                                 "\"turn\":1,\"game\":1");
         }},
    };
    std::string trace = traceOf(3, TapPolicy::Random, 1);
    std::string first = trace.substr(0, trace.find('\n'));
    // `rest` keeps the newline, so a changed first line can be put straight in front of it.
    std::string rest = trace.substr(trace.find('\n'));
    ASSERT_NE(first.find("\"added\":[["), std::string::npos) << "the first turn adds blocks";
    {
        // The control run: the trace has to pass as it is, or an error below would not show that
        // the tamper was noticed.
        std::istringstream untouched(trace);
        ASSERT_TRUE(checkTrace(untouched).errors.empty());
    }
    for (const Tamper& tamper : tampers) {
        std::istringstream replay(tamper.apply(first) + rest);
        EXPECT_FALSE(checkTrace(replay).errors.empty()) << tamper.name;
    }
}

TEST(TraceReplay, TheSameSeedPlaysTheSameGames) {
    std::string once = traceOf(5, TapPolicy::Random, 30);
    EXPECT_EQ(once, traceOf(5, TapPolicy::Random, 30));
    EXPECT_NE(once, traceOf(6, TapPolicy::Random, 30));
    EXPECT_EQ(traceOf(5, TapPolicy::Greedy, 3), traceOf(5, TapPolicy::Greedy, 3));

    // A game does not depend on the games played before it.
    GameSimulator simulator(5, TapPolicy::Random);
    // A fresh simulator goes straight to game 17, one of the 30 above, and has to write the same
    // lines.
    std::string alone;
    simulator.playGame(17, [&](const TurnRecord& record) { alone += traceLine(record); });
    EXPECT_NE(once.find(alone), std::string::npos);
}

TEST(SimSummary, ReportsTheScoreDistributionAndBlastsPerGame) {
    SimSummary summary;
    // Scores run from 100 to 1000, so the mean is 5500 / 10 = 550, while the median is the fifth
    // score, 500, not the midpoint 550, and p90 is the ninth. Blasts of size 2 come in the five
    // odd games (0.5 per game) and size 3 in the last one (0.1). Ten games in 0.5 seconds make 20
    // per second.
    for (int i = 1; i <= 10; ++i) {
        GameResult result;
        result.score = 100 * i;
        result.turns = i;
        result.blastsBySize = {i % 2, i == 10 ? 1 : 0, 0};
        summary.add(result);
    }
    EXPECT_EQ(summary.line(TapPolicy::Greedy, 9, 0.5),
              "policy=greedy seed=9 games=10 turns=55 mean=550.0 median=500 p90=900 max=1000 "
              "blasts_per_game=2:0.500,3:0.100,4:0.000 games_per_sec=20");
}

} // namespace
