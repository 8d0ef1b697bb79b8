/*
 * Plays the game screen in simulated time through its opening, merges, blasts, game over, pause,
 * gifts, videos and themes. A typical test calls open(), swaps the dealt board for a fixed one
 * with load(), taps a cell and steps the clock to just before and just after each expected moment.
 * The steps add up, so changing one moves every later check in that test. The board state often
 * changes ahead of the sprites and labels, and the tests check both. Counts of games begun are
 * compared with a number read beforehand.
 */
#include "engine/actions/Animation.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/gamerun/GameLayout.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/progress/UserData.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/gameover/ScoreLayout.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "game/screens/pause/GamePauseUI.h"
#include "game/services/AdsBridge.h"
#include "tests/screens/gamerun/GameRunFixture.h"
#include "tests/support/FakeAds.h"

#include <algorithm>
#include <set>

namespace gameruntest {
namespace {

// Two 1s on the bottom row with an empty cell between them (cell 6), and two 3s in row 3 around
// cell 27, so the board is never stuck.
constexpr BoardPicture kPairBoard = {"000000", "000000", "000303", "000000", "000000", "101000"};
// Two 5s around cell 6 make a blast; the 1s at cells 30 and 35 are what it clears.
constexpr BoardPicture kBlastBoard = {"000001", "000000", "000303", "000000", "000200", "505001"};
// Cell 6 merges the 2s above and to the left; the two cells it empties are dead, so the game ends.
constexpr BoardPicture kLastMoveBoard = {"224442", "252422", "245111", "551114", "422244", "201431"};
// Only the merge at cell 6 is left and nothing is marked: after it one block stands alone.
constexpr BoardPicture kStuckBoard = {"000000", "000000", "000000", "000000", "000000", "101000"};

// Looks at direct children in order and gives the first of type T, or null when there is none.
// Overlays are laid straight on the game screen, so null is how the tests tell that none is open.
template <typename T> T* childOfType(engine::Node* parent) {
    for (const auto& child : parent->getChildren()) {
        if (auto* typed = dynamic_cast<T*>(child.get())) {
            return typed;
        }
    }
    return nullptr;
}

// open(false) leaves the clock at zero, so the fade-in and the reveal can be followed from their
// first moment.
TEST_F(GameRunTest, CreationSetsUpTheScreenAndFillsTheBoardAfterTheFadeIn) {
    // Cleared beforehand, so that the flag found set below was set by creating the screen.
    GameHerlper::getInstance()->setInGame(false);
    const int gamesBefore = Navigator::instance().gamesBegun();
    open(false);

    EXPECT_TRUE(GameHerlper::getInstance()->isInGame());
    EXPECT_EQ(Navigator::instance().gamesBegun(), gamesBefore + 1);
    const auto& calls = driver->audio().calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const engine::RecordingAudioEngine::Call& call) {
        return call.op == engine::RecordingAudioEngine::Op::PauseAll;
    }));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
    // The block of cell n carries an offset tag and its touch area the plain n, so cell 6 has the
    // tags kBlockTagBase + 6 and 6.
    for (int n = 0; n < kBoardCells; ++n) {
        EXPECT_EQ(game->blockSprite(n)->getTag(), GameRun::kBlockTagBase + n);
        EXPECT_EQ(touchArea(n)->getTag(), n);
        EXPECT_EQ(game->blockSprite(n)->getPosition(), GameRun::cellPosition(n));
    }
    engine::Node* layout = game->getChildByName("Scene");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getOpacity(), 0);
    EXPECT_EQ(layout->getLocalZOrder(), 10);
    EXPECT_EQ(driver->textOf(GameLayout::kScore), "0");

    // 0.79 s and then 0.01 s pin the end of the fade-in at 0.8 s: no block is on the board just
    // before it, and 14 are there with it.
    driver->step(0.79);
    EXPECT_EQ(blocksOnBoard(), 0);
    driver->step(0.01);
    EXPECT_EQ(layout->getOpacity(), 255);
    EXPECT_EQ(blocksOnBoard(), 14);
    EXPECT_TRUE(state().initialFill);
    // The state holds all 14 blocks before any sprite is shown; the reveal that follows only
    // catches up with it.
    EXPECT_EQ(visibleBlocks(), 0);

    // One block every 0.02 s, each growing from 0.8; "showBlock" three times.
    driver->step(0.02);
    EXPECT_EQ(visibleBlocks(), 1);
    for (int n = 0; n < kBoardCells; ++n) {
        if (game->blockSprite(n)->isVisible()) {
            EXPECT_GE(game->blockSprite(n)->getScale(), 0.8f);
            EXPECT_LT(game->blockSprite(n)->getScale(), 1.0f);
        }
    }
    // Twelve frames of 0.02 s bring twelve more blocks, 1 + 12 = 13, and the next frame brings the
    // last.
    driver->advance(0.24, 0.02);
    EXPECT_EQ(visibleBlocks(), 13);
    driver->step(0.02);
    EXPECT_EQ(visibleBlocks(), 14);
    EXPECT_EQ(state().vacancies.size(), 3);
    driver->advance(1.0);
    EXPECT_EQ(timesPlayed("Music/showBlock.mp3"), 3);
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

