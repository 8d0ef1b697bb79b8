#pragma once

#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/testing/TestDriver.h"
#include "game/core/gamerun/GameRun.h"
#include "game/screens/mainmenu/GameStart.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace overlaytest {

// The shipped assets, drawn offscreen: a test driver over the repository's assets with the game's
// search paths, an offscreen renderer with the two atlases loaded, every manager started afresh with
// English as the device language, and the log captured. A running scene stands in for the game
// screen the overlays are laid over.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Scene& scene() { return *driver->scene(); }
    // What was missing so far: log lines of a missing layout node, a picture, atlas or layout fault,
    // and sounds asked for that are not among the assets.
    std::vector<std::string> missingLines() const;
    // The main menu when it is the running scene's screen, else null.
    GameStart* runningMenu() const;
    // Runs the game screen as the running scene and lets its board appear.
    GameRun* runGameScreen();
    // The animation the running menu opened with: "MainOut" when it was built in lives mode (it
    // leaves for the lives screen at once), "StartFallIn" otherwise; empty without a menu.
    std::string menuOpening() const;
    // Saves what the screen shows now as /tmp/<name>.png for a person to look at.
    void saveScreenshot(const std::string& name);

    std::unique_ptr<engine::TestDriver> driver;
    std::unique_ptr<engine::OffscreenGraphics> offscreen;
    std::vector<std::string> logLines;
    // The device language the managers see; set before SetUp to change it.
    std::string language = "en";
    // The window in pixels; set in a fixture's constructor to change it.
    engine::Size frameSize{640.0f, 1136.0f};
};

} // namespace overlaytest
