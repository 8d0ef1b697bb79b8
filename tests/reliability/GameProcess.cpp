/*
 * Starts the game binary, watches it until it ends and gives tests the means to judge what it left
 * behind. runGame polls the process, ends it on a time limit or on awaited output, and returns its
 * exit status and log lines, which GameResult's methods then search. The other helpers work on the
 * disk: they decode the saved document, find files by name, and build an installation whose assets
 * can be changed without touching the shipped ones.
 */
#include "tests/reliability/GameProcess.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "game/data/EncryptUtil.h"
#include "game/data/StringUtil.h"
#include "tests/support/GameProcess.h"

#include <csignal>
#include <fstream>

namespace reliability {

bool GameResult::logHas(const std::string& text) const {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Picks out sanitizer reports and uncaught exceptions by their text. The exit code alone is not
// enough, as an undefined behaviour report can be printed by a run that carries on and exits with
// 0.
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

// Searches from the end, so the latest report counts. stod takes the number and ignores what
// follows: "peak memory 212.5 MB" gives 212.5. Without such a line the result is -1.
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
    testsupport::GameProcess::Launch launch;
    launch.binary = run.binary;
    // Every log line, debug ones included: the tests read the whole log.
    launch.args = {"--verbose"};
    launch.args.insert(launch.args.end(), run.args.begin(), run.args.end());
    launch.environment = run.environment;
    launch.workingDir = run.workingDir;
    testsupport::GameProcess game(launch);
    GameResult result;
    // Nothing ran, so the result keeps its default status and no log file is written.
    if (!game.started()) {
        result.lines = game.outputLines();
        return result;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // A timed kill is polled more often, so that it lands within a few milliseconds of the
    // requested moment.
    const std::chrono::milliseconds look(run.killAfter ? 2 : 20);
    std::optional<testsupport::GameProcess::ExitStatus> status;
    while (!(status = game.waitForExit(look))) {
        const auto elapsed = Clock::now() - start;
        // Tested before the deadline, so a planned kill is not reported as a hang.
        if (run.killAfter && elapsed >= *run.killAfter) {
            game.signal(SIGKILL);
        } else if (elapsed >= run.deadline) {
            result.hung = true;
            // The loop goes on after a signal, because the exit status still has to be collected.
            game.signal(SIGKILL);
        } else if (run.terminateWhen && !result.terminated &&
                   game.output().find(*run.terminateWhen) != std::string::npos) {
            // Set before sending so the signal goes out once. A game that does not end after it
            // still meets the deadline.
            result.terminated = true;
            game.signal(run.terminateSignal);
        }
    }
    result.exitCode = status->code;
    result.signal = status->signal;
    result.lines = game.outputLines();
    std::ofstream(logFile, std::ios::binary) << game.output();
    return result;
}

// Three outcomes: nullopt when the file cannot be read, a null value when its contents do not
// decode to a JSON object, otherwise the document.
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
    // With the error code a missing folder gives an empty range, and so an empty result, instead
    // of an exception. Subfolders are not searched.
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
    // A hard link cannot cross file systems, so a failure falls back to a full copy.
    std::filesystem::create_hard_link(SIXFOLD_BINARY, binary, error);
    if (error) {
        std::filesystem::copy_file(SIXFOLD_BINARY, binary);
    }
    const std::filesystem::path shipped = std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "assets";
    // A folder is visited before its contents, so the parent of each link already exists.
    // assets/csv/lb.csv becomes the link bin/assets/csv/lb.csv.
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
    // Removing first is essential: opening a link for writing would overwrite the shipped file it
    // points to. A file that does not exist is no error.
    std::filesystem::remove(file);
    if (contents) {
        std::ofstream(file, std::ios::binary) << *contents;
    }
}

// One plan for the whole process, made on first use. Callers get a reference, so a change made by
// one is seen by the others.
SoakPlan& soakPlan() {
    static SoakPlan plan;
    return plan;
}

SoakCounts& soakCounts() {
    static SoakCounts counts;
    return counts;
}

} // namespace reliability
