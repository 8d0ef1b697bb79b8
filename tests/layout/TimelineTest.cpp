/*
 * Plays timelines read from JSON on a small node tree and checks which events fire, on which step,
 * and where the nodes end up. The fixture builds the tree, runs it in a Director and attaches the
 * timeline; a test then calls play and moves time forward by stepping the director. A listener
 * collects the fired events with the step count. Two tests outside the fixture cover faulty data
 * and image keys played without graphics.
 */
#include "engine/layout/Timeline.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::Node;
using engine::Timeline;
using engine::TimelineData;

// A root with "Panel_1/Button" and a timeline: "Intro" moves the button over frames 0..20 and has
// events at 0, 10 and 20; "Loop" spins the root over frames 30..60 with an event at 45.
constexpr const char* kTimelineJson = R"({
  "fps": 60,
  "duration": 61,
  "animations": [ { "name": "Intro", "start": 0, "end": 20 }, { "name": "Loop", "start": 30, "end": 60 } ],
  "tracks": [
    { "node": "Panel_1/Button", "property": "position",
      "keys": [ { "frame": 0, "value": [0, 0] }, { "frame": 20, "value": [200, 100], "ease": "linear" } ] },
    { "node": "Panel_1/Button", "property": "opacity",
      "keys": [ { "frame": 30, "value": 0 }, { "frame": 60, "value": 255 } ] },
    { "node": "", "property": "rotation",
      "keys": [ { "frame": 30, "value": 0 }, { "frame": 60, "value": 90, "ease": "elasticOut" } ] },
    { "node": "Panel_1/Missing", "property": "visible", "keys": [ { "frame": 0, "value": false } ] }
  ],
  "events": [ { "frame": 20, "name": "introEnd" }, { "frame": 0, "name": "introStart" },
              { "frame": 10, "name": "introMiddle" }, { "frame": 45, "name": "halfTurn" } ]
})";

// Expects no problem from the JSON above: the track for Panel_1/Missing is no reading error,
// because no node tree is known at this point. The checks are EXPECT, since ASSERT returns without
// a value and does not compile in a function that returns one.
std::shared_ptr<const TimelineData> fixtureData() {
    Json::Value json;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(kTimelineJson);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &json, &errors)) << errors;
    std::vector<std::string> problems;
    auto data = std::make_shared<const TimelineData>(engine::readTimelineData(json, problems));
    EXPECT_TRUE(problems.empty());
    return data;
}

// gtest builds a fresh fixture for each test, so the step count and the event list start empty.
// director is the first member and therefore destroyed last, after the pointers to the scene, the
// nodes and the timeline.
class TimelineTest : public ::testing::Test {
protected:
    TimelineTest() {
        auto panel = Node::create();
        panel->setName("Panel_1");
        auto button = Node::create();
        button->setName("Button");
        buttonNode = button.get();
        panel->addChild(button);
        root->addChild(panel);
        scene->addChild(root);
        director.runWithScene(scene);
        timeline = Timeline::attach(fixtureData(), root.get());
        timeline->setFrameEventListener(
            [this](const std::string& name) { events.push_back(name + "@" + std::to_string(steps)); });
    }

    // Events are labelled with the number of the step they fired in.
    void step(float dt) {
        // Counted before the director runs, so events of the first step carry @1 and those fired
        // by play itself carry @0.
        ++steps;
        director.step(dt);
    }
    void stepFrames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            step(dt);
        }
    }

    Director director;
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    std::shared_ptr<Node> root = Node::create();
    Node* buttonNode = nullptr;
    std::shared_ptr<Timeline> timeline;
    std::vector<std::string> events;
    int steps = 0;
};

// One step of 1/60 s is one frame at 60 fps, so step 10 lands on frame 10 with the button halfway,
// at x = 100. The JSON lists the events as 20, 0, 10, 45, yet they arrive in frame order. The 25
// steps run past the end, which shows that playing stops at frame 20.
TEST_F(TimelineTest, PlaysOnceWithEventsOnTheirFramesAndStopsOnTheEndFrame) {
    bool finished = false;
    timeline->setFinishedListener([&](const std::string& name) { finished = name == "Intro"; });
    ASSERT_TRUE(timeline->play("Intro", false));
    EXPECT_EQ(events, std::vector<std::string>{"introStart@0"});

    stepFrames(9, 1.0f / 60.0f);
    EXPECT_EQ(events.size(), 1u) << "frame 9 has no event";
    stepFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(events.back(), "introMiddle@10");
    EXPECT_NEAR(buttonNode->getPositionX(), 100.0f, 1e-3f);

    stepFrames(15, 1.0f / 60.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"introStart@0", "introMiddle@10", "introEnd@20"}));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(buttonNode->getPosition(), (engine::Vec2{200.0f, 100.0f}));
    EXPECT_EQ(timeline->currentFrame(), 20);
}

TEST_F(TimelineTest, UnevenStepsFireEveryPassedEventInOrder) {
    timeline->play("Intro", false);
    events.clear();
    step(0.07f); // frame 4.2
    step(0.27f); // frame 20.4: passes 10 and 20 in one step
    EXPECT_EQ(events, (std::vector<std::string>{"introMiddle@2", "introEnd@2"}));
    EXPECT_EQ(buttonNode->getPosition(), (engine::Vec2{200.0f, 100.0f}));
}

