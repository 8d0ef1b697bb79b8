#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The game binary's flags.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    std::string error;                   // for Action::Error
    std::optional<std::string> language; // "en" or "zh"; none: the system's
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint32_t> seed;
    int width = 0; // 0: the backend's choice
    int height = 0;
    bool fullscreen = false;
    bool headless = false;
    bool verbose = false; // every log line, debug markers included
    int autoplayTaps = 0;
    // Headless: visit every screen and window from its button instead of playing.
    bool tour = false;
    long long monkeyEvents = 0;
    std::optional<std::filesystem::path> shotsDir;
    // The leaderboard server (http://HOST:PORT); none: the settings value "leaderboard_url", else
    // the local boards.
    std::optional<std::string> serverUrl;

    // The largest headless frame side: the frame and its copies are held in memory.
    static constexpr int kLargestHeadlessSide = 4096;

    static CommandLine parse(const std::vector<std::string>& args);
    static const char* usage();
};
