/*
 * Runs the lives screen under a test driver with fake ads and a settable clock, and checks the
 * gauge, the countdown, the video reward and the closing. A test stores lives and cap in UserData,
 * calls open(), and then advances time past the opening, when the texts appear and the gauge
 * starts to move. The end of a video is played by posting the notifications that the screen
 * listens to. Cases that need a clean state or another language call start() again before they set
 * up their data.
 */
#include "game/screens/lives/GameHpUI.h"

#include "engine/core/Clock.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/progress/UserData.h"
#include "game/screens/lives/LivesLayout.h"
#include "game/services/AdsBridge.h"
#include "tests/support/FakeAds.h"
#include "tests/support/ScreenTestFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using testsupport::ScreenTest;

constexpr double kOpening = 0.5; // "Out" up to its "outOver"

class LivesScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Installed after the base set-up and removed before the base tear-down, so the fake is in
        // place only while the fixture's own environment exists.
        AdsBridge::install(ads);
    }
    void TearDown() override {
        AdsBridge::install(nullptr);
        ScreenTest::TearDown();
    }
    void setLives(int lives, int cap) {
        UserData& data = *UserData::getInstance();
        // The cap goes up before the lives are set, so that 6 of 8 is never stored against a cap
        // of 5. It is only raised here: a `cap` below the current one leaves it as it is.
        if (cap > data.getMaxHP()) {
            data.addMaxHPCap(cap - data.getMaxHP());
        }
        data.setHP(lives);
    }
    GameHpUI* open() {
        auto screen = GameHpUI::create();
        EXPECT_NE(screen, nullptr);
        GameHpUI* raw = screen.get();
        scene().addChild(screen, 10);
        // A frame of no length lets the screen enter while its opening is still at the start, so
        // the tests can time everything from zero.
        driver->step(0.0);
        driver->clearRecords();
        return raw;
    }
    // A node of the lives screen by its path in LivesLayout.
    static std::string at(const char* path) { return std::string("HP/") + path; }
    std::string text(const char* path) const { return driver->textOf(at(path)).value_or("<none>"); }
    engine::Node* node(const char* path) const { return driver->find(at(path)); }
    float gauge() const {
        auto* bar = driver->find<engine::ui::ProgressBar>(at(LivesLayout::kGauge));
        // -1 lies outside the gauge's 0 to 100, so a missing bar cannot pass for an empty one.
        return bar != nullptr ? bar->getPercent() : -1.0f;
    }
    bool isOpen() const { return driver->find("HP") != nullptr; }
    // Completion is posted before the close, and the reward is expected once the close arrives. A
    // close alone stands for a video that was left early.
    void videoEnds(bool completed) {
        engine::NotificationCenter& notifications = engine::Director::instance().notifications();
        if (completed) {
            notifications.post(Notifications::kVideoCompleted);
        }
        notifications.post(Notifications::kVideoClosed);
    }

    // GoogleTest builds a new fixture for each test, so `ready` and the list of shown ads start
    // afresh.
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
};

TEST_F(LivesScreenTest, AfterTheOpeningTheGaugeDrainsToTheLivesShareAtOnePercentPerStep) {
    // The share is lives / cap * 100, and the drain from 100 takes (100 - share) / 100 seconds: 2
    // of 5 gives 40 percent after 0.6 seconds, 6 of 8 gives 75 after 0.25. The countdown is
    // expected when lives are below the cap.
    struct Case {
        int lives, cap;
        float share;
        double drainSeconds; // 100 percent a second
        bool countdown;
    };
    for (const Case c : {Case{2, 5, 40.0f, 0.6, true}, Case{0, 5, 0.0f, 1.0, true},
                         Case{5, 5, 100.0f, 0.0, false}, Case{6, 8, 75.0f, 0.25, true}}) {
        SCOPED_TRACE(testing::Message() << c.lives << " of " << c.cap);
        language = "en";
        start();
        setLives(c.lives, c.cap);
        GameHpUI* screen = open();
        EXPECT_FALSE(node(LivesLayout::kLivesText)->isVisible());
        EXPECT_FALSE(node(LivesLayout::kCountdown)->isVisible());
        EXPECT_EQ(gauge(), 100.0f);
        driver->advance(kOpening);
        EXPECT_TRUE(node(LivesLayout::kLivesText)->isVisible());
        EXPECT_EQ(text(LivesLayout::kLivesText),
                  "Lives: " + std::to_string(c.lives) + "/" + std::to_string(c.cap));
        // Full lives have no drain to catch halfway. For 6 of 8 half the time leaves about 87.5
        // percent, just above the limit of 85.
        if (c.drainSeconds > 0.1) {
            driver->advance(c.drainSeconds / 2);
            EXPECT_GT(gauge(), c.share + 10.0f) << "still draining halfway";
            EXPECT_LT(gauge(), 100.0f);
        }
        // The extra 0.1 seconds lets the last step fall inside the wait.
        driver->advance(c.drainSeconds / 2 + 0.1);
        EXPECT_NEAR(gauge(), c.share, 0.01f);
        // The screen's own figure may differ from the bar by one step of one percent, hence the
        // wider tolerance.
        EXPECT_NEAR(screen->gaugePercent(), c.share, 1.01f);
        EXPECT_EQ(node(LivesLayout::kCountdown)->isVisible(), c.countdown);
    }
    EXPECT_TRUE(missingLines().empty());
}