// Follows one merge from the tap: the slide arrives at 0.3 s and ends the turn, and the next marks
// come at 0.4 s.
TEST_F(GameRunTest, AMergeSlidesForAThirdOfASecondThenEndsTheTurn) {
    open();
    load(kPairBoard, {30, 35, 24});
    tapCell(6);

    // The tap settles the result at once: the new level and the 50 points are in the state while
    // the blocks still slide. Input stays off until they arrive.
    EXPECT_EQ(state().board[6], 2);
    EXPECT_EQ(state().score, 50);
    EXPECT_FALSE(state().inputEnabled);
    EXPECT_EQ(timesPlayed("Music/move.mp3"), 1);
    EXPECT_EQ(driver->textOf(GameLayout::kScore), "50");
    // Cells 0 and 12 are the two 1s: row 0 of columns 0 and 2, either side of cell 6. Each drags a
    // trail while it slides.
    for (int cell : {0, 12}) {
        engine::Node* trail = game->blockSprite(cell)->getChildByTag(GameRun::kTrailTag);
        ASSERT_NE(trail, nullptr);
        EXPECT_FLOAT_EQ(trail->getScaleY(), 0.1f);
    }
    EXPECT_NE(game->boardImage()->getChildByTag(GameRun::kRingTag), nullptr);

    // Just short of the arrival: the merge sound is still to come, the sprite is off its cell and
    // the three marks stand.
    driver->step(0.29);
    EXPECT_EQ(timesPlayed("Music/combine_2.mp3"), 0);
    EXPECT_NE(game->blockSprite(0)->getPosition(), GameRun::cellPosition(0));
    EXPECT_EQ(state().vacancies.size(), 3);

    driver->step(0.01);
    EXPECT_EQ(timesPlayed("Music/combine_2.mp3"), 1);
    for (int cell : {0, 12}) {
        // The sprites belong to their cells, so after the slide they go back to their own places,
        // without trail or ring, ready for another block.
        EXPECT_EQ(game->blockSprite(cell)->getPosition(), GameRun::cellPosition(cell));
        EXPECT_EQ(game->blockSprite(cell)->getChildByTag(GameRun::kTrailTag), nullptr);
    }
    EXPECT_EQ(game->boardImage()->getChildByTag(GameRun::kRingTag), nullptr);
    // The end of turn: two of the three marked cells got a block, the marks are gone, input is back.
    EXPECT_EQ(blocksOnBoard(), 5);
    // Which two marks are filled is not fixed, so the comparisons, each 0 or 1, are summed. The
    // total of 5 is the four blocks of the picture, less two merged, plus one made, plus these
    // two.
    EXPECT_EQ((state().board[30] != 0) + (state().board[35] != 0) + (state().board[24] != 0), 2);
    EXPECT_TRUE(state().vacancies.empty());
    EXPECT_TRUE(boardChildrenAt(9).empty());
    EXPECT_TRUE(state().inputEnabled);
    EXPECT_TRUE(game->blockSprite(6)->isVisible());
    // The merged block shows at once at 0.6 of its size and has grown to full size by the check at
    // the end of the test.
    EXPECT_FLOAT_EQ(game->blockSprite(6)->getScale(), 0.6f);

    // New marks 0.1 s after the end of turn.
    driver->step(0.09);
    EXPECT_TRUE(state().vacancies.empty());
    driver->step(0.01);
    EXPECT_EQ(state().vacancies.size(), 3);
    EXPECT_EQ(boardChildrenAt(9).size(), 3U);
    // A new mark may only lie on an empty cell, whichever cells were drawn.
    for (int cell : state().vacancies) {
        EXPECT_EQ(state().board[static_cast<size_t>(cell)], 0);
    }
    // Perch bars across row 0 and column 1 of the tapped cell, fading in to 52.
    ASSERT_EQ(game->perchBars().bars().size(), 2U);
    // The bar along the row comes first in the list and the one along the column second; the
    // checks below rely on that order.
    engine::Node* rowBar = game->perchBars().bars()[0].node;
    engine::Node* columnBar = game->perchBars().bars()[1].node;
    EXPECT_EQ(rowBar->getTag(), 0);
    EXPECT_EQ(columnBar->getTag(), 1);
    EXPECT_EQ(rowBar->getContentSize(), (engine::Size{552, 91}));
    EXPECT_EQ(columnBar->getContentSize(), (engine::Size{91, 552}));
    EXPECT_EQ(rowBar->getPosition(), (engine::Vec2{0, 3}));
    EXPECT_EQ(columnBar->getPosition(), (engine::Vec2{94, 0}));
    EXPECT_EQ(rowBar->getLocalZOrder(), 0);
    driver->step(0.2);
    EXPECT_EQ(rowBar->getOpacity(), 52);

    driver->advance(1.5);
    EXPECT_FLOAT_EQ(game->blockSprite(6)->getScale(), 1.0f);
    EXPECT_EQ(driver->textOf(GameLayout::blockValue(6)), "2");
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

// Times count from the tap: the burst shows at 0.2 s, its frames run from 0.7 s, the elimination
// comes at 1.0 s, the first cell bursts at 1.5 s and the turn ends at 1.8 s.
TEST_F(GameRunTest, ABlastBurstsThenEliminatesAndEndsTheTurnLater) {
    open();
    load(kBlastBoard, {15, 16, 17});
    // Read before the tap, because the shake moves the board and it must come back to exactly this
    // place.
    const engine::Vec2 boardHome = game->boardImage()->getPosition();
    const int lifetimeBlasts = UserData::getInstance()->getAccumulativeSynthesisMax();
    tapCell(6);

    // Merging two 5s leaves no block behind: the tapped cell is empty and the 250 points are
    // counted at once.
    EXPECT_EQ(state().board[6], 0);
    EXPECT_EQ(state().score, 250);
    EXPECT_TRUE(state().blast);
    EXPECT_EQ(timesPlayed("Music/move.mp3"), 0);
    const std::vector<engine::Node*> bursts = boardChildrenAt(1000);
    // Other nodes may share this z-order, so the burst is picked out by its frame name. The colour
    // in the name follows the theme, as the re-theming test shows with blue.
    auto burstIt = std::find_if(bursts.begin(), bursts.end(), [](engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite != nullptr && sprite->displayFrameName().starts_with("CombieOrange_");
    });
    ASSERT_NE(burstIt, bursts.end());
    auto* burst = dynamic_cast<engine::Sprite*>(*burstIt);
    EXPECT_FALSE(burst->isVisible());
    EXPECT_FLOAT_EQ(burst->getScale(), 0.6f);

    // 0.19 s and 0.01 s check either side of the 0.2 s at which the burst appears.
    driver->step(0.19);
    EXPECT_FALSE(burst->isVisible());
    driver->step(0.01);
    EXPECT_TRUE(burst->isVisible());
    driver->step(0.3);
    // The slides arrive at 0.3 s but end nothing in a blast turn.
    EXPECT_EQ(timesPlayed("Music/combine_6.mp3"), 0);
    // At 0.5 s the slides are long in, yet no bars have been laid, since they belong to an end of
    // turn that has not come.
    EXPECT_TRUE(game->perchBars().bars().empty());
    driver->step(0.2);
    EXPECT_FLOAT_EQ(burst->getScale(), 1.0f);
    // The "shake" frames: 15 of 0.02 s.
    driver->step(0.001);
    EXPECT_EQ(burst->displayFrameName(), "CombieOrange_0.png");
    driver->step(0.14);
    EXPECT_EQ(burst->displayFrameName(), "CombieOrange_7.png");
    driver->step(0.15);
    // At 0.991 s the 1s are still on the board and taps are still refused.
    EXPECT_EQ(state().board[30], 1);
    EXPECT_FALSE(state().inputEnabled);

    // 0.701 + 0.14 + 0.15 + 0.009 makes exactly 1.0 s, the end of the fifteen frames.
    driver->step(0.009);
    // 1.0 s: the elimination clears the 1s, adds 50 each, plays "Boom" and gives input back.
    EXPECT_EQ(state().board[30], 0);
    EXPECT_EQ(state().board[35], 0);
    // 250 for the blast plus 2 x 50 for the two cleared 1s.
    EXPECT_EQ(state().score, 350);
    EXPECT_EQ(timesPlayed("Music/Boom.mp3"), 1);
    EXPECT_TRUE(state().inputEnabled);
    EXPECT_EQ(UserData::getInstance()->getClearUpTwoNum(), 1);
    EXPECT_EQ(UserData::getInstance()->getAccumulativeSynthesisMax(), lifetimeBlasts + 1);
    EXPECT_EQ(driver->textOf(GameLayout::kBonusLabel), " (+50 x 2)");
    EXPECT_TRUE(driver->find(GameLayout::kBonusLabel)->isVisible());
    // The label lags behind the state: it keeps 250 with the bonus beside it, and shows 350 in the
    // check after the end of turn.
    EXPECT_EQ(driver->textOf(GameLayout::kScore), "250");

    // 1.5 s: the first eliminated cell bursts with the second "Boom" and shakes the board.
    driver->step(0.49);
    EXPECT_EQ(timesPlayed("Music/Boom.mp3"), 1);
    driver->step(0.01);
    EXPECT_EQ(timesPlayed("Music/Boom.mp3"), 2);
    EXPECT_EQ(game->blockSprite(30)->displayFrameName(), "baozha1.png");
    bool moved = false;
    // A shaking board can pass through its home position, so one frame away from it during these
    // 0.2 s is enough.
    for (int frame = 0; frame < 10; ++frame) {
        driver->step(0.02);
        moved = moved || game->boardImage()->getPosition() != boardHome;
    }
    EXPECT_TRUE(moved);

    // 1.8 s: the end of turn, 0.8 s after the elimination.
    const int blocksBefore = blocksOnBoard();
    // The shake loop took 0.2 s from 1.5 s, so this step reaches 1.79 s and the next one 1.8 s.
    driver->step(0.09);
    EXPECT_EQ(blocksOnBoard(), blocksBefore);
    driver->step(0.01);
    // As after a plain merge, two of the three marked cells 15, 16 and 17 get a block.
    EXPECT_EQ(blocksOnBoard(), blocksBefore + 2);
    EXPECT_TRUE(state().vacancies.empty());

    driver->advance(1.0);
    EXPECT_EQ(game->boardImage()->getPosition(), boardHome);
    EXPECT_EQ(driver->textOf(GameLayout::kScore), "350");
    EXPECT_FALSE(driver->find(GameLayout::kBonusLabel)->isVisible());
    // The burst borrowed the cell's own sprite, so the usual block frame has to be back on it.
    EXPECT_EQ(game->blockSprite(30)->displayFrameName(), "color_02.png");
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

// The merge at cell 6 takes the 2s from cells 0 and 7 and leaves a 3 whose neighbours are of other
// levels. The turn ends at 0.3 s with nothing left to play.
TEST_F(GameRunTest, TheLastMoveStartsTheGameOverSequence) {
    open();
    load(kLastMoveBoard);
    tapCell(6);
    driver->step(0.3);
    ASSERT_TRUE(state().gameOver);
    EXPECT_FALSE(state().inputEnabled);

    // Failure marks every 0.1 s, from the last empty cell back to the first (cells 0 and 7).
    auto marks = [this] {
        // A node at scale zero is not seen yet, so it does not count as a shown mark.
        std::vector<engine::Node*> shown;
        for (engine::Node* node : boardChildrenAt(1000)) {
            if (node->getScale() > 0.0f) {
                shown.push_back(node);
            }
        }
        return shown;
    };
    driver->advance(0.1);
    ASSERT_EQ(marks().size(), 1U);
    EXPECT_EQ(marks()[0]->getPosition(), GameRun::cellPosition(7));
    driver->advance(0.1);
    ASSERT_EQ(marks().size(), 2U);
    EXPECT_EQ(marks()[1]->getPosition(), GameRun::cellPosition(0));

    // One more 0.1 s after the second mark, the sliding panel has its texts.
    driver->advance(0.1);
    EXPECT_EQ(driver->textOf(GameLayout::kSlidingPanelText), "Game Over");
    EXPECT_EQ(driver->textOf(GameLayout::kSlidingPanelTitle), "No more moves");
    auto* content = driver->find<engine::ui::Text>(GameLayout::kSlidingPanelText);
    EXPECT_FLOAT_EQ(content->getFontSize(), 32.0f);
    // The panel comes in (0.2 s), stays 2 s; the game-over screen follows 0.5 s later. Frames of
    // 1/60 s from here, so each moment is checked a frame either side.
    driver->advance(0.2 + 1.0 / 60);
    EXPECT_EQ(driver->find(GameLayout::kSlidingPanel)->getPosition(), (engine::Vec2{320, 568}));
    EXPECT_EQ(timesPlayed("Music/Over.mp3"), 1);
    // The clock was one frame past the panel's arrival, so this stops two frames short of the 2.5
    // s after it.
    driver->advance(2.0 + 0.5 - 3.0 / 60);
    EXPECT_EQ(childOfType<GameOverUI>(game), nullptr);
    EXPECT_EQ(marks().size(), 2U);
    // Four frames more lead from two frames before the opening to two frames after it.
    driver->advance(4.0 / 60);
    GameOverUI* over = childOfType<GameOverUI>(game);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getLocalZOrder(), GameRun::kOverlayZ);
    EXPECT_TRUE(marks().empty());
    // The panel is back out of sight to the right, and the marks went when the screen opened.
    EXPECT_EQ(driver->find(GameLayout::kSlidingPanel)->getPosition(), (engine::Vec2{960, 568}));

    // Play again from the game-over screen: a fresh board and score, one more game.
    const int games = Navigator::instance().gamesBegun();
    // The choice is handed over directly instead of through a button. The step of no time lets it
    // take effect, and the new board is dealt without waiting for a fade-in.
    game->onGameOverChoice(GameOverChoice::PlayAgain);
    driver->step(0.0);
    EXPECT_EQ(childOfType<GameOverUI>(game), nullptr);
    EXPECT_FALSE(state().gameOver);
    EXPECT_EQ(state().score, 0);
    EXPECT_EQ(blocksOnBoard(), 14);
    EXPECT_EQ(Navigator::instance().gamesBegun(), games + 1);
}

// How many times the labels under `node` rendered their glyphs, but for `except`'s.
int labelRenders(const engine::Node& node, const engine::Node* except) {
    // Skipping `except` also skips whatever hangs under it. The counts keep growing over a label's
    // life, so the test compares two readings instead of expecting a fixed number.
    int renders = 0;
    if (&node == except) {
        return 0;
    }
    // A Text holds its label inside and is not one itself, so the two types are asked in different
    // ways.
    if (const auto* text = dynamic_cast<const engine::ui::Text*>(&node)) {
        renders += text->label().renderCount();
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
        renders += label->renderCount();
    }
    for (const auto& child : node.getChildren()) {
        renders += labelRenders(*child, except);
    }
    return renders;
}

// The game-over screen is built and its texts rendered before it opens, so that the frame that
// opens it renders only the character's line, which it draws at random; it shows what a screen
// built at once would show.
TEST_F(GameRunTest, TheGameOverScreenIsBuiltAheadAndOpensRenderingOnlyTheLine) {
    struct Case {
        // The stored best score before the game: 0 lets this game set a record, and a million is
        // out of its reach.
        int best;
        int lives;
    };
    // A record, then games under the best score, whose line the opening draws from two.
    const Case cases[] = {{0, 5}, {1'000'000, 4}, {1'000'000, 3}, {1'000'000, 2}, {1'000'000, 1}};
    open();
    std::set<std::string> lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        // Best score and lives are stored before the last move, because the screen takes up its
        // texts before it opens.
        UserData::getInstance()->setHighScore(1, c.best);
        UserData::getInstance()->setHP(c.lives);
        load(kLastMoveBoard);
        tapCell(6);
        driver->step(0.3);
        ASSERT_TRUE(state().gameOver);
        // The marks, the texts, the panel's coming and stay; the screen opens 0.5 s later.
        driver->advance(0.3 + 0.2 + 2.0 + 0.35);
        // The wait of 2.85 s ends 0.15 s before the opening at 0.3 + 0.2 + 2.0 + 0.5 = 3.0 s. The
        // screen exists by now, held by the game but without a parent.
        const engine::Node* prepared = game->preparedGameOverScreen();
        ASSERT_NE(prepared, nullptr);
        EXPECT_EQ(prepared->getParent(), nullptr);
        EXPECT_EQ(childOfType<GameOverUI>(game), nullptr);
        // The line is looked up from the prepared screen itself, since that is not part of the
        // running scene yet.
        const auto* line = dynamic_cast<const engine::ui::Text*>(
            prepared->findByPath(std::string("Score/") + ScoreLayout::kCharacterLine));
        ASSERT_NE(line, nullptr);
        const int rendered = labelRenders(*prepared, line);
        EXPECT_GT(rendered, 0);

        // Goes frame by frame and stops at the one that opens the screen, so the count below
        // covers that frame and no later one. After 60 frames it gives up, and the check that
        // follows fails.
        for (int frame = 0; frame < 60 && childOfType<GameOverUI>(game) == nullptr; ++frame) {
            driver->step();
        }
        GameOverUI* over = childOfType<GameOverUI>(game);
        // The very object built ahead must be the one opened; an equal screen built anew would
        // have rendered its texts again.
        ASSERT_EQ(over, prepared);
        EXPECT_EQ(labelRenders(*over, line), rendered);
        EXPECT_EQ(game->preparedGameOverScreen(), nullptr);
        const auto shown = [this](const char* role) {
            return driver->textOf(std::string("Score/") + role);
        };
        EXPECT_EQ(shown(ScoreLayout::kScore), std::to_string(state().score));
        // The best score shown is the one from before this game, so the record case still reads
        // "Best: 0".
        EXPECT_EQ(shown(ScoreLayout::kBest), "Best: " + std::to_string(c.best));
        EXPECT_EQ(shown(ScoreLayout::kLivesCount), std::to_string(c.lives));
        EXPECT_FLOAT_EQ(line->getFontSize(), 38.0f);
        // The record game is left out. The set drops repeats, so the four other games must bring
        // up two different lines between them.
        if (c.best > 0) {
            lines.insert(shown(ScoreLayout::kCharacterLine).value_or(""));
        }
        game->onGameOverChoice(GameOverChoice::PlayAgain);
        driver->step(0.0);
    }
    EXPECT_EQ(lines.size(), 2U) << "both lines under the best score came up";
}

