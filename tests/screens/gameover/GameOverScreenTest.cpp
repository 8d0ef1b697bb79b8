/*
 * Checks the game-over screen from its opening to the choice it hands back, with fake ads and a
 * recording host in place of the real services. A test sets stored lives, best score and level
 * tags, opens the screen with a score, and lets the opening play, since buttons, record and
 * achievement check wait for it. Button presses end in a recorded choice, a menu, a shared picture
 * or a video, and events sent by hand stand for the popups and the leaderboard. Stored values and
 * shown labels are checked apart, because a life is spent or earned before the label moves. Near
 * the end the real game screen takes the choices, followed by the Chinese texts and a wide window.
 */
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/render/ImageFile.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ShareCardLayout.h"
#include "game/progress/AchievementMgr.h"
#include "game/progress/UserData.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/gameover/ScoreLayout.h"
#include "game/screens/pause/PauseLayout.h"
#include "game/services/AdsBridge.h"
#include "game/services/CommunityService.h"
#include "game/services/LeaderboardStore.h"
#include "game/services/bridge/Host.h"
#include "tests/screens/gameover/OverlayFixture.h"
#include "tests/support/FakeAds.h"
#include "tests/support/ScreenshotFolder.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace {

// A node of the game-over screen by its role, from the screen's root.
std::string inScore(const char* path) {
    return std::string("Score/") + path;
}

