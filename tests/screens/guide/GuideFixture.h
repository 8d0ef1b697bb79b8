#pragma once

#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/testing/TestDriver.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameGuideUI;

namespace guidetest {

// The shipped assets drawn offscreen: a test driver over the repository's assets with the game's
// search paths, an offscreen renderer with the two atlases loaded, every manager started afresh with
// English as the device language, and the log captured.
class GuideTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The first-time tutorial as the running scene.
    GameGuideUI* startFirstTime();
    // The help-mode tutorial over a stand-in for the menu ("Menu").
    GameGuideUI* startHelp();
    // The tutorial on screen now, or null.
    GameGuideUI* guide() const;

    // From the opening to the moment the step 1 board takes taps.
    void passOpening();
    void tapCell(int cell);
    // The text the step label shows, and the text of step n.
    std::string stepLabel() const;
    static std::string stepText(int step);

    std::vector<std::string> missingLines() const;
    int timesPlayed(const std::string& path) const;
    // Every file of the writable directory with its bytes.
    std::map<std::string, std::string> writtenFiles() const;
    // Saves what the screen shows now as /tmp/<name>.png for a person to look at.
    void saveScreenshot(const std::string& name);

    std::unique_ptr<engine::TestDriver> driver;
    std::unique_ptr<engine::OffscreenGraphics> offscreen;
    std::vector<std::string> logLines;
    std::string language = "en";
};

} // namespace guidetest
