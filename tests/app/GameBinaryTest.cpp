// The real game binary, started as a player starts it: what it says without a display, and how it
// ends on SIGTERM and SIGINT while its window's frame loop runs.
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The game started with its standard error in a pipe and an environment of our choosing.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argStrings{SIXFOLD_GAME_BINARY};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv = pointers(argStrings);
        std::vector<std::string> envStrings = environment;
        std::vector<char*> envp = pointers(envStrings);
        if (posix_spawn(&pid_, SIXFOLD_GAME_BINARY, &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        stderr_ = pipeEnds[0];
    }
    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stderr_ >= 0) {
            close(stderr_);
        }
    }

    bool started() const { return pid_ > 0; }
    void signal(int number) const { kill(pid_, number); }

    // Reads standard error until `text` appears or `timeout` passes.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (output_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms || !readSome(left)) {
                return false;
            }
        }
        return true;
    }

    // The exit status, or -1 when the game has not ended within `timeout` (or died of a signal).
    int waitForExit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                while (readSome(10ms)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            readSome(20ms);
        }
        return -1;
    }

    const std::string& output() const { return output_; }

private:
    static std::vector<char*> pointers(std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (std::string& text : strings) {
            out.push_back(text.data());
        }
        out.push_back(nullptr);
        return out;
    }

    bool readSome(std::chrono::milliseconds timeout) {
        pollfd fd{stderr_, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = read(stderr_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        output_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int stderr_ = -1;
    std::string output_;
};

std::vector<std::string> baseEnvironment(const testsupport::TempDir& home) {
    return {"HOME=" + home.path().string(), "XDG_DATA_HOME=" + (home / "data").string(), "PATH=/usr/bin:/bin",
            "SDL_AUDIODRIVER=dummy"};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(GameBinary, TheTerminalShowsWhatAPlayerNeedsAndVerboseShowsEveryLine) {
    testsupport::TempDir home;
    const std::vector<std::string> run{"--headless", "--seed", "7", "--data-dir",
                                       (home / "progress").string()};
    GameProcess quiet(run, baseEnvironment(home));
    ASSERT_EQ(quiet.waitForExit(60s), 0) << quiet.output();
    std::vector<std::string> verboseRun = run;
    verboseRun.push_back("--verbose");
    GameProcess verbose(verboseRun, baseEnvironment(home));
    ASSERT_EQ(verbose.waitForExit(60s), 0) << verbose.output();

    EXPECT_NE(quiet.output().find("progress in " + (home / "progress").string()), std::string::npos)
        << quiet.output();
    EXPECT_EQ(quiet.output().find("debug: "), std::string::npos) << quiet.output();
    EXPECT_EQ(quiet.output().find("logoApp"), std::string::npos) << quiet.output();
    const std::vector<std::string> everything = linesOf(verbose.output());
    for (const char* line :
         {"debug: ----------------logoApp--------------------------",
          "debug: ----------------logo--------------------------", "debug: framework: SoundMgr started"}) {
        EXPECT_NE(std::find(everything.begin(), everything.end(), line), everything.end()) << line;
    }
    for (const std::string& line : linesOf(quiet.output())) {
        EXPECT_NE(std::find(everything.begin(), everything.end(), line), everything.end()) << line;
    }
}

TEST(GameBinary, WithoutADisplayItSaysSoOnceAndExitsWithStatusOne) {
    testsupport::TempDir home;
    GameProcess game({"--data-dir", (home / "progress").string()}, baseEnvironment(home));
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.waitForExit(10s), 1) << game.output();
    const std::string& said = game.output();
    EXPECT_NE(said.find("DISPLAY"), std::string::npos) << said;
    EXPECT_NE(said.find("WAYLAND_DISPLAY"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(std::filesystem::exists(home / "progress")) << "nothing is set up before the check";
}

TEST(GameBinary, AnUnreachableDisplayIsAnErrorNotAHiddenWindow) {
    testsupport::TempDir home;
    std::vector<std::string> environment = baseEnvironment(home);
    environment.push_back("DISPLAY=:" + std::to_string(4000 + getpid() % 1000));
    GameProcess game({"--data-dir", (home / "progress").string()}, environment);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.waitForExit(20s), 1) << game.output();
    EXPECT_NE(game.output().find("--headless"), std::string::npos) << game.output();
}

TEST(GameBinary, TermAndIntEndTheWindowedGameAsItsCloseButtonDoes) {
    for (const int signal : {SIGTERM, SIGINT}) {
        testsupport::TempDir home;
        std::vector<std::string> environment = baseEnvironment(home);
        // The desktop backend's own frame loop, drawn offscreen.
        environment.push_back("SDL_VIDEODRIVER=offscreen");
        // The window's GL driver is unloaded at exit, after which the leak checker can no longer name
        // what the driver keeps; what this run checks is the ending, and headless runs check leaks.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        GameProcess game({"--verbose", "--data-dir", (home / "progress").string()}, environment);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForOutput("----------------logo--------------------------", 30s))
            << game.output();
        game.signal(signal);
        EXPECT_EQ(game.waitForExit(5s), 0) << strsignal(signal) << "\n" << game.output();
        EXPECT_TRUE(std::filesystem::exists(home / "progress" / "userdata.dt")) << strsignal(signal);
        EXPECT_TRUE(std::filesystem::exists(home / "progress" / "settings.json")) << strsignal(signal);
    }
}

} // namespace
