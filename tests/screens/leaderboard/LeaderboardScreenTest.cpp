/*
 * Runs the leaderboard screen under a test driver and checks the rows, the own-rank line, the
 * colours and the way the screen closes. A test fills the score store first, then calls open(),
 * which puts the screen over the scene and clears the driver's records, and then lets 1.5 seconds
 * pass so that the spinner has given way to the list. The fixture observes the latest screen
 * through `watched`, so rowsFromTheTop() needs an open() before it and a screen that still exists.
 */
#include "engine/events/KeyDispatcher.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/screens/leaderboard/LBUI.h"
#include "game/screens/leaderboard/RankPage.h"
#include "game/screens/leaderboard/RanklistLayout.h"
#include "game/services/CommunityService.h"
#include "game/services/LeaderboardStore.h"
#include "tests/support/ScreenTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Scores have to be reported under the id that the screen reads, or the list stays empty.
constexpr const char* kBoard = "sixfold_ranking";
const std::string kOwnRank = std::string("Ranklist/") + RanklistLayout::kOwnRank;
// Name and score colour of a row that is not the player's own.
const engine::Color4B kGrey{196, 196, 196, 255};

class LeaderboardScreenTest : public testsupport::ScreenTest {
protected:
    // Players "P1" ... with scores 1000, 900, ...; the player, when `ownScore` is set, among them.
    void fillBoard(int players, std::optional<int64_t> ownScore = std::nullopt) {
        CommunityService& service = CommunityService::instance();
        LeaderboardStore* store = service.store();
        // A missing store ends this helper but not the test that called it, which goes on with an
        // empty board and is marked as failed.
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < players; ++i) {
            // Ids count from 0 and names from 1: i = 3 gives "id3", "P4" and 700 points.
            store->reportScore(kBoard,
                               {"id" + std::to_string(i), "P" + std::to_string(i + 1), 1000 - 100 * i});
        }
        // The own entry carries the service's player id, so it is the one that the rank line and
        // the coloured row are expected to follow.
        if (ownScore) {
            store->reportScore(kBoard, {service.playerId(), "Me", *ownScore});
        }
    }
    LBUI* open(bool singlePage = false) {
        auto screen = LBUI::create();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one.
        EXPECT_NE(screen, nullptr);
        // Set before the screen joins the scene, so that it enters knowing how it has to close.
        if (singlePage) {
            screen->setIsSinglePage();
        }
        watched = screen;
        scene().addChild(screen, 100);
        // Events and sounds are counted from here on, so a second open() in the same test starts
        // again from zero.
        driver->clearRecords();
        return screen.get();
    }
    bool isOpen() const { return !watched.expired() && watched.lock()->getParent() != nullptr; }
    // The rows from the top of the list down.
    std::vector<engine::Node*> rowsFromTheTop() const {
        std::vector<engine::Node*> rows;
        engine::ui::TableView* table = watched.lock()->page()->table();
        // The last cell index is the top row, so four cells are read as 3, 2, 1, 0. The condition
        // compares before it decrements, so the unsigned index never wraps inside the body and an
        // empty table gives no rows.
        for (size_t n = table->getNumberOfCells(); n-- > 0;) {
            engine::ui::TableViewCell* cell = table->cellAtIndex(n);
            // A cell without content still adds a null, which keeps each position equal to the
            // rank minus one.
            rows.push_back(cell != nullptr && !cell->getChildren().empty() ? cell->getChildren().front().get()
                                                                           : nullptr);
        }
        return rows;
    }
    static std::string shown(engine::Node* row, const char* child) {
        return engine::TestDriver::textOf(row->getChildByName(child)).value_or("<none>");
    }
    // `child` must name a Text in the row, as the result of the cast is used directly.
    static engine::Color4B colourOf(engine::Node* row, const char* child) {
        return dynamic_cast<engine::ui::Text*>(row->getChildByName(child))->getTextColor();
    }

    // Weak, so that the fixture does not keep a closed screen alive and isOpen() can see it go.
    std::weak_ptr<LBUI> watched;
};

TEST_F(LeaderboardScreenTest, TheSpinnerGivesWayToTheListAfterItsTurn) {
    fillBoard(3);
    LBUI* screen = open();
    engine::Node* layout = driver->find("Ranklist");
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->isVisible());
    EXPECT_NE(screen->getChildByTag(LBUI::kLoadingTag), nullptr);
    // The two waits bracket the change: the spinner is still there at 1.15 seconds and gone at
    // 1.25.
    driver->advance(1.15);
    EXPECT_NE(screen->getChildByTag(LBUI::kLoadingTag), nullptr);
    driver->advance(0.1);
    EXPECT_EQ(screen->getChildByTag(LBUI::kLoadingTag), nullptr);
    EXPECT_TRUE(layout->isVisible());
    EXPECT_TRUE(screen->page()->isVisible());
    EXPECT_EQ(driver->textOf(std::string("Ranklist/") + RanklistLayout::kTitle), "World Ranking");
    EXPECT_EQ(missingLines(), std::vector<std::string>{});
}