// The layouts of the pause and game-over screens are read and parsed while the board fades in, so
// that opening them reads no file.
TEST_F(GameRunTest, TheOverlaysLayoutsAreReadDuringTheFadeInNotWhenTheyOpen) {
    open();
    // Read after open(), which has waited out the fade-in. An equal count at the end means that
    // neither overlay caused a layout to be parsed.
    const size_t parsed = engine::LayoutLoader::parseCount();
    ASSERT_TRUE(driver->pressBack());
    ASSERT_NE(childOfType<GamePauseUI>(game), nullptr);
    childOfType<GamePauseUI>(game)->removeFromParent();
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kPauseResumed);
    driver->step(0.5);
    load(kLastMoveBoard);
    tapCell(6);
    // Long enough for the whole sequence: 0.3 s slide, 0.3 s marks and texts, 0.2 s panel, 2.0 s
    // stay and 0.5 s until the screen opens make 3.3 s.
    driver->advance(3.5);
    ASSERT_NE(childOfType<GameOverUI>(game), nullptr);
    EXPECT_EQ(engine::LayoutLoader::parseCount(), parsed);
}

TEST_F(GameRunTest, BackDuringTheGameOverSequenceStillOpensThePause) {
    open();
    load(kLastMoveBoard);
    tapCell(6);
    // The slide ends at 0.3 s, so 0.5 s falls among the failure marks, when the board takes no
    // taps but Back must still work.
    driver->step(0.5);
    ASSERT_TRUE(state().gameOver);
    // Drops the sounds of the merge and the game over, so that the button sound is counted alone.
    driver->clearRecords();
    EXPECT_TRUE(driver->pressBack());
    GamePauseUI* pause = childOfType<GamePauseUI>(game);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getLocalZOrder(), GameRun::kOverlayZ);
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
}

