/*
 * Plays the pause screen offscreen with taps, the back key and time advanced by hand, and checks
 * what it shows, posts and stores. Most tests put the screen straight into the scene through open,
 * which stands in for the game screen by recording the reported choices; the last three go through
 * the real game screen instead. Resume and replay are observed as posted events, Home as a
 * reported choice, and lives through UserData. Records are cleared once a screen is open, so the
 * counts cover what a test does afterwards.
 */
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/RippleLayout.h"
#include "game/progress/UserData.h"
#include "game/screens/pause/GamePauseUI.h"
#include "game/screens/pause/PauseLayout.h"
#include "tests/screens/gameover/OverlayFixture.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace {

// A node of the pause screen by its role, from the screen's root.
std::string inPause(const char* path) {
    return std::string("Pause/") + path;
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Has to equal the recorded path exactly, since buttonSounds compares whole strings.
constexpr const char* kButtonSound = "Music/Button.mp3";

class PauseScreenTest : public overlaytest::OverlayTest {
protected:
    // Opens the pause screen over the scene as the game screen does, and lets "Pause_B" run.
    GamePauseUI* open(int score) {
        auto screen = GamePauseUI::create(score);
        EXPECT_NE(screen, nullptr);
        screen->setChoiceHandler([this](PauseChoice choice) { choices.push_back(choice); });
        // Held weakly so that the fixture does not keep the screen alive and isOpen can notice its
        // end. The raw pointer returned below is good only while the scene still holds the screen.
        watched = screen;
        scene().addChild(screen, 100);
        driver->advance(0.5);
        // Checked before the records are cleared, so that a node or resource the screen lacks
        // fails in the test that opened it.
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
        // Drops the events and sounds of the opening, so that a later count of 1 means one caused
        // by the test.
        driver->clearRecords();
        return screen.get();
    }
    // A screen that was taken out of the scene counts as closed even if something still holds it.
    bool isOpen() const { return !watched.expired() && watched.lock()->getParent() != nullptr; }
    int countOf(const std::string& event) const {
        const auto& posted = driver->customEventsPosted();
        return static_cast<int>(std::count(posted.begin(), posted.end(), event));
    }
    int buttonSounds() const {
        const auto played = driver->soundsPlayed();
        return static_cast<int>(std::count(played.begin(), played.end(), kButtonSound));
    }
    // A point of the background, away from the panels.
    static engine::Vec2 background() { return engine::Vec2{320.0f, 120.0f}; }

    // In the order reported, so a repeated choice shows up as a second entry.
    std::vector<PauseChoice> choices;
    std::weak_ptr<GamePauseUI> watched;
};

// The best score stored before opening, the score the screen is opened with, and the hint expected
// from the two.
struct HintCase {
    int best;
    int score;
    std::string hint;
};

TEST_F(PauseScreenTest, ShowsTheLivesAndHowTheScoreStandsAgainstTheBest) {
    // With no best yet the hint ignores the score. Otherwise the difference decides: 100 against
    // 40 is 60 behind, 100 against 130 is +30, and an equal score counts as reached, with +0.
    const HintCase cases[] = {
        {0, 0, "First game: just have fun!"},          {0, 250, "First game: just have fun!"},
        {100, 40, "Just 60 points behind your best!"}, {100, 100, "Best score +0! Keep going!"},
        {100, 130, "Best score +30! Keep going!"},
    };
    UserData::getInstance()->setHP(3);
    for (const HintCase& c : cases) {
        // Stored before open, because the screen is built there and the hint is read without any
        // later update.
        UserData::getInstance()->setHighScore(1, c.best);
        GamePauseUI* screen = open(c.score);
        EXPECT_EQ(driver->textOf(inPause(PauseLayout::kScoreHint)), c.hint) << c.best << " " << c.score;
        EXPECT_EQ(driver->textOf(inPause(PauseLayout::kLivesCount)), "3");
        // Taken out before the next case, so that the path from "Pause" leads to the new screen
        // and not to this one.
        screen->removeFromParent();
        driver->step();
    }
}

TEST_F(PauseScreenTest, BuildsInTheThemeColoursWithTheRippleBehindThePanels) {
    // Set before opening, since this test checks the colours the screen is built with; recolouring
    // an open screen has its own test below.
    UserData::getInstance()->setThemesColor(4);
    open(10);
    const GameHerlper* themes = GameHerlper::getInstance();
    const RgbColor theme = themes->getUserThemesColor();
    const RgbColor button = themes->getButtonColor();
    auto* themePanel = driver->find<engine::ui::Panel>(inPause(PauseLayout::kButtonsPanel));
    auto* buttonPanel = driver->find<engine::ui::Panel>(inPause(PauseLayout::kScorePanel));
    ASSERT_NE(themePanel, nullptr);
    ASSERT_NE(buttonPanel, nullptr);
    // The two colours are split between the panels: the one with the buttons has the theme colour,
    // and the one with the score has the button colour.
    EXPECT_EQ(themePanel->getBackgroundColor(), (engine::Color3B{theme.r, theme.g, theme.b}));
    EXPECT_EQ(buttonPanel->getBackgroundColor(), (engine::Color3B{button.r, button.g, button.b}));
    EXPECT_EQ(themePanel->getLocalZOrder(), 100);
    EXPECT_EQ(buttonPanel->getLocalZOrder(), 100);
    // The ripple is a layout of its own hung under the background, hence the second "Scene" in the
    // middle of the path.
    engine::Node* ripple =
        driver->find(inPause(PauseLayout::kBackground) + "/Scene/" + RippleLayout::kRipples[0]);
    ASSERT_NE(ripple, nullptr);
    EXPECT_EQ(ripple->getColor(), (engine::Color3B{theme.r, theme.g, theme.b}));
    // The ripple's parent stands at 15 percent of the 1136 high screen, which is 170.4.
    EXPECT_FLOAT_EQ(ripple->getParent()->getPositionY(), 1136.0f * 0.15f);
    // Two steps up from the ripple is the root of its layout, the node that carries the order
    // within the background.
    EXPECT_EQ(ripple->getParent()->getParent()->getLocalZOrder(), 10);
}

TEST_F(PauseScreenTest, ATapOnTheBackgroundResumesTheGameAndTheScreenLeaves) {
    open(10);
    driver->tapAt(background());
    // The event goes out with the tap itself, before the animation has run; the screen is then
    // still in the scene and is gone within the next second.
    EXPECT_EQ(countOf(ScreenEvents::kPauseResumed), 1);
    EXPECT_TRUE(isOpen()) << "the screen stays for its Resume animation";
    driver->tapAt(background());
    EXPECT_EQ(countOf(ScreenEvents::kPauseResumed), 1) << "the background takes no second tap";
    driver->advance(1.0);
    EXPECT_FALSE(isOpen());
    // Resuming is told by the event alone, and the choice handler hears nothing.
    EXPECT_THAT(choices, IsEmpty());
}

TEST_F(PauseScreenTest, ReplaySpendsALifeThenStartsANewGame) {
    UserData::getInstance()->setHP(3);
    GamePauseUI* screen = open(10);
    engine::Node* lives = driver->find(inPause(PauseLayout::kLives));
    ASSERT_NE(lives, nullptr);

    ASSERT_TRUE(driver->tap(inPause(PauseLayout::kReplayButton)));
    // The stored count drops with the tap, while the label still shows the old number until the
    // animation reaches it.
    EXPECT_EQ(UserData::getInstance()->getHP(), 2) << "the life is paid at once";
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_FALSE(screen->areButtonsEnabled());
    // The result of this tap is not checked, because the button is disabled by now and what
    // matters is the unchanged count.
    driver->tap(inPause(PauseLayout::kReplayButton));
    EXPECT_EQ(UserData::getInstance()->getHP(), 2) << "a second quick press does nothing";
    driver->tapAt(background());
    EXPECT_EQ(countOf(ScreenEvents::kPauseResumed), 0) << "the paid replay is not undone by a resume";

    // From here the times add up from the tap: the label still reads 3 at 0.09 and turns to 2 at
    // 0.10, together with the scale of 0.6. At 0.20 the scale is back at 0.4, and the replay is
    // posted between 0.29 and 0.30.
    driver->advance(0.09);
    EXPECT_EQ(driver->textOf(inPause(PauseLayout::kLivesCount)), "3");
    driver->advance(0.01);
    EXPECT_EQ(driver->textOf(inPause(PauseLayout::kLivesCount)), "2");
    EXPECT_NEAR(lives->getScale(), 0.6f, 0.001f);
    driver->advance(0.1);
    EXPECT_NEAR(lives->getScale(), 0.4f, 0.001f);
    driver->advance(0.09);
    // Brackets the moment of the event from both sides, so a change of the animation's length in
    // either direction fails here.
    EXPECT_EQ(countOf(ScreenEvents::kPauseReplayed), 0);
    driver->advance(0.01);
    EXPECT_EQ(countOf(ScreenEvents::kPauseReplayed), 1);
    EXPECT_EQ(countOf(ScreenEvents::kPauseResumed), 0);
    driver->tapAt(background());
    EXPECT_EQ(countOf(ScreenEvents::kPauseResumed), 0) << "the background is off during the Resume animation";
    driver->advance(1.0);
    EXPECT_FALSE(isOpen());
    // Read again at the end to show that the whole sequence took one life and not a second one
    // when the replay was posted.
    EXPECT_EQ(UserData::getInstance()->getHP(), 2);
}

TEST_F(PauseScreenTest, ReplayWithNoLifeOpensTheMenuInLivesModeWithoutANewGame) {
    UserData::getInstance()->setHP(0);
    open(10);
    driver->tap(inPause(PauseLayout::kReplayButton));
    EXPECT_EQ(UserData::getInstance()->getHP(), 0);
    // The menu is looked for after a step, which gives the change of scene time to happen.
    driver->step();
    ASSERT_NE(runningMenu(), nullptr);
    // The opening differs from the "StartFallIn" that the back key leads to, which is how the two
    // ways into the menu are told apart.
    EXPECT_EQ(menuOpening(), "MainOut");
    EXPECT_EQ(countOf(ScreenEvents::kPauseReplayed), 0);
}

TEST_F(PauseScreenTest, HomeReportsTheMainMenuOnce) {
    open(10);
    driver->tap(inPause(PauseLayout::kHomeButton));
    EXPECT_THAT(choices, ElementsAre(PauseChoice::Home));
    EXPECT_EQ(buttonSounds(), 1);
    // The first choice disables all the buttons, so neither a second Home nor a Replay gets
    // through.
    driver->tap(inPause(PauseLayout::kHomeButton));
    driver->tap(inPause(PauseLayout::kReplayButton));
    EXPECT_THAT(choices, ElementsAre(PauseChoice::Home));
    // No life count is set in this test, so 5 is what a fresh start gives, and the ignored Replay
    // has not touched it.
    EXPECT_EQ(UserData::getInstance()->getHP(), 5);
}

TEST_F(PauseScreenTest, TheThemesButtonOpensTheThemesScreenOverItUntilItLeaves) {
    GamePauseUI* screen = open(10);
    driver->tap(inPause(PauseLayout::kThemesButton));
    EXPECT_EQ(buttonSounds(), 1);
    EXPECT_FALSE(screen->areButtonsEnabled());
    engine::Node* themes = driver->find("Themes");
    ASSERT_NE(themes, nullptr);
    // The node found is the root of the themes layout; its parent is the themes screen, which
    // hangs directly under the pause screen.
    EXPECT_EQ(themes->getParent()->getParent(), screen);
    EXPECT_EQ(themes->getParent()->getLocalZOrder(), 100);
    driver->tap(inPause(PauseLayout::kHomeButton));
    EXPECT_THAT(choices, IsEmpty()) << "the pause screen waits for the themes screen";

    driver->advance(0.5);
    // The key goes to the themes screen on top. Had the pause screen taken it, the main menu would
    // open instead.
    EXPECT_TRUE(driver->pressBack());
    // The closing is posted with the key press, so the pause buttons work again while the themes
    // screen is still playing its way out.
    EXPECT_EQ(countOf(ScreenEvents::kThemesClosedOverPause), 1);
    EXPECT_TRUE(screen->areButtonsEnabled());
    driver->advance(1.0);
    EXPECT_EQ(driver->find("Themes"), nullptr) << "the themes screen is gone after its Out";
    driver->tap(inPause(PauseLayout::kHomeButton));
    EXPECT_THAT(choices, ElementsAre(PauseChoice::Home));
}

TEST_F(PauseScreenTest, TheThemesScreenClosingRecoloursAndEnablesTheButtons) {
    GamePauseUI* screen = open(10);
    // Pressed just to disable the buttons, so that the event has something to enable again.
    driver->tap(inPause(PauseLayout::kHomeButton));
    ASSERT_FALSE(screen->areButtonsEnabled());
    UserData::getInstance()->setThemesColor(6);
    // Sends the event without any themes screen, which isolates the pause screen's reaction. The
    // new colour is stored first, because the reaction takes it from there.
    driver->director().customEvents().dispatch(ScreenEvents::kThemesClosedOverPause);

    // The pause screen passes the news on with an event of its own, for what lies beneath it.
    EXPECT_EQ(countOf(ScreenEvents::kThemeChangedUnderOverlay), 1);
    EXPECT_TRUE(screen->areButtonsEnabled());
    const RgbColor green = GameHerlper::getInstance()->getUserThemesColor(6);
    const RgbColor greenButton = GameHerlper::getInstance()->getButtonColor(6);
    EXPECT_EQ(driver->find<engine::ui::Panel>(inPause(PauseLayout::kButtonsPanel))->getBackgroundColor(),
              (engine::Color3B{green.r, green.g, green.b}));
    EXPECT_EQ(driver->find<engine::ui::Panel>(inPause(PauseLayout::kScorePanel))->getBackgroundColor(),
              (engine::Color3B{greenButton.r, greenButton.g, greenButton.b}));
    // All three ripples are checked by their literal names, unlike the building test, which looks
    // at the first one.
    for (const char* ripple : {"game_ripple_1", "game_ripple_1_0", "game_ripple_1_0_0"}) {
        EXPECT_EQ(driver->find(std::string("Pause/Panel_1/Scene/Panel_1/") + ripple)->getColor(),
                  (engine::Color3B{green.r, green.g, green.b}));
    }
    // Shows that the buttons really act again and do not merely report being enabled: the fresh 5
    // lives become 4.
    driver->tap(inPause(PauseLayout::kReplayButton));
    EXPECT_EQ(UserData::getInstance()->getHP(), 4);
}

TEST_F(PauseScreenTest, BackOpensTheMainMenuEvenDuringTheResumeAnimation) {
    for (const bool resuming : {false, true}) {
        // The first pass ends in the main menu, so each pass starts from an empty scene of its
        // own.
        driver->runScene(engine::Scene::create());
        driver->step();
        open(10);
        if (resuming) {
            driver->tapAt(background());
            driver->advance(0.1);
        }
        // Clears what the background tap recorded, leaving the back key as the sole source of the
        // sound counted below.
        driver->clearRecords();
        EXPECT_TRUE(driver->pressBack()) << "the screen stops the key";
        EXPECT_EQ(buttonSounds(), 1);
        driver->step();
        GameStart* menu = runningMenu();
        ASSERT_NE(menu, nullptr) << resuming;
        EXPECT_EQ(menuOpening(), "StartFallIn");
    }
}

TEST_F(PauseScreenTest, TheGameScreenPausesAndResumesThroughIt) {
    UserData::getInstance()->setHighScore(1, 1200);
    GameRun* game = runGameScreen();
    ASSERT_NE(game, nullptr);
    // Opens the pause screen the way the game does, so the game's own choice handler is in place
    // and choices stays unused.
    game->backGameUIInterface(nullptr);
    driver->advance(0.6);
    ASSERT_NE(driver->find(inPause(PauseLayout::kButtonsPanel)), nullptr);
    saveScreenshot("pause-screen");
    driver->clearRecords();
    driver->tapAt(background());
    driver->advance(1.0);
    EXPECT_EQ(countOf(ScreenEvents::kPauseResumed), 1);
    // The background node stands for the whole screen: once it cannot be found, the pause screen
    // has left.
    EXPECT_EQ(driver->find(inPause(PauseLayout::kBackground)), nullptr);
}

TEST_F(PauseScreenTest, ReplayFromTheGameScreenStartsANewGame) {
    UserData::getInstance()->setHP(2);
    GameRun* game = runGameScreen();
    ASSERT_NE(game, nullptr);
    game->backGameUIInterface(nullptr);
    driver->advance(0.6);
    driver->clearRecords();
    ASSERT_TRUE(driver->tap(inPause(PauseLayout::kReplayButton)));
    // Long enough for both parts seen in the replay test above, 0.3 until the event and up to 1.0
    // for the screen to leave.
    driver->advance(1.5);
    EXPECT_EQ(UserData::getInstance()->getHP(), 1);
    EXPECT_EQ(countOf(ScreenEvents::kPauseReplayed), 1);
    EXPECT_EQ(driver->find(inPause(PauseLayout::kBackground)), nullptr);
}

// Here the game screen answers the choice that the tests with open merely record, so the result is
// the menu itself.
TEST_F(PauseScreenTest, HomeFromTheGameScreenOpensTheMenu) {
    GameRun* game = runGameScreen();
    ASSERT_NE(game, nullptr);
    game->backGameUIInterface(nullptr);
    driver->advance(0.6);
    ASSERT_TRUE(driver->tap(inPause(PauseLayout::kHomeButton)));
    driver->advance(1.0);
    EXPECT_NE(runningMenu(), nullptr);
}

} // namespace