// A node of the pause screen by its role, from the screen's root.
std::string inPause(const char* path) {
    return std::string("Pause/") + path;
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests step 0.05 s to either side of this moment to tell the locked screen from the ready one.
constexpr double kOpening = 0.75; // "LineOnce" up to its "runLoop"

// Opens the screen with a handler that records choices, so a test sees what would be asked of the
// game screen without running one.
class GameOverScreenTest : public overlaytest::OverlayTest {
protected:
    // The fake ads go in after the base fixture has started the game. The bridge and the test
    // share the same object, so a test can still change it later.
    void SetUp() override {
        OverlayTest::SetUp();
        AdsBridge::install(ads);
    }

    // Lays the game-over screen over the scene, as the game screen does.
    GameOverUI* open(int score) {
        auto screen = GameOverUI::create(score);
        EXPECT_NE(screen, nullptr);
        // Choices are kept in order of arrival; tests compare the whole list, so an unexpected
        // second choice fails them.
        screen->setChoiceHandler([this](GameOverChoice choice) { choices.push_back(choice); });
        scene().addChild(screen, 100);
        return screen.get();
    }
    // For tests about what follows the opening. The buttons must be enabled by now, and the sounds
    // of the opening are cleared so that counts begin at zero. A test about the opening itself has
    // to use open().
    GameOverUI* openAndWait(int score) {
        GameOverUI* screen = open(score);
        driver->advance(kOpening + 0.05);
        EXPECT_TRUE(screen->areButtonsEnabled());
        driver->clearRecords();
        return screen;
    }
    // The screen's nodes by their roles (ScoreLayout).
    std::optional<std::string> text(const char* role) const { return driver->textOf(inScore(role)); }
    engine::Node* node(const char* role) const { return driver->find(inScore(role)); }
    bool tap(const char* role) { return driver->tap(inScore(role)); }
    int played(const std::string& sound) const {
        const auto sounds = driver->soundsPlayed();
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    // Looks at custom events; notifications go through a different channel and are not counted
    // here.
    int posted(const std::string& event) const {
        const auto& events = driver->customEventsPosted();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // Every score level already claimed: a game reaches none, and no unlock popup covers the screen.
    static void noLevelLeftToOffer() { AchievementMgr::setProgressTag(AchievementMgr::kScore, 6); }
    // Tells whether the operation is among the recorded calls, whatever its place or number.
    bool audioCalled(engine::RecordingAudioEngine::Op op) const {
        const auto& calls = driver->audio().calls();
        return std::any_of(calls.begin(), calls.end(), [op](const auto& call) { return call.op == op; });
    }
    // Converts the theme's colour to the engine's type, so it can be compared with what a node
    // returns.
    static engine::Color3B themeColour(int theme = 0) {
        const RgbColor colour = GameHerlper::getInstance()->getUserThemesColor(theme);
        return {colour.r, colour.g, colour.b};
    }

    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    std::vector<GameOverChoice> choices;
};

// Looks at the screen right after it is created, before time passes. The best is still the stored
// 300 although the game made 1234, as the new record comes in with the opening. Creating the
// screen also ends the in-game state.
TEST_F(GameOverScreenTest, ShowsTheGameAndReportsTheScore) {
    UserData::getInstance()->setHP(3);
    UserData::getInstance()->setHighScore(1, 300);
    GameHerlper::getInstance()->setInGame(true);
    open(1234);
    EXPECT_FALSE(GameHerlper::getInstance()->isInGame());
    EXPECT_EQ(text(ScoreLayout::kScore), "1234");
    EXPECT_EQ(text(ScoreLayout::kBest), "Best: 300");
    EXPECT_EQ(text(ScoreLayout::kCharacterLine), "Amazing! I'm so proud of you!");
    EXPECT_EQ(text(ScoreLayout::kLivesCount), "3");
    EXPECT_EQ(text(ScoreLayout::kReturnLabel), "Menu");
    EXPECT_EQ(text(ScoreLayout::kPlayAgainLabel), "Play Again");
    EXPECT_EQ(text(ScoreLayout::kVideoLabel), "Watch a video: +1 life");
    auto* face = driver->find<engine::ui::ImageView>(inScore(ScoreLayout::kCharacter));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getPictureName(), "character_2.png");
    EXPECT_EQ(driver->find<engine::ui::Panel>(inScore(ScoreLayout::kScoreCard))->getBackgroundColor(),
              themeColour());
    EXPECT_EQ(played("Music/Throw.mp3"), 1);
    EXPECT_TRUE(audioCalled(engine::RecordingAudioEngine::Op::ResumeAll)) << "music is on";

    // The score is on the leaderboard one frame later, as a single entry.
    driver->step();
    const auto page = CommunityService::instance().store()->page("sixfold_ranking", 0, 10);
    ASSERT_EQ(page.entries.size(), 1u);
    EXPECT_EQ(page.entries[0].score, 1234);
}

// The first line is kept for a score above the best; an equal score or 0 against 0 gets one of the
// other two, drawn at random. Six screens per case make it unlikely that a wrong draw slips
// through by luck.
TEST_F(GameOverScreenTest, TheCharacterCheersOnlyABeatenBest) {
    struct Case {
        int best;
        int score;
        bool cheer;
    };
    const std::vector<std::string> lines = {"Amazing! I'm so proud of you!", "Nice game! One more?",
                                            "Better every game!"};
    for (const Case c :
         {Case{100, 101, true}, Case{100, 100, false}, Case{0, 0, false}, Case{500, 20, false}}) {
        // Each screen draws afresh from the random source.
        for (int draw = 0; draw < 6; ++draw) {
            // Set anew for each draw, so that a best stored by an earlier screen cannot turn 101
            // against 100 into a tie.
            UserData::getInstance()->setHighScore(1, c.best);
            GameOverUI* screen = open(c.score);
            const std::optional<std::string> line = text(ScoreLayout::kCharacterLine);
            ASSERT_TRUE(line.has_value());
            if (c.cheer) {
                EXPECT_EQ(*line, lines[0]);
            } else {
                EXPECT_TRUE(*line == lines[1] || *line == lines[2]) << *line;
            }
            screen->removeFromParent();
            driver->step();
        }
    }
}

// Presses the buttons and Back at 0.70 s, while the screen is still locked. The second that
// follows shows that the presses were dropped and not kept for later: lives, choices and menu are
// untouched although the buttons work by then.
TEST_F(GameOverScreenTest, NothingAnswersBeforeTheOpeningHasPlayed) {
    UserData::getInstance()->setHP(3);
    GameOverUI* screen = open(10);
    driver->advance(kOpening - 0.05);
    EXPECT_FALSE(screen->areButtonsEnabled());
    tap(ScoreLayout::kPlayAgainButton);
    tap(ScoreLayout::kReturnButton);
    tap(ScoreLayout::kShareButton);
    EXPECT_TRUE(driver->pressBack()) << "kept from the screens below, and ignored";
    driver->advance(1.0);
    EXPECT_EQ(UserData::getInstance()->getHP(), 3);
    EXPECT_THAT(choices, IsEmpty());
    EXPECT_EQ(runningMenu(), nullptr);
    EXPECT_TRUE(screen->areButtonsEnabled());
}

// A record needs a score above the stored best: 250 against 250 and 0 against 0 are none, while a
// first 10 against 0 is one.
TEST_F(GameOverScreenTest, ANewBestIsCelebratedAndStored) {
    struct Case {
        int best;
        int score;
        bool record;
    };
    for (const Case c : {Case{100, 250, true}, Case{250, 250, false}, Case{0, 0, false}, Case{0, 10, true}}) {
        UserData::getInstance()->setHighScore(1, c.best);
        // Cleared before the screen opens, because the record sound belongs to the opening;
        // openAndWait() would wipe it out before it could be counted.
        driver->clearRecords();
        GameOverUI* screen = open(c.score);
        driver->advance(kOpening + 0.05);
        engine::Node* best = node(ScoreLayout::kBest);
        engine::Node* badge = node(ScoreLayout::kNewRecord);
        ASSERT_NE(best, nullptr);
        ASSERT_NE(badge, nullptr);
        driver->advance(0.2);
        EXPECT_EQ(UserData::getInstance()->getHighScore(1), std::max(c.best, c.score));
        EXPECT_EQ(played("Music/NewRecord.mp3"), c.record ? 1 : 0) << c.best << " " << c.score;
        // For a record the badge takes the place of the best score: the best is hidden and the
        // badge stands at its position. Otherwise the best stays visible and the badge stays
        // elsewhere.
        EXPECT_EQ(best->isVisible(), !c.record);
        EXPECT_EQ(badge->getPosition() == best->getPosition(), c.record);
        if (c.record) {
            EXPECT_EQ(text(ScoreLayout::kNewRecordText), "New Best!");
        }
        screen->removeFromParent();
        driver->step();
    }
}

// Separates the payment from its animation. The stored life goes at the press; the label follows
// at 0.10 s, with the heart grown to 0.65; the heart is back at 0.45 by 0.39 s, and the choice
// comes at 0.40 s. Starting with one life shows that the last one still buys a game.
TEST_F(GameOverScreenTest, PlayAgainSpendsALifeAndAsksForANewGame) {
    for (const int lives : {3, 1}) {
        // The handler adds to this list across both rounds, and the check at the end expects
        // exactly one entry.
        choices.clear();
        UserData::getInstance()->setHP(lives);
        GameOverUI* screen = openAndWait(10);
        engine::Node* icon = node(ScoreLayout::kLivesIcon);
        ASSERT_TRUE(tap(ScoreLayout::kPlayAgainButton));
        EXPECT_EQ(played("Music/Button.mp3"), 1);
        EXPECT_EQ(UserData::getInstance()->getHP(), lives - 1) << "the life is paid at once";
        EXPECT_FALSE(screen->areButtonsEnabled());
        // A second press during the animation must not cost another life.
        tap(ScoreLayout::kPlayAgainButton);
        EXPECT_EQ(UserData::getInstance()->getHP(), lives - 1);

        driver->advance(0.09);
        EXPECT_EQ(text(ScoreLayout::kLivesCount), std::to_string(lives));
        driver->advance(0.01);
        EXPECT_EQ(text(ScoreLayout::kLivesCount), std::to_string(lives - 1));
        EXPECT_NEAR(icon->getScale(), 0.65f, 0.001f);
        driver->advance(0.29);
        EXPECT_THAT(choices, IsEmpty());
        EXPECT_NEAR(icon->getScale(), 0.45f, 0.001f);
        driver->advance(0.01);
        EXPECT_THAT(choices, ElementsAre(GameOverChoice::PlayAgain));
        screen->removeFromParent();
        driver->step();
    }
}

// Without a life there is nothing to spend, so the count stays at 0, the game screen gets no
// choice, and the menu opens in place of a new game.
TEST_F(GameOverScreenTest, PlayAgainWithNoLifeOpensTheMenuInLivesMode) {
    UserData::getInstance()->setHP(0);
    openAndWait(10);
    tap(ScoreLayout::kPlayAgainButton);
    EXPECT_EQ(UserData::getInstance()->getHP(), 0);
    driver->step();
    ASSERT_NE(runningMenu(), nullptr);
    EXPECT_EQ(menuOpening(), "MainOut");
    EXPECT_THAT(choices, IsEmpty());
}

// The first press locks the other buttons, so Play Again leaves the starting 5 lives alone. The
// choice is not there after 0.25 s and has come by 0.35 s, when the animation is over.
TEST_F(GameOverScreenTest, ReturnPlaysItsAnimationThenAsksForTheMainMenu) {
    openAndWait(10);
    tap(ScoreLayout::kReturnButton);
    tap(ScoreLayout::kPlayAgainButton);
    EXPECT_EQ(UserData::getInstance()->getHP(), 5) << "one press disables the others";
    driver->advance(0.25);
    EXPECT_THAT(choices, IsEmpty());
    driver->advance(0.1);
    EXPECT_THAT(choices, ElementsAre(GameOverChoice::Home));
}

// Follows the share from the button to the host: a card is laid over the screen, saved as a
// picture after about 0.8 s, and passed on with title, text and link.
TEST_F(GameOverScreenTest, ShareWritesTheScoreCardAndHandsItToTheHost) {
    UserData::getInstance()->setThemesColor(4);
    // Has to come before the opening ends: 4321 points would reach score levels, and an unlock
    // popup would cover the share button.
    noLevelLeftToOffer();
    GameOverUI* screen = openAndWait(4321);
    tap(ScoreLayout::kShareButton);
    EXPECT_FALSE(screen->areButtonsEnabled());
    engine::Node* card = screen->getChildByName("Share");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getLocalZOrder(), 100);
    EXPECT_EQ(driver->textOf("Share/" + std::string(ShareCardLayout::kScore)), "4321");
    auto* face = driver->find<engine::ui::ImageView>("Share/" + std::string(ShareCardLayout::kFace));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getPictureName(), "character_4.png");
    EXPECT_THAT(logLines, ::testing::Contains("Share"));
    saveScreenshot("gameover-sharing");

    driver->advance(0.79);
    EXPECT_THAT(host->shares, IsEmpty());
    // One single frame past the moment of writing. advance() could run several frames, and the
    // check further down needs the card still in place on this one.
    driver->step(0.02);
    ASSERT_EQ(host->shares.size(), 1u);
    const RecordingHost::Share& share = host->shares[0];
    EXPECT_EQ(share.title, "Sixfold");
    EXPECT_EQ(share.text, "Tap, merge, blast! Can you beat my score?");
    EXPECT_EQ(share.link, "https://play.google.com/store/apps/details?id=com.example.sixfold");
    const auto file = driver->writableDir() / "screenshoot.png";
    EXPECT_EQ(share.imagePath, file.string());

    const engine::SurfacePtr picture = engine::loadRgba(file.string());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 1136);
    // The score is written in the theme colour across the middle of the card.
    int inked = 0;
    // Scans 440 pixels of one row, 420 px above the bottom of the card. A pixel counts when its
    // three channels are each less than 12 away from the theme colour, which leaves room for
    // smoothed edges; more than 40 such pixels mean the score was drawn there.
    const engine::Color3B blue = themeColour(4);
    for (int x = 100; x < 540; ++x) {
        const SDL_Color pixel = engine::pixelAt(picture.get(), x, 1136 - 420);
        inked += std::abs(pixel.r - blue.r) < 12 && std::abs(pixel.g - blue.g) < 12 &&
                 std::abs(pixel.b - blue.b) < 12;
    }
    EXPECT_GT(inked, 40);
    // Kept for looking at by eye. Overwriting is asked for because copy_file fails on an existing
    // file, and a second run would find one.
    std::filesystem::copy_file(file, testsupport::screenshotFolder() / "gameover-share-card.png",
                               std::filesystem::copy_options::overwrite_existing);

    EXPECT_NE(screen->getChildByName("Share"), nullptr) << "the card goes the frame after";
    // The removal waits for the next frame, and the buttons come back with it.
    driver->step();
    EXPECT_EQ(screen->getChildByName("Share"), nullptr);
    EXPECT_TRUE(screen->areButtonsEnabled());
}

