#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A built binary (the game, most often) started as a child process, its output read through a pipe.
// The object owns the process: one still running when it goes away is killed and reaped.
class GameProcess {
public:
    // Variables by name: a value sets one, none removes it.
    using Environment = std::map<std::string, std::optional<std::string>>;
    struct Launch {
        std::filesystem::path binary;
        std::vector<std::string> args;
        // Changes to this process's environment; with `onlyTheseVariables` the child gets the set
        // ones and nothing else.
        Environment environment;
        bool onlyTheseVariables = false;
        std::optional<std::filesystem::path> workingDir;
        // Standard output joins standard error in output(); otherwise it goes to /dev/null.
        bool readStandardOutput = true;
    };
    struct ExitStatus {
        int code = -1; // -1 when a signal ended it
        int signal = 0;
    };

    explicit GameProcess(const Launch& launch);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0 || exit_.has_value(); }
    // Sends `number` while the process runs.
    void signal(int number) const;

    // Reads the output until `text` appears in it or `timeout` passes.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // The status once the process has ended (its output read to the end), or none while it still
    // runs after `timeout`.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    // The exit code, or -1 when the process still runs after `timeout` or a signal ended it.
    int waitForExitCode(std::chrono::milliseconds timeout);

    const std::string& output() const { return output_; }
    std::vector<std::string> outputLines() const;

private:
    bool readSome(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int pipe_ = -1;
    std::string output_;
    std::optional<ExitStatus> exit_;
};

} // namespace testsupport
