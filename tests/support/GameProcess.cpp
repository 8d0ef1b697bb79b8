/*
 * Starts a child process with its standard error, and optionally its standard output, tied to one
 * pipe, and gathers what it writes in output_. Bytes move only while a wait runs: waitForOutput
 * and waitForExit call readSome, which appends at most one chunk per call, so output() shows what
 * has been read so far. pid_ is above zero only while the child has not been reaped; after that
 * the status lives in exit_, and neither signal nor the destructor can hit a process id the system
 * has given to another process.
 */
#include "tests/support/GameProcess.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

using namespace std::chrono_literals;

// Inherited entries that launch.environment names are skipped first, whether it sets or removes
// them, so no name appears twice. With A=1 and B=1 inherited and changes {A: 2, B: none}, the
// child gets A=2 and no B.
std::vector<std::string> environmentFor(const GameProcess::Launch& launch) {
    std::vector<std::string> entries;
    if (!launch.onlyTheseVariables) {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (launch.environment.count(text.substr(0, text.find('='))) == 0) {
                entries.push_back(text);
            }
        }
    }
    for (const auto& [name, value] : launch.environment) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

// The pointers lead into the strings' own buffers, so `texts` must stay alive and unchanged until
// posix_spawn returns. The null at the end marks the end of the list for argv and envp.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

GameProcess::GameProcess(const Launch& launch) {
    int ends[2];
    // Close-on-exec, so that no other child started meanwhile keeps the pipe open.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    std::vector<std::string> argv{launch.binary.string()};
    argv.insert(argv.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argPointers = pointersTo(argv);
    std::vector<std::string> environment = environmentFor(launch);
    std::vector<char*> environmentPointers = pointersTo(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (launch.workingDir) {
        posix_spawn_file_actions_addchdir_np(&actions, launch.workingDir->c_str());
    }
    // The copies made by dup2 do not inherit close-on-exec, so they survive into the new program
    // while both original pipe ends close there.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    if (launch.readStandardOutput) {
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, argPointers.data(),
                    environmentPointers.data()) != 0) {
        // After a failed spawn the value of pid_ is not specified, so it is set back to mean no
        // process.
        pid_ = -1;
        output_ = "cannot start " + argv[0] + "\n";
    }
    // The parent's write end must be closed below as well: while it stayed open, a read would
    // never report the end of the output, even after the child had gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    pipe_ = ends[0];
}

GameProcess::~GameProcess() {
    // SIGKILL cannot be caught or ignored, so the blocking waitpid after it returns.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (pipe_ >= 0) {
        ::close(pipe_);
    }
}

void GameProcess::signal(int number) const {
    if (pid_ > 0) {
        ::kill(pid_, number);
    }
}

bool GameProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The whole output is searched each time, so text split across two reads is found, and text
    // read before this call counts at once.
    while (output_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms || !readSome(left)) {
            return output_.find(text) != std::string::npos;
        }
    }
    return true;
}

std::optional<GameProcess::ExitStatus> GameProcess::waitForExit(std::chrono::milliseconds timeout) {
    // The status can be collected from the system only once, so later calls answer from exit_.
    if (exit_ || pid_ <= 0) {
        return exit_;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // What the process wrote before it ended is still in the pipe.
            while (readSome(10ms)) {
            }
            ExitStatus ended;
            // A child that exits with 3 gives code 3 and signal 0; one killed by SIGKILL gives
            // code -1 and signal 9.
            if (WIFEXITED(status)) {
                ended.code = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                ended.signal = WTERMSIG(status);
            }
            exit_ = ended;
            return exit_;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) {
            // The child stays running and unreaped here, so a later call can take up the wait
            // again.
            return std::nullopt;
        }
        // A read returns as soon as output comes; without any, this is the pause between looks.
        readSome(std::min(left, std::chrono::milliseconds(20)));
    }
}

int GameProcess::waitForExitCode(std::chrono::milliseconds timeout) {
    const std::optional<ExitStatus> status = waitForExit(timeout);
    return status ? status->code : -1;
}

std::vector<std::string> GameProcess::outputLines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n\nb" gives "a", "" and "b", while "a\n" gives only "a": a last line without a newline
    // counts, an empty rest does not.
    for (size_t end = output_.find('\n'); end != std::string::npos; end = output_.find('\n', start)) {
        lines.push_back(output_.substr(start, end - start));
        start = end + 1;
    }
    if (start < output_.size()) {
        lines.push_back(output_.substr(start));
    }
    return lines;
}

bool GameProcess::readSome(std::chrono::milliseconds timeout) {
    if (pipe_ < 0) {
        // Sleeping here keeps the loop in waitForExit from spinning when the child has closed its
        // output but still runs.
        std::this_thread::sleep_for(timeout);
        return false;
    }
    pollfd ready{pipe_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t got = ::read(pipe_, buffer, sizeof buffer);
    if (got < 0) {
        return false;
    }
    if (got == 0) {
        // Every writer has closed its end: there is nothing more to wait for.
        ::close(pipe_);
        pipe_ = -1;
        return false;
    }
    output_.append(buffer, static_cast<size_t>(got));
    return true;
}

} // namespace testsupport