// A watched video is told in two steps: completion stores the life, and closing brings back the
// sound and updates the label. Closing without completion gives nothing. At 5 of 5 the count stays
// at 5, yet the reward sound still plays.
TEST_F(GameOverScreenTest, AVideoWatchedToTheEndGivesOneLife) {
    struct Case {
        int lives;
        bool completed;
        int after;
    };
    for (const Case c : {Case{2, true, 3}, Case{2, false, 2}, Case{5, true, 5}}) {
        UserData::getInstance()->setHP(c.lives);
        GameOverUI* screen = openAndWait(10);
        engine::Node* button = node(ScoreLayout::kVideoButton);
        ASSERT_NE(button, nullptr);
        // Down and up are sent apart to catch the button while it is pressed, when it is 5 percent
        // larger.
        driver->touchDown(button->getWorldCenter());
        EXPECT_FLOAT_EQ(button->getScale(), 1.05f);
        EXPECT_EQ(played("Music/Button.mp3"), 1);
        driver->touchUp(button->getWorldCenter());
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
        ASSERT_EQ(ads->shown.size(), 1u);
        EXPECT_TRUE(audioCalled(engine::RecordingAudioEngine::Op::PauseAll));

        engine::NotificationCenter& notifications = driver->director().notifications();
        if (c.completed) {
            notifications.post(Notifications::kVideoCompleted);
            EXPECT_EQ(UserData::getInstance()->getHP(), c.after) << "stored when the video completes";
        }
        notifications.post(Notifications::kVideoClosed);
        EXPECT_TRUE(audioCalled(engine::RecordingAudioEngine::Op::ResumeAll));
        EXPECT_EQ(played("Music/ThemesTurn.mp3"), c.completed ? 1 : 0);
        // The label is read 0.12 s after the closing, unlike the stored count, which was right at
        // completion.
        driver->advance(0.12);
        EXPECT_EQ(UserData::getInstance()->getHP(), c.after);
        EXPECT_EQ(text(ScoreLayout::kLivesCount), std::to_string(c.after));
        EXPECT_TRUE(screen->areButtonsEnabled());

        // A later close without a completion pays nothing more.
        notifications.post(Notifications::kVideoClosed);
        EXPECT_EQ(UserData::getInstance()->getHP(), c.after);
        // The fake keeps its list across rounds, and the next one expects a single entry again.
        ads->shown.clear();
        screen->removeFromParent();
        driver->step();
    }
}

