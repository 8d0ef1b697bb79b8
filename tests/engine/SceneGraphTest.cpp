/*
 * Checks the scene graph's rules: transforms, draw order, lookup, cascading opacity and colour,
 * screen sizing, and how scenes and nodes enter and exit. The geometry, order and lookup tests
 * build bare nodes and ask them directly, with no frame run. The tests of running state go through
 * a TestDriver, which runs a scene and steps its frames. HandOver plays the part of a transition
 * there: it holds both scenes and ends by giving the incoming one to the Director.
 */
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Scaled and turned float coordinates carry small rounding errors, so points are compared within
// 0.001 and not for equality.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

std::shared_ptr<Node> named(const std::string& name) {
    auto node = Node::create();
    node->setName(name);
    return node;
}

TEST(SceneGraphTest, TransformsFollowAnchorScaleAndClockwiseRotation) {
    auto parent = Node::create();
    parent->setPosition(10, 20);
    auto node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 200);
    node->setScale(2.0f);
    node->setRotation(90.0f);
    parent->addChild(node);

    // The bottom-left corner sits 40 left and 20 below the anchor once scaled; a quarter turn
    // clockwise puts it 20 left and 40 above.
    expectNear(node->nodeToParentTransform().apply(Vec2{0, 0}), {80, 240});
    // The parent is unturned at (10, 20), so world results are the parent-space ones shifted by
    // that: (80, 240) becomes (90, 260).
    expectNear(node->convertToWorldSpace({0, 0}), {90, 260});
    expectNear(node->convertToNodeSpace({90, 260}), {0, 0});
    expectNear(node->getWorldCenter(), {110, 220});

    // The node is 80 by 40 once scaled, and 40 by 80 once turned around (100, 200), so the box
    // starts at 100 - 20 = 80 and 200 - 40 = 160.
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 80.0f, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 160.0f, 1e-3f);
    EXPECT_NEAR(box.size.width, 40.0f, 1e-3f);
    EXPECT_NEAR(box.size.height, 80.0f, 1e-3f);
    const Rect world = node->getWorldBoundingBox();
    EXPECT_NEAR(world.getMinX(), 90.0f, 1e-3f);
    EXPECT_NEAR(world.getMinY(), 180.0f, 1e-3f);

    // The hit test uses the turned shape: inside the box but outside the turned rectangle misses.
    node->setRotation(45.0f);
    EXPECT_TRUE(node->hitTest({110, 220}));
    // At 45 degrees the box reaches about 42.4 from the centre each way. The tested point, one in
    // from its corner, lies about 58.6 from the centre along the rectangle's short side, which
    // reaches 20.
    EXPECT_FALSE(node->hitTest(node->getWorldBoundingBox().origin + Vec2{1, 1}));
    // A zero scale leaves no area and cannot be inverted, so even the anchor point must miss.
    node->setScale(0.0f);
    EXPECT_FALSE(node->hitTest({110, 220}));
}

TEST(SceneGraphTest, ChildrenKeepZOrderThenOrderOfAddingAndNegativeZDrawsBeforeTheParent) {
    auto parent = named("parent");
    parent->addChild(named("a"), 0);
    parent->addChild(named("b"), 1);
    parent->addChild(named("c"), 0);
    parent->addChild(named("d"), -1);
    std::vector<std::string> order;
    // Clears the shared vector first, so each call returns the order of that walk alone.
    const auto drawOrder = [&](bool visibleOnly) {
        order.clear();
        parent->forEachInDrawOrder([&](Node& node) { order.push_back(node.getName()); }, visibleOnly);
        return order;
    };
    EXPECT_EQ(drawOrder(false), (std::vector<std::string>{"d", "parent", "a", "c", "b"}));
    // Setting the z order a node already has must not move it, so "a" stays before "c". A real
    // change puts it behind the siblings that have the new value, so at 1 it follows "b".
    parent->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(drawOrder(false), (std::vector<std::string>{"d", "parent", "a", "c", "b"}));
    parent->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(drawOrder(false), (std::vector<std::string>{"d", "parent", "c", "b", "a"}));

    parent->getChildByName("b")->setVisible(false);
    EXPECT_EQ(drawOrder(true), (std::vector<std::string>{"d", "parent", "c", "a"}));
}

TEST(SceneGraphTest, NodesAreFoundByNameTagAndNamePath) {
    auto root = named("root");
    auto panel = named("Panel");
    auto button = named("Button_Start");
    button->setTag(7);
    Node* buttonRaw = button.get();
    panel->addChild(button);
    // Has its parent's name, so a lookup that took the inner Panel for the outer one would miss
    // the button.
    panel->addChild(named("Panel"));
    root->addChild(panel);

    EXPECT_EQ(root->findByPath("Panel/Button_Start"), buttonRaw);
    EXPECT_EQ(root->findByPath("Panel/Missing"), nullptr);
    EXPECT_EQ(root->findByPath("Button_Start"), nullptr) << "a path goes one level per step";
    EXPECT_EQ(root->findByPath(""), nullptr);
    EXPECT_EQ(root->findDescendantByName("Button_Start"), buttonRaw);
    EXPECT_EQ(panel->getChildByTag(7), buttonRaw);
    EXPECT_EQ(panel->getChildByTag(8), nullptr);
}

