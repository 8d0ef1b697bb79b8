#pragma once

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace layouttest {

inline engine::TestDriver::Options fixtureOptions() {
    engine::TestDriver::Options options;
    options.assetRoot = SIXFOLD_TEST_SOURCE_DIR "/tests/layout/fixtures";
    return options;
}

// A headless driver over the layout fixtures with a running scene, a graphics context that finds
// pictures (and their sizes) but draws nothing, and the log captured.
class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() {
        engine::GraphicsContext::install(&graphics);
        engine::setLogSink([this](const std::string& line) { log.push_back(line); });
        driver.runScene(scene);
    }
    ~LayoutTest() override {
        scene->removeAllChildren();
        driver.step(0.0);
        engine::setLogSink({});
        engine::GraphicsContext::install(nullptr);
    }

    // Whether a log line that starts with `prefix` has `text`.
    bool logMentions(const std::string& prefix, const std::string& text) const {
        for (const std::string& line : log) {
            if (line.rfind(prefix, 0) == 0 && line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    engine::TestDriver driver{fixtureOptions()};
    engine::GraphicsContext graphics{nullptr, driver.files(), [this](std::function<void()> task) {
                                         driver.director().mainThreadQueue().post(std::move(task));
                                     }};
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    std::vector<std::string> log;
};

} // namespace layouttest
