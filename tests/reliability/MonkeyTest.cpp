// The real binary under the monkey: random taps, drags, two-finger touches and Back presses on
// every screen it reaches, in a few lanes with seeds of their own (every other lane as a player past
// the tutorial). A crash, a sanitizer report, a fault in the log or a screen that nothing leaves
// fails it.
#include "tests/reliability/GameProcess.h"
#include "tests/support/LogFaults.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace reliability {
namespace {

TEST(MonkeyTest, NoScreenCrashesLogsAFaultOrHoldsThePlayer) {
    const SoakPlan& plan = soakPlan();
    const long long perLane = std::max<long long>(1, plan.monkeyEvents / plan.lanes);
    std::vector<std::unique_ptr<testsupport::TempDir>> dirs;
    std::vector<GameResult> results(static_cast<size_t>(plan.lanes));
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < plan.lanes; ++lane) {
        dirs.push_back(std::make_unique<testsupport::TempDir>());
        const std::filesystem::path dir = dirs.back()->path();
        if (lane % 2 == 1) {
            // A player past the tutorial: Start opens the game screen at once.
            std::filesystem::create_directories(dir / "data");
            replaceFile(dir / "data" / "settings.json", R"({"IS_ONEGAME": false})");
        }
        lanes.emplace_back([&results, lane, dir, perLane] {
            GameRun run;
            run.args = {"--headless",
                        "--monkey",
                        std::to_string(perLane),
                        "--seed",
                        std::to_string(11 + lane),
                        "--lang",
                        lane % 2 == 0 ? "en" : "zh",
                        "--data-dir",
                        (dir / "data").string()};
            // A generous bound: a frame takes milliseconds, an event a few frames.
            run.deadline = std::chrono::seconds(120 + perLane / 20);
            results[static_cast<size_t>(lane)] = runGame(run, dir / "log.txt");
        });
    }
    for (std::thread& lane : lanes) {
        lane.join();
    }
    SoakCounts& counts = soakCounts();
    std::set<std::string> screens;
    for (const GameResult& result : results) {
        const bool crashed = result.exitCode == -1 || result.hung || !result.crashLines().empty();
        const bool stuck = result.exitCode == 3;
        const std::vector<std::string> faults = testsupport::faultLines(result.lines);
        counts.crashes += crashed ? 1 : 0;
        counts.stuckScreens += stuck ? 1 : 0;
        counts.logFaults += static_cast<int>(faults.size());
        ASSERT_FALSE(result.lines.empty());
        EXPECT_EQ(result.exitCode, 0) << result.lines.back();
        EXPECT_FALSE(result.hung);
        EXPECT_THAT(result.crashLines(), ::testing::ElementsAre());
        EXPECT_THAT(faults, ::testing::ElementsAre());
        EXPECT_THAT(result.lines.back(), ::testing::HasSubstr("stuck none"));
        for (const std::string& line : result.lines) {
            if (line.starts_with("monkey: events ")) {
                counts.monkeyEvents += std::stoll(line.substr(std::string("monkey: events ").size()));
            }
            // A debug line of the log (the runs are verbose).
            if (line.starts_with("debug: monkey: screen ")) {
                screens.insert(line.substr(std::string("debug: monkey: screen ").size()));
            }
        }
    }
    // Every run gets past the logo into the game.
    EXPECT_TRUE(screens.count("GameStart") && screens.count("GameGuideUI"))
        << ::testing::PrintToString(screens);
    std::printf("monkey: screens seen %s\n", ::testing::PrintToString(screens).c_str());
}

} // namespace
} // namespace reliability
