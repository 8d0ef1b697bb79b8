#pragma once

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Fresh services for a test of the game's managers, installed for the object's lifetime: an empty
// asset directory, a fresh writable directory and settings store, a manual clock, a seeded random
// source and a recording audio engine. Every manager is started afresh on construction and
// destruction (GameSingletons::resetForTesting), with English as the device language and
// vibration logged, so no test sees another's leftovers.
class GameTestEnvironment {
public:
    GameTestEnvironment();
    ~GameTestEnvironment();
    GameTestEnvironment(const GameTestEnvironment&) = delete;
    GameTestEnvironment& operator=(const GameTestEnvironment&) = delete;

    // Writes a shipped asset (e.g. "texts.csv") for the managers to read when they are created.
    void writeAsset(const std::string& name, const std::string& contents) const;
    std::filesystem::path writablePath(const std::string& name) const {
        return files().writablePath() / name;
    }

    // A new launch on the same device: every manager is started afresh and the settings store is
    // read back from its file; the writable directory keeps its files.
    void relaunch();

    engine::FileUtils& files() const { return *files_; }
    engine::SettingsStore& settings() const { return *settings_; }
    engine::ManualClock clock;
    engine::SeededRandom random{1};
    engine::RecordingAudioEngine audio;
    // Log lines written while the environment is installed.
    std::vector<std::string> logLines;

private:
    void install();

    TempDir root_;
    std::unique_ptr<engine::FileUtils> files_;
    std::unique_ptr<engine::SettingsStore> settings_;
};

} // namespace testsupport
