/*
 * Drives the main menu through the test driver: each test opens the menu as the running scene,
 * acts on it with taps, the Back key or dispatched events, moves time forward and then reads
 * labels, nodes, stored player data, sounds and host calls. Player data and settings that the menu
 * reads while it is being built have to be written before openMenu(). Except in lives mode,
 * settle() comes before the first tap, because the buttons work only after the entry animation.
 * Tests that loop over cases call start() in each round. Many checks sit just before and just
 * after an expected moment, so changing one advance() shifts the ones behind it.
 */
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/TransitionFade.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ShareCardLayout.h"
#include "game/data/GameSingletons.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/mainmenu/MenuLayout.h"
#include "game/screens/messagebox/MessageBoxLayout.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "tests/support/ScreenTestFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using testsupport::ScreenTest;

constexpr const char* kStart = MenuLayout::kStartButton;
constexpr const char* kLivesLabel = MenuLayout::kLivesCount;
constexpr const char* kSoundButton = MenuLayout::kSoundSquare;

// The helpers keep no fields of their own and go through the driver each time, so they still work
// after a test calls start() again. Pointers that a test took from the menu or its nodes before
// that call do not carry over.
class MainMenuTest : public ScreenTest {
protected:
    // Builds the menu as the running scene.
    GameStart* openMenu(bool livesMode = false) {
        driver->runScene(GameStart::createScene(livesMode));
        // A step of zero seconds lets the new scene be taken up without using any of the entry
        // animation's time, so the times in the tests count from the opening of the menu.
        driver->step(0.0);
        GameStart* menu = menuOf(driver->scene());
        // ASSERT_NE can only be used in a function that returns void, so a missing menu is
        // recorded as a failure here and the null pointer still goes back to the caller.
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Gives null for no scene, an empty scene or a first child of another type. Comparing its
    // result with a menu pointer taken earlier therefore shows whether that same menu is still the
    // running screen.
    static GameStart* menuOf(engine::Scene* scene) {
        if (scene == nullptr || scene->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<GameStart*>(scene->getChildren().front().get());
    }
    // Until the entry animation has ended and the buttons are set up.
    void settle() { driver->advance(1.2); }
    // Lives stored with the regeneration anchor at now, so the first frame adds none.
    void storeLives(int lives) {
        UserData* data = UserData::getInstance();
        data->setLastLostHPTime(driver->clock().wallSeconds());
        data->setHP(lives);
    }
    std::string livesShown() const { return driver->textOf(kLivesLabel).value_or("<none>"); }
    // The screen that replaced the menu, once the cross-fade is over.
    engine::Node* nextScreen() const {
        engine::Scene* scene = driver->scene();
        // While the cross-fade runs, the running scene is the transition itself. Asking too early
        // gives null, which the caller's ASSERT_NE reports, instead of a child of the wrong scene.
        if (scene == nullptr || scene->isTransition() || scene->getChildren().empty()) {
            return nullptr;
        }
        return scene->getChildren().front().get();
    }
    // The settings button is reached through the bottom panel, so the arrow is tapped first and
    // gets 0.3 s to finish before the second tap. A failed ASSERT_TRUE here only leaves this
    // helper; the test that called it goes on with the panel closed.
    void openSettingsPanel() {
        ASSERT_TRUE(driver->tap(MenuLayout::kPanelOpenButton));
        driver->advance(0.3);
        ASSERT_TRUE(driver->tap(MenuLayout::kSettingsButton));
        driver->advance(0.5);
    }
    // Counts the PauseAll calls among the recorded audio calls. Pausing has no sound path, so
    // timesPlayed() can't be used for it.
    int timesPaused() const {
        int paused = 0;
        for (const auto& call : driver->audio().calls()) {
            paused += call.op == engine::RecordingAudioEngine::Op::PauseAll ? 1 : 0;
        }
        return paused;
    }
};

// Start pays one life at once on the label and in the document only at "gameStart"; the very first
// game is the tutorial, every later one the game screen.
TEST_F(MainMenuTest, StartSpendsALifeAtGameStartAndOpensTheTutorialOrTheGame) {
    for (bool firstGame : {true, false}) {
        SCOPED_TRACE(firstGame ? "first game" : "later game");
        start();
        // The later round stores IS_ONEGAME as false itself, which is the state the first game is
        // expected to leave behind, so the round doesn't depend on what the one before it wrote.
        if (!firstGame) {
            driver->settings().setBool("IS_ONEGAME", false);
        }
        // A single life is the smallest number that still starts a game, and it makes the two
        // counts easy to tell apart: after the tap the label reads 0 while 1 is still stored.
        storeLives(1);
        openMenu();
        settle();
        ASSERT_TRUE(driver->tap(kStart));
        EXPECT_EQ(livesShown(), "0");
        EXPECT_EQ(UserData::getInstance()->getHP(), 1);
        EXPECT_EQ(timesPlayed("Music/Orange_Start.mp3"), 1);
        // The character's start hop, then the menu's "Start" animation up to "gameStart".
        driver->advance(1.3);
        EXPECT_EQ(UserData::getInstance()->getHP(), 1);
        // This makes 1.6 s since the tap. The stored life has to go between 1.3 s and 1.6 s, so a
        // change to the length of the hop or of the "Start" animation moves this window.
        driver->advance(0.3);
        EXPECT_EQ(UserData::getInstance()->getHP(), 0);
        // The cross-fade needs this time, as nextScreen() gives null until it is over.
        driver->advance(0.6);
        engine::Node* next = nextScreen();
        ASSERT_NE(next, nullptr);
        if (firstGame) {
            EXPECT_NE(dynamic_cast<GameGuideUI*>(next), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<GameRun*>(next), nullptr);
        }
        // With true as the fallback, false can only come from a stored value. In the first round
        // the game's start must have written it; in the later round it must have stayed as the
        // test set it.
        EXPECT_FALSE(driver->settings().getBool("IS_ONEGAME", true));
        EXPECT_TRUE(missingLines().empty());
    }
}

TEST_F(MainMenuTest, StartWithoutLivesSpendsNothingAndOpensTheLivesScreen) {
    storeLives(0);
    GameStart* menu = openMenu();
    settle();
    ASSERT_TRUE(driver->tap(kStart));
    // Even without lives the press puts the menu into its starting state with the buttons off.
    // That keeps further taps out while the lives screen is on its way.
    EXPECT_TRUE(menu->isStarting());
    EXPECT_FALSE(menu->buttonsEnabled());
    driver->advance(3.0);
    // The same menu is still the first child of the running scene, so the lives screen was laid
    // over it and no scene change took place.
    EXPECT_EQ(menuOf(driver->scene()), menu);
    EXPECT_EQ(UserData::getInstance()->getHP(), 0);
    EXPECT_EQ(livesShown(), "0");
    ASSERT_NE(driver->find("HP/Panel_1"), nullptr) << "the lives screen lies over the menu";
    // Closing it brings the menu back into view.
    ASSERT_TRUE(driver->pressBack());
    driver->advance(3.0);
    EXPECT_EQ(driver->find("HP/Panel_1"), nullptr);
    // Both have to be undone on the way back. If the starting state or the disabled buttons
    // stayed, the player would return to a menu that takes no taps.
    EXPECT_FALSE(menu->isStarting());
    EXPECT_TRUE(menu->buttonsEnabled());
}

// A row stores `lives` with an anchor `anchorAgo` seconds in the past, opens the menu and waits.
// `shown` is expected both on the label and in the player data, and `anchorAfter` says where the
// anchor should be if the count changed.
struct RegenerationCase {
    const char* name;
    int lives;
    double anchorAgo; // seconds before the menu opens
    double wait;      // seconds after the buttons are set up
    int shown;
    double anchorAfter; // relative to the time the menu opened
};

// Lives come back one every 600 s while the menu is up, and the label follows 0.1 s later.
TEST_F(MainMenuTest, RegenerationBringsLivesBackAndShowsThem) {
    // The menu is up for 1.2 s, the wait and 0.2 s more. Row one reaches 601.4 s, past one full
    // 600 s, so 3 becomes 4 and the anchor moves on by 600. Row two reaches 599.9 s and gets
    // nothing. 1500 s hold two full periods and 300 s over: from 3 lives that gives the cap of 5
    // and the anchor starts afresh at about the opening time, while from 1 life it gives 3 and the
    // anchor moves to 1500 - 1200 = 300 s before the opening.
    const RegenerationCase cases[] = {
        {"one life after 600 s", 3, 0.0, 600.0, 4, 600.0},
        {"not yet at 599 s", 3, 0.0, 598.5, 3, 0.0},
        {"25 minutes fill up to the cap", 3, 1500.0, 0.0, 5, 0.0},
        {"25 minutes below the cap keep the part waited", 1, 1500.0, 0.0, 3, -300.0},
    };
    for (const RegenerationCase& regeneration : cases) {
        SCOPED_TRACE(regeneration.name);
        start();
        // Read before the menu is built, so that all anchors in the row are measured from the same
        // moment.
        const double opened = driver->clock().wallSeconds();
        UserData::getInstance()->setLastLostHPTime(opened - regeneration.anchorAgo);
        UserData::getInstance()->setHP(regeneration.lives);
        openMenu();
        driver->advance(1.2 + regeneration.wait, 0.25);
        driver->advance(0.2);
        EXPECT_EQ(livesShown(), std::to_string(regeneration.shown));
        EXPECT_EQ(UserData::getInstance()->getHP(), regeneration.shown);
        // An unchanged count leaves the anchor unchecked, so the 0.0 in the 599 s row is never
        // compared with anything.
        if (regeneration.shown != regeneration.lives) {
            const double expected =
                regeneration.anchorAfter == 0.0 ? opened : opened + regeneration.anchorAfter;
            // The margin allows for an anchor set by a frame shortly after the opening. It is
            // still tiny beside the offsets of 300 s and 600 s that have to be told apart.
            EXPECT_NEAR(UserData::getInstance()->getLastLostHPTime(), expected, 1.5);
        }
    }
}

TEST_F(MainMenuTest, SoundSwitchFlipsBothSwitchesAndItsPicture) {
    openMenu();
    settle();
    openSettingsPanel();
    // The menu has already started its music by now, so this number is the base for telling a
    // resume from a second start.
    const int musicStarts = timesPlayed("Music/BGM_Orange.mp3");
    auto* picture = driver->find<engine::ui::ImageView>(MenuLayout::squarePicture(MenuLayout::kSoundSquare));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPictureName(), "main_music_01.png");

    ASSERT_TRUE(driver->tap(kSoundButton));
    EXPECT_EQ(picture->getPictureName(), "main_music_02.png");
    // Each read passes the opposite of the expected value as its fallback, here and after the
    // second tap. A switch that was never stored would therefore fail the check.
    EXPECT_FALSE(setting("IS_SOUND_ON", true));
    EXPECT_FALSE(setting("IS_MUSIC_ON", true));
    EXPECT_EQ(timesPaused(), 1);

    ASSERT_TRUE(driver->tap(kSoundButton));
    EXPECT_EQ(picture->getPictureName(), "main_music_01.png");
    EXPECT_TRUE(setting("IS_SOUND_ON", false));
    EXPECT_TRUE(setting("IS_MUSIC_ON", false));
    // The music was on when the menu was built: it resumes instead of starting again.
    EXPECT_EQ(timesPlayed("Music/BGM_Orange.mp3"), musicStarts);
    EXPECT_TRUE(missingLines().empty());
}

TEST_F(MainMenuTest, SoundSwitchedOnInAMenuBuiltSilentStartsTheMusic) {
    // Both switches are off before the menu is built, so no music is started then. The later tap
    // has nothing to resume and must start the track, which is why the count goes from 0 to 1 here
    // but stays the same in the test above.
    driver->settings().setBool("IS_SOUND_ON", false);
    driver->settings().setBool("IS_MUSIC_ON", false);
    openMenu();
    settle();
    openSettingsPanel();
    auto* picture = driver->find<engine::ui::ImageView>(MenuLayout::squarePicture(MenuLayout::kSoundSquare));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPictureName(), "main_music_02.png");
    EXPECT_EQ(timesPlayed("Music/BGM_Orange.mp3"), 0);
    ASSERT_TRUE(driver->tap(kSoundButton));
    EXPECT_TRUE(setting("IS_SOUND_ON", false));
    EXPECT_EQ(timesPlayed("Music/BGM_Orange.mp3"), 1);
}