TEST_F(LivesScreenTest, TheCountdownRunsToTheNextLifeAndFullLivesKeepTheAnchorAtNow) {
    // Half a second into a whole second, so that the frames' steps never cross one unseen.
    engine::ManualClock& clock = driver->clock();
    const double origin = 1'700'000'000.0;
    clock.set(origin + 0.5);
    setLives(3, 5);
    // After one second of frames the clock reads origin + 1.5, in whole seconds 30 after this
    // anchor. A life takes ten minutes, so 10:00 less 30 seconds shows 09:30.
    UserData::getInstance()->setLastLostHPTime(origin - 29);
    open();
    driver->advance(kOpening + 0.5);
    EXPECT_EQ(text(LivesLayout::kCountdown), "09:30") << "the anchor 30 s ago";
    // Moves the clock without running frames; the single step afterwards has to catch up. 30 + 61
    // = 91 seconds have gone, which leaves 08:29.
    clock.advance(61);
    driver->step();
    EXPECT_EQ(text(LivesLayout::kCountdown), "08:29");
    EXPECT_EQ(UserData::getInstance()->getLastLostHPTime(), origin - 29) << "below the cap the anchor stays";

    language = "en";
    start();
    setLives(5, 5);
    // An anchor far in the past, so that the check below passes only if the screen itself moves it
    // to the present.
    UserData::getInstance()->setLastLostHPTime(100);
    open();
    // Rounded down because the anchor is kept in whole seconds, and read anew at each call because
    // the clock moves between the checks.
    const auto wholeSeconds = [this] {
        return std::floor(driver->clock().wallSeconds());
    };
    driver->advance(kOpening + 0.1);
    EXPECT_EQ(UserData::getInstance()->getLastLostHPTime(), wholeSeconds());
    driver->clock().advance(500);
    driver->step();
    EXPECT_EQ(UserData::getInstance()->getLastLostHPTime(), wholeSeconds());
    EXPECT_FALSE(node(LivesLayout::kCountdown)->isVisible());
}

TEST_F(LivesScreenTest, ACompletedVideoFillsTheHeartToTheNewLifeAndTheCountdownGoes) {
    setLives(4, 5);
    GameHpUI* screen = open();
    driver->advance(kOpening + 0.5);
    ASSERT_NEAR(gauge(), 80.0f, 0.01f);
    driver->tap(at(LivesLayout::kVideoButton));
    EXPECT_EQ(ads->shown.size(), 1u);
    videoEnds(true);
    // Checked before another frame runs: the life is stored at once, and the animation only shows
    // it.
    EXPECT_EQ(UserData::getInstance()->getHP(), 5) << "stored when the completed video closes";
    EXPECT_TRUE(screen->isAnimating());
    // From 80 percent at 20 a second, half a second leads to about 90 and a full one to 100, so
    // the next wait of 0.6 ends just after the animation.
    driver->advance(0.5);
    EXPECT_GT(gauge(), 85.0f);
    EXPECT_LT(gauge(), 95.0f) << "20 percent a second";
    EXPECT_TRUE(node(LivesLayout::kCountdown)->isVisible() == false);
    auto* plusOne = driver->find(GameHpUI::kPlusOneName);
    ASSERT_NE(plusOne, nullptr);
    EXPECT_EQ(driver->textOf(plusOne), "+1");
    driver->advance(0.6);
    EXPECT_FALSE(screen->isAnimating());
    EXPECT_NEAR(gauge(), 100.0f, 0.3f);
    EXPECT_EQ(driver->find(GameHpUI::kPlusOneName), nullptr) << "the label rose and went";
    EXPECT_EQ(timesPlayed("Music/addhp.mp3"), 1);
    EXPECT_EQ(timesPlayed("Music/ThemesTurn.mp3"), 1);
    EXPECT_EQ(text(LivesLayout::kLivesText), "Lives: 5/5");
}

TEST_F(LivesScreenTest, AVideoAtFullLivesOnlyPulsesAndOneClosedEarlyChangesNothing) {
    setLives(5, 5);
    open();
    driver->advance(kOpening + 0.1);
    videoEnds(false);
    driver->advance(1.0);
    EXPECT_EQ(timesPlayed("Music/addhp.mp3"), 0);

    // The records are not cleared in between, so the single sound counted below belongs to this
    // completed video. The lives stay at the cap and no "+1" appears.
    videoEnds(true);
    driver->advance(1.0);
    EXPECT_EQ(UserData::getInstance()->getHP(), 5);
    EXPECT_EQ(timesPlayed("Music/addhp.mp3"), 1);
    EXPECT_EQ(driver->find(GameHpUI::kPlusOneName), nullptr);
    EXPECT_EQ(gauge(), 100.0f);
}

