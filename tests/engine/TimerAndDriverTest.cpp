/*
 * Checks how timers count simulated time and what TestDriver reports about a running scene. The
 * timer tests advance time in steps of a chosen length, so the frame a callback lands on can be
 * worked out and nothing waits on a real clock. The driver test builds a small panel, taps it by
 * path, and reads from the driver's records what the touch handlers did.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Services.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextSource.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

TEST(TimerTest, IntervalTimersKeepTheirPhaseRepeatAndDelay) {
    struct Case {
        const char* name;
        float interval;
        // Counts the calls after the first: 2 gives three calls, 1 gives two.
        unsigned repeat;
        float delay;
        double frame;
        int frames;
        std::vector<int> expectedFrames; // frames (1-based) on which the timer is called
    };
    // Due times count from the start, not from the last call. An interval of 0.25 s at 0.1 s
    // frames is due at 0.25, 0.5, 0.75 and 1.0, reached on frames 3, 5, 8 and 10; counting anew
    // from each call would give 3, 6 and 9. A frame of 0.6 s passes two due times and so calls
    // twice. A delay takes the place of the first interval: 0.15 s is frame 3, and 0.5 s later is
    // frame 13.
    const Case cases[] = {
        {"every 0.25 s at 0.1 s frames", 0.25f, Node::kRepeatForever, 0.0f, 0.1, 10, {3, 5, 8, 10}},
        {"a long frame crossing two intervals", 0.25f, Node::kRepeatForever, 0.0f, 0.6, 2, {1, 1, 2, 2}},
        {"three calls in all", 0.2f, 2, 0.0f, 0.1, 12, {2, 4, 6}},
        {"first after a delay", 0.5f, 1, 0.15f, 0.05, 20, {3, 13}},
        {"every frame", 0.0f, Node::kRepeatForever, 0.0f, 0.1, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDriver driver;
        driver.runScene(Scene::create());
        // Captured by reference and raised before each step, so the callback records the frame it
        // ran in.
        int frame = 0;
        std::vector<int> calledOn;
        driver.scene()->schedule([&](float) { calledOn.push_back(frame); }, c.interval, c.repeat, c.delay,
                                 "t");
        for (frame = 1; frame <= c.frames; ++frame) {
            driver.step(c.frame);
        }
        EXPECT_EQ(calledOn, c.expectedFrames);
    }
}

TEST(TimerTest, OnceAndUnscheduleFromInsideTheCallback) {
    TestDriver driver;
    driver.runScene(Scene::create());
    Scene* scene = driver.scene();
    int once = 0;
    int selfStopping = 0;
    scene->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    scene->schedule(
        [&](float) {
            // The timer removes itself while its own callback is running. It would go on being
            // called through the rest of the 2.49 s if that did not take effect.
            if (++selfStopping == 2) {
                scene->unschedule("stopper");
            }
        },
        "stopper");
    driver.advance(0.49);
    EXPECT_EQ(once, 0);
    driver.advance(2.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(selfStopping, 2);
    EXPECT_FALSE(scene->isScheduled("once"));
    EXPECT_FALSE(scene->isScheduled("stopper"));
}

// Implements TextSource, which gives textOf something to read; a plain node such as the button
// yields nullopt.
class TextNode : public Node, public TextSource {
public:
    std::string text() const override { return "Lives: 5"; }
};

TEST(TestDriverTest, TapsByPathAndRecordsSoundsEventsAndNotifications) {
    TestDriver driver;
    auto scene = Scene::create();
    auto layer = Node::create();
    auto panel = Node::create();
    panel->setName("Panel");
    panel->setPosition(100, 300);
    auto button = Node::create();
    button->setName("Button_Start");
    button->setContentSize({200, 80});
    button->setPosition(20, 20);
    auto label = createNode<TextNode>();
    label->setName("Text_Lives");
    panel->addChild(button);
    panel->addChild(label);
    layer->addChild(panel);
    scene->addChild(layer);
    driver.runScene(scene);

    Vec2 tappedAt;
    auto listener = TouchListener::create();
    listener->onTouchBegan = [&](const Touch& touch) {
        // The comma operator stores the location first and then makes true the returned value.
        return tappedAt = touch.getLocation(), true;
    };
    listener->onTouchEnded = [](const Touch&) {
        audio().play("Music/Button.mp3", false, 1.0f);
        Director::instance().customEvents().dispatch("panel_closed_event");
        Director::instance().notifications().post("NOTIFICATION_UPLOAD_DONE");
    };
    driver.director().touches().addListener(listener, button.get());

    EXPECT_FALSE(driver.tap("Panel/Missing"));
    EXPECT_TRUE(driver.soundsPlayed().empty());
    panel->setVisible(false);
    EXPECT_FALSE(driver.tap("Panel/Button_Start")) << "a hidden button cannot be tapped";
    panel->setVisible(true);
    EXPECT_TRUE(driver.tap("Panel/Button_Start"));
    // The tap lands on the button's centre: 100 + 20 + 200 / 2 = 220 across and 300 + 20 + 80 / 2
    // = 360 up.
    EXPECT_EQ(tappedAt, (Vec2{220, 360}));
    EXPECT_EQ(driver.soundsPlayed(), std::vector<std::string>{"Music/Button.mp3"});
    EXPECT_EQ(driver.customEventsPosted(), std::vector<std::string>{"panel_closed_event"});
    EXPECT_EQ(driver.notificationsPosted(), std::vector<std::string>{"NOTIFICATION_UPLOAD_DONE"});
    EXPECT_EQ(driver.textOf("Panel/Text_Lives"), "Lives: 5");
    EXPECT_EQ(driver.find<TextNode>("Text_Lives"), label.get()) << "found below the unnamed layer";
    EXPECT_EQ(driver.textOf("Panel/Button_Start"), std::nullopt);

    const double wallBefore = engine::clock().wallSeconds();
    driver.advance(1.0);
    // One second makes 60 frames, and the taps before it added none to the count.
    EXPECT_EQ(driver.director().getFrameCount(), 60u);
    EXPECT_NEAR(engine::clock().wallSeconds() - wallBefore, 1.0, 1e-5);
    EXPECT_FALSE(driver.saveScreenshot(driver.writableDir() / "shot.png")) << "no renderer installed";
}

} // namespace
