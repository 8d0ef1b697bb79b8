/*
 * Runs an application through the headless platform on the test driver's director and clock, and
 * checks launching, frame pacing and the way to the background and back. The application starts
 * its own scene, whose timer counts frames, while life-cycle calls and the cancelled touch go into
 * one log, so that their order can be compared.
 */
#include "engine/backends/headless/HeadlessPlatform.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Builds a scene with a per-frame timer and a touch listener, and logs the life-cycle calls.
class LoggingApplication : public Application {
public:
    bool didFinishLaunching() override {
        log.push_back("launched");
        auto scene = Scene::create();
        scene->schedule([this](float) { ++frames; }, "frames");
        auto listener = TouchListener::create();
        listener->setHitTestEnabled(false);
        // Returning true claims the touch; only a claimed touch is later reported to this listener
        // as cancelled.
        listener->onTouchBegan = [](const Touch&) {
            return true;
        };
        listener->onTouchCancelled = [this](const Touch&) {
            log.push_back("touch cancelled");
        };
        Director::instance().touches().addListener(listener, scene.get());
        Director::instance().runWithScene(scene);
        return true;
    }
    void didEnterBackground() override { log.push_back("background"); }
    void willEnterForeground() override { log.push_back("foreground"); }

    std::vector<std::string> log;
    int frames = 0;
};

TEST(HeadlessPlatformTest, RunsFramesOnTheFrameIntervalAndPausesInTheBackground) {
    TestDriver driver;
    LoggingApplication app;
    HeadlessPlatform platform(app, driver.director(), &driver.clock());
    ASSERT_TRUE(platform.launch());
    // A second launch succeeds without launching again: the log checked at the end holds a single
    // "launched".
    ASSERT_TRUE(platform.launch());

    const double wallStart = driver.clock().wallSeconds();
    // Half a second makes 30 frames, so a frame lasts 1/60 s. The driver's clock moves with the
    // frames, not with real time.
    platform.runFor(0.5);
    EXPECT_EQ(app.frames, 30);
    EXPECT_NEAR(driver.clock().wallSeconds() - wallStart, 0.5, 1e-5);

    // Left down on purpose: going to the background has to cancel it, and does so before the
    // application hears of the background.
    driver.touchDown({10, 10});
    platform.enterBackground();
    platform.runFrames(10);
    EXPECT_EQ(app.frames, 30) << "timers stop in the background";
    platform.enterForeground();
    platform.runFrames(10);
    // 30 + 10: the ten frames spent in the background are not made up for.
    EXPECT_EQ(app.frames, 40);
    EXPECT_EQ(app.log, (std::vector<std::string>{"launched", "touch cancelled", "background", "foreground"}));
}

} // namespace