TEST_F(GameOverScreenTest, NoVideoSaysSoInTheBubble) {
    // Takes effect although the ads are already installed, since the bridge holds this same
    // object.
    ads->ready = false;
    openAndWait(10);
    engine::Node* bubble = node(ScoreLayout::kBubble);
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->isVisible());
    tap(ScoreLayout::kVideoButton);
    EXPECT_THAT(ads->shown, IsEmpty());
    EXPECT_FALSE(audioCalled(engine::RecordingAudioEngine::Op::PauseAll));
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(text(ScoreLayout::kBubbleText), "No video right now. Try again later!");
    // The bubble starts at 0.8, is at full size after 1.5 s and is hidden after 3.01 s. Its
    // opacity must be 255 again by then, or the next message would start out faded.
    EXPECT_NEAR(bubble->getScale(), 0.8f, 0.001f);
    driver->advance(1.5);
    EXPECT_NEAR(bubble->getScale(), 1.0f, 0.001f);
    EXPECT_EQ(bubble->getOpacity(), 255);
    saveScreenshot("gameover-no-video");
    driver->advance(1.51);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(bubble->getOpacity(), 255);
}

// The unlock popup pays the reward, and this screen just displays it. The claimed id is stored
// first and the event sent second, because the event carries no id. The label shows lives plus
// reward up to the cap, so 2 + 2 gives 4, while a higher cap leaves the 2 as it is.
TEST_F(GameOverScreenTest, ARewardBeingClaimedIsShownNotPaid) {
    struct Case {
        int id; // a level of Achievement.csv
        int lives;
        std::string message;
        std::string livesShown;
        bool bubble;
    };
    const Case cases[] = {
        {104, 4, "Lives +3!", "5", true}, // three more lives at 4 of 5: the label stops at the cap
        {102, 2, "Lives +2!", "4", true},
        {103, 2, "Max lives +1!", "2", true},
    };
    for (const Case& c : cases) {
        UserData::getInstance()->setHP(c.lives);
        GameOverUI* screen = openAndWait(10);
        UserData::getInstance()->setLastClaimedAchievementID(c.id);
        driver->director().customEvents().dispatch(ScreenEvents::kAchievementRewardTaken);
        EXPECT_EQ(played("Music/ThemesTurn.mp3"), 1);
        EXPECT_EQ(text(ScoreLayout::kBubbleText), c.message);
        EXPECT_EQ(text(ScoreLayout::kLivesCount), c.livesShown);
        EXPECT_EQ(node(ScoreLayout::kBubble)->isVisible(), c.bubble);
        // The stored lives must still be the old ones; paying here as well would give the reward
        // twice.
        EXPECT_EQ(UserData::getInstance()->getHP(), c.lives) << "the popup pays, not this screen";
        screen->removeFromParent();
        driver->step();
    }
}

