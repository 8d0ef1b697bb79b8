/*
 * Checks that call-backs tied to a node fall silent once it is removed, and that nodes and scenes
 * live just long enough for the code running in them. Two tables list ways to register a
 * call-back, each with one function that arms it on a node and another that makes it fire through
 * the test driver. The loops take a new driver for each case, put the nodes into a scene, drop the
 * test's own references and follow the objects through weak pointers, so that the moment of
 * release can be seen.
 */
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace engine;

// The size matters to the touch cases, which tap at a fixed point and need a box there to hit.
std::shared_ptr<Node> boxAt(Vec2 position, Size size) {
    auto node = Node::create();
    node->setContentSize(size);
    node->setPosition(position);
    return node;
}

// Everything a node can register, each with the way to make it fire.
struct Registration {
    const char* name;
    // The call-back keeps referring to the caller's counter after arm() has returned, so the
    // counter has to outlive the trigger.
    std::function<void(Node&, int& calls)> arm;
    std::function<void(TestDriver&)> trigger;
};

std::vector<Registration> registrations() {
    return {
        {"action",
         [](Node& n, int& calls) {
             // Due after 0.05 s, well within the 0.2 s that the trigger advances, so an action
             // that survived its node would be counted.
             n.runAction(Sequence::create(DelayTime::create(0.05), CallFunc::create([&] { ++calls; })));
         },
         [](TestDriver& d) {
             d.advance(0.2);
         }},
        {"timer", [](Node& n, int& calls) { n.schedule([&](float) { ++calls; }, 0.05f, "tick"); },
         [](TestDriver& d) {
             d.advance(0.2);
         }},
        {"custom event",
         [](Node& n, int& calls) {
             // The node passed last ties the listener to its lifetime; the dispatcher itself
             // belongs to the director and outlives the node.
             Director::instance().customEvents().addListener(
                 "ping", [&] { ++calls; }, &n);
         },
         [](TestDriver& d) {
             d.director().customEvents().dispatch("ping");
         }},
        {"notification",
         [](Node& n, int& calls) {
             Director::instance().notifications().addObserver(&n, "PING", [&] { ++calls; });
         },
         [](TestDriver& d) {
             d.director().notifications().post("PING");
         }},
        {"touch",
         [](Node& n, int& calls) {
             auto listener = TouchListener::create();
             listener->onTouchBegan = [&](const Touch&) {
                 // The comma counts the call and then yields true, the value that claims the
                 // touch.
                 return ++calls, true;
             };
             Director::instance().touches().addListener(listener, &n);
         },
         [](TestDriver& d) {
             d.tapAt({50.0f, 50.0f});
         }},
        {"back key",
         [](Node& n, int& calls) {
             Director::instance().keys().addReleasedHandler([&](KeyEvent&) { ++calls; }, &n);
         },
         [](TestDriver& d) {
             d.pressBack();
         }},
    };
}

TEST(LifetimeTest, NothingRegisteredForARemovedNodeEverFires) {
    for (const Registration& r : registrations()) {
        // Two moments matter: right after removal, when the node may still be held until the frame
        // ends, and after a further step, when it is gone. A call-back has to stay silent in both.
        for (const bool releasedFirst : {false, true}) {
            SCOPED_TRACE(std::string(r.name) +
                         (releasedFirst ? ", after the node was released" : ", right after removal"));
            TestDriver driver;
            driver.runScene(Scene::create());
            int parentCalls = 0;
            int childCalls = 0;
            auto parent = boxAt({0, 0}, {100, 100});
            auto child = boxAt({0, 0}, {100, 100});
            std::weak_ptr<Node> watch = parent;
            // Both nodes are armed before they enter the scene. Only the parent is removed later,
            // so the child's counter shows that removal silences the whole subtree.
            r.arm(*parent, parentCalls);
            r.arm(*child, childCalls);
            parent->addChild(child);
            driver.scene()->addChild(parent);
            parent->removeFromParent();
            // With the test's references gone, nothing here keeps the nodes alive, and `watch` can
            // tell when the engine lets go.
            parent.reset();
            child.reset();
            if (releasedFirst) {
                driver.step();
                EXPECT_TRUE(watch.expired());
            }
            r.trigger(driver);
            EXPECT_EQ(parentCalls, 0);
            EXPECT_EQ(childCalls, 0);
        }
    }
}