TEST_F(GameRunTest, PauseButtonAndResume) {
    open();
    ASSERT_TRUE(driver->tap(GameLayout::kPauseButton));
    EXPECT_FALSE(state().inputEnabled);
    EXPECT_NE(childOfType<GamePauseUI>(game), nullptr);
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);

    // What the pause screen does on "continue": it goes, and says so.
    childOfType<GamePauseUI>(game)->removeFromParent();
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kPauseResumed);
    // Taps do not come back with the event itself: they are still off after 0.33 s and on after
    // 0.34 s.
    driver->step(0.33);
    EXPECT_FALSE(state().inputEnabled);
    driver->step(0.01);
    EXPECT_TRUE(state().inputEnabled);
    EXPECT_FLOAT_EQ(game->boardImage()->getScale(), 1.0f);

    // A restart from the pause: the score starts again on a fresh board.
    load(kPairBoard);
    // Gives the game 50 points and perch bars first, so that the restart has something to clear.
    tapCell(6);
    driver->advance(0.5);
    ASSERT_EQ(state().score, 50);
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kPauseReplayed);
    driver->advance(0.4);
    EXPECT_EQ(state().score, 0);
    EXPECT_TRUE(state().initialFill);
    EXPECT_TRUE(game->perchBars().bars().empty());
}

