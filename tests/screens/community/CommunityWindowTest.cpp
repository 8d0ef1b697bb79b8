#include "game/screens/community/CommunityWindow.h"

#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/progress/UserData.h"
#include "game/screens/community/CommunityWindows.h"
#include "game/services/CommunityService.h"
#include "game/services/KTPlayMgr.h"
#include "game/services/LeaderboardStore.h"
#include "tests/screens/messagebox/ScreenFixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr const char* kBoard = "sixfold_ranking";
constexpr const char* kField = "Community/Panel/imageBg/NameField/Field";
constexpr const char* kMessage = "Community/Panel/imageBg/Text_Message";

class CommunityWindowTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        CommunityWindows::install();
    }
    void TearDown() override {
        CommunityService::setWindowPresenter({});
        CommunityService::setNoticePresenter({});
        ScreenTest::TearDown();
    }
    // The online configuration, written before the community layer is first used.
    void configure(const std::string& json) {
        std::ofstream(driver->writableDir() / "online_config.json") << json;
    }
    // Opens the window as the menu's community button does, and lets it spring in.
    void openWindow() {
        KTPlayMgr::setViewDidDisappearCallback();
        KTPlayMgr::getInstance()->showKTPlay();
        driver->advance(0.5);
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
        driver->clearRecords();
    }
    bool windowShown(const char* root) const {
        return driver->find(std::string(root) + "/Panel/imageBg") != nullptr;
    }
    int closedNotices() const {
        const auto& posted = driver->notificationsPosted();
        return static_cast<int>(
            std::count(posted.begin(), posted.end(), Notifications::kCommunityViewClosed));
    }
    std::string shown(const std::string& path) const { return driver->textOf(path).value_or("<none>"); }
};

TEST_F(CommunityWindowTest, ShowsTheNicknameTheBestScoreTheRankAndTheNotices) {
    configure(R"({"parameters": {"KT_INTERSTITIAL_LIST": ["spring", "gone", "cup"]},
                  "notices": {"spring": {"title": "Spring themes", "text": "Two new looks."},
                              "cup": {"title": "The weekly cup", "text": "Top ten win a badge."}}})");
    UserData::getInstance()->setHighScore(1, 1500);
    CommunityService& service = CommunityService::instance();
    service.store()->reportScore(kBoard, {"other", "Ana", 2000});
    service.store()->reportScore(kBoard, {service.playerId(), "Player", 1500});
    openWindow();

    EXPECT_EQ(shown("Community/Panel/imageBg/Title"), "Community");
    EXPECT_EQ(shown(kField), "Player");
    EXPECT_EQ(shown("Community/Panel/imageBg/Text_Best"), "Best score: 1500");
    EXPECT_EQ(shown("Community/Panel/imageBg/Text_Rank"), "World rank: 2");
    auto* list = driver->find<engine::ui::ListView>("Community/Panel/imageBg/Notices");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u) << "a listed id without a notice is left out";
    EXPECT_EQ(engine::TestDriver::textOf(list->getItem(0)->getChildren()[0].get()), "Spring themes");
    EXPECT_EQ(engine::TestDriver::textOf(list->getItem(1)->getChildren()[1].get()),
              "Top ten win a badge.");
    EXPECT_FALSE(driver->find("Community/Panel/imageBg/Text_NoNotices")->isVisible());
}

TEST_F(CommunityWindowTest, WithoutNoticesOrAScoreItSaysSo) {
    for (const char* language : {"en", "zh"}) {
        start(language);
        CommunityWindows::install();
        openWindow();
        const bool english = std::string(language) == "en";
        EXPECT_EQ(shown("Community/Panel/imageBg/Text_Rank"), english ? "Not ranked yet" : "暂无排名");
        EXPECT_EQ(shown("Community/Panel/imageBg/Text_NoNotices"),
                  english ? "No news right now." : "暂时没有公告。");
        EXPECT_TRUE(driver->find("Community/Panel/imageBg/Text_NoNotices")->isVisible());
        EXPECT_EQ(shown("Community/Panel/imageBg/Text_Best"), english ? "Best score: 0" : "最高分：0");
        CommunityService::setWindowPresenter({});
    }
}

struct RenameCase {
    const char* typed;
    const char* message;
    const char* stored;
};

TEST_F(CommunityWindowTest, ANewNameIsSavedAndAnEmptyOrOverLongOneRefused) {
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
        start("en");
        CommunityWindows::install();
        openWindow();
        ASSERT_TRUE(driver->tap(kField));
        while (driver->find<engine::ui::TextField>(kField)->length() > 0) {
            driver->pressBackspace();
        }
        driver->typeText(c.typed);
        EXPECT_TRUE(driver->pressEnter());
        EXPECT_EQ(shown(kMessage), c.message) << c.typed;
        EXPECT_EQ(CommunityService::instance().nickname(), c.stored) << c.typed;
        CommunityService::setWindowPresenter({});
    }
}

TEST_F(CommunityWindowTest, ASavedNameRenamesThePlayersEntryAndKeepsTheBest) {
    UserData::getInstance()->setHighScore(1, 800);
    CommunityService& service = CommunityService::instance();
    service.store()->reportScore(kBoard, {service.playerId(), "Player", 800});
    openWindow();
    ASSERT_TRUE(driver->tap(kField));
    driver->typeText("X");
    ASSERT_TRUE(driver->tap("Community/Panel/imageBg/Button_Save/Button_Save_2"));
    EXPECT_EQ(shown(kMessage), "Name saved!");
    driver->advance(0.1);
    const auto mine = service.store()->entryOf(kBoard, service.playerId());
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->nickname, "PlayerX");
    EXPECT_EQ(mine->score, 800);
}

TEST_F(CommunityWindowTest, ClosingByItsButtonOrByBackTellsTheCommunityOnce) {
    for (const bool byBack : {false, true}) {
        openWindow();
        if (byBack) {
            EXPECT_TRUE(driver->pressBack()) << "Back stops at the window";
            driver->pressBack();
        } else {
            ASSERT_TRUE(driver->tap("Community/Panel/imageBg/Button_Exit/Button_Exit_2"));
        }
        EXPECT_TRUE(windowShown("Community")) << "it shrinks away first";
        driver->advance(0.5);
        EXPECT_FALSE(windowShown("Community"));
        EXPECT_EQ(closedNotices(), 1);
    }
}

TEST_F(CommunityWindowTest, TheNoticeRotationShowsANoticeWindowThatClosesLikeTheOther) {
    configure(R"({"parameters": {"KT_INTERSTITIAL_LIST": ["spring"]},
                  "notices": {"spring": {"title": "Spring themes", "text": "Two new looks are in."}}})");
    bool closed = false;
    CommunityService::instance().requestNotice("spring");
    CommunityService::instance().showNotice("spring", [&closed] { closed = true; });
    driver->advance(0.5);
    EXPECT_EQ(shown("Notice/Panel/imageBg/Title"), "Spring themes");
    EXPECT_EQ(shown("Notice/Panel/imageBg/Text"), "Two new looks are in.");
    EXPECT_EQ(shown("Notice/Panel/imageBg/Button_Ok/Button_Ok_Text"), "Got It");
    EXPECT_EQ(missingLines(), std::vector<std::string>{});
    ASSERT_TRUE(driver->tap("Notice/Panel/imageBg/Button_Ok/Button_Ok_2"));
    driver->advance(0.5);
    EXPECT_FALSE(windowShown("Notice"));
    EXPECT_TRUE(closed);
}

} // namespace
