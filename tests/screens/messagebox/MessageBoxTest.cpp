/*
 * Opens message boxes over the test scene and checks what each use shows and what its confirm, its
 * close button and the Back key set off. The arguments of MessageBoxUI::create() choose the use: a
 * theme number, the look-ads flag or the exit flag, and the follow box when none of them is given.
 * Results are read from the host's calls, the posted events, the sounds and the settings. A box
 * that closes is looked for after one more step, so that its removal has taken effect.
 */
#include "engine/core/Clock.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/data/TextMgr.h"
#include "game/progress/PlayerMgr.h"
#include "game/progress/UserData.h"
#include "game/screens/messagebox/MessageBoxLayout.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "tests/support/ScreenTestFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScreenTest;

class MessageBoxTest : public ScreenTest {
protected:
    // Clears the records after the box has appeared, so later counts hold only what the test's own
    // actions cause. The scene keeps the box alive, not the returned pointer, which must not be
    // used once the box has closed; boxIsOpen() asks the scene instead.
    MessageBoxUI* open(std::shared_ptr<MessageBoxUI> box) {
        MessageBoxUI* raw = box.get();
        EXPECT_NE(raw, nullptr);
        scene().addChild(box, 1000);
        driver->step();
        driver->clearRecords();
        return raw;
    }
    bool boxIsOpen() const { return driver->find(MessageBoxLayout::kBox) != nullptr; }
    std::string shown(const char* path) const { return driver->textOf(path).value_or("<none>"); }
    std::string picture() const {
        auto* sprite = driver->find<engine::Sprite>(MessageBoxLayout::kPicture);
        return sprite != nullptr ? sprite->displayFrameName() : "<none>";
    }
};

// The first fields after the name go into MessageBoxUI::create(), the others are what the box must
// then show. `lowMessage` tells whether the message sits at 18 % of the box's height or somewhere
// above that.
struct UseCase {
    const char* name;
    int theme;
    bool lookAds;
    bool exit;
    const char* picture;
    const char* message;
    const char* confirm;
    bool lowMessage;
};

// Each use fills the one layout its own way; the current theme is the default, Orange (2).
TEST_F(MessageBoxTest, EachUseShowsItsPictureAndTexts) {
    // Where the theme is 0, the exit and follow boxes show the character of the current theme,
    // hence character_2.png. The new-theme box shows the theme it offers, so 3 gives
    // character_3.png.
    const UseCase cases[] = {
        {"exit", 0, false, true, "character_2.png", "TID_MESSAGEBOX_ENDGAME", "TID_MESSAGEBOX_YES", true},
        {"new theme", 3, false, false, "character_3.png", "TID_NEWTHEMES_TEXT", "TID_NEWTHEMES_BUTTON",
         false},
        {"look ads", 0, true, false, "heart_02.png", "TID_MESSAGEBOX_LOOKADS_DES", "TID_MESSAGEBOX_LOOKADS",
         true},
        {"follow", 0, false, false, "character_2.png", "TID_MESSAGEBOX_TEXT", "TID_MESSAGEBOX_FOLLOW", true},
    };
    for (const UseCase& use : cases) {
        SCOPED_TRACE(use.name);
        MessageBoxUI* box = open(MessageBoxUI::create(use.theme, 0, use.lookAds, "", use.exit));
        EXPECT_EQ(picture(), use.picture);
        EXPECT_EQ(shown(MessageBoxLayout::kMessage), TextMgr::VALUE(use.message));
        EXPECT_EQ(shown(MessageBoxLayout::kConfirmLabel), TextMgr::VALUE(use.confirm));
        engine::Node* bg = driver->find(MessageBoxLayout::kBox);
        const float messageY = driver->find(MessageBoxLayout::kMessage)->getPositionY();
        if (use.lowMessage) {
            // For a box 500 high, for example, this would be 90 from the bottom.
            EXPECT_FLOAT_EQ(messageY, bg->getContentSize().height * 0.18f);
        } else {
            EXPECT_GT(messageY, bg->getContentSize().height * 0.18f);
        }
        EXPECT_FALSE(driver->find(MessageBoxLayout::kTitle)->isVisible());
        EXPECT_FALSE(driver->find(MessageBoxLayout::kTitleUp)->isVisible());
        driver->advance(1.6);
        saveScreenshot(std::string("messagebox-") + use.name);
        // Nothing has closed the box in this loop, so the pointer is still good. It has to go
        // before the next round, or the lookups by path could find the old box.
        box->removeFromParent();
        driver->step();
    }
    EXPECT_TRUE(missingLines().empty());
}