TEST(LifetimeTest, ANodeMayRemoveItselfFromItsOwnCallbacks) {
    struct SelfRemovingCase {
        const char* name;
        std::function<void(Node&, std::function<void()> removeSelf)> arm;
        std::function<void(TestDriver&)> trigger;
    };
    const SelfRemovingCase cases[] = {
        {"touch ended",
         [](Node& n, std::function<void()> removeSelf) {
             auto listener = TouchListener::create();
             listener->setSwallowTouches(true);
             listener->onTouchBegan = [](const Touch&) {
                 return true;
             };
             listener->onTouchEnded = [removeSelf](const Touch&) {
                 removeSelf();
             };
             Director::instance().touches().addListener(listener, &n);
         },
         [](TestDriver& d) {
             d.tapAt({10.0f, 10.0f});
         }},
        {"action call-back mid-sequence",
         [](Node& n, std::function<void()> removeSelf) {
             // The move after the call-back leaves the sequence with a step to go at the moment
             // its node is removed.
             n.runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create(removeSelf),
                                          MoveBy::create(0.1, {1, 1})));
         },
         [](TestDriver& d) {
             d.advance(0.1);
         }},
        {"timer",
         [](Node& n, std::function<void()> removeSelf) {
             n.schedule([removeSelf](float) { removeSelf(); }, "once");
         },
         [](TestDriver& d) {
             d.step();
         }},
        {"custom event",
         [](Node& n, std::function<void()> removeSelf) {
             Director::instance().customEvents().addListener("go", removeSelf, &n);
         },
         [](TestDriver& d) {
             d.director().customEvents().dispatch("go");
         }},
    };
    for (const SelfRemovingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDriver driver;
        driver.runScene(Scene::create());
        auto node = boxAt({0, 0}, {50, 50});
        // A plain pointer, because a shared one held by the call-back would keep the node alive:
        // `watch` would not expire and a release that came too early would stay hidden.
        Node* raw = node.get();
        std::weak_ptr<Node> watch = node;
        int touchedAfterRemoval = 0;
        // Reads the node after removing it: a node destroyed too early shows up under ASan here.
        c.arm(*node, [raw, &touchedAfterRemoval] {
            raw->removeFromParent();
            // Adds 1 only if the node is already detached and stopped while its own call-back
            // still runs. The expected total of 1 thus also shows that the call-back ran exactly
            // once.
            touchedAfterRemoval += raw->getParent() == nullptr && !raw->isRunning() ? 1 : 0;
        });
        driver.scene()->addChild(node);
        // From here the scene keeps the node alive, so removeFromParent() inside the call-back
        // takes away that hold while the node's code is still running.
        node.reset();

        c.trigger(driver);
        EXPECT_EQ(touchedAfterRemoval, 1);
        EXPECT_EQ(driver.scene()->getChildrenCount(), 0u);
        // The node has left the scene at once but may be held until a frame ends; this step brings
        // that end.
        driver.step();
        EXPECT_TRUE(watch.expired()) << "released at the end of the frame";
    }
}

TEST(LifetimeTest, AReplacedSceneExitsAfterTheFrameAndIsReleased) {
    TestDriver driver;
    auto first = Scene::create();
    std::weak_ptr<Scene> watch = first;
    driver.runScene(first);
    auto second = Scene::create();
    Scene* incoming = second.get();
    // The scene is reached through `watch` and not through `first`: an action that owned its own
    // scene would keep it alive. During the call-back the director still has to give the old
    // scene, since the swap waits for the end of the frame.
    first->runAction(Sequence::create(DelayTime::create(0.1), CallFunc::create([&] {
                                          driver.director().replaceScene(second);
                                          EXPECT_EQ(driver.scene(), watch.lock().get())
                                              << "swapped mid-frame";
                                      })));
    first.reset();
    driver.advance(0.1);
    EXPECT_EQ(driver.scene(), incoming);
    EXPECT_TRUE(incoming->isRunning());
    // The test let go of the scene before advancing, so this shows that the director kept no
    // reference after the swap.
    EXPECT_TRUE(watch.expired());
}

} // namespace
