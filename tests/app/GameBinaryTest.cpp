// The real game binary, started as a player starts it: what it says without a display, and how it
// ends on SIGTERM and SIGINT while its window's frame loop runs.
#include "tests/support/GameProcess.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::GameProcess;

using Environment = GameProcess::Environment;

// Starts the game as a separate process and judges it from outside, by exit code, standard error
// and the files it leaves. The tests take this base environment, add variables where needed, and
// pass it through gameLaunch to a GameProcess. Home and data directories point into a temporary
// directory, so a run neither reads nor changes the tester's own progress. No display is named
// here, so a test that wants a window has to supply one itself, and sound goes to SDL's dummy
// driver.
Environment baseEnvironment(const testsupport::TempDir& home) {
    return {{"HOME", home.path().string()},
            {"XDG_DATA_HOME", (home / "data").string()},
            {"PATH", "/usr/bin:/bin"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

// The game started with its standard error read and only the environment given.
GameProcess::Launch gameLaunch(const std::vector<std::string>& args, const Environment& environment) {
    GameProcess::Launch launch;
    launch.binary = SIXFOLD_GAME_BINARY;
    launch.args = args;
    launch.environment = environment;
    // Without this a DISPLAY or WAYLAND_DISPLAY of the machine running the tests could reach the
    // game and give it a window where the test expects none.
    launch.onlyTheseVariables = true;
    launch.readStandardOutput = false;
    return launch;
}

TEST(GameBinary, TheTerminalShowsWhatAPlayerNeedsAndVerboseShowsEveryLine) {
    testsupport::TempDir home;
    const std::vector<std::string> run{"--headless", "--seed", "7", "--data-dir",
                                       (home / "progress").string()};
    // The quiet run has to end before the verbose one begins, since both use the same progress
    // directory. They also share the seed, so their lines can be compared.
    GameProcess quiet(gameLaunch(run, baseEnvironment(home)));
    ASSERT_EQ(quiet.waitForExitCode(60s), 0) << quiet.output();
    std::vector<std::string> verboseRun = run;
    verboseRun.push_back("--verbose");
    GameProcess verbose(gameLaunch(verboseRun, baseEnvironment(home)));
    ASSERT_EQ(verbose.waitForExitCode(60s), 0) << verbose.output();

    EXPECT_NE(quiet.output().find("progress in " + (home / "progress").string()), std::string::npos)
        << quiet.output();
    // Debug lines carry this prefix, so its absence shows that none of them reached the quiet
    // terminal.
    EXPECT_EQ(quiet.output().find("debug: "), std::string::npos) << quiet.output();
    EXPECT_EQ(quiet.output().find("logoApp"), std::string::npos) << quiet.output();
    const std::vector<std::string> everything = verbose.outputLines();
    for (const char* line :
         {"debug: ----------------logoApp--------------------------",
          "debug: ----------------logo--------------------------", "debug: framework: SoundMgr started"}) {
        EXPECT_NE(std::find(everything.begin(), everything.end(), line), everything.end()) << line;
    }
    // Whole lines are compared, so --verbose may add lines but must not drop or reword what a
    // player sees without it.
    for (const std::string& line : quiet.outputLines()) {
        EXPECT_NE(std::find(everything.begin(), everything.end(), line), everything.end()) << line;
    }
}

TEST(GameBinary, WithoutADisplayItSaysSoOnceAndExitsWithStatusOne) {
    testsupport::TempDir home;
    GameProcess noDisplay(gameLaunch({"--data-dir", (home / "progress").string()}, baseEnvironment(home)));
    ASSERT_TRUE(noDisplay.started());
    EXPECT_EQ(noDisplay.waitForExitCode(10s), 1) << noDisplay.output();
    const std::string& said = noDisplay.output();
    EXPECT_NE(said.find("DISPLAY"), std::string::npos) << said;
    EXPECT_NE(said.find("WAYLAND_DISPLAY"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    // One newline means one line, so the two variables and the --headless hint found above all
    // stand in a single message.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(std::filesystem::exists(home / "progress")) << "nothing is set up before the check";
}

TEST(GameBinary, AnUnreachableDisplayIsAnErrorNotAHiddenWindow) {
    testsupport::TempDir home;
    Environment environment = baseEnvironment(home);
    // A high display number is unlikely to have a server behind it, and the process id varies it
    // between test runs: id 12345 gives :4345.
    environment["DISPLAY"] = ":" + std::to_string(4000 + getpid() % 1000);
    GameProcess unreachable(gameLaunch({"--data-dir", (home / "progress").string()}, environment));
    ASSERT_TRUE(unreachable.started());
    EXPECT_EQ(unreachable.waitForExitCode(20s), 1) << unreachable.output();
    // The message has to offer the same way out as when no display is named at all.
    EXPECT_NE(unreachable.output().find("--headless"), std::string::npos) << unreachable.output();
}

TEST(GameBinary, TermAndIntEndTheWindowedGameAsItsCloseButtonDoes) {
    for (const int signal : {SIGTERM, SIGINT}) {
        // A new directory for each signal, so files left by the SIGTERM run cannot satisfy the
        // checks of the SIGINT run.
        testsupport::TempDir home;
        Environment environment = baseEnvironment(home);
        // The desktop backend's own frame loop, drawn offscreen.
        environment["SDL_VIDEODRIVER"] = "offscreen";
        // The window's GL driver is unloaded at exit, after which the leak checker can no longer name
        // what the driver keeps; what this run checks is the ending, and headless runs check leaks.
        environment["ASAN_OPTIONS"] = "detect_leaks=0";
        // --verbose is needed because the logo line awaited below is a debug line, which a quiet
        // run does not print.
        GameProcess windowed(
            gameLaunch({"--verbose", "--data-dir", (home / "progress").string()}, environment));
        ASSERT_TRUE(windowed.started());
        // The signal is held back until the game has reached its logo; sent earlier, it could
        // arrive during start-up and test something else.
        ASSERT_TRUE(windowed.waitForOutput("----------------logo--------------------------", 30s))
            << windowed.output();
        windowed.signal(signal);
        // Exit code 0 within 5 seconds shows the game ended by itself, as a process killed by the
        // signal's default action has no such code.
        EXPECT_EQ(windowed.waitForExitCode(5s), 0) << strsignal(signal) << "\n" << windowed.output();
        EXPECT_TRUE(std::filesystem::exists(home / "progress" / "userdata.dt")) << strsignal(signal);
        EXPECT_TRUE(std::filesystem::exists(home / "progress" / "settings.json")) << strsignal(signal);
    }
}

} // namespace
