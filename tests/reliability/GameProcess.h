#pragma once

#include <chrono>
#include <filesystem>
#include <json/value.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

// One run of the game binary to its end, with the signals it may be given on the way.
struct GameRun {
    std::vector<std::string> args;
    std::filesystem::path binary = SIXFOLD_BINARY;
    std::optional<std::filesystem::path> workingDir;
    // Environment changes: a value sets the variable, none removes it.
    std::map<std::string, std::optional<std::string>> environment;
    // SIGKILL this long after the start (the kill test).
    std::optional<std::chrono::milliseconds> killAfter;
    // `terminateSignal` (SIGTERM unless set) once a log line contains this text.
    std::optional<std::string> terminateWhen;
    int terminateSignal = 15;
    // A run still going after this long is killed and counts as hung.
    std::chrono::seconds deadline{120};
};

struct GameResult {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;
    bool hung = false;
    bool terminated = false; // the signal sent on `terminateWhen`
    std::vector<std::string> lines;

    bool logHas(const std::string& text) const;
    // Lines that tell of a crash or a sanitizer report.
    std::vector<std::string> crashLines() const;
    // The "peak memory M MB" of the run's last line; -1 without one.
    double peakMegabytes() const;
};

// Runs it (testsupport::GameProcess) and keeps its whole output in `logFile` as well.
GameResult runGame(const GameRun& run, const std::filesystem::path& logFile);

// The player document of a data folder as the game would read it; std::nullopt when the file is
// missing, and a null value when it is there but not a readable document.
std::optional<Json::Value> savedDocument(const std::filesystem::path& dataDir);

// The files of `dataDir` whose names contain `part`.
std::vector<std::filesystem::path> filesNamed(const std::filesystem::path& dataDir, const std::string& part);

// A copy of the game binary in `dir`/bin with its content beside it in `dir`/bin/assets: the
// shipped assets linked file by file, so that a test may replace or remove any of them.
std::filesystem::path installWithOwnAssets(const std::filesystem::path& dir);

// Replaces a file, a link to a shipped asset included, without touching what the link points to;
// no contents removes it.
void replaceFile(const std::filesystem::path& file, const std::optional<std::string>& contents);

// Soak mode (--long): how much the kill and monkey tests do, and what they found.
struct SoakPlan {
    bool longMode = false;
    int kills = 24;
    long long monkeyEvents = 2000;
    int lanes = 2;
};
SoakPlan& soakPlan();

struct SoakCounts {
    int kills = 0;
    int losses = 0;        // a document that could not be read, or a counter that went back
    int damagedCopies = 0; // copies the game kept aside after a kill
    int staleTemporaries = 0;
    long long monkeyEvents = 0;
    int crashes = 0; // crashes, sanitizer reports, hangs
    int stuckScreens = 0;
    int logFaults = 0;
};
SoakCounts& soakCounts();

} // namespace reliability
