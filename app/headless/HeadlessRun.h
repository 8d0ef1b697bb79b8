#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace engine {
class Application;
class Director;
class ManualClock;
class OffscreenGraphics;
class Random;
} // namespace engine

// The app offscreen: frames of the director's interval on a manual clock, drawn by the offscreen
// renderer, with the autoplay bot playing and screenshots of every new screen and of the first
// slide, blast and game-over sequence; or with the monkey, random input on every screen; or with the
// tour of every screen and a shot of each. Ends when the bot, the monkey or the tour is done (or,
// with none, after a few seconds), or at SIGTERM or SIGINT, and prints the run's figures as its
// last line.
struct HeadlessRunOptions {
    int taps = 0;
    long long monkeyEvents = 0;
    // The tour of every screen instead of the autoplay bot.
    bool tour = false;
    std::optional<std::filesystem::path> shotsDir;
    std::chrono::steady_clock::time_point processStart;
};

int runHeadless(engine::Application& application, engine::Director& director,
                engine::OffscreenGraphics& graphics, engine::ManualClock& clock, engine::Random& random,
                const HeadlessRunOptions& options, const bool& quitRequested);