TEST_F(MessageBoxTest, ExitBoxConfirmAsksTheHostToEndTheApp) {
    open(MessageBoxUI::create(0, 0, false, "", true));
    ASSERT_TRUE(driver->tap(MessageBoxLayout::kConfirmImage));
    EXPECT_EQ(host->calls, std::vector<std::string>{"exit"});
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
}

TEST_F(MessageBoxTest, LookAdsConfirmPostsItsEventAndCloseDoesNot) {
    open(MessageBoxUI::create(0, 0, true, "", false));
    // Closing is a refusal: the box goes away and the event that accepts the video must not be
    // posted.
    ASSERT_TRUE(driver->tap(MessageBoxLayout::kCloseImage));
    driver->step();
    EXPECT_FALSE(boxIsOpen());
    EXPECT_EQ(timesPosted(ScreenEvents::kVideoLifeAccepted), 0);

    // The first box is gone, so confirming needs a new one. open() also clears the records again,
    // and the single event below belongs to this box.
    open(MessageBoxUI::create(0, 0, true, "", false));
    ASSERT_TRUE(driver->tap(MessageBoxLayout::kConfirmImage));
    driver->step();
    EXPECT_EQ(timesPosted(ScreenEvents::kVideoLifeAccepted), 1);
    EXPECT_FALSE(boxIsOpen());
}

TEST_F(MessageBoxTest, NewThemeConfirmSwitchesBehindTheSpinnerThenRecolours) {
    MessageBoxUI* box = open(MessageBoxUI::create(3, 0, false, "", false));
    ASSERT_TRUE(driver->tap(MessageBoxLayout::kConfirmImage));
    // The choice is stored as soon as confirm is tapped, before the spinner has finished. Only the
    // sound and the recolouring event wait.
    EXPECT_EQ(UserData::getInstance()->getThemesColor(), 3);
    EXPECT_NE(box->getChildByTag(MessageBoxUI::kLoadingTag), nullptr);
    // The spinner turns for a second before the turn sound, then 0.2 s more.
    driver->advance(0.98);
    EXPECT_EQ(timesPlayed("Music/ThemesTurn.mp3"), 0);
    EXPECT_EQ(timesPosted(ScreenEvents::kThemeChanged), 0);
    // Back while the theme is applied does not cut it short.
    driver->pressBack();
    // 0.98 + 0.04 = 1.02 s since the tap, just past the second. With the next 0.2 s it is 1.22 s,
    // past the 1.2 s at which the event is due.
    driver->advance(0.04);
    EXPECT_EQ(timesPlayed("Music/ThemesTurn.mp3"), 1);
    EXPECT_EQ(timesPosted(ScreenEvents::kThemeChanged), 0);
    driver->advance(0.2);
    EXPECT_EQ(timesPosted(ScreenEvents::kThemeChanged), 1);
    EXPECT_EQ(timesPlayed("Music/BGM_Yellow.mp3"), 1);
    driver->step();
    EXPECT_FALSE(boxIsOpen());
    EXPECT_TRUE(missingLines().empty());
}

