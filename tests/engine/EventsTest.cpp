/*
 * Exercises the ways events reach code through the director: custom events, notifications,
 * touches, the back key and calls posted from another thread. Handlers append to a log or a local
 * list, and the tests compare the whole list, so order, omissions and repeats all count. The
 * driver plays the part of the device by sending touches and key presses and by stepping frames,
 * and it also records what was posted. Boxes made by the fixture overlap at the origin, which
 * leaves tree order and z to decide who is served first.
 */
#include "engine/core/MainThreadQueue.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"

#include <any>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace engine;

class EventsTest : public ::testing::Test {
protected:
    EventsTest() { driver.runScene(Scene::create()); }

    // A 100 x 100 box at the origin, added to `parent` with z.
    Node* addBox(Node* parent, const std::string& name, int z) {
        auto node = Node::create();
        node->setName(name);
        node->setContentSize({100, 100});
        // The raw pointer stays usable after the local shared pointer is gone because the parent
        // keeps the node.
        Node* raw = node.get();
        parent->addChild(node, z);
        return raw;
    }

    // A listener on `node` that logs "<name> began/ended/cancelled" and claims when `claims`.
    TouchListener* listen(Node* node, bool swallow, bool claims = true) {
        auto listener = TouchListener::create();
        listener->setSwallowTouches(swallow);
        // The name is copied into the callbacks, which therefore do not depend on the node when
        // they log.
        const std::string name = node->getName();
        listener->onTouchBegan = [this, name, claims](const Touch&) {
            log.push_back(name + " began");
            // The return value is the claim: a listener that returns false hears neither the end
            // nor the cancel of that touch.
            return claims;
        };
        listener->onTouchEnded = [this, name](const Touch&) {
            log.push_back(name + " ended");
        };
        listener->onTouchCancelled = [this, name](const Touch&) {
            log.push_back(name + " cancelled");
        };
        return driver.director().touches().addListener(listener, node);
    }

    TestDriver driver;
    std::vector<std::string> log;
};

TEST_F(EventsTest, CustomEventListenersRunInRegistrationOrderAndMayChangeTheListDuringDispatch) {
    CustomEventDispatcher& events = driver.director().customEvents();
    // Declared ahead of the listeners because the second one refers to it, though its id is
    // assigned only after that listener is registered.
    ListenerId third = kInvalidListenerId;
    events.addListener("colours_changed_event", [&] { log.push_back("first"); });
    events.addListener("colours_changed_event", [&] {
        log.push_back("second");
        // The removal counts within the running dispatch, so "third" is not logged even once. The
        // second dispatch repeats it with an id already gone, which changes nothing.
        events.removeListener(third);
        events.addListener("colours_changed_event", [&] { log.push_back("added"); });
    });
    third = events.addListener("colours_changed_event", [&] { log.push_back("third"); });
    events.addListener("other_event", [&] { log.push_back("other"); });

    events.dispatch("colours_changed_event");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // The second listener adds yet another one here, but that too has to wait, hence a single
    // "added".
    events.dispatch("colours_changed_event");
    // The listener added by this dispatch waits for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "added"}));
    EXPECT_EQ(driver.customEventsPosted(),
              (std::vector<std::string>{"colours_changed_event", "colours_changed_event"}));
}

TEST_F(EventsTest, NotificationObserversGoWithTheirOwner) {
    NotificationCenter& center = driver.director().notifications();
    // Only the addresses of these integers matter; they serve as the identities under which
    // observers are registered and removed.
    int ownerA = 0;
    int ownerB = 0;
    std::vector<std::string> received;
    center.addObserver(&ownerA, "NOTIFICATION_DOWNLOAD_DONE", [&](const std::any& payload) {
        received.push_back("A:" +
                           (payload.has_value() ? std::any_cast<std::string>(payload) : std::string("-")));
    });
    // An observer may leave out the payload parameter; it is called whether or not a payload was
    // posted.
    center.addObserver(&ownerB, "NOTIFICATION_DOWNLOAD_DONE", [&] { received.push_back("B"); });

    center.post("NOTIFICATION_DOWNLOAD_DONE", std::string("reward"));
    center.removeAllObservers(&ownerA);
    center.post("NOTIFICATION_DOWNLOAD_DONE");
    // Nobody observes this name, yet the driver's record must still list it.
    center.post("NOTIFICATION_DOWNLOAD_CLOSED");
    EXPECT_EQ(received, (std::vector<std::string>{"A:reward", "B", "B"}));
    EXPECT_EQ(driver.notificationsPosted(),
              (std::vector<std::string>{"NOTIFICATION_DOWNLOAD_DONE", "NOTIFICATION_DOWNLOAD_DONE",
                                        "NOTIFICATION_DOWNLOAD_CLOSED"}));
}

