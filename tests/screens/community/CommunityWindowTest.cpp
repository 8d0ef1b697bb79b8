/*
 * Checks the community window and the notice window through the same calls the game makes: the
 * configuration file and scores are prepared, the window is opened, and texts, saved names and
 * close notifications are read back. The data comes from three places, which are the online
 * configuration for notices, the leaderboard store for rank and nickname, and the user data for
 * the best score. CommunityWindows::install() has to run after the game has started and before a
 * window is asked for, so tests that start the game again call it again. openWindow() clears the
 * records, which makes the close notifications countable from one opening to the next.
 */
#include "game/screens/community/CommunityWindow.h"

#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/progress/UserData.h"
#include "game/screens/community/CommunityLayout.h"
#include "game/screens/community/CommunityWindows.h"
#include "game/screens/community/NoticeLayout.h"
#include "game/services/CommunityService.h"
#include "game/services/KTPlayMgr.h"
#include "game/services/LeaderboardStore.h"
#include "tests/support/ScreenTestFixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// The board the tests write scores to; the window takes the player's rank from it.
constexpr const char* kBoard = "sixfold_ranking";
std::string inCommunity(const char* path) {
    return std::string("Community/") + path;
}
std::string inNotice(const char* path) {
    return std::string("Notice/") + path;
}
const std::string kField = inCommunity(CommunityLayout::kNameField);
const std::string kMessage = inCommunity(CommunityLayout::kMessage);

class CommunityWindowTest : public testsupport::ScreenTest {
protected:
    // The base fixture starts the game first, then the windows are installed. A later start()
    // inside a test needs the same second step.
    void SetUp() override {
        ScreenTest::SetUp();
        CommunityWindows::install();
    }
    // The online configuration, written before the community layer is first used.
    void configure(const std::string& json) {
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before the service comes to read it.
        std::ofstream(driver->writableDir() / "online_config.json") << json;
    }
    // Opens the window as the menu's community button does, and lets it spring in.
    void openWindow() {
        // The disappear callback is set before the window is shown, so that closing it is
        // reported. Half a second lets the opening animation finish before a test taps inside.
        // Comparing with an empty list, not just asking for emptiness, prints the unwanted lines
        // on failure.
        KTPlayMgr::setViewDidDisappearCallback();
        KTPlayMgr::getInstance()->showKTPlay();
        driver->advance(0.5);
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
        driver->clearRecords();
    }
    bool windowShown(const char* root) const { return driver->find(root) != nullptr; }
    // Counts since the last clearRecords(), which openWindow() calls at its end.
    int closedNotices() const {
        const auto& posted = driver->notificationsPosted();
        return static_cast<int>(
            std::count(posted.begin(), posted.end(), Notifications::kCommunityViewClosed));
    }
    std::string shown(const std::string& path) const { return driver->textOf(path).value_or("<none>"); }
};

// Three notice ids are listed and two have an entry, so "gone" drops out and "cup" moves up to
// index 1. In each row the title is child 0 and the text child 1. Ana's 2000 beats the player's
// 1500, which makes the rank 2.
TEST_F(CommunityWindowTest, ShowsTheNicknameTheBestScoreTheRankAndTheNotices) {
    configure(R"({"parameters": {"KT_INTERSTITIAL_LIST": ["spring", "gone", "cup"]},
                  "notices": {"spring": {"title": "Spring themes", "text": "Two new looks."},
                              "cup": {"title": "The weekly cup", "text": "Top ten win a badge."}}})");
    UserData::getInstance()->setHighScore(1, 1500);
    CommunityService& service = CommunityService::instance();
    service.store()->reportScore(kBoard, {"other", "Ana", 2000});
    // Reported under the service's own player id, as the window finds the player's entry by it.
    service.store()->reportScore(kBoard, {service.playerId(), "Player", 1500});
    openWindow();

    EXPECT_EQ(shown(inCommunity(CommunityLayout::kTitle)), "Community");
    EXPECT_EQ(shown(kField), "Player");
    EXPECT_EQ(shown(inCommunity(CommunityLayout::kBest)), "Best score: 1500");
    EXPECT_EQ(shown(inCommunity(CommunityLayout::kRank)), "World rank: 2");
    auto* list = driver->find<engine::ui::ListView>(inCommunity(CommunityLayout::kNotices));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u) << "a listed id without a notice is left out";
    EXPECT_EQ(engine::TestDriver::textOf(list->getItem(0)->getChildren()[0].get()), "Spring themes");
    EXPECT_EQ(engine::TestDriver::textOf(list->getItem(1)->getChildren()[1].get()), "Top ten win a badge.");
    EXPECT_FALSE(driver->find(inCommunity(CommunityLayout::kNoNotices))->isVisible());
}

// The same empty state in both languages. The game is started again for each, with the language
// set before start() and the windows installed after it.
TEST_F(CommunityWindowTest, WithoutNoticesOrAScoreItSaysSo) {
    for (const char* wanted : {"en", "zh"}) {
        language = wanted;
        start();
        CommunityWindows::install();
        openWindow();
        const bool english = language == "en";
        EXPECT_EQ(shown(inCommunity(CommunityLayout::kRank)), english ? "Not ranked yet" : "暂无排名");
        EXPECT_EQ(shown(inCommunity(CommunityLayout::kNoNotices)),
                  english ? "No news right now." : "暂时没有公告。");
        EXPECT_TRUE(driver->find(inCommunity(CommunityLayout::kNoNotices))->isVisible());
        EXPECT_EQ(shown(inCommunity(CommunityLayout::kBest)), english ? "Best score: 0" : "最高分：0");
    }
}

