#pragma once

#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Puts back everything process-wide that a screen test may have changed: every manager and
// singleton of the game, the cached layouts, the navigator's session, the device language, the
// vibrator, the host, the ads bridge, the community's windows, and the log sink.
void resetProcessState();

// The one fixture of screen tests: the shipped assets under a test driver with an exact clock,
// drawn offscreen with the two atlases loaded, every process-wide piece reset (before and after),
// a recording host installed and the log kept.
//
// The offscreen renderer's GL driver keeps allocations of its own until the process ends; the leak
// checker is told to ignore the driver's libraries (and only those), which stay loaded to the end.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    // Stops what runs and starts everything afresh with the settings below.
    void start();
    void stop();

    engine::Scene& scene() const { return *driver->scene(); }
    // The first node of class Screen in the running scene, in drawing order; null without one.
    template <typename Screen> Screen* find() const;

    // What the screens asked for and did not get, or could not read (see LogFaults.h), and the
    // sounds played that are not among the assets.
    std::vector<std::string> missingLines() const;
    // Whether `lines` appear in the log in this order (other lines may come between).
    bool logHasInOrder(const std::vector<std::string>& lines) const;
    int timesPlayed(const std::string& path) const;
    int timesPosted(const std::string& event) const;
    bool setting(const char* key, bool fallback) const;
    // Every file of the writable directory with its bytes.
    std::map<std::string, std::string> writtenFiles() const;
    // Saves what the screen shows now as <name>.png in the run's screenshot folder
    // (ScreenshotFolder.h), for a person to look at.
    void saveScreenshot(const std::string& name);

    // --- Settings, read by start() ---------------------------------------------------------------
    // The device language the managers see.
    std::string language = "en";
    // The window in pixels.
    engine::Size frameSize{640.0f, 1136.0f};
    // Whether the two atlases are loaded here (start-up tests let the app load them).
    bool preloadAtlases = true;
    // Whether the game's search paths are set here (start-up tests let the app set them).
    bool gameSearchPaths = true;
    // Whether an empty scene runs from the start, for screens laid over a running one.
    bool runEmptyScene = true;
    // Whether stop() expects no missing line.
    bool expectNothingMissing = false;

    std::unique_ptr<engine::TestDriver> driver;
    std::unique_ptr<engine::OffscreenGraphics> offscreen;
    std::shared_ptr<RecordingHost> host;
    std::vector<std::string> logLines;
};

template <typename Screen> Screen* ScreenTest::find() const {
    Screen* found = nullptr;
    if (driver && driver->scene() != nullptr) {
        driver->scene()->forEachInDrawOrder(
            [&found](engine::Node& node) {
                if (found == nullptr) {
                    found = dynamic_cast<Screen*>(&node);
                }
            },
            false);
    }
    return found;
}

} // namespace testsupport
