// The tutorial played through the test driver: its steps, its two modes, Back, and what it leaves.
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/guide/TutorialLayout.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/progress/UserData.h"
#include "tests/screens/guide/GuideFixture.h"

#include <algorithm>

namespace guidetest {

namespace {

constexpr const char* kClosedEvent = ScreenEvents::kBackToMenu;

// From a tap on a merge step to the next step's board taking taps: the label and the board fade
// out (2 s), then the board and the next text fade in (1 s).
constexpr double kNextBoardSeconds = 3.2;
// From the four-block merge of step 3 to the blast board: the wiggle after 1.5 s, the fade out,
// then the fade in.
constexpr double kBlastBoardSeconds = 4.7;
// From the tap on cell 32 to the first eliminated block's boom: the burst waits 0.2 s, grows for
// 1 s and plays its 0.3 s frames; then the first eliminated block grows for 0.5 s.
constexpr double kBoomSeconds = 2.1;
constexpr double kStepTextSeconds = 3.5;

int blocksOnBoard(const GameGuideUI& guide) {
    const auto& board = guide.board().state().board;
    return static_cast<int>(std::count_if(board.begin(), board.end(), [](int v) { return v != 0; }));
}

bool onGameScreen(engine::Scene* scene) {
    if (scene == nullptr) {
        return false;
    }
    return std::any_of(scene->getChildren().begin(), scene->getChildren().end(),
                       [](const auto& child) { return dynamic_cast<GameRun*>(child.get()) != nullptr; });
}

} // namespace

TEST_F(GuideTest, FirstTimeRunsEveryStepAndEndsOnTheGameScreen) {
    const auto filesBefore = writtenFiles();
    const int livesBefore = UserData::getInstance()->getHP();
    GameGuideUI* screen = startFirstTime();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isInputAllowed());
    saveScreenshot("guide-0-opening");

    // Step 1: two 1s, the bars across cell 14; only cell 14 takes a tap.
    passOpening();
    ASSERT_EQ(screen->step(), 1);
    EXPECT_TRUE(screen->isInputAllowed());
    EXPECT_EQ(stepLabel(), stepText(1));
    EXPECT_EQ(screen->board().state().board[8], 1);
    EXPECT_EQ(screen->board().state().board[20], 1);
    EXPECT_EQ(blocksOnBoard(*screen), 2);
    EXPECT_EQ(screen->perchBarCount(), 2u);
    for (int n = 0; n < kBoardCells; ++n) {
        EXPECT_EQ(screen->touchArea(n)->isTouchEnabled(), n == 14) << "cell " << n;
    }
    driver->advance(1.5);
    saveScreenshot("guide-1-two-blocks");
    tapCell(0);
    EXPECT_EQ(screen->step(), 1);
    EXPECT_TRUE(screen->isInputAllowed());
    EXPECT_EQ(timesPlayed("Music/Click.mp3"), 0);

    tapCell(14);
    EXPECT_EQ(timesPlayed("Music/Click.mp3"), 1);
    EXPECT_EQ(timesPlayed("Music/move.mp3"), 1);
    EXPECT_EQ(timesPlayed("Music/eliminate.mp3"), 1);
    EXPECT_EQ(screen->step(), 2);
    EXPECT_EQ(screen->board().state().board[14], 2);
    driver->advance(0.15);
    saveScreenshot("guide-1b-sliding");
    driver->advance(0.25);
    EXPECT_EQ(timesPlayed("Music/combine_2.mp3"), 1);
    // The new block and the two that follow it; no score is kept.
    EXPECT_EQ(blocksOnBoard(*screen), 3);
    EXPECT_EQ(screen->board().state().board[14], 2);

    // Step 2: three of a kind, once the board has faded out and in again.
    driver->advance(1.2);
    saveScreenshot("guide-1c-fading");
    driver->advance(kNextBoardSeconds - 1.2);
    ASSERT_EQ(screen->step(), 2);
    EXPECT_EQ(stepLabel(), stepText(2));
    EXPECT_EQ(blocksOnBoard(*screen), 3);
    // The bars of the hint and of the first merge stay across cell 14.
    EXPECT_EQ(screen->perchBarCount(), 4u);
    driver->advance(1.5);
    saveScreenshot("guide-2-three-blocks");
    tapCell(14);
    EXPECT_EQ(screen->board().state().synthesisSize, 3);

