#pragma once

#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/testing/TestDriver.h"
#include "tests/app/RecordingHost.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace screentest {

// The shipped assets drawn offscreen: a test driver over the repository's assets with the game's
// search paths, an offscreen renderer with the two atlases, every manager started afresh with the
// chosen device language, a recording host, and the log captured.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { start("en"); }
    void TearDown() override;

    // Starts everything afresh with `language` as the device language.
    void start(const std::string& language);
    engine::Scene& scene() { return *driver->scene(); }
    // Log lines of what the screen lacked: "missing ..." lines and faults of its layout files.
    std::vector<std::string> missingLines() const;
    int timesPlayed(const std::string& path) const;
    int timesPosted(const std::string& event) const;
    bool setting(const char* key, bool fallback) const;
    // Saves what is on the screen now as /tmp/<name>.png for a person to look at.
    void saveScreenshot(const std::string& name);

    std::unique_ptr<engine::TestDriver> driver;
    std::unique_ptr<engine::OffscreenGraphics> offscreen;
    std::shared_ptr<RecordingHost> host;
    std::vector<std::string> logLines;
    std::string language_ = "en";
};

} // namespace screentest
