#pragma once

#include "app/CommandLine.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace engine {
class AudioEngine;
class Clock;
class Device;
class Director;
class FileUtils;
class ManualClock;
class SaveWorker;
class SeededRandom;
class SettingsStore;
} // namespace engine

class AppDelegate;
class DesktopAds;
class DesktopHost;

// The one place where the app is put together: files, settings, clock, random source, audio,
// the save worker, device and host are made here, installed for the game, and torn down in reverse order.
// Runs the game in a window or headless.
class AppRoot {
public:
    AppRoot(const CommandLine& options, std::chrono::steady_clock::time_point processStart);
    ~AppRoot();
    AppRoot(const AppRoot&) = delete;
    AppRoot& operator=(const AppRoot&) = delete;

    int run();

private:
    int runWindow();
    int runHeadless();
    // What both loops do when they end: the progress and the settings on disk, the sound stopped.
    void finishSession();

    CommandLine options_;
    // The fresh data folder of a tour, removed at the end.
    std::filesystem::path tourDir_;
    std::chrono::steady_clock::time_point processStart_;
    bool quitRequested_ = false;
    std::unique_ptr<engine::FileUtils> files_;
    std::unique_ptr<engine::SettingsStore> settings_;
    std::unique_ptr<engine::SaveWorker> saves_;
    std::unique_ptr<engine::Clock> clock_;
    engine::ManualClock* manualClock_ = nullptr;
    std::unique_ptr<engine::SeededRandom> random_;
    std::unique_ptr<engine::AudioEngine> audio_;
    std::unique_ptr<engine::Device> device_;
    std::unique_ptr<engine::Director> director_;
    std::shared_ptr<DesktopHost> host_;
    std::shared_ptr<DesktopAds> ads_;
    std::unique_ptr<AppDelegate> app_;
};

// Where the shipped content is: beside the binary (an installed tree's share/sixfold/assets, or
// assets/ next to it), else the compiled-in directory.
std::filesystem::path findAssetDir();