TEST_F(LeaderboardScreenTest, TheFirstThreeWearMedalsAndTheRestTheirNumbersFirstAtTheTop) {
    fillBoard(4);
    open();
    driver->advance(1.5);
    const std::vector<engine::Node*> rows = rowsFromTheTop();
    ASSERT_EQ(rows.size(), 4u);
    const char* medals[] = {"one.png", "two.png", "three.png"};
    // The three medal rows share the layout "Rank_1" and differ in the picture; from the fourth on
    // a row shows its number.
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(rows[i], nullptr);
        EXPECT_EQ(rows[i]->getName(), "Rank_1");
        EXPECT_EQ(shown(rows[i], RanklistLayout::kRowName), "P" + std::to_string(i + 1));
        auto* medal =
            dynamic_cast<engine::ui::ImageView*>(rows[i]->getChildByName(RanklistLayout::kRowMedal));
        ASSERT_NE(medal, nullptr);
        EXPECT_EQ(medal->getPicture().name, medals[i]);
        EXPECT_EQ(colourOf(rows[i], RanklistLayout::kRowName), kGrey);
    }
    ASSERT_NE(rows[3], nullptr);
    EXPECT_EQ(rows[3]->getName(), "Rank_4");
    EXPECT_EQ(shown(rows[3], RanklistLayout::kRowRank), "4");
    EXPECT_EQ(shown(rows[3], RanklistLayout::kRowScore), "700");
    EXPECT_TRUE(rows[3]->isVisible());
}

// One state of the player with the expected line and the index, counted from the top, of the row
// in the theme colour.
struct OwnRankCase {
    const char* what;
    bool loggedIn;
    std::optional<int64_t> ownScore;
    std::string line;
    int highlightedRow; // -1: none
};

TEST_F(LeaderboardScreenTest, TheOwnRankLineAndTheOwnRowInTheThemeColour) {
    // The others score 1000, 900, 800 and 700. An own 850 comes after two of them, so it is rank 3
    // and row 2; 5000 beats them all and takes row 0.
    const OwnRankCase cases[] = {
        {"ranked third", true, 850, "My rank: 3  Best: 850", 2},
        {"ranked first", true, 5000, "My rank: 1  Best: 5000", 0},
        {"not ranked", true, std::nullopt, "Not ranked yet", -1},
        {"logged out", false, 850, "Not ranked yet", -1},
    };
    for (const OwnRankCase& c : cases) {
        language = "en";
        // Each case needs a fresh start: the 5000 of the second would otherwise rank the player in
        // the third.
        start();
        fillBoard(4, c.ownScore);
        if (!c.loggedIn) {
            // An empty nickname means logged out. The 850 is already stored, so the case shows
            // that a stored score alone gives no rank.
            driver->settings().setString(CommunityService::kNicknameKey, "");
        }
        open();
        EXPECT_EQ(driver->textOf(kOwnRank), "Not ranked yet") << "before the list arrives";
        driver->advance(1.5);
        EXPECT_EQ(driver->textOf(kOwnRank), c.line) << c.what;
        const RgbColor theme = GameHerlper::getInstance()->getUserThemesColor();
        const std::vector<engine::Node*> rows = rowsFromTheTop();
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_NE(rows[i], nullptr);
            // Compared as int, so that -1 matches no row and all of them are expected in grey.
            const bool own = static_cast<int>(i) == c.highlightedRow;
            const engine::Color4B expected = own ? engine::Color4B{theme.r, theme.g, theme.b, 255} : kGrey;
            EXPECT_EQ(colourOf(rows[i], RanklistLayout::kRowName), expected) << c.what << " row " << i;
            EXPECT_EQ(colourOf(rows[i], RanklistLayout::kRowScore), expected) << c.what << " row " << i;
        }
    }
}

TEST_F(LeaderboardScreenTest, WithoutResultsTheListStaysEmptyAndUnranked) {
    open();
    driver->advance(1.5);
    EXPECT_TRUE(rowsFromTheTop().empty());
    EXPECT_EQ(driver->textOf(kOwnRank), "Not ranked yet");
    EXPECT_TRUE(driver->find("Ranklist")->isVisible());
}

TEST_F(LeaderboardScreenTest, ItTakesEveryTouchAndAnyKeyLeavesIt) {
    bool touchedBelow = false;
    auto below = engine::TouchListener::create();
    // Without the hit test the listener does not depend on where the tap lands, so only the screen
    // above can keep the touch from it.
    below->setHitTestEnabled(false);
    below->onTouchBegan = [&touchedBelow](const engine::Touch&) {
        touchedBelow = true;
        return true;
    };
    driver->director().touches().addListener(below, &scene());
    open();
    driver->advance(1.5);
    driver->tapAt({100.0f, 600.0f});
    EXPECT_FALSE(touchedBelow);

    EXPECT_TRUE(driver->director().keys().keyReleased(engine::KeyCode::Menu));
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(LeaderboardScreenTest, TheCloseButtonLeavesAndTheSinglePageLeavesItsRemovalToTheGameOverScreen) {
    open();
    driver->advance(1.5);
    ASSERT_TRUE(driver->tap(std::string("Ranklist/") + RanklistLayout::kExitButton));
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 1);
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    EXPECT_FALSE(isOpen());

    // This second screen replaces the first in `watched`, so isOpen() below speaks of the single
    // page, which stays in the scene after Back.
    open(true);
    driver->advance(1.5);
    EXPECT_TRUE(driver->pressBack());
    EXPECT_EQ(timesPosted(ScreenEvents::kLeaderboardClosedOverGameOver), 1);
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 0);
    EXPECT_TRUE(isOpen());
}

} // namespace