// One attempt at renaming: the text typed, the message expected, and the nickname the service
// holds afterwards. A refused name leaves "Player" in place.
struct RenameCase {
    const char* typed;
    const char* message;
    const char* stored;
};

TEST_F(CommunityWindowTest, ANewNameIsSavedAndAnEmptyOrOverLongOneRefused) {
    // Spaces at both ends are cut before the checks, so "  Mei Lin  " is stored as 7 characters
    // and three spaces count as empty. The limit of 12 is in characters, not bytes: the twelve
    // Chinese characters take 36 bytes in UTF-8 and pass, while a thirteenth is refused, just as
    // with "ThirteenChars".
    const RenameCase cases[] = {
        {"Mei", "Name saved!", "Mei"},
        {"  Mei Lin  ", "Name saved!", "Mei Lin"},
        {"六六方块六六方块六六方块", "Name saved!", "六六方块六六方块六六方块"},
        {"", "Your name can't be empty.", "Player"},
        {"   ", "Your name can't be empty.", "Player"},
        {"ThirteenChars", "A name has at most 12 characters.", "Player"},
        {"六六方块六六方块六六方块六", "A name has at most 12 characters.", "Player"},
    };
    for (const RenameCase& c : cases) {
        language = "en";
        start();
        CommunityWindows::install();
        openWindow();
        ASSERT_TRUE(driver->tap(kField));
        // The field starts with the current name, so it is emptied first. The loop ends when the
        // backspaces have reached the field, which is why the tap that selects it is asserted
        // before.
        while (driver->find<engine::ui::TextField>(kField)->length() > 0) {
            driver->pressBackspace();
        }
        driver->typeText(c.typed);
        EXPECT_TRUE(driver->pressEnter());
        EXPECT_EQ(shown(kMessage), c.message) << c.typed;
        EXPECT_EQ(CommunityService::instance().nickname(), c.stored) << c.typed;
    }
}

// Saves by the button, where the test above uses Enter. The field is not emptied, so "X" is added
// to "Player". The entry must change its name and keep its 800 points, as one entry under the same
// player id.
TEST_F(CommunityWindowTest, ASavedNameRenamesThePlayersEntryAndKeepsTheBest) {
    UserData::getInstance()->setHighScore(1, 800);
    CommunityService& service = CommunityService::instance();
    service.store()->reportScore(kBoard, {service.playerId(), "Player", 800});
    openWindow();
    ASSERT_TRUE(driver->tap(kField));
    driver->typeText("X");
    ASSERT_TRUE(driver->tap(inCommunity(CommunityLayout::kSaveButton)));
    EXPECT_EQ(shown(kMessage), "Name saved!");
    // Gives the rename a moment to reach the store before the entry is read.
    driver->advance(0.1);
    const auto mine = service.store()->entryOf(kBoard, service.playerId());
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->nickname, "PlayerX");
    EXPECT_EQ(mine->score, 800);
}

// Closes the window once by its button and once by Back. The window stays findable while it
// shrinks and is gone half a second later, with one notification for each closing.
TEST_F(CommunityWindowTest, ClosingByItsButtonOrByBackTellsTheCommunityOnce) {
    for (const bool byBack : {false, true}) {
        openWindow();
        if (byBack) {
            EXPECT_TRUE(driver->pressBack()) << "Back stops at the window";
            // A second press while the window is still shrinking; it must not lead to a second
            // notification.
            driver->pressBack();
        } else {
            ASSERT_TRUE(driver->tap(inCommunity(CommunityLayout::kCloseButton)));
        }
        EXPECT_TRUE(windowShown("Community")) << "it shrinks away first";
        driver->advance(0.5);
        EXPECT_FALSE(windowShown("Community"));
        EXPECT_EQ(closedNotices(), 1);
    }
}

// Goes to the service directly and not through the community button. The notice is requested
// before it is shown, and the callback passed along has to have run by the time the window is
// gone.
TEST_F(CommunityWindowTest, TheNoticeRotationShowsANoticeWindowThatClosesLikeTheOther) {
    configure(R"({"parameters": {"KT_INTERSTITIAL_LIST": ["spring"]},
                  "notices": {"spring": {"title": "Spring themes", "text": "Two new looks are in."}}})");
    bool closed = false;
    CommunityService::instance().requestNotice("spring");
    CommunityService::instance().showNotice("spring", [&closed] { closed = true; });
    driver->advance(0.5);
    EXPECT_EQ(shown(inNotice(NoticeLayout::kTitle)), "Spring themes");
    EXPECT_EQ(shown(inNotice(NoticeLayout::kText)), "Two new looks are in.");
    EXPECT_EQ(shown(inNotice(NoticeLayout::kOkLabel)), "Got It");
    EXPECT_EQ(missingLines(), std::vector<std::string>{});
    ASSERT_TRUE(driver->tap(inNotice(NoticeLayout::kOkButton)));
    driver->advance(0.5);
    EXPECT_FALSE(windowShown("Notice"));
    EXPECT_TRUE(closed);
}

} // namespace