TEST_F(MessageBoxTest, FollowBoxOutsideChinaOpensThePageAndRemembersWhen) {
    open(MessageBoxUI::create());
    // The clock gets a known value just before the tap, so the stored time can be compared with it
    // exactly.
    driver->clock().set(1'800'000'000.0);
    ASSERT_TRUE(driver->tap(MessageBoxLayout::kConfirmImage));
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_TRUE(host->calls[0].starts_with("url http"));
    EXPECT_TRUE(setting("IS_FOLLOWING", false));
    EXPECT_DOUBLE_EQ(driver->settings().getDouble("FOLLOWING_TIME", 0.0), 1'800'000'000.0);
    driver->step();
    EXPECT_FALSE(boxIsOpen());
}

TEST_F(MessageBoxTest, ChineseFollowBoxAsksTwiceThenOpensTheMessagingApp) {
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "messaging app opens" : "messaging app fails");
        language = "zh";
        start();
        host->messagingInstalled = installed;
        open(MessageBoxUI::create());
        // The first confirm only changes the box: new texts, no close button and no call to the
        // host. The second one does the work.
        ASSERT_TRUE(driver->tap(MessageBoxLayout::kConfirmImage));
        EXPECT_TRUE(host->calls.empty());
        EXPECT_EQ(shown(MessageBoxLayout::kConfirmLabel), TextMgr::VALUE("TID_MESSAGEBOX_GOFOLLOW"));
        EXPECT_EQ(shown(MessageBoxLayout::kMessage), TextMgr::VALUE("TID_MESSAGEBOX_COPIED1"));
        EXPECT_FALSE(driver->find(MessageBoxLayout::kCloseButton)->isVisible());
        // Closing would take effect by the end of a step, so the box is checked after one to show
        // that the first confirm really left it open.
        driver->step();
        ASSERT_TRUE(boxIsOpen());

        driver->clock().set(1'800'000'100.0);
        ASSERT_TRUE(driver->tap(MessageBoxLayout::kConfirmImage));
        // The list also fixes the order: the id has to be on the clipboard before the player is
        // sent to the other app.
        EXPECT_EQ(host->calls,
                  (std::vector<std::string>{"copy " + TextMgr::VALUE("TID_ABOUTUS_OFFICEID"), "messaging"}));
        // The follow counts only if the app opened. A failure posts the event instead, but the
        // time is stored in both cases.
        EXPECT_EQ(setting("IS_FOLLOWING", false), installed);
        EXPECT_EQ(timesPosted(ScreenEvents::kMessagingAppFailed), installed ? 0 : 1);
        EXPECT_DOUBLE_EQ(driver->settings().getDouble("FOLLOWING_TIME", 0.0), 1'800'000'100.0);
        driver->step();
        EXPECT_FALSE(boxIsOpen());
    }
}

// The box closes on Back but lets the key go on to the screen below.
TEST_F(MessageBoxTest, BackClosesTheBoxWithoutStoppingTheKey) {
    int heardBelow = 0;
    // This handler takes the place of the screen below. It must hear the press once, and
    // pressBack() gives false because neither it nor the box stops the key.
    engine::Director::instance().keys().addReleasedHandler(
        [&heardBelow](engine::KeyEvent&) { ++heardBelow; });
    open(MessageBoxUI::create(0, 0, false, "", true));
    EXPECT_FALSE(driver->pressBack());
    EXPECT_EQ(heardBelow, 1);
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    driver->step();
    EXPECT_FALSE(boxIsOpen());
}

TEST_F(MessageBoxTest, UnlockStepShowsTheNewThemeBoxOverTheScreen) {
    // The box is not created here: the unlock gets a callback that puts it over the scene, and
    // step 4 leads to theme 4 with character_4.png. As open() isn't used, the records are not
    // cleared and the unlock sound can still be counted.
    ASSERT_TRUE(PlayerMgr::getInstance()->unlockStep(4, MessageBoxUI::newThemeBoxOver(&scene(), 1000)));
    driver->step();
    EXPECT_TRUE(boxIsOpen());
    EXPECT_EQ(picture(), "character_4.png");
    EXPECT_EQ(timesPlayed("Music/Unlock.mp3"), 1);
}

} // namespace