TEST_F(GameOverScreenTest, AThemeRewardHidesTheBubble) {
    const auto& levels = AchievementMgr::getInstance()->levels();
    // Finds a level with a theme reward in the loaded table, so the test does not depend on a
    // certain id. The result is asserted before use, as it would otherwise point past the end.
    const auto theme = std::find_if(levels.begin(), levels.end(), [](const auto& level) {
        return level.rewardKind == AchievementMgr::kUnlockTheme;
    });
    ASSERT_NE(theme, levels.end());
    openAndWait(10);
    UserData::getInstance()->setLastClaimedAchievementID(theme->ID);
    driver->director().customEvents().dispatch(ScreenEvents::kAchievementRewardTaken);
    EXPECT_FALSE(node(ScoreLayout::kBubble)->isVisible());
    EXPECT_EQ(node(ScoreLayout::kBubble)->getOpacity(), 255);
}

// The lives are stored first and announced second: on the event the label is read again from the
// stored count.
TEST_F(GameOverScreenTest, TheLivesLabelFollowsTheClaimedLives) {
    UserData::getInstance()->setHP(2);
    openAndWait(10);
    UserData::getInstance()->setHP(4);
    driver->director().customEvents().dispatch(ScreenEvents::kAchievementLivesReceived);
    EXPECT_EQ(text(ScoreLayout::kLivesCount), "4");
}