TEST(SceneGraphTest, OpacityAndColourCascadeOnlyWhereAsked) {
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(128);
    parent->addChild(child);
    child->addChild(grandchild);

    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::kWhite);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Opacities multiply over 255: 128 * 128 / 255 is about 64.25, shown as 64. The white child
    // takes the parent's colour unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child itself does not cascade";
    child->setCascadeOpacityEnabled(true);
    // The grandchild follows the child's displayed 64, not the 128 set on the child.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
}

TEST(SceneGraphTest, VisibleSizeKeepsTheDesignHeightAndFollowsTheAspectRatio) {
    Director director;
    // The height stays 1136 and the width is 1136 * frame width / frame height: 1136 * 1080 / 1920
    // = 639, or 1136 * 2000 / 1000 = 2272 for a landscape frame.
    const struct {
        Size frame;
        Size visible;
    } cases[] = {
        {{640, 1136}, {640, 1136}},
        {{1080, 1920}, {639, 1136}},
        {{1536, 2048}, {852, 1136}},
        {{2000, 1000}, {2272, 1136}},
    };
    for (const auto& c : cases) {
        director.setFrameSize(c.frame);
        EXPECT_NEAR(director.getVisibleSize().width, c.visible.width, 1e-3f);
        EXPECT_EQ(director.getVisibleSize().height, c.visible.height);
        // The window's top-left and bottom-right corners are the visible area's.
        expectNear(director.windowToWorld({0, 0}), {0, 1136});
        expectNear(director.windowToWorld({c.frame.width, c.frame.height}), {c.visible.width, 0});
    }
    auto scene = Scene::create();
    director.runWithScene(scene);
    EXPECT_EQ(scene->getContentSize(), director.getVisibleSize());
}

// A transition that does nothing but hand over, as a cross-fade would at its end.
class HandOver : public Scene {
public:
    explicit HandOver(std::shared_ptr<Scene> incoming) : incoming_(std::move(incoming)) {}
    bool isTransition() const override { return true; }
    // Holding the outgoing scene here keeps it alive until finish() lets it go.
    void takeOverOutgoingScene(std::shared_ptr<Scene> outgoing) override { outgoing_ = std::move(outgoing); }
    // The director runs this scene and not the incoming one, so the incoming scene has to be
    // entered by hand to run during the transition.
    void onEnter() override {
        Scene::onEnter();
        incoming_->onEnter();
    }
    // Needs a scene from takeOverOutgoingScene and works once, since it releases that scene. The
    // outgoing scene exits, cleans up and is released before the director gets the incoming one.
    void finish() {
        outgoing_->onExit();
        outgoing_->cleanup();
        outgoing_.reset();
        Director::instance().finishTransition(incoming_);
    }
    Scene* outgoing() const { return outgoing_.get(); }

private:
    std::shared_ptr<Scene> incoming_;
    std::shared_ptr<Scene> outgoing_;
};

TEST(SceneGraphTest, ATransitionSceneTakesOverTheOutgoingSceneUntilItFinishes) {
    TestDriver driver;
    auto first = Scene::create();
    std::weak_ptr<Scene> firstWatch = first;
    driver.runScene(first);
    auto second = Scene::create();
    auto transition = createNode<HandOver>(second);
    std::weak_ptr<Scene> transitionWatch = transition;
    driver.runScene(transition);
    EXPECT_EQ(transition->outgoing(), first.get());
    EXPECT_TRUE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(driver.scene(), transition.get());

    transition->finish();
    // The test's own pointer kept the transition alive while finish() ran inside it. Both pointers
    // must go now, or the weak watches could not show that nothing else holds the scenes.
    transition.reset();
    first.reset();
    driver.step();
    EXPECT_EQ(driver.scene(), second.get());
    EXPECT_TRUE(second->isRunning());
    EXPECT_TRUE(firstWatch.expired());
    EXPECT_TRUE(transitionWatch.expired());
}

TEST(SceneGraphTest, EnterAndExitReachTheWholeSubtree) {
    TestDriver driver;
    auto scene = Scene::create();
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    driver.runScene(scene);
    EXPECT_TRUE(child->isRunning());

    // An action started before the node entered waits for it; removing without cleanup pauses.
    auto late = Node::create();
    int ticks = 0;
    late->schedule([&](float) { ++ticks; }, "tick");
    // Outside a running scene the node gets no ticks, though its timer is already set.
    driver.step();
    EXPECT_EQ(ticks, 0);
    parent->addChild(late);
    driver.step();
    EXPECT_EQ(ticks, 1);
    parent->removeChild(late.get(), false);
    driver.step();
    EXPECT_EQ(ticks, 1);
    // Ticks resume under the new parent without a second schedule call, so the removal kept the
    // timer.
    child->addChild(late);
    driver.step();
    EXPECT_EQ(ticks, 2);
}

} // namespace
