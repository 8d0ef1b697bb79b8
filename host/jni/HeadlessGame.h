#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class AudioEngine;
class Device;
class Director;
class FileUtils;
class HeadlessPlatform;
class ManualClock;
class OffscreenGraphics;
class SeededRandom;
class SaveWorker;
class SettingsStore;
} // namespace engine

class AppDelegate;
class AutoplayBot;
class JniHost;

// The game as the Java launcher runs it: headless (offscreen drawing, recorded sound, game time on a
// manual clock), with the app's Java side as its host. It is put together on the thread that
// creates it, which is the game's thread from then on; entry points from other threads reach it
// through the main-thread queue. Posted notifications and log lines are handed to the launcher's
// Java class.
class HeadlessGame {
public:
    struct Options {
        std::filesystem::path assetDir;
        std::filesystem::path dataDir;
        std::string language;
        uint32_t seed = 1;
        // Board taps for the game's bot; 0 plays without it.
        int autoplayTaps = 0;
        int width = 640;
        int height = 1136;
    };

    // Null (logged) when the game cannot start: no offscreen drawing, or launching failed.
    static std::unique_ptr<HeadlessGame> start(const Options& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Steps up to `frames` frames; false once the main loop has ended or the bot is done.
    bool step(int frames);
    bool running() const;
    void enterBackground();
    void enterForeground();
    // Draws the current frame and saves it as a PNG; false when it could not be written.
    bool saveFrame(const std::string& path);
    // "screen=GameRun lives=4 taps=12 games=1 gamesOver=0 score=120 frames=600 running=true"
    std::string status() const;

private:
    explicit HeadlessGame(const Options& options);
    bool launch();

    Options options_;
    bool mainLoopEnded_ = false;
    std::unique_ptr<engine::FileUtils> files_;
    std::unique_ptr<engine::SettingsStore> settings_;
    std::unique_ptr<engine::SaveWorker> saves_;
    std::unique_ptr<engine::ManualClock> clock_;
    std::unique_ptr<engine::SeededRandom> random_;
    std::unique_ptr<engine::AudioEngine> audio_;
    std::unique_ptr<engine::Device> device_;
    std::shared_ptr<JniHost> host_;
    std::unique_ptr<engine::Director> director_;
    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<engine::OffscreenGraphics> graphics_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    std::unique_ptr<AutoplayBot> bot_;
    double now_ = 0.0;
};
