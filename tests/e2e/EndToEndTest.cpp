#include "tests/support/LogFaults.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Session {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Runs the game binary with `args`, its output and log going to `logFile`.
Session runGame(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
    std::vector<std::string> argv = {SIXFOLD_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    Session run;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(logFile);
    for (std::string line; std::getline(in, line);) {
        run.lines.push_back(line);
    }
    return run;
}

std::vector<std::string> screensShown(const Session& run,
                                      const std::string& prefix = "debug: autoplay: screen ") {
    std::vector<std::string> screens;
    for (const std::string& line : run.lines) {
        if (line.starts_with(prefix)) {
            screens.push_back(line.substr(prefix.size()));
        }
    }
    return screens;
}

// A fresh player boots the game: the logo, the menu, the first-time tutorial to its end, a game
// to its end and its achievement, another game, a pause, home, and the menu's lives, about and
// achievements screens; nothing the game asks for is missing on the way.
TEST(EndToEndTest, AFirstSessionPlaysThroughWithNothingMissing) {
    testsupport::TempDir dir;
    const Session run = runGame({"--headless", "--verbose", "--autoplay", "40", "--seed", "7", "--lang", "en",
                                 "--data-dir", (dir / "data").string(), "--shots", (dir / "shots").string()},
                                dir / "log.txt");
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.exitCode, 0) << run.lines.back();

    EXPECT_THAT(testsupport::faultLines(run.lines), ::testing::ElementsAre());

    const std::vector<std::string> screens = screensShown(run);
    // The first game reaches the first score level: the unlock popup offers it and the bot takes it.
    // Home at the end, the bot opens the lives, about and achievements screens from their buttons.
    EXPECT_TRUE(testsupport::inOrder(screens, {"gameLogo", "GameStart", "GameGuideUI", "GameRun",
                                               "GameOverUI", "AchievementUnlockUI", "GameOverUI", "GameRun",
                                               "GamePauseUI", "GameStart", "GameHpUI", "GameStart",
                                               "GameAboutUI", "GameStart", "GameAchievementUI", "GameStart"}))
        << ::testing::PrintToString(screens);
    EXPECT_EQ(screens.back(), "GameStart");
    EXPECT_THAT(run.lines.back(), ::testing::StartsWith("autoplay: taps "));
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "userdata.dt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "shots"));
}

// The tour opens every screen and window from its button in both languages and leaves each by its
// close button and by Back, with nothing missing on the way and a shot of each.
TEST(EndToEndTest, TheTourVisitsEveryScreenWithNothingMissing) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        testsupport::TempDir dir;
        const Session run =
            runGame({"--headless", "--verbose", "--tour", "--seed", "7", "--lang", language, "--data-dir",
                     (dir / "data").string(), "--shots", (dir / "shots").string()},
                    dir / "log.txt");
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.exitCode, 0) << run.lines.back();
        EXPECT_THAT(testsupport::faultLines(run.lines), ::testing::ElementsAre());
        EXPECT_THAT(run.lines.back(),
                    ::testing::MatchesRegex("tour: screens [0-9]+, shots [0-9]+, faults 0"));

        const std::vector<std::string> screens = screensShown(run, "tour: screen ");
        for (const char* screen : {"NoticeWindow", "CommunityWindow", "LBUI", "GameHpUI", "GameAboutUI",
                                   "GameAchievementUI", "GameThemesUI", "VideoOverlay", "MessageBoxUI",
                                   "GameGuideUI", "GamePauseUI", "AchievementUnlockUI", "GameOverUI"}) {
            EXPECT_THAT(screens, ::testing::Contains(screen));
        }
        EXPECT_TRUE(testsupport::inOrder(screens, {"GamePauseUI", "GameThemesUI", "GamePauseUI", "GameOverUI",
                                                   "LBUI", "GameOverUI", "GameStart"}))
            << ::testing::PrintToString(screens);
        size_t shots = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "shots")) {
            shots += entry.path().extension() == ".png" ? 1 : 0;
        }
        EXPECT_GE(shots, 20u);
        EXPECT_THAT(run.lines.back(), ::testing::HasSubstr("shots " + std::to_string(shots) + ","));
    }
}

} // namespace