TEST_F(MainMenuTest, BackOpensTheExitBoxWhoseConfirmAsksTheHostToExit) {
    openMenu();
    settle();
    // True means that the menu stops the key when it opens the exit box, so nothing further takes
    // the same press.
    EXPECT_TRUE(driver->pressBack());
    driver->step();
    ASSERT_NE(driver->find(MessageBoxLayout::kBox), nullptr);
    EXPECT_EQ(driver->textOf(MessageBoxLayout::kConfirmLabel), TextMgr::VALUE("TID_MESSAGEBOX_YES"));
    // Back again: the box closes and the menu, hearing the same key, opens a new one.
    EXPECT_TRUE(driver->pressBack());
    driver->step();
    int boxes = 0;
    // Exactly one box has to be left among the menu's children. Two would mean that the first
    // stayed open, none that the menu did not hear the second press.
    for (const auto& child : menuOf(driver->scene())->getChildren()) {
        boxes += dynamic_cast<MessageBoxUI*>(child.get()) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(driver->tap(MessageBoxLayout::kConfirmImage));
    // The reminder request comes from building the menu and the exit from the confirm tap.
    // Comparing the whole list also shows that neither Back press asked the host for anything.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"reminder permission", "exit"}));
}

TEST_F(MainMenuTest, BackStartEventReplaysTheEntryAndReadsTheLivesAgain) {
    GameStart* menu = openMenu();
    settle();
    // Stored after the menu has taken its own count, so the 2 can only show up if the menu reads
    // the player data again.
    storeLives(2);
    // The handler runs inside dispatch(), so the animation and menuLives() are checked without a
    // step in between. The label is refreshed later and needs the 0.2 s below.
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kBackToMenu);
    EXPECT_EQ(engine::LayoutLoader::timelineOf(driver->find("Center")->getParent())->currentAnimation(),
              "MainIn");
    EXPECT_EQ(menu->menuLives(), 2);
    driver->advance(0.2);
    EXPECT_EQ(livesShown(), "2");
}

