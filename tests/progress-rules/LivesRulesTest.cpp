/*
 * Checks how lives grow back and are spent, first as pure calculations and then through the stored
 * player data. LivesRules takes lives, cap, anchor time and current time and returns new values;
 * Lives applies such rules to UserData and the clock. The fixture sets the clock, and a relaunch
 * shows whether a value reached the file.
 */
#include "game/progress/LivesRules.h"

#include "game/progress/Lives.h"
#include "game/progress/UserData.h"
#include "tests/data/GameTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kNow = 1'700'000'000;

// A life takes 600 s. 1500 s are two whole intervals and 300 s over, so 1 life becomes 3 and the
// anchor moves to now - 300, which keeps the 300 s. When the cap is reached the remainder goes and
// the anchor becomes now.
TEST(LivesRulesTest, RegenerationCountsWholeIntervalsUpToTheCap) {
    struct Case {
        const char* name;
        int lives, cap;
        double anchor;
        int expectedLives;
        double expectedAnchor;
        bool added;
    };
    const double now = kNow;
    const Case cases[] = {
        {"3 of 5, 25 min: full, the rest dropped", 3, 5, now - 1500, 5, now, true},
        {"1 of 5, 25 min: two lives, 300 s kept", 1, 5, now - 1500, 3, now - 300, true},
        {"anchor in the future: reset, nothing added", 2, 5, now + 100, 2, now, false},
        {"cap raised to 7, 700 s: one life, anchor on by 600", 5, 7, now - 700, 6, now - 100, true},
        {"new player after a game: anchor 0 fills at once", 4, 5, 0, 5, now, true},
        {"599 s: not yet", 4, 5, now - 599, 4, now - 599, false},
        {"600 s: one life", 3, 5, now - 600, 4, now, true},
        {"full: nothing", 5, 5, now - 5000, 5, now - 5000, false},
        {"below zero still fills to the cap", -1, 5, now - 6000, 5, now, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto step = LivesRules::regenerate(c.lives, c.cap, c.anchor, kNow);
        EXPECT_EQ(step.lives, c.expectedLives);
        EXPECT_DOUBLE_EQ(step.anchor, c.expectedAnchor);
        EXPECT_EQ(step.livesAdded, c.added);
        EXPECT_EQ(step.anchorChanged, c.expectedAnchor != c.anchor);
    }
}

// The countdown is 600 s less the time since the anchor: 30 s leave 570 s, or 09:30. afterGame
// gives no value at 0 lives, so a caller must test the result before using it.
TEST(LivesRulesTest, CountdownAndSpending) {
    const struct {
        int lives, cap;
        double anchor;
        const char* expected; // nullptr = hidden
    } countdowns[] = {
        {3, 5, kNow - 30.0, "09:30"},
        {3, 5, kNow, "10:00"},
        {4, 5, kNow - 599.0, "00:01"},
        {5, 5, kNow - 30.0, nullptr},
    };
    for (const auto& c : countdowns) {
        const auto seconds = LivesRules::secondsToNextLife(c.lives, c.cap, c.anchor, kNow);
        if (c.expected == nullptr) {
            EXPECT_FALSE(seconds);
        } else {
            ASSERT_TRUE(seconds);
            EXPECT_EQ(LivesRules::countdownText(*seconds), c.expected);
        }
    }
    EXPECT_EQ(LivesRules::afterGame(1), 0);
    EXPECT_FALSE(LivesRules::afterGame(0));
    EXPECT_EQ(LivesRules::afterGain(2, LivesRules::kFollowGift, 5), 5);
    EXPECT_EQ(LivesRules::afterGain(5, LivesRules::kVideoLife, 5), 5);
    EXPECT_DOUBLE_EQ(LivesRules::anchorWhileShown(5, 5, 10, kNow, false), kNow);
    EXPECT_DOUBLE_EQ(LivesRules::anchorWhileShown(5, 5, 10, kNow, true), 10);
    EXPECT_DOUBLE_EQ(LivesRules::anchorWhileShown(4, 5, 10, kNow, false), 10);
}

class LivesTest : public ::testing::Test {
protected:
    // The clock carries an extra 0.75 s while the tests expect anchors at whole seconds, so the
    // fraction has to be dropped on the way.
    void SetUp() override { env.clock.set(static_cast<double>(kNow) + 0.75); }
    // The document as the next launch reads it.
    UserData& relaunched() {
        env.relaunch();
        return *UserData::getInstance();
    }

    testsupport::GameTestEnvironment env;
};

TEST_F(LivesTest, TheMenuStepStoresAndSavesWhatItCounted) {
    UserData& data = *UserData::getInstance();
    data.setHP(1);
    data.setLastLostHPTime(kNow - 1500);
    // Both input and output of the step: 1500 s raise it from 1 to 3.
    int menuLives = 1;
    EXPECT_TRUE(Lives::regenerationStep(menuLives));
    EXPECT_EQ(menuLives, 3);
    EXPECT_EQ(relaunched().getHP(), 3);
    EXPECT_DOUBLE_EQ(UserData::getInstance()->getLastLostHPTime(), kNow - 300);
}

TEST_F(LivesTest, AClockThatWentBackResetsTheSavedAnchor) {
    UserData& data = *UserData::getInstance();
    data.setHP(2);
    data.setLastLostHPTime(kNow + 100);
    int menuLives = 2;
    // The result is false because no life was added, yet the corrected anchor is saved all the
    // same.
    EXPECT_FALSE(Lives::regenerationStep(menuLives));
    EXPECT_EQ(menuLives, 2);
    EXPECT_DOUBLE_EQ(relaunched().getLastLostHPTime(), kNow);
    EXPECT_EQ(Lives::countdown(), "10:00");
}

TEST_F(LivesTest, PayingAndGainingGoThroughTheCap) {
    UserData& data = *UserData::getInstance();
    EXPECT_EQ(Lives::countdown(), "");
    data.setHP(1);
    EXPECT_TRUE(Lives::payForNewGame());
    EXPECT_EQ(data.getHP(), 0);
    EXPECT_FALSE(Lives::payForNewGame());
    EXPECT_EQ(data.getHP(), 0);
    data.setHP(2);
    Lives::gain(LivesRules::kFollowGift);
    EXPECT_EQ(relaunched().getHP(), 5);

    // Full lives on the lives screen: the anchor follows the clock, in memory only.
    Lives::keepAnchorWhileFull(false);
    // Read before relaunched() runs, because the new launch loads the file, in which the anchor is
    // still 0.
    EXPECT_DOUBLE_EQ(UserData::getInstance()->getLastLostHPTime(), kNow);
    EXPECT_DOUBLE_EQ(relaunched().getLastLostHPTime(), 0);
}

} // namespace