// Switches the theme under the open screen. The screen recolours its own nodes and passes the news
// on in a second event, for the game screen beneath it.
TEST_F(GameOverScreenTest, AThemeChangeRecoloursAndTellsTheGameScreen) {
    openAndWait(10);
    UserData::getInstance()->setThemesColor(5);
    driver->director().customEvents().dispatch(ScreenEvents::kThemeChanged);
    EXPECT_EQ(posted(ScreenEvents::kThemeChangedUnderOverlay), 1);
    EXPECT_EQ(driver->find<engine::ui::ImageView>(inScore(ScoreLayout::kCharacter))->getPictureName(),
              "character_5.png");
    for (const char* panel : {ScoreLayout::kScoreCard, ScoreLayout::kVideoButton}) {
        // Panels carry the theme as their background colour, whereas the images below are tinted
        // through their node colour.
        EXPECT_EQ(dynamic_cast<engine::ui::Panel*>(node(panel))->getBackgroundColor(), themeColour(5))
            << panel;
    }
    for (const char* image : {ScoreLayout::kReturnButton, ScoreLayout::kPlayAgainButton,
                              ScoreLayout::kShareButton, ScoreLayout::kLines[0], ScoreLayout::kLines[1]}) {
        EXPECT_EQ(node(image)->getColor(), themeColour(5)) << image;
    }
    // The shades use the theme's button colour, a separate value from the one on the buttons
    // themselves.
    const RgbColor button = GameHerlper::getInstance()->getButtonColor(5);
    for (const char* image :
         {ScoreLayout::kReturnShade, ScoreLayout::kPlayAgainShade, ScoreLayout::kShareShade}) {
        EXPECT_EQ(node(image)->getColor(), (engine::Color3B{button.r, button.g, button.b})) << image;
    }
}