TEST_F(GameRunTest, TheMainMenuFromThePauseReplacesTheScreen) {
    open();
    ASSERT_TRUE(driver->tap(GameLayout::kPauseButton));
    GamePauseUI* pause = childOfType<GamePauseUI>(game);
    ASSERT_NE(pause, nullptr);
    // The pause screen goes at once, while the menu replaces the game screen within the next 0.6
    // s.
    game->onPauseChoice(PauseChoice::Home);
    EXPECT_EQ(childOfType<GamePauseUI>(game), nullptr);
    driver->advance(0.6);
    ASSERT_FALSE(scene().getChildren().empty());
    EXPECT_NE(dynamic_cast<GameStart*>(scene().getChildren().front().get()), nullptr);
    // The game screen is gone with its listeners and observers.
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kPauseResumed);
    // Posted with the screen gone: a listener or observer left behind would now be called on a
    // destroyed object.
    engine::Director::instance().notifications().post(Notifications::kVideoClosed);
    EXPECT_EQ(engine::Director::instance().customEvents().listenerCount(ScreenEvents::kPauseReplayed), 0U);
    EXPECT_EQ(engine::Director::instance().notifications().observerCount(Notifications::kVideoCompleted), 0U);
    // The fixture's plain pointer would otherwise still point at the destroyed screen, and state()
    // goes through it.
    game = nullptr;
}