TEST_F(EventsTest, TouchesGoToTheTopMostNodeFirstAndStopAtASwallowingClaim) {
    Scene* scene = driver.scene();
    Node* low = addBox(scene, "low", 0);
    Node* lowChild = addBox(low, "lowChild", 0);
    Node* high = addBox(scene, "high", 2);
    Node* middle = addBox(scene, "middle", 1);
    Node* laterEqual = addBox(scene, "laterEqual", 1);
    Node* outside = addBox(scene, "outside", 5);
    // Moved clear of the tap, it covers 200 to 300 on both axes, so the highest z alone does not
    // earn it the touch.
    outside->setPosition(200, 200);
    for (Node* node : {low, lowChild, high, middle, laterEqual, outside}) {
        listen(node, false);
    }

    driver.tapAt({50, 50});
    // Higher z comes first. Of the two boxes with z 1 the one added later wins, and a child comes
    // before its parent. The ends follow in the same order as the beginnings.
    EXPECT_EQ(log, (std::vector<std::string>{"high began", "laterEqual began", "middle began",
                                             "lowChild began", "low began", "high ended", "laterEqual ended",
                                             "middle ended", "lowChild ended", "low ended"}));

    log.clear();
    // The middle box now has two listeners. The older one still gets the touch, then the new one
    // claims and swallows it, so lowChild and low hear nothing.
    listen(middle, true);
    driver.tapAt({50, 50});
    EXPECT_EQ(log,
              (std::vector<std::string>{"high began", "laterEqual began", "middle began", "middle began",
                                        "high ended", "laterEqual ended", "middle ended", "middle ended"}));
}

TEST_F(EventsTest, HiddenAndDisabledListenersAreSkippedAndNonClaimersGetNoEnd) {
    Scene* scene = driver.scene();
    Node* hiddenParent = addBox(scene, "hiddenParent", 3);
    Node* hiddenChild = addBox(hiddenParent, "hiddenChild", 0);
    // Only the parent is hidden; the child's own flag is untouched, and its listener must be
    // skipped all the same.
    hiddenParent->setVisible(false);
    Node* disabled = addBox(scene, "disabled", 2);
    Node* declines = addBox(scene, "declines", 1);
    Node* bottom = addBox(scene, "bottom", 0);
    listen(hiddenChild, true);
    listen(disabled, true)->setEnabled(false);
    // It is set to swallow but does not claim, and swallowing takes effect only with a claim, so
    // the touch goes on to the bottom box.
    listen(declines, true, false);
    listen(bottom, true);

    driver.tapAt({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"declines began", "bottom began", "bottom ended"}));
}

TEST_F(EventsTest, AClaimedTouchAlwaysFinishesWithEndedOrCancelled) {
    Node* box = addBox(driver.scene(), "box", 0);
    listen(box, true);
    struct Case {
        const char* name;
        std::function<void()> between;
        std::string finish;
    };
    const Case cases[] = {
        {"ended away from the node", [] {}, "box ended"},
        {"hidden meanwhile", [&] { box->setVisible(false); }, "box cancelled"},
        {"every touch cancelled", [&] { driver.director().touches().cancelAll(); }, "box cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Undoes the hiding done by an earlier case; a hidden box would not receive the new touch.
        box->setVisible(true);
        driver.touchDown({50, 50});
        c.between();
        // The point lies far outside the box: a claimed touch stays with its listener wherever it
        // ends. The second release must add nothing, as the touch is already finished.
        driver.touchUp({500, 500});
        driver.touchUp({500, 500});
        EXPECT_EQ(log, (std::vector<std::string>{"box began", c.finish}));
    }
    log.clear();
    driver.touchUp({50, 50});
    EXPECT_TRUE(log.empty()) << "an end without a beginning reaches nobody";
}

TEST_F(EventsTest, BackKeyGoesTopMostFirstOnReleaseAndCanBeStopped) {
    Scene* scene = driver.scene();
    Node* menu = addBox(scene, "menu", 0);
    Node* dialog = addBox(scene, "dialog", 10);
    KeyDispatcher& keys = driver.director().keys();
    // The dialog's handler reads this by reference, so the second half of the test can change its
    // answer without registering again.
    bool dialogStops = true;
    keys.addPressedHandler([&](KeyEvent&) { log.push_back("pressed"); });
    // Registered without a node, it comes after the handlers that belong to one.
    keys.addReleasedHandler([&](KeyEvent&) { log.push_back("global"); });
    keys.addReleasedHandler([&](KeyEvent&) { log.push_back("menu"); }, menu);
    keys.addReleasedHandler(
        [&](KeyEvent& event) {
            log.push_back("dialog");
            if (dialogStops) {
                event.stopPropagation();
            }
        },
        dialog);

    // The result tells whether a handler stopped the key: true while the dialog does, false once
    // the release has run through all three handlers.
    EXPECT_TRUE(driver.pressBack());
    EXPECT_EQ(log, (std::vector<std::string>{"pressed", "dialog"}));
    log.clear();
    dialogStops = false;
    EXPECT_FALSE(driver.pressBack());
    EXPECT_EQ(log, (std::vector<std::string>{"pressed", "dialog", "menu", "global"}));
}

TEST_F(EventsTest, CallsFromAnotherThreadRunOnTheMainThreadAtTheNextStepInOrder) {
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    std::thread poster([this, &ran, &threads] {
        for (int index = 0; index < 500; ++index) {
            driver.director().mainThreadQueue().post([index, &ran, &threads] {
                ran.push_back(index);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    // Joining first means that all 500 calls are queued before the step. The two vectors need no
    // lock, since only the main thread fills them.
    poster.join();
    // Posting runs nothing by itself; the calls wait for the next step.
    EXPECT_TRUE(ran.empty());
    driver.step();
    ASSERT_EQ(ran.size(), 500u);
    for (int index = 0; index < 500; ++index) {
        EXPECT_EQ(ran[static_cast<size_t>(index)], index);
        EXPECT_EQ(threads[static_cast<size_t>(index)], std::this_thread::get_id());
    }
}

} // namespace