TEST_F(LivesScreenTest, NoVideoSaysSoOnTheButtonForTwoSecondsWhileItIsOff) {
    ads->ready = false;
    setLives(2, 5);
    GameHpUI* screen = open();
    driver->advance(kOpening);
    const std::string button = at(LivesLayout::kVideoButton);
    driver->tap(button);
    driver->step();
    EXPECT_EQ(text(LivesLayout::kVideoText), "No video right now. Try again later!");
    EXPECT_FALSE(screen->isVideoButtonEnabled());
    // Halfway through the two seconds a tap must do nothing. The 1.1 seconds after it lead just
    // past the end, when the button works again.
    driver->advance(1.0);
    driver->tap(button);
    EXPECT_TRUE(ads->shown.empty());
    driver->advance(1.1);
    EXPECT_TRUE(screen->isVideoButtonEnabled());
    EXPECT_EQ(text(LivesLayout::kVideoText), "Watch a video: +1 life");
    // Full opacity shows that the restored text is not left partly faded.
    EXPECT_EQ(node(LivesLayout::kVideoText)->getOpacity(), 255);
}

TEST_F(LivesScreenTest, CloseButtonAndBackPlayTheClosingThenTellTheMenu) {
    for (const bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "Back during the opening" : "close button");
        language = "en";
        start();
        open();
        if (!byBack) {
            driver->advance(kOpening);
            EXPECT_TRUE(driver->tap(at(LivesLayout::kCloseButton)));
        } else {
            // No time has passed since open(), so this Back arrives in the middle of the opening.
            // The second must not start the closing again, which the single button sound below
            // confirms.
            EXPECT_TRUE(driver->pressBack()) << "the key stops here";
            EXPECT_TRUE(driver->pressBack()) << "a second Back while closing only stops the key";
        }
        EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
        EXPECT_TRUE(isOpen());
        // The closing lasts between 0.3 and 0.4 seconds, and the menu is told at its end. The
        // screen's removal is checked one frame later.
        driver->advance(0.3);
        EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 0);
        driver->advance(0.1);
        EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 1);
        driver->step();
        EXPECT_FALSE(isOpen());
    }
}

TEST_F(LivesScreenTest, ChineseVideoTextIsSpacedAndEnglishIsSmaller) {
    setLives(4, 5);
    // An anchor in the recent past gives the countdown a time in progress for the screenshot.
    UserData::getInstance()->setLastLostHPTime(driver->clock().wallSeconds() - 100);
    open();
    auto* english = driver->find<engine::ui::Text>(at(LivesLayout::kVideoText));
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->getFontSize(), 26.0f);
    EXPECT_EQ(english->getLetterSpacing(), 0.0f);
    driver->advance(1.2);
    saveScreenshot("lives-en");

    // The language is set before start(), so that the screen opened afterwards is built with the
    // Chinese texts and their spacing.
    language = "zh";
    start();
    UserData::getInstance()->setHP(3);
    UserData::getInstance()->setLastLostHPTime(driver->clock().wallSeconds() - 200);
    open();
    auto* chinese = driver->find<engine::ui::Text>(at(LivesLayout::kVideoText));
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(chinese->getLetterSpacing(), 6.0f);
    EXPECT_EQ(chinese->getString(), "看视频 +1生命");
    driver->advance(1.2);
    EXPECT_EQ(text(LivesLayout::kLivesText), "生命：3/5");
    saveScreenshot("lives-zh");
    EXPECT_TRUE(missingLines().empty());
}

} // namespace

namespace {

// A window wider than the design: the heart and its texts stay in the middle, the close button
// at the top left.
class LivesWideWindowTest : public LivesScreenTest {
protected:
    // Set in the constructor, which GoogleTest runs before SetUp(), so that the size is known when
    // the base fixture sets up.
    LivesWideWindowTest() { frameSize = engine::Size{852.0f, 1136.0f}; }
};

TEST_F(LivesWideWindowTest, KeepsTheHeartInTheMiddleAndTheCloseButtonInTheCorner) {
    setLives(3, 5);
    open();
    driver->advance(1.2);
    const float middle = scene().getContentSize().width / 2.0f;
    // Half of 852 is 426; this confirms that the scene really took the wide size before the
    // positions are compared with it.
    ASSERT_NEAR(middle, 426.0f, 1.0f);
    for (const char* part : {LivesLayout::kHeart, LivesLayout::kLivesText, LivesLayout::kVideoButton}) {
        EXPECT_NEAR(node(part)->getWorldCenter().x, middle, 2.0f) << part;
    }
    EXPECT_LT(node(LivesLayout::kCloseButton)->getWorldCenter().x, 120.0f);
    // World y grows upwards, so above 1000 in a height of 1136 means near the top edge.
    EXPECT_GT(node(LivesLayout::kCloseButton)->getWorldCenter().y, 1000.0f);
    saveScreenshot("lives-wide");
    EXPECT_TRUE(missingLines().empty());
}

} // namespace