// A board with no merge left but no dead end pays a bonus and is dealt anew, where a full one
// would end the game.
TEST_F(GameRunTest, TheStuckBoardBonusKeepsTheScoreAndRevealsAFreshBoard) {
    open();
    load(kStuckBoard);
    const int games = Navigator::instance().gamesBegun();
    tapCell(6);
    // The slide is in and its 50 points stand, but the panel still waits off screen: the bonus has
    // yet to come.
    driver->step(0.3);
    EXPECT_EQ(state().score, 50);
    EXPECT_FALSE(state().gameOver);
    EXPECT_EQ(driver->find(GameLayout::kSlidingPanel)->getPositionX(), 960);

    driver->step(0.2);
    EXPECT_EQ(driver->find(GameLayout::kSlidingPanel)->getPosition(), (engine::Vec2{320, 568}));
    // 50 + 1000 is in the state once the panel has arrived, 0.2 s after the end of the turn.
    EXPECT_EQ(state().score, 1050);
    EXPECT_EQ(driver->textOf(GameLayout::kBonusLabel), "+1000");
    EXPECT_EQ(driver->textOf(GameLayout::kSlidingPanelText), "Fresh board +1000");

    // The old board with its one block stays until 1.5 s after that, which is 0.3 + 0.2 + 1.5 =
    // 2.0 s from the tap.
    driver->step(1.49);
    EXPECT_EQ(blocksOnBoard(), 1);
    driver->step(0.01);
    EXPECT_EQ(driver->textOf(GameLayout::kScore), "1050");
    EXPECT_EQ(state().score, 1050);
    EXPECT_EQ(blocksOnBoard(), 14);
    EXPECT_TRUE(state().initialFill);
    // The fresh board counts as another game begun although the score of 1050 goes on.
    EXPECT_EQ(Navigator::instance().gamesBegun(), games + 1);
    EXPECT_EQ(visibleBlocks(), 0);
    driver->step(0.02);
    EXPECT_EQ(visibleBlocks(), 1);
    // The thirteen blocks still hidden need 13 x 0.02 = 0.26 s, so half a second shows them all.
    driver->advance(0.5);
    EXPECT_EQ(visibleBlocks(), 14);
    EXPECT_EQ(driver->find(GameLayout::kSlidingPanel)->getPositionX(), 960);
}

TEST_F(GameRunTest, CharacterGiftsOncePerGame) {
    open();
    const int lives = UserData::getInstance()->getHP();
    // Two lives fewer than before, so that the two gifts below end exactly at the number read
    // here.
    UserData::getInstance()->setHP(lives - 2);
    ASSERT_TRUE(driver->tap(GameLayout::characterTouchArea(0)));
    EXPECT_EQ(UserData::getInstance()->getUserAdsTime(), 1);
    EXPECT_EQ(UserData::getInstance()->getHP(), lives - 1);
    EXPECT_FALSE(driver->find(GameLayout::character(0))->isVisible());
    EXPECT_TRUE(driver->find(GameLayout::kBubble)->isVisible());
    EXPECT_EQ(driver->textOf(GameLayout::kBubbleText), "Here's a life for you!");
    EXPECT_EQ(timesPlayed("Music/ThemesTurn.mp3"), 1);

    // A second touch in the same game does nothing.
    ASSERT_TRUE(driver->tap(GameLayout::characterTouchArea(1)));
    EXPECT_EQ(UserData::getInstance()->getUserAdsTime(), 1);
    EXPECT_TRUE(driver->find(GameLayout::character(1))->isVisible());

    // A new game allows one more; the second stored touch is a life again.
    game->resumeGame(true);
    ASSERT_TRUE(driver->tap(GameLayout::characterTouchArea(1)));
    EXPECT_EQ(UserData::getInstance()->getHP(), lives);
    EXPECT_FALSE(driver->find(GameLayout::character(1))->isVisible());
}

TEST_F(GameRunTest, TheFiftiethCharacterTouchUnlocksTheLotteryTheme) {
    open();
    for (int i = 0; i < 49; ++i) {
        // Each call counts one more touch, so 49 of them and the tap below make fifty.
        UserData::getInstance()->setUserAdsTime();
    }
    const int unlocked = UserData::getInstance()->getUserUnlockThemesNum();
    ASSERT_TRUE(driver->tap(GameLayout::characterTouchArea(2)));
    EXPECT_TRUE(UserData::getInstance()->isPlayerUnlocked(6));
    EXPECT_EQ(UserData::getInstance()->getUserUnlockThemesNum(), unlocked + 1);
    EXPECT_EQ(driver->textOf(GameLayout::kBubbleText), "You found Sprout! New theme unlocked!");
    // The unlock is announced twice over: in the bubble and in a message box laid on the game
    // screen.
    MessageBoxUI* box = childOfType<MessageBoxUI>(game);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), GameRun::kMessageBoxZ);
}

// The bubble and the pause each hold taps back for a while. When either lets go during a running
// turn, input must stay off until that turn gives it back.
TEST_F(GameRunTest, TheBubbleAndThePauseGiveTapsBackOnlyOnceTheTurnIsDone) {
    struct Case {
        const char* gate;
        BoardPicture board;
        // Taps cell 6 so that the gate opens again while the turn it starts still runs.
        std::function<void()> tapUnderTheGate;
        // What is left then of the slide, or of the blast up to its elimination.
        double turnLeft;
    };
    const Case cases[] = {
        {"the bubble ending during a slide", kPairBoard,
         [this] {
             ASSERT_TRUE(driver->tap(GameLayout::characterTouchArea(0)));
             // The tap falls 2.9 s into the bubble. 0.15 s later the bubble is gone, with half of
             // the 0.3 s slide still to run, hence the 0.15 left.
             driver->step(2.9);
             tapCell(6);
             driver->step(0.15);
             EXPECT_FALSE(driver->find(GameLayout::kBubble)->isVisible());
         },
         0.15},
        {"the pause resumed during a blast", kBlastBoard,
         [this] {
             tapCell(6);
             ASSERT_TRUE(driver->tap(GameLayout::kPauseButton));
             childOfType<GamePauseUI>(game)->removeFromParent();
             engine::Director::instance().customEvents().dispatch(ScreenEvents::kPauseResumed);
             // Input would be back about a third of a second after the resume. Half a second takes
             // the turn past that point, with 0.5 s left until the elimination at 1.0 s.
             driver->step(0.5);
         },
         0.5},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gate);
        game->resumeGame(true);
        load(c.board);
        c.tapUnderTheGate();
        EXPECT_FALSE(state().inputEnabled);
        // A tap on another empty cell now would start a turn over the running one.
        tapCell(29);
        EXPECT_EQ(state().tappedCell.index(), 6);
        driver->step(c.turnLeft);
        EXPECT_TRUE(state().inputEnabled);
        EXPECT_EQ(state().tappedCell.index(), 6);
        driver->advance(2.0);
        // Comparing these arrays compares the pointers in them, not the text. It works because
        // c.board is a copy of the constant itself; a board spelled out again in the table might
        // not match.
        EXPECT_EQ(timesPlayed("Music/combine_2.mp3"), c.board == kPairBoard ? 1 : 0);
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
    }
}

