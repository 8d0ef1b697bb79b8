#pragma once

#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"
#include "tests/app/RecordingHost.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The shipped assets drawn offscreen under a test driver, every manager started afresh in the
// device language `language` (set before SetUp), a recording host installed, and the log kept.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Log lines starting with "missing ".
    std::vector<std::string> missingLines() const;
    // Whether `lines` appear in the log in this order (other lines may come between).
    bool logHasInOrder(const std::vector<std::string>& lines) const;
    // The class of the first screen in the running scene, as the screens know themselves.
    template <typename Screen> Screen* screen() const;
    void saveScreenshot(const std::string& name);
    // Runs frames until the atlases the app asked for at launch are in; false if they never come.
    bool waitForStartupAtlases();

    std::string language = "en";
    // Whether SetUp loads the two atlases itself (start-up tests let the app do it).
    bool preloadAtlases = true;
    engine::TestDriver::Options options;
    std::unique_ptr<engine::TestDriver> driver;
    std::unique_ptr<engine::OffscreenGraphics> offscreen;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::vector<std::string> logLines;
};

template <typename Screen> Screen* AppTest::screen() const {
    Screen* found = nullptr;
    if (driver->scene() != nullptr) {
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
