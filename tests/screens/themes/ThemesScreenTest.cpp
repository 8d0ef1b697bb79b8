/*
 * Drives the themes screen in a simulated game and checks what a player would see, hear and have
 * stored. A case sets the player's state, calls open(), acts through taps, Back or posted
 * notifications, moves time on with the driver, then reads the nodes, UserData, PlayerMgr and the
 * recorded sounds and posts. Video requests land in a FakeAds, so the case itself posts the
 * completed and closed notifications that follow a video. Where a case calls start() again, it
 * installs the fake again before opening the screen.
 */
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/progress/PlayerMgr.h"
#include "game/progress/UserData.h"
#include "game/screens/themes/GameThemesUI.h"
#include "game/screens/themes/ThemesLayout.h"
#include "game/services/AdsBridge.h"
#include "tests/support/FakeAds.h"
#include "tests/support/ScreenTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr const char* kButtonSound = "Music/Button.mp3";
constexpr const char* kTurnSound = "Music/ThemesTurn.mp3";
constexpr const char* kUnlockSound = "Music/Unlock.mp3";

// The shipped catalogue: 1 Red, 3 videos; 2 Orange, from the start; 3 Yellow, by sharing; 4 Blue,
// 5 videos; 5 Purple, by an achievement; 6 Green, by the lottery.
class ThemesScreenTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        // The base fixture comes first and the bridge gets a fresh fake after it; TearDown undoes
        // the two in reverse order.
        ScreenTest::SetUp();
        ads = std::make_shared<FakeAds>();
        AdsBridge::install(ads);
    }
    void TearDown() override {
        AdsBridge::install(nullptr);
        ScreenTest::TearDown();
    }

    // Opens the screen as the menu (or the pause screen) does and lets "In" play.
    GameThemesUI* open(bool fromPause = false) {
        auto screen = GameThemesUI::create(fromPause);
        EXPECT_NE(screen, nullptr);
        watched = screen;
        scene().addChild(screen, fromPause ? 100 : 10);
        // Half a second covers the opening animation. Dropping the records afterwards makes the
        // counts a case reads, such as timesPlayed, start from the opened screen.
        driver->advance(0.5);
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
        driver->clearRecords();
        // The raw pointer stays valid only while the scene or another owner holds the screen,
        // because the local reference ends here and watched is weak.
        return screen.get();
    }
    // A screen that has left may be destroyed or merely detached from its parent, and both count
    // as closed. The expired() check comes first so that an empty lock() is not dereferenced.
    bool isOpen() const { return !watched.expired() && watched.lock()->getParent() != nullptr; }
    static std::string inThemes(const std::string& path) { return "Themes/" + path; }
    // With no child given, the path is that of the theme's panel itself, so inThemes(4) is what a
    // case taps to choose theme 4.
    static std::string inThemes(int theme, const char* child = "") {
        return inThemes(ThemesLayout::inPanel(theme, child));
    }
    static std::string unlockButton(int theme) { return inThemes(ThemesLayout::unlockButtonOf(theme)); }
    std::string hint(int theme) const {
        return driver->textOf(inThemes(theme, ThemesLayout::kHint)).value_or("<none>");
    }
    // A node that does not exist counts as not visible, so a false result covers both a hidden and
    // an absent node. Only the node's own flag is read, not those of its parents.
    bool visible(const std::string& path) const {
        engine::Node* node = driver->find(path);
        return node != nullptr && node->isVisible();
    }
    void post(const char* notification) { driver->director().notifications().post(notification); }
    bool loadingShown() const {
        return !watched.expired() && watched.lock()->getChildByTag(GameThemesUI::kLoadingTag) != nullptr;
    }
    // Unlock boxes are recognised by what they contain: a direct child of the screen counts when
    // it has a child named "Huodezhuti". Zero is returned once the screen is gone.
    int boxesShown() const {
        int boxes = 0;
        if (!watched.expired()) {
            for (const auto& child : watched.lock()->getChildren()) {
                boxes += child->getChildByName("Huodezhuti") != nullptr ? 1 : 0;
            }
        }
        return boxes;
    }

    std::shared_ptr<FakeAds> ads;
    // Weak, so that the fixture does not keep a closed screen alive and isOpen() can notice its
    // destruction.
    std::weak_ptr<GameThemesUI> watched;
};