TEST_F(GameRunTest, ANewGameDropsTheSlidesOfTheOldBoard) {
    open();
    load(kPairBoard, {30, 35, 24});
    tapCell(6);
    // A third of the way into the slide, so its sprites are off their cells and its end is still
    // pending.
    driver->step(0.1);
    game->resumeGame(true);
    for (int cell : {0, 12}) {
        EXPECT_EQ(game->blockSprite(cell)->getPosition(), GameRun::cellPosition(cell));
        EXPECT_EQ(game->blockSprite(cell)->getChildByTag(GameRun::kTrailTag), nullptr);
    }
    EXPECT_EQ(game->boardImage()->getChildByTag(GameRun::kRingTag), nullptr);
    // Well past the 0.3 s at which the old slide would have arrived: its sound, its bars and its
    // points must not turn up in the new game.
    driver->advance(2.0);
    EXPECT_EQ(timesPlayed("Music/combine_2.mp3"), 0);
    EXPECT_TRUE(game->perchBars().bars().empty());
    EXPECT_EQ(state().score, 0);
    EXPECT_EQ(missingLines(), std::vector<std::string>{});
}

TEST_F(GameRunTest, AVideoGivesALifeWhileTheGameRuns) {
    open();
    UserData::getInstance()->setHP(2);
    engine::NotificationCenter& notifications = engine::Director::instance().notifications();
    engine::CustomEventDispatcher& events = engine::Director::instance().customEvents();

    // No video to show: the bubble says so.
    events.dispatch(ScreenEvents::kVideoLifeAccepted);
    EXPECT_EQ(driver->textOf(GameLayout::kBubbleText), "No video right now. Try again later!");

    auto bridge = std::make_shared<FakeAds>();
    AdsBridge::install(bridge);
    events.dispatch(ScreenEvents::kVideoLifeAccepted);
    EXPECT_EQ(bridge->shown.size(), 1U);

    // Closed without finishing: nothing. Finished: one life.
    notifications.post(Notifications::kVideoClosed);
    EXPECT_EQ(UserData::getInstance()->getHP(), 2);
    notifications.post(Notifications::kVideoCompleted);
    notifications.post(Notifications::kVideoClosed);
    EXPECT_EQ(UserData::getInstance()->getHP(), 3);
    EXPECT_EQ(driver->textOf(GameLayout::kBubbleText), "Here's a life for you!");
    EXPECT_FALSE(game->isVideoCompleted());
    // The bridge was set through a static call and not on the screen, so it is taken out again
    // here.
    AdsBridge::install(nullptr);
}

TEST_F(GameRunTest, AVideoFinishedDuringTheGameOverTextsGivesNothing) {
    open();
    UserData::getInstance()->setHP(2);
    load(kLastMoveBoard);
    tapCell(6);
    // 0.3 s slide, 0.3 s marks and texts and 0.2 s panel: the panel has just come in and the
    // game-over screen is not open yet.
    driver->advance(0.3 + 0.3 + 0.2);
    ASSERT_EQ(driver->textOf(GameLayout::kSlidingPanelText), "Game Over");
    engine::NotificationCenter& notifications = engine::Director::instance().notifications();
    notifications.post(Notifications::kVideoCompleted);
    notifications.post(Notifications::kVideoClosed);
    EXPECT_EQ(UserData::getInstance()->getHP(), 2);
    // The completion is noted and stays noted, but the close does not turn it into a life during
    // this sequence.
    EXPECT_TRUE(game->isVideoCompleted());
}

TEST_F(GameRunTest, EveryOtherGameACharacterPeeksTenSecondsIn) {
    open();
    // The peek belongs to games with an even number. If the count is odd here, one more game makes
    // it even.
    if (Navigator::instance().gamesBegun() % 2 != 0) {
        game->resumeGame(true);
    }
    std::shared_ptr<engine::Timeline> timeline =
        engine::LayoutLoader::timelineOf(game->getChildByName("Scene"));
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->currentAnimation(), "Action");
    // The first touch hides character 2 and the second is ignored, so the peek may meet a hidden
    // character.
    ASSERT_TRUE(driver->tap(GameLayout::characterTouchArea(2)));
    ASSERT_TRUE(driver->tap(GameLayout::characterTouchArea(3)));
    // 9.9 s and then 0.2 s more put the two checks either side of the ten seconds.
    driver->advance(9.9);
    EXPECT_EQ(timeline->currentAnimation(), "Action");
    driver->advance(0.2);
    EXPECT_TRUE(timeline->currentAnimation().starts_with("CharacterMove"));
    // The peek brings back the character it moves; the idle loop goes on after it.
    const std::string peek = timeline->currentAnimation();
    // Which character peeks is not fixed, so its return can be checked only when it is the one
    // hidden above.
    if (peek == "CharacterMove2") {
        EXPECT_TRUE(driver->find(GameLayout::character(2))->isVisible());
    }
    driver->advance(1.1);
    EXPECT_EQ(timeline->currentAnimation(), "Action");
    EXPECT_TRUE(timeline->isPlaying());

    // An odd game has no peek.
    game->resumeGame(true);
    driver->advance(10.5);
    EXPECT_EQ(timeline->currentAnimation(), "Action");
}