// The follow gift is paid once the player document records the follow (the app does that when the
// player comes back from following).
TEST_F(MainMenuTest, FollowGiftPaysFiveLivesUpToTheCap) {
    storeLives(3);
    GameStart* menu = openMenu();
    // The fallback is true, so false shows that the key is already stored although this test has
    // not written it.
    EXPECT_FALSE(setting("IS_FOLLOWING", true));
    settle();
    // Only the player document changes here and no event is sent, so the menu has to notice the
    // follow by itself as time goes on. The gift would make 3 + 5 = 8 lives; the cap leaves 5, and
    // the bubble shows the text for full lives.
    UserData::getInstance()->setIsConcernWechat();
    driver->advance(0.2);
    EXPECT_EQ(UserData::getInstance()->getHP(), 5);
    EXPECT_EQ(menu->menuLives(), 5);
    EXPECT_EQ(livesShown(), "5");
    EXPECT_EQ(driver->textOf(MenuLayout::kFollowBubbleText), TextMgr::VALUE("TID_MESSAGEBOX_HPMAX"));
    EXPECT_TRUE(driver->find(MenuLayout::kFollowBubble)->isVisible());
    EXPECT_FALSE(driver->find("Panel_1/producer")->isVisibleOnScreen());
    // Paid once.
    driver->advance(1.0);
    EXPECT_EQ(UserData::getInstance()->getHP(), 5);
}