    // Step 3: four of a kind; then texts 4 and 5 while the new blocks wiggle.
    driver->advance(kNextBoardSeconds);
    ASSERT_EQ(screen->step(), 3);
    EXPECT_EQ(stepLabel(), stepText(3));
    driver->advance(1.5);
    saveScreenshot("guide-3-four-blocks");
    tapCell(14);
    EXPECT_EQ(screen->board().state().synthesisSize, 4);
    EXPECT_EQ(screen->step(), 4);
    EXPECT_EQ(stepLabel(), stepText(4));
    driver->advance(1.6);
    EXPECT_EQ(screen->step(), 5);
    EXPECT_EQ(stepLabel(), stepText(5));
    // The two new blocks wiggle; the one they followed stays still.
    for (int n = 0; n < kBoardCells; ++n) {
        if (screen->board().state().board[static_cast<size_t>(n)] != 0) {
            EXPECT_EQ(screen->blockSprite(n)->getRotation() > 0.0f, n != 14) << "cell " << n;
        }
    }
    saveScreenshot("guide-5-new-blocks");

    // Step 6: board A, played on cell 32 only.
    driver->advance(kBlastBoardSeconds - 1.6);
    ASSERT_EQ(screen->step(), 6);
    EXPECT_EQ(stepLabel(), stepText(6));
    EXPECT_TRUE(screen->isInputAllowed());
    EXPECT_EQ(blocksOnBoard(*screen), 35);
    EXPECT_TRUE(screen->touchArea(32)->isTouchEnabled());
    EXPECT_FALSE(screen->touchArea(14)->isTouchEnabled());
    EXPECT_EQ(screen->perchBarCount(), 2u);
    driver->advance(1.5);
    saveScreenshot("guide-6-blast-board");
    tapCell(32);
    EXPECT_EQ(screen->step(), 6);
    const std::string talk = "Music/Orange_Talk_";
    const auto played = driver->soundsPlayed();
    EXPECT_TRUE(
        std::any_of(played.begin(), played.end(), [&](const std::string& s) { return s.starts_with(talk); }));
    driver->advance(1.0);
    saveScreenshot("guide-6b-burst");
    driver->advance(kBoomSeconds - 1.0);
    EXPECT_EQ(timesPlayed("Music/Boom.mp3") >= 1, true);
    EXPECT_EQ(screen->step(), 7);
    EXPECT_EQ(stepLabel(), stepText(7));
    const auto& afterBlast = screen->board().state().board;
    EXPECT_EQ(std::count(afterBlast.begin(), afterBlast.end(), 1), 0);
    saveScreenshot("guide-7-after-blast");

    // Texts 7 and 8 for 3.5 s each, then the character comes in with text 9 and waits.
    driver->advance(kStepTextSeconds);
    EXPECT_EQ(screen->step(), 8);
    EXPECT_EQ(stepLabel(), stepText(8));
    driver->advance(kStepTextSeconds);
    EXPECT_EQ(screen->step(), 9);
    EXPECT_EQ(stepLabel(), stepText(9));
    driver->advance(10.0);
    EXPECT_EQ(screen->step(), 9);
    saveScreenshot("guide-9-character");

    ASSERT_TRUE(driver->tap(TutorialLayout::kCharacterTouchArea));
    EXPECT_EQ(timesPlayed("Music/Unlock.mp3"), 1);
    EXPECT_EQ(screen->step(), 10);
    EXPECT_EQ(stepLabel(), stepText(10));
    driver->advance(kStepTextSeconds);
    EXPECT_EQ(stepLabel(), stepText(11));
    driver->advance(kStepTextSeconds);
    EXPECT_EQ(stepLabel(), stepText(12));
    saveScreenshot("guide-12-last-text");
    EXPECT_FALSE(onGameScreen(driver->scene()));

