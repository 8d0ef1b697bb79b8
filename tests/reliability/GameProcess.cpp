#include "tests/reliability/GameProcess.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "game/data/EncryptUtil.h"
#include "game/data/StringUtil.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace reliability {
namespace {

std::vector<std::string> environmentFor(const GameRun& run) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (run.environment.count(name) == 0) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : run.environment) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool fileHas(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

bool GameResult::logHas(const std::string& text) const {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> GameResult::crashLines() const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find("AddressSanitizer") != std::string::npos ||
            line.find("LeakSanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos ||
            line.find("terminate called") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

double GameResult::peakMegabytes() const {
    const std::string mark = "peak memory ";
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (const size_t at = line->rfind(mark); at != std::string::npos) {
            return std::stod(line->substr(at + mark.size()));
        }
    }
    return -1.0;
}

GameResult runGame(const GameRun& run, const std::filesystem::path& logFile) {
    // Every log line, debug ones included: the tests read the whole log.
    std::vector<std::string> argv = {run.binary.string(), "--verbose"};
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    std::vector<char*> argPointers = pointersTo(argv);
    std::vector<std::string> environment = environmentFor(run);
    std::vector<char*> environmentPointers = pointersTo(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (run.workingDir) {
        posix_spawn_file_actions_addchdir_np(&actions, run.workingDir->c_str());
    }
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    GameResult result;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argPointers.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.lines = {"cannot start " + argv[0]};
        return result;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            break;
        }
        const auto elapsed = Clock::now() - start;
        if (run.killAfter && elapsed >= *run.killAfter) {
            ::kill(pid, SIGKILL);
        } else if (elapsed >= run.deadline) {
            result.hung = true;
            ::kill(pid, SIGKILL);
        } else if (run.terminateWhen && !result.terminated && fileHas(logFile, *run.terminateWhen)) {
            result.terminated = true;
            ::kill(pid, run.terminateSignal);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(run.killAfter ? 2 : 20));
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.lines = readLines(logFile);
    return result;
}

std::optional<Json::Value> savedDocument(const std::filesystem::path& dataDir) {
    const auto bytes = engine::readWholeFile(dataDir / "userdata.dt");
    if (!bytes) {
        return std::nullopt;
    }
    Json::Value document;
    if (!engine::parseJsonText(StringUtil::dataToString(EncryptUtil::decrypt(*bytes)), document) ||
        !document.isObject()) {
        return Json::Value();
    }
    return document;
}

std::vector<std::filesystem::path> filesNamed(const std::filesystem::path& dataDir, const std::string& part) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
        if (entry.path().filename().string().find(part) != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

std::filesystem::path installWithOwnAssets(const std::filesystem::path& dir) {
    const std::filesystem::path bin = dir / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path binary = bin / std::filesystem::path(SIXFOLD_BINARY).filename();
    std::error_code error;
    std::filesystem::create_hard_link(SIXFOLD_BINARY, binary, error);
    if (error) {
        std::filesystem::copy_file(SIXFOLD_BINARY, binary);
    }
    const std::filesystem::path shipped = std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "assets";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped)) {
        const std::filesystem::path target =
            bin / "assets" / std::filesystem::relative(entry.path(), shipped);
        if (entry.is_directory()) {
            std::filesystem::create_directories(target);
        } else {
            std::filesystem::create_symlink(entry.path(), target);
        }
    }
    return binary;
}

void replaceFile(const std::filesystem::path& file, const std::optional<std::string>& contents) {
    std::filesystem::remove(file);
    if (contents) {
        std::ofstream(file, std::ios::binary) << *contents;
    }
}

SoakPlan& soakPlan() {
    static SoakPlan plan;
    return plan;
}

SoakCounts& soakCounts() {
    static SoakCounts counts;
    return counts;
}

} // namespace reliability