TEST_F(MainMenuTest, FollowHintOpensTheFollowBoxAndAFailureIsShownInTheBubble) {
    openMenu();
    settle();
    ASSERT_TRUE(driver->tap(FollowHintLayout::kTouchArea));
    EXPECT_EQ(timesPlayed("Music/Unlock.mp3"), 1);
    driver->step();
    EXPECT_EQ(driver->textOf(MessageBoxLayout::kConfirmLabel), TextMgr::VALUE("TID_MESSAGEBOX_FOLLOW"));

    // The failure is reported by the event alone, so the bubble can be tested without confirming
    // the follow box. Text and visibility change at once, and 3.1 s later the bubble has hidden
    // itself.
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kMessagingAppFailed);
    EXPECT_EQ(driver->textOf(MenuLayout::kFollowBubbleText), TextMgr::VALUE("打开微信失败！"));
    EXPECT_TRUE(driver->find(MenuLayout::kFollowBubble)->isVisible());
    driver->advance(3.1);
    EXPECT_FALSE(driver->find(MenuLayout::kFollowBubble)->isVisible());
}

// The player hears of a damaged progress file once the menu is up, and of progress that cannot be
// saved once a session, in the follow bubble and in both languages.
TEST_F(MainMenuTest, ADamagedProgressFileAndProgressThatCannotBeSavedAreToldInTheBubble) {
    for (const char* deviceLanguage : {"en", "zh"}) {
        SCOPED_TRACE(deviceLanguage);
        // The language has to be set before start() builds the round's surroundings.
        language = deviceLanguage;
        start();
        // The order matters: start() provides the directory, the damaged data goes into it, and
        // only then are the singletons dropped, so that the next UserData reads these bytes
        // instead of keeping what it had.
        testsupport::writeFile(driver->writableDir() / UserData::kFileName, "damaged");
        GameSingletons::resetForTesting();
        openMenu();
        settle();
        EXPECT_EQ(driver->textOf("Center/follow/Text"), TextMgr::VALUE(UserData::kDamagedNoticeText));
        // Two empty strings would also pass the comparison above, so a notice without a text in
        // this language is caught here.
        EXPECT_FALSE(TextMgr::VALUE(UserData::kDamagedNoticeText).empty());
        EXPECT_TRUE(driver->find("Center/follow")->isVisible());
        driver->advance(0.5);
        saveScreenshot(std::string("menu-progress-damaged-") + deviceLanguage);
        driver->advance(3.0);
        EXPECT_FALSE(driver->find("Center/follow")->isVisible()) << "told once";

        // While the fault is set, writes fail, and two changes in a row must still lead to a
        // single notice. The fault is lifted with std::nullopt before time moves on, so it touches
        // nothing but these saves.
        engine::setAtomicWriteFaultForTesting(0);
        UserData::getInstance()->setHP(4);
        UserData::getInstance()->setHP(3);
        engine::setAtomicWriteFaultForTesting(std::nullopt);
        driver->step();
        EXPECT_EQ(driver->textOf("Center/follow/Text"), TextMgr::VALUE(UserData::kNotSavedNoticeText));
        EXPECT_FALSE(TextMgr::VALUE(UserData::kNotSavedNoticeText).empty());
        driver->advance(0.5);
        saveScreenshot(std::string("menu-progress-not-saved-") + deviceLanguage);
        driver->advance(3.0);
        engine::setAtomicWriteFaultForTesting(0);
        // A third failed save in the same session, after the first notice has had 3.5 s to
        // disappear. The bubble must stay hidden this time.
        UserData::getInstance()->setHP(2);
        engine::setAtomicWriteFaultForTesting(std::nullopt);
        driver->advance(0.2);
        EXPECT_FALSE(driver->find("Center/follow")->isVisible()) << "once a session";
        EXPECT_TRUE(missingLines().empty());
    }
}