// A pass runs from frame 30 to 60 and lasts 30 frames, so the event at 45 comes on step 15 and
// again on step 45. The Intro position keys at 0 and 20 lie outside this range, so the position
// set by hand stays.
TEST_F(TimelineTest, LoopingFiresItsEventOnEveryPassAndKeysOfOtherAnimationsStayOut) {
    buttonNode->setPosition(7.0f, 7.0f);
    timeline->play("Loop", true);
    stepFrames(15, 1.0f / 60.0f);
    EXPECT_EQ(events, std::vector<std::string>{"halfTurn@15"});
    stepFrames(30, 1.0f / 60.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"halfTurn@15", "halfTurn@45"}));
    // 30 frames a pass at 30 fps steps: the event still fires once a pass.
    events.clear();
    stepFrames(30, 1.0f / 30.0f);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(buttonNode->getPosition(), (engine::Vec2{7.0f, 7.0f})) << "the Intro track must not move it";
}

// The 40 steps overrun the 30 frames of the animation. The rotation is compared exactly, so the
// end has to give the key's own 90 and not a curve result that is merely close.
TEST_F(TimelineTest, ElasticKeysEndExactlyOnTheirValue) {
    timeline->play("Loop", false);
    stepFrames(40, 1.0f / 60.0f);
    EXPECT_EQ(root->getRotation(), 90.0f);
    EXPECT_EQ(buttonNode->getOpacity(), 255);
}

// play is called from inside the timeline's own step, so that step must cope with its animation
// being replaced. Intro is left at step 10, so introEnd at 20 does not come; Loop then has 20
// steps, enough for the event 15 frames after its start.
TEST_F(TimelineTest, AListenerMayStartAnotherAnimationFromAnEvent) {
    timeline->setFrameEventListener([this](const std::string& name) {
        events.push_back(name);
        if (name == "introMiddle") {
            timeline->play("Loop", true);
        }
    });
    timeline->play("Intro", false);
    stepFrames(30, 1.0f / 60.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"introStart", "introMiddle", "halfTurn"}));
    EXPECT_EQ(timeline->currentAnimation(), "Loop");
}

TEST_F(TimelineTest, UnknownAnimationIsRefusedAndARemovedNodeIsSkipped) {
    EXPECT_FALSE(timeline->play("Nope", true));
    root->getChildByName("Panel_1")->removeAllChildren();
    director.step(0.0f);
    ASSERT_TRUE(timeline->play("Intro", false));
    stepFrames(30, 1.0f / 60.0f);
    EXPECT_FALSE(timeline->isPlaying());
}

// The fixture still holds root, so the node itself lives on. Once the test gives up its pointer,
// the timeline expires because its root left the scene, not because the root was destroyed.
TEST_F(TimelineTest, TheTimelineStopsWithItsRoot) {
    timeline->play("Loop", true);
    std::weak_ptr<Timeline> watched = timeline;
    timeline.reset();
    root->removeFromParent();
    stepFrames(2, 1.0f / 60.0f);
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(events.empty());
}

// Four pieces are faulty, with one problem each: an animation that starts at 5 and ends at 2, a
// track with an unknown property, one of the two scale keys, and an event whose frame is text. The
// scale track survives with its other key.
TEST(TimelineData, UnreadablePiecesAreSkippedWithAProblemEach) {
    Json::Value json;
    std::istringstream in(R"({"animations": [{"name": "A", "start": 5, "end": 2}],
        "tracks": [{"node": "x", "property": "wobble", "keys": []},
                   {"node": "x", "property": "scale", "keys": [{"frame": 0, "value": 3}, {"frame": 1, "value": [1, 2]}]}],
        "events": [{"frame": "ten", "name": "e"}]})");
    Json::CharReaderBuilder builder;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, in, &json, &errors));
    std::vector<std::string> problems;
    const TimelineData data = engine::readTimelineData(json, problems);
    EXPECT_TRUE(data.animations.empty());
    ASSERT_EQ(data.tracks.size(), 1u);
    EXPECT_EQ(data.tracks[0].keys.size(), 1u);
    EXPECT_TRUE(data.events.empty());
    EXPECT_EQ(problems.size(), 4u);
}

} // namespace

namespace {

// No sprite frame appears although the time passes both image keys. The JSON gives no fps, so the
// default applies; ten frames end within 0.2 s only at 50 fps or more.
TEST(TimelineWithoutGraphics, ImageKeysOnASpriteAreSkippedInsteadOfLookedUp) {
    Director director;
    auto scene = engine::Scene::create();
    director.runWithScene(scene);
    auto root = Node::create();
    auto sprite = engine::Sprite::create();
    sprite->setName("Face");
    root->addChild(sprite);
    scene->addChild(root);
    Json::Value json;
    std::istringstream in(R"({"animations": [{"name": "A", "start": 0, "end": 10}],
        "tracks": [{"node": "Face", "property": "image", "keys": [{"frame": 0, "value": "a.png"},
                                                                   {"frame": 5, "value": "b.png"}]}]})");
    Json::CharReaderBuilder builder;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(builder, in, &json, &errors));
    std::vector<std::string> problems;
    auto timeline = Timeline::attach(
        std::make_shared<const TimelineData>(engine::readTimelineData(json, problems)), root.get());
    ASSERT_TRUE(timeline->play("A", false));
    director.step(0.2f);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    scene->removeAllChildren();
    director.step(0.0f);
}

} // namespace