TEST_F(ThemesScreenTest, EachLockedThemeSaysHowItUnlocksAndTheCurrentOneIsMarked) {
    open();
    EXPECT_EQ(driver->textOf(inThemes(ThemesLayout::kTitle)), "Themes");
    // Theme 2 is left out because it has no unlock hint; it is checked by itself after the loop.
    const struct {
        int theme;
        const char* name;
        const char* hint;
    } themes[] = {
        {1, "Blaze", "Videos 0/3"},
        {3, "Sparky", "Share your score to unlock"},
        {4, "Bubbles", "Videos 0/5"},
        {5, "Mystic", "Unlock with an achievement"},
        {6, "Sprout", "Lucky taps in games unlock it"},
    };
    for (const auto& theme : themes) {
        EXPECT_EQ(driver->textOf(inThemes(theme.theme, ThemesLayout::kName)), theme.name);
        EXPECT_EQ(hint(theme.theme), theme.hint) << theme.theme;
        EXPECT_TRUE(visible(inThemes(theme.theme, ThemesLayout::kUnlockLabel))) << theme.theme;
        EXPECT_EQ(driver->textOf(inThemes(theme.theme, ThemesLayout::kUnlockLabel)), "Unlock");
    }
    // The default theme is unlocked by the screen itself, and it is the current one.
    EXPECT_TRUE(UserData::getInstance()->isPlayerUnlocked(2));
    EXPECT_FALSE(visible(inThemes(2, ThemesLayout::kHint)));
    EXPECT_FALSE(visible(inThemes(2, ThemesLayout::kUnlockLabel)));
    auto* mark = driver->find<engine::Sprite>(inThemes(2, ThemesLayout::kMark));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->displayFrameName(), "selected_2.png");
    // The current theme's frame sits higher than the others: 1136 * 0.13 * 0.5 = 73.84, against 50
    // for theme 1 below.
    EXPECT_FLOAT_EQ(driver->find(inThemes(2, ThemesLayout::kFrame))->getPositionY(), 1136.0f * 0.13f * 0.5f);
    // There is nothing left to unlock here, so the button must not take touches meant for the
    // panel.
    EXPECT_FALSE(driver->find<engine::ui::Panel>(unlockButton(2))->isTouchEnabled());
    EXPECT_FLOAT_EQ(driver->find(inThemes(1, ThemesLayout::kFrame))->getPositionY(), 50.0f);
}