TEST_F(MainMenuTest, CharacterSaysALineEveryTenSeconds) {
    openMenu();
    settle();
    // Adds up both talk sounds, because the test doesn't depend on which of the two goes with a
    // line.
    auto talks = [this] {
        return timesPlayed("Music/Orange_Talk_1.mp3") + timesPlayed("Music/Orange_Talk_2.mp3");
    };
    const int atSetup = talks();
    EXPECT_EQ(atSetup, 1);
    // The first line comes when the buttons are set up, near the end of settle(). 9.7 s later the
    // next is not due yet, and 0.5 s more makes 10.2 s, just past the interval.
    driver->advance(9.7);
    EXPECT_EQ(talks(), atSetup);
    driver->advance(0.5);
    EXPECT_EQ(talks(), atSetup + 1);
    const std::string line = driver->textOf(MenuLayout::kDialogueText).value_or("");
    bool known = false;
    // Which line is spoken is left open, so any of the current theme's four will do.
    for (int n = 1; n <= 4; ++n) {
        known = known || line == GameHerlper::getInstance()->getThemesDialogue(n);
    }
    EXPECT_TRUE(known) << line;
}

// Wherever the line pops up, the bubble leaves the character's body and the Start button in view: at
// most the top of the character's head is behind it (the character stands in the lower three
// quarters of its frame, its feet in the lowest sixth).
TEST_F(MainMenuTest, TheSpeechBubbleLeavesTheCharactersBodyAndStartInView) {
    openMenu();
    settle();
    // The character and the Start button are measured once, while the bubble's box is read afresh
    // for every line, since only the bubble moves from place to place.
    const engine::Rect character = driver->find(MenuLayout::kStillCharacter)->getWorldBoundingBox();
    const engine::Rect start = driver->find(MenuLayout::kStartPill)->getWorldBoundingBox();
    engine::Node* bubble = driver->find(MenuLayout::kDialogueBubble);
    std::set<std::pair<float, float>> places;
    // One round lasts 0.6 + 9.4 = 10 s, the time between two lines, so each look at the bubble
    // comes at the same point after a line pops up. The loop ends once four places were seen, or
    // after 40 lines.
    for (int line = 0; line < 40 && places.size() < 4; ++line) {
        driver->advance(0.6);
        const engine::Rect box = bubble->getWorldBoundingBox();
        // The insert succeeds only for a position not met before. Exact comparison of floats is
        // enough here because the same place gives the same numbers again.
        const bool newPlace = places.insert({bubble->getPositionX(), bubble->getPositionY()}).second;
        const float bodyBottom = character.getMinY() + character.size.height * 0.16f;
        const float bodyTop = character.getMinY() + character.size.height * 0.6f;
        // Only heights are compared, so a bubble beside the body at the same height counts as
        // covering it too. With a frame from 0 to 100 the body runs from 16 to 60: a bubble that
        // starts at 60 passes, one that starts at 55 fails.
        const bool coversBody = box.getMinY() < bodyTop && box.getMaxY() > bodyBottom;
        EXPECT_FALSE(coversBody) << "bubble at " << bubble->getPositionX() << ", " << bubble->getPositionY()
                                 << " spans " << box.getMinY() << " to " << box.getMaxY() << "; character "
                                 << character.getMinY() << " to " << character.getMaxY();
        EXPECT_FALSE(box.intersectsRect(start))
            << "bubble at " << bubble->getPositionX() << ", " << bubble->getPositionY() << " spans "
            << box.getMinY() << " to " << box.getMaxY() << "; Start " << start.getMinY() << " to "
            << start.getMaxY();
        if (newPlace) {
            saveScreenshot("menu-bubble-" + std::to_string(places.size()));
        }
        driver->advance(9.4);
    }
    // Without this check a place that never came up would go untested unnoticed.
    EXPECT_EQ(places.size(), 4u);
}

