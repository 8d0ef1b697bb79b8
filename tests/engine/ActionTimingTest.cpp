/*
 * Steps a scene by chosen frame times and checks when actions finish and which values they leave
 * on a node. Callbacks placed inside sequences note the frame, the position or the director's time
 * at the moment they run, and the tests compare these with sums worked out from the durations.
 * Uneven frames are used on purpose, so that most endings fall inside a frame and the left-over
 * time matters. The fixture's node sits in the running scene, which is how the driver's steps
 * reach its actions.
 */
#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/scene/Director.h"
#include "engine/scene/FrameDisplay.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

class ActionTimingTest : public ::testing::Test {
protected:
    ActionTimingTest() {
        driver.runScene(Scene::create());
        node = Node::create();
        driver.scene()->addChild(node);
    }

    TestDriver driver;
    std::shared_ptr<Node> node;
};

struct FrameSteps {
    const char* name;
    std::vector<double> steps;
    size_t firingFrame; // 1-based: the first frame whose accumulated time reaches 0.3 s
};

TEST_F(ActionTimingTest, MoveThenCallbackFiresOnTheFrameThatReachesItsDuration) {
    // In the first uneven case the sums are 0.1, 0.17, 0.29, 0.295 and 0.315, so 0.3 is first
    // passed on frame 5. In the last one 0.05 is followed by 0.45, so the long second frame
    // finishes the move.
    const FrameSteps cases[] = {
        {"60 fps", std::vector<double>(20, 1.0 / 60.0), 18},
        {"30 fps", std::vector<double>(10, 1.0 / 30.0), 9},
        {"uneven, passing 0.29 s", {0.1, 0.07, 0.12, 0.005, 0.02, 0.1}, 5},
        {"uneven, one long frame", {0.05, 0.4, 0.1}, 2},
    };
    for (const FrameSteps& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        size_t firedOnFrame = 0;
        Vec2 positionWhenFired;
        size_t frame = 0;
        node->runAction(Sequence::create(MoveTo::create(0.3, {90.0f, -30.0f}), CallFunc::create([&] {
                                             firedOnFrame = frame;
                                             // The position is taken inside the callback to show
                                             // that the move has already set its end point when
                                             // the next action of the sequence runs.
                                             positionWhenFired = node->getPosition();
                                         })));
        for (const double dt : c.steps) {
            ++frame;
            driver.step(dt);
            // The frame just before the expected one must show neither the callback nor the final
            // position, which rules out an early finish.
            if (frame + 1 == c.firingFrame) {
                EXPECT_EQ(firedOnFrame, 0u) << "fired early";
                EXPECT_NE(node->getPosition(), (Vec2{90.0f, -30.0f}));
            }
        }
        EXPECT_EQ(firedOnFrame, c.firingFrame);
        EXPECT_EQ(positionWhenFired, (Vec2{90.0f, -30.0f}));
        // The callback refers to locals of this loop pass, so the sequence has to be over before
        // the next case begins.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTimingTest, ChainedStepsPassOnLeftoverTimeAndNeverDrift) {
    // Ten 0.1 s delays in a row, stepped by 0.07 s: step i must end on the first frame at or past
    // 0.1 * i, which only holds when each step hands its left-over time to the next.
    std::vector<size_t> firedOnFrame;
    size_t frame = 0;
    std::vector<ActionPtr> steps;
    for (int index = 0; index < 10; ++index) {
        steps.push_back(DelayTime::create(0.1));
        steps.push_back(CallFunc::create([&] { firedOnFrame.push_back(frame); }));
    }
    node->runAction(Sequence::createWithVector(steps));
    // The counter is declared outside the loop because the callbacks read it by reference.
    for (frame = 1; frame <= 20; ++frame) {
        driver.step(0.07);
    }
    ASSERT_EQ(firedOnFrame.size(), 10u);
    for (size_t index = 0; index < 10; ++index) {
        // Step 1 ends at 0.1 / 0.07 = 1.43, so on frame 2, and step 10 at 14.29, so on frame 15;
        // dropping the left-over time would put it on frame 20. Step 7 divides evenly, 0.7 / 0.07
        // = 10, and the small subtraction keeps rounding error from lifting it to 11.
        const auto expected =
            static_cast<size_t>(std::ceil(0.1 * static_cast<double>(index + 1) / 0.07 - 1e-9));
        EXPECT_EQ(firedOnFrame[index], expected) << "step " << index + 1;
    }
}

TEST_F(ActionTimingTest, EasedTweensEndExactlyOnTheirTargets) {
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
        // Compared for exact equality, since an eased tween must land on its target and not merely
        // near it.
        std::function<bool()> atTarget;
    };
    bool overshot = false;
    const Case cases[] = {
        {"elastic-out move",
         [] {
             return EaseElasticOut::create(MoveTo::create(0.5, {123.4f, -56.7f}), 0.3f);
         },
         [&] {
             return node->getPosition() == Vec2{123.4f, -56.7f};
         }},
        {"elastic-out scale, short period",
         [] { return EaseElasticOut::create(ScaleTo::create(0.37, 1.3f, 0.7f), 0.2f); },
         [&] {
             return node->getScaleX() == 1.3f && node->getScaleY() == 0.7f;
         }},
        {"ease-in rotate", [] { return EaseIn::create(RotateTo::create(0.45, 33.3f), 2.5f); },
         [&] {
             return node->getRotation() == 33.3f;
         }},
        {"ease-in fade", [] { return EaseIn::create(FadeTo::create(0.3, 77), 3.0f); },
         [&] {
             return node->getOpacity() == 77;
         }},
        {"ease-in tint",
         [] {
             return EaseIn::create(TintTo::create(0.2, {10, 200, 30}), 2.0f);
         },
         [&] {
             return node->getColor() == Color3B{10, 200, 30};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the node, so each starts from the same values and none can pass on what
        // an earlier case left behind.
        node->setPosition(-10.0f, 7.0f);
        node->setScale(1.0f);
        node->setRotation(0.0f);
        node->setOpacity(255);
        node->setColor(Color3B::kWhite);
        node->runAction(c.make());
        for (int frame = 0; frame < 40; ++frame) {
            // The frames cycle through three lengths and add up to about 0.78 s, more than the
            // longest tween's 0.5 s.
            driver.step(1.0 / 60.0 + (frame % 3) * 0.003);
            // Only the elastic move heads for x = 123.4; going past 123.5 shows that the curve was
            // really applied and not cut off at the target.
            overshot = overshot || node->getPosition().x > 123.5f;
        }
        EXPECT_TRUE(c.atTarget());
    }
    EXPECT_TRUE(overshot) << "the elastic curve should pass its target on the way";
}

TEST_F(ActionTimingTest, RepeatForeverKeepsItsPhase) {
    // Out and back in 0.5 s. After 4.9 s of 0.07 s frames the round is 0.4 s old: 0.15 s into the
    // way back, 40 points from the start. A repeat that lost a frame per round would be far off.
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.25, {100.0f, 0.0f}), MoveBy::create(0.25, {-100.0f, 0.0f}))));
    for (int frame = 0; frame < 70; ++frame) {
        driver.step(0.07);
    }
    EXPECT_NEAR(node->getPositionX(), 40.0f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTimingTest, RepeatAndSpawnEndWithTheirLastRoundAndLongestMember) {
    int calls = 0;
    double doneAt = -1.0;
    node->runAction(Sequence::create(
        Repeat::create(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++calls; })), 3),
        Spawn::create(MoveTo::create(0.2, {5.0f, 5.0f}), FadeOut::create(0.3)),
        CallFunc::create([&] { doneAt = driver.director().getTotalTime(); })));
    for (int frame = 0; frame < 20; ++frame) {
        // Three rounds of 0.1 s and then the longer spawned action, the 0.3 s fade, put the last
        // callback at 0.6 s. Twenty frames make 1.0 s, which leaves time for a surplus fourth
        // round to show up in the count.
        driver.step(0.05);
    }
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(doneAt, 0.6, 1e-6);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getPosition(), (Vec2{5.0f, 5.0f}));
}

// Records each frame it is told to show. Until the first one it reports idle.png, which gives the
// animation an original to put back.
class FramedNode : public Node, public FrameDisplay {
public:
    bool setDisplayFrameByName(const std::string& frameName) override {
        shown.push_back(frameName);
        return true;
    }
    std::string displayFrameName() const override { return shown.empty() ? "idle.png" : shown.back(); }
    std::vector<std::string> shown;
};

TEST_F(ActionTimingTest, FrameAnimationShowsEachFrameInTurnAndRestoresTheOriginal) {
    auto framed = createNode<FramedNode>();
    driver.scene()->addChild(framed);
    framed->runAction(Animate::create(Animation{{"a.png", "b.png", "c.png"}, 0.1, 2, true}));
    // Two rounds of three frames at 0.1 s take 0.6 s, and the loop runs for 0.7 s. Each frame
    // lasts two steps but is expected once in the list, so it is set only when it changes.
    for (int frame = 0; frame < 14; ++frame) {
        driver.step(0.05);
    }
    const std::vector<std::string> expected{"a.png", "b.png", "c.png", "a.png", "b.png", "c.png", "idle.png"};
    EXPECT_EQ(framed->shown, expected);
}

} // namespace
