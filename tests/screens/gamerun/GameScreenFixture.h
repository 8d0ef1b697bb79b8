#pragma once

#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/testing/TestDriver.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace gameruntest {

// The shipped assets drawn offscreen: a test driver over the repository's assets with the game's
// search paths, an offscreen renderer with the two atlases loaded, every manager started afresh with
// English as the device language, and the log captured.
class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::Scene& scene() { return *driver->scene(); }
    // Log lines starting with "missing " written so far.
    std::vector<std::string> missingLines() const;
    // How many times `path` was played since the records were last cleared.
    int timesPlayed(const std::string& path) const;
    // Saves what the screen shows now as /tmp/<name>.png for a person to look at.
    void saveScreenshot(const std::string& name);

    std::unique_ptr<engine::TestDriver> driver;
    std::unique_ptr<engine::OffscreenGraphics> offscreen;
    std::vector<std::string> logLines;
    // The device language the managers see; set before SetUp to change it.
    std::string language = "en";
    // The window width in pixels (the height is 1136); set before SetUp to change it.
    float frameWidth = 640.0f;
};

} // namespace gameruntest