TEST_F(MainMenuTest, ThemeChangeRecoloursAndSwapsTheCharacter) {
    openMenu();
    settle();
    // The event is dispatched without any colour, so the new theme has to be in the player data
    // before it is sent.
    UserData::getInstance()->setThemesColor(4);
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kBackToMenuAfterThemeChange);
    auto* panel = driver->find<engine::ui::Panel>(MenuLayout::kBottomPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBackgroundColor().r, 89);
    EXPECT_EQ(panel->getBackgroundColor().b, 233);
    EXPECT_EQ(driver->find<engine::ui::ImageView>(MenuLayout::kStillCharacter)->getPictureName(),
              "MainBlue_0.png");
    // Gives the new character time to play, so that pictures missing for this theme are logged
    // before the check below.
    driver->advance(1.0);
    EXPECT_TRUE(missingLines().empty());
}

TEST_F(MainMenuTest, HelpOpensTheTutorialOverTheMenu) {
    GameStart* menu = openMenu();
    settle();
    openSettingsPanel();
    ASSERT_TRUE(driver->tap(MenuLayout::kHelpSquare));
    driver->advance(1.0);
    bool guideOpen = false;
    // The tutorial is looked for among the menu's own children: opened from Help it is a layer
    // over the menu, while a first game makes it the next scene.
    for (const auto& child : menu->getChildren()) {
        guideOpen = guideOpen || dynamic_cast<GameGuideUI*>(child.get()) != nullptr;
    }
    EXPECT_TRUE(guideOpen);
}