TEST_F(GameRunTest, ReThemingRecoloursTheBoardAndItsBurst) {
    open();
    load(kPairBoard);
    tapCell(6);
    // The merge ends at 0.3 s and the bars come at 0.4 s, so there are bars to recolour in the
    // loop below.
    driver->advance(0.5);
    // Storing the colour is followed by the event, which is what tells the running screen to take
    // it up.
    UserData::getInstance()->setThemesColor(4);
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kThemeChanged);

    const engine::Color3B blue{89, 187, 233};
    EXPECT_EQ(game->blockSprite(6)->displayFrameName(), "color_04.png");
    // Cell 20 is empty in the picture: hidden sprites must change too, or later blocks would
    // appear in the old colour.
    EXPECT_EQ(game->blockSprite(20)->displayFrameName(), "color_04.png");
    EXPECT_EQ(driver->find(GameLayout::kBoardBackdrop)->getColor(), blue);
    EXPECT_EQ(driver->find(GameLayout::kSlidingPanelCharacter)->getColor(), blue);
    EXPECT_EQ(driver->find<engine::ui::Panel>(GameLayout::kScorePanel)->getBackgroundColor(), blue);
    EXPECT_EQ(driver->find(GameLayout::kRipples[0])->getColor(), blue);
    for (const PerchBars::Bar& bar : game->perchBars().bars()) {
        EXPECT_EQ(bar.node->getColor(), blue);
    }
    // The burst's animation is looked up by name in the director's store, so the frames under that
    // name must be replaced. They run from 0 to 14, fifteen in all.
    const engine::Animation* shake = engine::Director::instance().animations().getAnimation("shake");
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->frameNames.front(), "CombieBlue_0.png");
    EXPECT_EQ(shake->frameNames.back(), "CombieBlue_14.png");
    // The board in play goes on: a change of theme must not turn it back into a first fill.
    EXPECT_FALSE(state().initialFill);
}

TEST_F(GameRunTest, ScreenshotsOfAGame) {
    open();
    load(kBlastBoard, {15, 16, 17});
    tapCell(27);
    driver->advance(0.6);
    saveScreenshot("gamerun-midgame");
    load(kPairBoard, {30, 35, 24});
    tapCell(6);
    // Half of the 0.3 s slide, with the blocks between their cells and the trails and the ring in
    // view.
    driver->step(0.15);
    saveScreenshot("gamerun-slide");
    load(kBlastBoard, {15, 16, 17});
    tapCell(6);
    // Just after 1.5 s, when the first eliminated cell bursts and the board shakes.
    driver->advance(1.55);
    saveScreenshot("gamerun-blast");
    load(kLastMoveBoard);
    tapCell(6);
    // The panel is in from 0.8 s on, so it stands over the failure marks here.
    driver->advance(0.9);
    saveScreenshot("gamerun-gameover");
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

TEST_F(GameRunTest, ScreenshotsOfTheBubbleTheBonusAndThePause) {
    open();
    load(kStuckBoard);
    ASSERT_TRUE(driver->tap(GameLayout::characterTouchArea(1)));
    tapCell(6);
    // The bonus panel arrives at 0.5 s and the board is replaced at 2.0 s; the character's bubble
    // is still up between them.
    driver->advance(0.8);
    saveScreenshot("gamerun-bonus");
    driver->advance(3.0);
    ASSERT_TRUE(driver->tap(GameLayout::kPauseButton));
    driver->advance(0.6);
    saveScreenshot("gamerun-pause");
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

// A narrower screen shrinks the board to its width; a wider one keeps it at its size. The panel
// that slides in waits out of sight either way.
class GameRunWidthTest : public GameRunTest, public ::testing::WithParamInterface<float> {
protected:
    // The width has to be in place before the base SetUp runs, for the screen to be started at it.
    void SetUp() override {
        frameSize.width = GetParam();
        GameRunTest::SetUp();
    }
};

TEST_P(GameRunWidthTest, TheBoardFitsTheWidth) {
    open();
    const float width = engine::Director::instance().getVisibleSize().width;
    // At 568 the scale is 568 / 640 = 0.8875; at 852 the quotient is above 1 and is held at 1.
    EXPECT_FLOAT_EQ(game->boardImage()->getScale(), std::min(1.0f, width / 640.0f));
    EXPECT_FLOAT_EQ(game->boardImage()->getPositionX(), width / 2);
    EXPECT_GT(driver->find(GameLayout::kSlidingPanel)->getWorldBoundingBox().getMinX(), width);
    // The board may reach less than 30 units above the lower edge of the first character, whatever
    // the width.
    EXPECT_LT(game->boardImage()->getWorldBoundingBox().getMaxY(),
              driver->find(GameLayout::character(0))->getWorldBoundingBox().getMinY() + 30);
    EXPECT_FLOAT_EQ(driver->find(GameLayout::kScorePanel)->getContentSize().width, width);
    saveScreenshot("gamerun-width-" + std::to_string(static_cast<int>(width)));
}

// One width below 640 and one above it, so that both outcomes of the scale are tried.
INSTANTIATE_TEST_SUITE_P(Widths, GameRunWidthTest, ::testing::Values(568.0f, 852.0f));

} // namespace
} // namespace gameruntest