TEST_F(GameOverScreenTest, TheLeaderboardClosingBringsTheScreenBack) {
    openAndWait(10);
    engine::Node* root = driver->find(inScore(ScoreLayout::kRoot));
    ASSERT_NE(root, nullptr);
    // Imitates an open leaderboard with an empty node under the right tag and a hidden column, so
    // the closing event can be tested without the real window. Both have to be undone: the column
    // shown again and the tagged node removed.
    root->addChild(engine::Node::create(), 100, GameOverUI::kTagLeaderboard);
    driver->find(inScore(ScoreLayout::kColumn))->setVisible(false);
    driver->director().customEvents().dispatch(ScreenEvents::kLeaderboardClosedOverGameOver);
    EXPECT_TRUE(driver->find(inScore(ScoreLayout::kColumn))->isVisible());
    EXPECT_EQ(root->getChildByTag(GameOverUI::kTagLeaderboard), nullptr);
}

// Once the opening is over, Back leads to the same menu as Play Again without a life, and plays
// the button sound.
TEST_F(GameOverScreenTest, BackAfterTheOpeningOpensTheMenuInLivesMode) {
    openAndWait(10);
    EXPECT_TRUE(driver->pressBack());
    EXPECT_EQ(played("Music/Button.mp3"), 1);
    driver->step();
    GameStart* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuOpening(), "MainOut");
}

// The check lists what could be claimed and leaves the claiming to others, so the tag must be
// unchanged afterwards. It starts at the level the tag names: 2500 points give 101 and 102 from
// tag 1, but just 102 from tag 2. A score of 499 misses the first goal of 500 by one, and 600 is
// too little for level 3. Three blasts of two add 201 and 202.
TEST_F(GameOverScreenTest, TheCheckListsTheLevelsThisGameReachedAndWritesNothing) {
    struct Case {
        int score;
        int scoreTag;
        int blastsOfTwo;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {499, 1, 0, {}},
        {2500, 1, 0, {101, 102}},
        {2500, 2, 3, {102, 201, 202}},
        {600, 3, 0, {}},
    };
    for (const Case& c : cases) {
        UserData::getInstance()->setReceiveScoreRewardsTag(c.scoreTag);
        UserData::getInstance()->setClearUpTwoNum(c.blastsOfTwo);
        GameOverUI* screen = open(c.score);
        // Read directly after creation, when the list must still be empty; it is filled by the end
        // of the opening.
        EXPECT_THAT(screen->reachedAchievements(), IsEmpty()) << "the check waits for the opening";
        driver->advance(kOpening + 0.05);
        std::vector<int> ids;
        for (const Achievement& reached : screen->reachedAchievements()) {
            ids.push_back(reached.ID);
        }
        EXPECT_EQ(ids, c.ids) << c.score;
        EXPECT_EQ(UserData::getInstance()->getReceiveScoreRewardsTag(), c.scoreTag);
        screen->removeFromParent();
        driver->step();
    }
}