TEST_F(MainMenuTest, MenuInBothLanguages) {
    for (const char* deviceLanguage : {"en", "zh"}) {
        SCOPED_TRACE(deviceLanguage);
        language = deviceLanguage;
        start();
        openMenu();
        settle();
        driver->advance(0.6);
        saveScreenshot(std::string("menu-") + deviceLanguage);
        openSettingsPanel();
        saveScreenshot(std::string("menu-settings-") + deviceLanguage);
        // The bubble is brought up by its event so that its picture can be taken without a failed
        // launch. The settings panel stays open from here on and is part of the later pictures
        // too.
        engine::Director::instance().customEvents().dispatch(ScreenEvents::kMessagingAppFailed);
        driver->advance(1.0);
        saveScreenshot(std::string("menu-follow-bubble-") + deviceLanguage);
        ASSERT_TRUE(driver->tap(FollowHintLayout::kTouchArea));
        driver->advance(1.6);
        saveScreenshot(std::string("menu-follow-box-") + deviceLanguage);
        EXPECT_TRUE(missingLines().empty());
    }
}

} // namespace

namespace {

// The bottom panel slides up and down by whole steps, and "But_Up" with it: opening and closing it
// any number of times, or leaving for a screen and coming back, puts both where they started.
TEST_F(MainMenuTest, PanelsComeBackToWhereTheyStarted) {
    GameStart* menu = openMenu();
    settle();
    engine::Node* panel = driver->find(MenuLayout::kBottomPanel);
    engine::Node* up = driver->find(MenuLayout::kPanelOpenButton);
    // These are copies of the resting positions. Reading the nodes again later would only compare
    // them with themselves.
    const engine::Vec2 panelClosed = panel->getPosition();
    const engine::Vec2 upShown = up->getPosition();
    // Two rounds show whether errors add up. If closing left the panel one step of 104 too high,
    // the first round would already end 104 off and the second would open at 208.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(driver->tap(MenuLayout::kPanelOpenButton));
        driver->advance(0.3);
        EXPECT_FALSE(menu->isBottomPanelClosed());
        EXPECT_FLOAT_EQ(panel->getPositionY(), panelClosed.y + 104.0f);
        EXPECT_TRUE(driver->find(MenuLayout::kPanelCloseButton)->isVisible());
        ASSERT_TRUE(driver->tap(MenuLayout::kPanelCloseButton));
        driver->advance(0.3);
        EXPECT_TRUE(menu->isBottomPanelClosed());
        EXPECT_FLOAT_EQ(panel->getPositionY(), panelClosed.y);
        EXPECT_FLOAT_EQ(up->getPositionY(), upShown.y);
    }
    // Help from the open settings panel: the panels close on the way out and "But_Up" is back after.
    openSettingsPanel();
    EXPECT_TRUE(menu->isSettingsPanelShown());
    ASSERT_TRUE(driver->tap(MenuLayout::kHelpSquare));
    driver->advance(1.0);
    EXPECT_FALSE(menu->isSettingsPanelShown());
    EXPECT_FLOAT_EQ(panel->getPositionY(), panelClosed.y);
    // Not all the screens over the menu cover the bottom edge, where the arrow rests meanwhile.
    EXPECT_FALSE(up->isVisible());
    // The event alone is what brings the menu back here; the tutorial is not closed by a tap. The
    // arrow then has 1 s to return to its place.
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kBackToMenu);
    driver->advance(1.0);
    EXPECT_FLOAT_EQ(up->getPositionY(), upShown.y);
    EXPECT_TRUE(up->isVisible());
    EXPECT_TRUE(menu->buttonsEnabled());
}