TEST_F(ThemesScreenTest, TheLotteryHintIsCentredUnderTheUnlockLabelInChinese) {
    language = "zh";
    // The language is set before start(), so the game comes up in Chinese. The fake is then
    // installed again, so that the bridge holds it whatever the start did to the bridge.
    start();
    AdsBridge::install(ads);
    open();
    EXPECT_EQ(driver->textOf(inThemes(ThemesLayout::kTitle)), "主题");
    engine::Node* hintNode = driver->find(inThemes(6, ThemesLayout::kHint));
    engine::Node* frame = driver->find(inThemes(6, ThemesLayout::kFrame));
    engine::Node* unlock = driver->find(inThemes(6, ThemesLayout::kUnlockLabel));
    ASSERT_TRUE(hintNode && frame && unlock);
    EXPECT_EQ(hintNode->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    // World centres are compared because the hint and the label need not share a parent, and local
    // positions would then not be comparable.
    EXPECT_FLOAT_EQ(hintNode->getWorldCenter().x, unlock->getWorldCenter().x);
    EXPECT_EQ(hint(4), "看视频 0/5");
}

TEST_F(ThemesScreenTest, AnUnlockedThemeBecomesCurrentBehindTheLoadingOverlay) {
    // The steps are the same for both ways in; the difference checked at the end is the music.
    for (const bool fromPause : {false, true}) {
        language = "en";
        start();
        AdsBridge::install(ads);
        // The unlock comes after start() and before open(), so the screen is built with theme 4
        // already available.
        UserData::getInstance()->unlockPlayer(4);
        open(fromPause);
        ASSERT_TRUE(driver->tap(inThemes(4)));
        // The choice is stored before the overlay has finished, so leaving the game during the
        // wait would not lose it from UserData.
        EXPECT_EQ(UserData::getInstance()->getThemesColor(), 4) << "stored at once";
        EXPECT_TRUE(loadingShown());
        EXPECT_FALSE(watched.lock()->isTouchEnabled());
        EXPECT_EQ(timesPlayed(kButtonSound), 1);

        // Busy: the panels, the exit button and Back do nothing.
        driver->tap(inThemes(2));
        driver->tap(inThemes(ThemesLayout::kExitButton));
        // Back is reported as handled although the screen stays, so the key press does not fall
        // through to whatever lies below.
        EXPECT_TRUE(driver->pressBack());
        EXPECT_EQ(UserData::getInstance()->getThemesColor(), 4);
        EXPECT_EQ(timesPosted(ScreenEvents::kThemesClosedOverPause), 0);

        // The overlay lasts 1 + 0.2 = 1.2 s. At 1.1 s it is still there and the turn sound has
        // played; at 1.1 + 0.15 = 1.25 s it is gone.
        driver->advance(1.1);
        EXPECT_TRUE(loadingShown()) << "the spinner turns for a second, then 0.2 s pass";
        EXPECT_EQ(timesPlayed(kTurnSound), 1);
        driver->advance(0.15);
        EXPECT_FALSE(loadingShown());
        EXPECT_TRUE(watched.lock()->isTouchEnabled());
        const RgbColor blue = GameHerlper::getInstance()->getUserThemesColor(4);
        // The title takes the colour of the chosen theme once the overlay is gone, with full
        // opacity.
        EXPECT_EQ(driver->find<engine::ui::Text>(inThemes(ThemesLayout::kTitle))->getTextColor(),
                  (engine::Color4B{blue.r, blue.g, blue.b, 255}));
        const auto played = driver->soundsPlayed();
        if (fromPause) {
            EXPECT_THAT(played, Not(Contains("Music/BGM_Blue.mp3"))) << "no music over the paused game";
        } else {
            EXPECT_THAT(played, Contains("Music/BGM_Blue.mp3"));
        }
        EXPECT_EQ(driver->find<engine::Sprite>(inThemes(4, ThemesLayout::kMark))->displayFrameName(),
                  "selected_2.png");
    }
}

TEST_F(ThemesScreenTest, TheCurrentThemeOnlyHopsAndAnUnlockButtonReactsWhileBusy) {
    UserData::getInstance()->unlockPlayer(4);
    open();
    ASSERT_TRUE(driver->tap(inThemes(2)));
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(timesPlayed(kButtonSound), 1);
    // The name is squeezed to 0.6 right after the tap, the first state of the hop. The second that
    // follows lets the hop finish before the next tap.
    EXPECT_FLOAT_EQ(driver->find(inThemes(2, ThemesLayout::kName))->getScaleX(), 0.6f);
    driver->advance(1.0);

    driver->tap(inThemes(4));
    ASSERT_TRUE(loadingShown());
    // The overlay from theme 4 is still up here, yet this tap must be taken, unlike the panel taps
    // in the case above.
    ASSERT_TRUE(driver->tap(unlockButton(1)));
    EXPECT_EQ(ads->shown.size(), 1u) << "the unlock button still starts a video";
}

// One run of the video case: the videos counted before the screen opens, and what one more does.
// hintAfter is read only where the theme stays locked.
struct VideoCase {
    int watchedBefore;
    bool unlocks;
    const char* hintAfter;
};

TEST_F(ThemesScreenTest, VideosCountTowardsTheirThemeAndTheLastOneUnlocksIt) {
    // Theme 1 needs three videos. From 0 or 1 the next one gives 1/3 or 2/3; from 2 it makes 2 + 1
    // = 3 and unlocks.
    const VideoCase cases[] = {{0, false, "Videos 1/3"}, {1, false, "Videos 2/3"}, {2, true, ""}};
    for (const VideoCase& c : cases) {
        language = "en";
        start();
        AdsBridge::install(ads);
        // The same fake serves all three rounds, so requests of the round before are dropped
        // before the size is compared with 1.
        ads->shown.clear();
        for (int k = 0; k < c.watchedBefore; ++k) {
            PlayerMgr::getInstance()->watchedVideos(1);
        }
        open();
        ASSERT_TRUE(driver->tap(unlockButton(1)));
        EXPECT_EQ(ads->shown.size(), 1u);
        // Completed comes before closed, as after a video watched to its end. The pair must add
        // one to the count, not two.
        post(Notifications::kVideoCompleted);
        post(Notifications::kVideoClosed);
        EXPECT_EQ(PlayerMgr::getInstance()->getWatchedVideos(1), c.watchedBefore + 1);
        EXPECT_EQ(UserData::getInstance()->isPlayerUnlocked(1), c.unlocks) << c.watchedBefore;
        EXPECT_EQ(boxesShown(), c.unlocks ? 1 : 0);
        EXPECT_EQ(timesPlayed(kUnlockSound), c.unlocks ? 1 : 0);
        if (!c.unlocks) {
            // The hint pulses once with the new count.
            EXPECT_FLOAT_EQ(driver->find(inThemes(1, ThemesLayout::kHint))->getScaleY(), 1.0f);
            // The scale is 1.0 right after the posts, above 1.3 at 0.2 s, and the text is read at
            // 0.2 + 0.3 = 0.5 s.
            driver->advance(0.2);
            EXPECT_GT(driver->find(inThemes(1, ThemesLayout::kHint))->getScaleY(), 1.3f);
            driver->advance(0.3);
            EXPECT_EQ(hint(1), c.hintAfter);
            EXPECT_EQ(timesPlayed(kTurnSound), 1);
        } else {
            EXPECT_FALSE(visible(inThemes(1, ThemesLayout::kHint)));
            // Two themes are unlocked now: the default one and theme 1.
            EXPECT_EQ(UserData::getInstance()->getUserUnlockThemesNum(), 2);
        }
    }
}

TEST_F(ThemesScreenTest, WithoutAVideoTheBubbleSaysSoAndNothingCounts) {
    ads->ready = false;
    open();
    // Tapping the panel of a locked video theme asks for a video too, so the unlock button is not
    // needed here.
    ASSERT_TRUE(driver->tap(inThemes(4)));
    EXPECT_TRUE(ads->shown.empty());
    EXPECT_TRUE(visible(inThemes(ThemesLayout::kFollow)));
    EXPECT_EQ(driver->textOf(inThemes(ThemesLayout::kFollowText)), "No video right now. Try again later!");
    // The bubble must have hidden itself by 3.1 s, and the failed request must not have added to
    // theme 4's count.
    driver->advance(3.1);
    EXPECT_FALSE(visible(inThemes(ThemesLayout::kFollow)));
    EXPECT_EQ(PlayerMgr::getInstance()->getWatchedVideos(4), 0);
}

// With no theme touched there is none to credit, so late or stray notifications must not count a
// video, unlock a theme or open a box.
TEST_F(ThemesScreenTest, NotificationsBeforeAnyTouchChangeNothing) {
    open();
    post(Notifications::kVideoCompleted);
    post(Notifications::kVideoClosed);
    post(Notifications::kShareSucceeded);
    driver->advance(0.5);
    EXPECT_EQ(boxesShown(), 0);
    // The one unlocked theme is the default.
    EXPECT_EQ(UserData::getInstance()->getUserUnlockThemesNum(), 1);
    for (int theme = 1; theme <= 6; ++theme) {
        EXPECT_EQ(PlayerMgr::getInstance()->getWatchedVideos(theme), 0);
    }
    EXPECT_EQ(hint(1), "Videos 0/3");
}

TEST_F(ThemesScreenTest, ASharedScoreCardUnlocksTheSharingTheme) {
    // A high score is stored before the screen opens, so there is a score for the card to show.
    UserData::getInstance()->setHighScore(1, 1234);
    open();
    ASSERT_TRUE(driver->tap(inThemes(3)));
    // The share call is looked for after a second of frames rather than directly after the tap.
    driver->advance(1.0);
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_THAT(host->calls.front(), ::testing::StartsWith("share Sixfold|"));
    EXPECT_FALSE(UserData::getInstance()->isPlayerUnlocked(3)) << "the unlock waits for the share's success";
    post(Notifications::kShareSucceeded);
    EXPECT_TRUE(UserData::getInstance()->isPlayerUnlocked(3));
    EXPECT_EQ(boxesShown(), 1);
    EXPECT_EQ(timesPlayed(kUnlockSound), 1);
    EXPECT_FALSE(visible(inThemes(3, ThemesLayout::kHint)));
}

TEST_F(ThemesScreenTest, LeavingFromTheMenuAndFromThePauseScreen) {
    open();
    ASSERT_TRUE(driver->tap(inThemes(ThemesLayout::kExitButton)));
    // Touches stop at once, but the screen stays in the scene until its closing animation has run.
    EXPECT_FALSE(watched.lock()->isTouchEnabled());
    EXPECT_TRUE(isOpen());
    driver->advance(0.5);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenuAfterThemeChange), 1);
    EXPECT_EQ(timesPosted(ScreenEvents::kThemesClosedOverPause), 0);

    // The second opening clears the records, so the counts below belong to the pause visit alone.
    open(true);
    EXPECT_TRUE(driver->pressBack());
    EXPECT_EQ(timesPosted(ScreenEvents::kThemesClosedOverPause), 1) << "told when leaving starts";
    // 0.15 s is within the closing animation, so the second Back meets a screen that is still
    // there. It posts and sounds again, and half a second later the screen is gone.
    driver->advance(0.15);
    EXPECT_TRUE(driver->pressBack());
    EXPECT_EQ(timesPosted(ScreenEvents::kThemesClosedOverPause), 2) << "a second Back replays Out";
    EXPECT_EQ(timesPlayed(kButtonSound), 2);
    driver->advance(0.5);
    EXPECT_FALSE(isOpen());
}

TEST_F(ThemesScreenTest, ANewThemeAppliedByTheBoxRecoloursTheScreenAndBecomesCurrent) {
    open();
    UserData::getInstance()->unlockPlayer(6);
    UserData::getInstance()->setThemesColor(6);
    // Both values are stored before the event is sent, so a handler that reads UserData finds
    // theme 6 already unlocked and current.
    driver->director().customEvents().dispatch(ScreenEvents::kThemeChanged);
    const RgbColor green = GameHerlper::getInstance()->getUserThemesColor(6);
    EXPECT_EQ(driver->find(inThemes(ThemesLayout::kExitButton))->getColor(),
              (engine::Color3B{green.r, green.g, green.b}));
    EXPECT_FALSE(visible(inThemes(6, ThemesLayout::kHint)));
    EXPECT_TRUE(visible(inThemes(6, ThemesLayout::kMark)));

    // The theme it left is one to switch back to.
    ASSERT_TRUE(driver->tap(inThemes(2)));
    EXPECT_TRUE(loadingShown());
    EXPECT_EQ(UserData::getInstance()->getThemesColor(), 2);
}

} // namespace