    driver->advance(kStepTextSeconds);
    EXPECT_TRUE(onGameScreen(driver->scene()));
    EXPECT_EQ(guide(), nullptr);
    EXPECT_TRUE(driver->customEventsPosted().empty());
    // The tutorial keeps no score and spends no life; the first-game flag is the menu's.
    EXPECT_EQ(UserData::getInstance()->getHP(), livesBefore);
    EXPECT_EQ(writtenFiles(), filesBefore);
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

TEST_F(GuideTest, ATouchOnTheTextPanelHidesItUntilTheNextBoard) {
    GameGuideUI* screen = startFirstTime();
    passOpening();
    ASSERT_TRUE(driver->tap(TutorialLayout::kTextLayout));
    EXPECT_FALSE(driver->find(TutorialLayout::kTextLayout)->isVisible());
    // The board still takes its tap, and the next board brings the panel back with its text.
    tapCell(14);
    EXPECT_EQ(screen->step(), 2);
    driver->advance(kNextBoardSeconds);
    EXPECT_TRUE(driver->find(TutorialLayout::kTextLayout)->isVisible());
    EXPECT_EQ(stepLabel(), stepText(2));
}

TEST_F(GuideTest, ASecondTapBeforeTheNextBoardDoesNothing) {
    GameGuideUI* screen = startFirstTime();
    passOpening();
    tapCell(14);
    const BoardState afterFirst = screen->board().state();
    driver->advance(1.0);
    const BoardState settled = screen->board().state();
    tapCell(14);
    tapCell(8);
    EXPECT_EQ(screen->step(), 2);
    EXPECT_EQ(timesPlayed("Music/Click.mp3"), 1);
    EXPECT_EQ(screen->board().state(), settled);
    EXPECT_EQ(afterFirst.board[14], 2);
}

TEST_F(GuideTest, TheTwoNewBlocksNeverLandOnTheNewBlock) {
    startFirstTime();
    for (int round = 0; round < 25; ++round) {
        GameGuideUI* screen = guide();
        ASSERT_NE(screen, nullptr);
        passOpening();
        tapCell(14);
        driver->advance(0.4);
        const auto& board = screen->board().state().board;
        EXPECT_EQ(board[14], 2) << "round " << round;
        EXPECT_EQ(blocksOnBoard(*screen), 3) << "round " << round;
        for (int n = 0; n < kBoardCells; ++n) {
            EXPECT_TRUE(board[static_cast<size_t>(n)] >= 0 && board[static_cast<size_t>(n)] <= 3) << n;
        }
        driver->runScene(GameGuideUI::createScene(true));
        driver->step(0.0);
    }
}

TEST_F(GuideTest, TouchingTheCharacterEarlyMovesTheStepsOn) {
    GameGuideUI* screen = startFirstTime();
    passOpening();
    ASSERT_TRUE(driver->tap(TutorialLayout::kCharacterTouchArea));
    EXPECT_EQ(timesPlayed("Music/Unlock.mp3"), 1);
    EXPECT_EQ(screen->step(), 2);
    driver->advance(kNextBoardSeconds);
    EXPECT_EQ(stepLabel(), stepText(2));
    EXPECT_EQ(screen->board().state().board[15], 1);
    EXPECT_TRUE(screen->isInputAllowed());
}

TEST_F(GuideTest, TouchesOnTheCharacterSkipToTheEndWithoutRunningPastIt) {
    GameGuideUI* screen = startFirstTime();
    passOpening();
    for (int touch = 0; touch < 20; ++touch) {
        driver->tap(TutorialLayout::kCharacterTouchArea);
    }
    EXPECT_EQ(screen->step(), GameGuideUI::kLastReachableStep);
    // The steps still under way finish without asking for texts past the last one, and the
    // tutorial ends on its own.
    driver->advance(3.0);
    EXPECT_EQ(guide(), screen);
    driver->advance(3.0);
    EXPECT_TRUE(onGameScreen(driver->scene()));
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

TEST_F(GuideTest, HelpModeEndsBackOnTheMenu) {
    GameGuideUI* screen = startHelp();
    ASSERT_NE(screen, nullptr);
    passOpening();
    saveScreenshot("guide-help-1");
    // Skip the boards with the character and play the blast, the characters and the closing texts.
    driver->tap(TutorialLayout::kCharacterTouchArea);
    driver->advance(kNextBoardSeconds);
    driver->tap(TutorialLayout::kCharacterTouchArea);
    driver->advance(kNextBoardSeconds);
    tapCell(14);
    driver->advance(kBlastBoardSeconds);
    ASSERT_EQ(screen->step(), 6);
    tapCell(32);
    driver->advance(kBoomSeconds + 2 * kStepTextSeconds);
    ASSERT_EQ(screen->step(), 9);
    driver->tap(TutorialLayout::kCharacterTouchArea);
    driver->advance(2 * kStepTextSeconds);
    EXPECT_TRUE(driver->customEventsPosted().empty());
    ASSERT_NE(guide(), nullptr);
    driver->advance(kStepTextSeconds);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(driver->customEventsPosted(), std::vector<std::string>{kClosedEvent});
    EXPECT_NE(driver->find("Menu"), nullptr);
    EXPECT_FALSE(onGameScreen(driver->scene()));
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

// How far into the tutorial Back is pressed: the opening, a board, the character's wait.
struct BackCase {
    const char* name;
    int characterTouches;
    double seconds;
};

class GuideBackTest : public GuideTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(GuideBackTest, BackClosesHelpModeAtAnyStep) {
    const BackCase& c = GetParam();
    startHelp();
    driver->advance(c.seconds);
    for (int i = 0; i < c.characterTouches; ++i) {
        driver->tap(TutorialLayout::kCharacterTouchArea);
    }
    driver->clearRecords();
    EXPECT_TRUE(driver->pressBack());
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    EXPECT_EQ(driver->customEventsPosted(), std::vector<std::string>{kClosedEvent});
    driver->step();
    EXPECT_EQ(guide(), nullptr);
    EXPECT_NE(driver->find("Menu"), nullptr);
    // Nothing of the tutorial fires later.
    driver->advance(20.0);
    EXPECT_EQ(driver->customEventsPosted().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, GuideBackTest,
                         ::testing::Values(BackCase{"Opening", 0, 0.2}, BackCase{"Board", 2, 1.5},
                                           BackCase{"CharacterWait", 8, 1.5}),
                         [](const ::testing::TestParamInfo<BackCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(GuideTest, TheExitButtonClosesHelpMode) {
    startHelp();
    passOpening();
    saveScreenshot("guide-help-exit");
    ASSERT_TRUE(driver->tap(TutorialLayout::kExitImage));
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    EXPECT_EQ(driver->customEventsPosted(), std::vector<std::string>{kClosedEvent});
    driver->step();
    EXPECT_EQ(guide(), nullptr);
}

TEST_F(GuideTest, FirstTimeModeIgnoresBackAndHasNoExitButton) {
    GameGuideUI* screen = startFirstTime();
    passOpening();
    EXPECT_FALSE(driver->pressBack());
    EXPECT_FALSE(driver->tap(TutorialLayout::kExitImage));
    driver->step();
    EXPECT_EQ(guide(), screen);
    EXPECT_EQ(screen->step(), 1);
    EXPECT_TRUE(driver->customEventsPosted().empty());
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 0);
}

TEST_F(GuideTest, HelpModeKeepsTouchesFromTheMenuBelow) {
    startHelp();
    auto menuButton = engine::ui::Panel::create(engine::Size{640, 1136});
    int menuTouches = 0;
    menuButton->setTouchEnabled(true);
    menuButton->addTouchEventListener(
        [&menuTouches](engine::ui::Widget*, engine::ui::TouchEventType) { ++menuTouches; });
    driver->find("Menu")->addChild(menuButton, 0);
    passOpening();
    // Beside the board, on the board and on the text panel.
    for (engine::Vec2 point : {engine::Vec2{10, 600}, engine::Vec2{320, 500}, engine::Vec2{320, 40}}) {
        driver->tapAt(point);
    }
    EXPECT_EQ(menuTouches, 0);
}

} // namespace guidetest

namespace guidetest {

TEST_F(GuideTest, ATallPhoneInChineseKeepsTheBoardOnScreen) {
    language = "zh";
    driver->director().setFrameSize(engine::Size{1080, 2340});
    const float width = driver->director().getVisibleSize().width;
    GameGuideUI* screen = startFirstTime();
    ASSERT_NE(screen, nullptr);
    passOpening();
    driver->advance(1.0);
    saveScreenshot("guide-zh-tall");
    EXPECT_EQ(stepLabel(), stepText(1));
    EXPECT_NE(stepLabel().find("1"), std::string::npos);
    const engine::Rect board = screen->boardImage()->getWorldBoundingBox();
    EXPECT_GE(board.getMinX(), 0.0f);
    EXPECT_LE(board.getMaxX(), width);
    EXPECT_NEAR(screen->boardImage()->getScale(), width / 640.0f, 1e-3);
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

} // namespace guidetest