// Lives mode sets the buttons up at once and goes out of view for the lives screen.
TEST_F(MainMenuTest, LivesModeLeavesForTheLivesScreenWithoutAPress) {
    // There is no settle() in this test: the checks up to the wait describe the menu right after
    // the zero step, already playing its way out with the music started.
    openMenu(true);
    EXPECT_EQ(timesPlayed("Music/BGM_Orange.mp3"), 1);
    EXPECT_EQ(engine::LayoutLoader::timelineOf(driver->find("Center")->getParent())->currentAnimation(),
              "MainOut");
    EXPECT_TRUE(driver->find(MenuLayout::kStillCharacter)->isVisible());
    EXPECT_FALSE(driver->find(MenuLayout::kDialogueBubble)->isVisible());
    EXPECT_FALSE(driver->find(MenuLayout::kPanelOpenButton)->isVisible());
    driver->advance(1.5);
    EXPECT_NE(driver->find("HP/Panel_1"), nullptr) << "the lives screen opened over the menu";
    EXPECT_TRUE(missingLines().empty());
}

} // namespace

namespace {

TEST_F(MainMenuTest, ShareSavesTheBestScoreCardAndHandsItToTheHost) {
    UserData::getInstance()->setHighScore(1, 4321);
    openMenu();
    settle();
    openSettingsPanel();
    EXPECT_EQ(host->calls, std::vector<std::string>{"reminder permission"})
        << "asked once, when the menu was built";
    // Drops the permission request, so that the size of 1 below counts the share alone.
    host->calls.clear();
    ASSERT_TRUE(driver->tap(MenuLayout::kShareSquare));
    // The tap only sets the sharing in motion. The host hears of it later, once the card has been
    // drawn and saved.
    EXPECT_TRUE(host->calls.empty());
    driver->advance(1.0);
    ASSERT_EQ(host->calls.size(), 1u);
    // Only the app name at the start and the picture's name at the end are pinned down, so the
    // text between them may change without breaking the test.
    EXPECT_TRUE(host->calls[0].starts_with("share " + TextMgr::VALUE("TID_APP_NAME") + "|"));
    EXPECT_TRUE(host->calls[0].ends_with("screenshoot.png"));
    EXPECT_TRUE(std::filesystem::exists(driver->writableDir() / "screenshoot.png"));
    driver->step();
    // The card is needed only for the picture and must not stay behind in the scene.
    EXPECT_EQ(driver->find(ShareCardLayout::kScore), nullptr);
    EXPECT_TRUE(missingLines().empty());
}

} // namespace
