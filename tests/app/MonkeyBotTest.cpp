/*
 * Checks when MonkeyBot calls a screen stuck, using one screen that nothing leaves and one that
 * Back replaces. runMonkey puts the screen in a scene and alternates the bot's input with driver
 * frames until the bot finishes or the game time runs out, then returns the bot for its verdict
 * and counts.
 */
#include "app/headless/MonkeyBot.h"

#include "engine/core/Random.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"
#include "game/core/ui/BaseLayer.h"

#include <gtest/gtest.h>

namespace {

// A screen that nothing leaves: it ignores every touch and the Back key.
class Trap : public BaseLayer {};

// A screen that Back replaces with another.
class Door : public BaseLayer {
public:
    bool init() override {
        if (!BaseLayer::init()) {
            return false;
        }
        engine::Director::instance().keys().addReleasedHandler(
            [this](engine::KeyEvent& event) {
                // A door already taken off its parent ignores further Back events.
                if (event.getKeyCode() == engine::KeyCode::Back && getParent() != nullptr) {
                    // The parent is kept in a local and the removal comes last, because removing
                    // clears the link and may release this node.
                    engine::Node* parent = getParent();
                    parent->addChild(engine::createNode<Door>());
                    removeFromParent();
                }
            },
            this);
        return true;
    }
};

// Runs the monkey over `screen` for `seconds` of game time, or until it finishes.
MonkeyBot runMonkey(engine::TestDriver& driver, std::shared_ptr<engine::Node> screen, double seconds) {
    auto scene = engine::Scene::create();
    scene->addChild(std::move(screen));
    driver.runScene(scene);
    MonkeyBot monkey(driver.director(), driver.random(), 1000000);
    // Time advances by one frame per turn, not by the clock, so 120 seconds of play need not take
    // that long.
    for (double now = 0.0; now < seconds && !monkey.finished(); now += engine::TestDriver::kFrame) {
        // Input goes in before the step, so the same frame handles it.
        monkey.beforeFrame(now);
        driver.step();
    }
    return monkey;
}

TEST(MonkeyBotTest, AScreenThatNothingLeavesIsStuck) {
    engine::TestDriver driver;
    const MonkeyBot monkey = runMonkey(driver, engine::createNode<Trap>(), 120.0);
    ASSERT_NE(monkey.stuckScreen(), nullptr);
    // The screen is named by its type, including the unnamed namespace it is declared in.
    EXPECT_EQ(*monkey.stuckScreen(), "(anonymous namespace)::Trap");
    EXPECT_TRUE(monkey.finished());
    EXPECT_GT(monkey.counts().total(), 100) << "random input came first, then the probing";
}

TEST(MonkeyBotTest, AScreenThatBackLeavesIsNeverStuck) {
    engine::TestDriver driver;
    // The run is longer than the 120 seconds in which Trap must be found stuck. The replacement is
    // another Door, so an equal type name must not be taken for a screen that stayed.
    const MonkeyBot monkey = runMonkey(driver, engine::createNode<Door>(), 200.0);
    EXPECT_EQ(monkey.stuckScreen(), nullptr);
    EXPECT_GT(monkey.counts().backs, 0);
    EXPECT_GT(monkey.counts().drags, 0);
    EXPECT_GT(monkey.counts().twoFinger, 0);
}

} // namespace