// Runs the real game screen instead of the recording handler, once for each choice. The score is
// put into a copy of the board state and handed back, then the game opens the screen itself.
TEST_F(GameOverScreenTest, TheGameScreenTakesPlayAgainAndTheMainMenu) {
    for (const GameOverChoice choice : {GameOverChoice::PlayAgain, GameOverChoice::Home}) {
        UserData::getInstance()->setHighScore(1, 900);
        UserData::getInstance()->setHP(4);
        noLevelLeftToOffer();
        GameRun* game = runGameScreen();
        ASSERT_NE(game, nullptr);
        BoardState board = game->board().state();
        board.score = 1460;
        game->setBoardState(board);
        game->openGameOverScreen();
        // The game creates the screen, so it has to be found by type among the children. A weak
        // pointer is used because a shared one would keep the screen alive and spoil the check for
        // its removal.
        std::weak_ptr<engine::Node> watched;
        for (const auto& child : game->getChildren()) {
            if (dynamic_cast<GameOverUI*>(child.get()) != nullptr) {
                watched = child;
            }
        }
        ASSERT_FALSE(watched.expired());
        // Still inside the 0.75 s opening, so Back is swallowed here and must not reach the game's
        // pause.
        driver->advance(0.3);
        driver->pressBack();
        driver->step();
        EXPECT_EQ(driver->find(inPause(PauseLayout::kBackground)), nullptr)
            << "Back during the opening pauses nothing";
        if (choice == GameOverChoice::PlayAgain) {
            saveScreenshot("gameover-opening");
        }
        driver->advance(1.0);
        if (choice == GameOverChoice::PlayAgain) {
            saveScreenshot("gameover-screen");
            ASSERT_TRUE(tap(ScoreLayout::kPlayAgainButton));
        } else {
            ASSERT_TRUE(tap(ScoreLayout::kReturnButton));
        }
        driver->advance(1.0);
        // Either outcome will do: the screen is destroyed, or something still holds it but it is
        // out of the scene.
        EXPECT_TRUE(watched.expired() || watched.lock()->getParent() == nullptr) << static_cast<int>(choice);
        if (choice == GameOverChoice::PlayAgain) {
            // One of the 4 lives was spent, and the game goes on without a menu.
            EXPECT_EQ(UserData::getInstance()->getHP(), 3);
            EXPECT_EQ(runningMenu(), nullptr);
        } else {
            EXPECT_NE(runningMenu(), nullptr);
        }
    }
}

} // namespace

// The language decides the market link as well as the texts, so the shared title and address are
// compared too. 1460 points beat the stored 900, which brings up the record badge.
TEST_F(GameOverScreenTest, SpeaksChineseAndSharesTheChineseMarketPage) {
    language = "zh_CN";
    UserData::getInstance()->setHighScore(1, 900);
    noLevelLeftToOffer();
    runGameScreen();
    openAndWait(1460);
    EXPECT_EQ(text(ScoreLayout::kReturnLabel), "主菜单");
    EXPECT_EQ(text(ScoreLayout::kPlayAgainLabel), "再来一局");
    EXPECT_EQ(text(ScoreLayout::kNewRecordText), "新纪录！");
    driver->advance(0.3);
    saveScreenshot("gameover-screen-zh");
    tap(ScoreLayout::kShareButton);
    // Just past the 0.8 s the picture takes, when the host must have received the share.
    driver->advance(0.81);
    ASSERT_EQ(host->shares.size(), 1u);
    EXPECT_EQ(host->shares[0].title, "六六方块");
    EXPECT_EQ(host->shares[0].link, "https://app.mi.com/details?id=com.example.sixfold");
}

class GameOverWideWindowTest : public GameOverScreenTest {
protected:
    // Chosen in the constructor because GoogleTest calls SetUp() after it, and the fixture must
    // know the size by then.
    GameOverWideWindowTest() { frameSize = engine::Size{1920.0f, 1080.0f}; }
};

TEST_F(GameOverWideWindowTest, KeepsItsColumnTogetherInTheMiddle) {
    runGameScreen();
    openAndWait(1460);
    const float middle = scene().getContentSize().width / 2.0f;
    // Proves that the scene really became wide. In one 640 wide the middle would be 320, and
    // staying near it would say nothing.
    ASSERT_GT(middle, 900.0f);
    for (const char* part :
         {"Button_Return", "ButtonShare", "Button_Resume", "RedPanel", "Button_Ads", "centerBig"}) {
        const engine::Node* group = driver->find(inScore(ScoreLayout::kColumn) + "/" + part);
        // The tolerance is wide because some of these parts stand beside one another, off the
        // centre line; what matters is that none drifts out to the window's edges.
        EXPECT_NEAR(group->getWorldCenter().x, middle, 200.0f) << part;
    }
    saveScreenshot("gameover-wide");
}
