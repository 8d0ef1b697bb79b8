#pragma once

#include "engine/scene/Geometry.h"
#include "engine/testing/EventRecorder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application;
class Director;
class FileUtils;
class ManualClock;
class Node;
class RecordingAudioEngine;
class Scene;
class SeededRandom;
class SettingsStore;

// Drives the engine headless for a test: installs fresh services (a temporary writable directory,
// a manual clock, a seeded random source, a recording audio engine, a settings store, files over
// an asset root) and a fresh director, then lets the test step time by exact amounts, tap nodes
// found by name path, press Back, and read what was shown, played and posted. Everything is torn
// down and the services uninstalled when the driver goes.
class TestDriver {
public:
    struct Options {
        // Where assets are looked up; empty means an empty directory inside the temporary one.
        std::filesystem::path assetRoot;
        std::vector<std::string> searchPaths;
        uint32_t seed = 1;
        double wallClockStart = 1'700'000'000.0;
        // The window size in pixels (the visible size follows it, height 1136 points).
        Size frameSize{640.0f, 1136.0f};
        // When set, only sounds whose file exists among the assets play; the others are listed as
        // missing by the audio engine.
        bool soundsMustExist = false;
    };
    // The screenshot seam: the rendering layer saves the running scene as a PNG at the path.
    using Screenshotter = std::function<bool(Director&, const std::filesystem::path&)>;

    static constexpr const char* kSettingsFileName = "settings.json";
    static constexpr double kFrame = 1.0 / 60.0;

    TestDriver();
    explicit TestDriver(Options options);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    Director& director() { return *director_; }
    ManualClock& clock() { return *clock_; }
    SeededRandom& random() { return *random_; }
    RecordingAudioEngine& audio() { return *audio_; }
    SettingsStore& settings() { return *settings_; }
    FileUtils& files() { return *files_; }
    const std::filesystem::path& writableDir() const { return writableDir_; }

    // Runs (or replaces) the scene at once.
    void runScene(std::shared_ptr<Scene> scene);
    // Starts an application as a backend would; false when it refuses to launch.
    bool launch(Application& application);
    Scene* scene() const;

    // One frame of exactly `seconds`; the wall clock moves on by the same amount.
    void step(double seconds = kFrame);
    // Frames of `frame` seconds until `seconds` have passed (the last frame takes what is left).
    void advance(double seconds, double frame = kFrame);

    // A node of the running scene by its name path ("Panel/Button_Start"). The path is tried from
    // the scene first, then from every node named like its first step, in drawing order, so a
    // screen's path works wherever the screen sits. Null when missing.
    Node* find(std::string_view path) const;
    template <typename T> T* find(std::string_view path) const { return dynamic_cast<T*>(find(path)); }
    // A touch that begins and ends at the node's world centre. False (and nothing touched) when the
    // node is missing or not visible on screen.
    bool tap(std::string_view path);
    bool tap(const Node* node);
    void tapAt(Vec2 worldPoint);
    void touchDown(Vec2 worldPoint, int id = 0);
    void touchMove(Vec2 worldPoint, int id = 0);
    void touchUp(Vec2 worldPoint, int id = 0);
    // Presses and releases Back; true when a handler stopped the event.
    bool pressBack();
    // Types UTF-8 text, Backspace or Enter into the text field that has the focus, as a keyboard
    // does; false (and nothing typed) when none has it.
    bool typeText(std::string_view text);
    bool pressBackspace();
    bool pressEnter();

    // The text a node shows; std::nullopt when the node is missing or shows no text.
    std::optional<std::string> textOf(std::string_view path) const;
    static std::optional<std::string> textOf(const Node* node);

    std::vector<std::string> soundsPlayed() const;
    const std::vector<std::string>& customEventsPosted() const { return recorder_.customEvents(); }
    const std::vector<std::string>& notificationsPosted() const { return recorder_.notifications(); }
    // Forgets what was played and posted so far.
    void clearRecords();

    void setScreenshotter(Screenshotter screenshotter) { screenshotter_ = std::move(screenshotter); }
    // False when no screenshotter is set or it failed.
    bool saveScreenshot(const std::filesystem::path& path);

private:
    std::filesystem::path tempDir_;
    std::filesystem::path writableDir_;
    std::unique_ptr<ManualClock> clock_;
    std::unique_ptr<SeededRandom> random_;
    std::unique_ptr<FileUtils> files_;
    std::unique_ptr<RecordingAudioEngine> audio_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Director> director_;
    EventRecorder recorder_;
    Screenshotter screenshotter_;
};

} // namespace engine
