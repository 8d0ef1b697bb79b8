/*
 * Checks how themes become unlocked: by loading the catalogue, by watched videos, by a share or by
 * the unlock step itself. PlayerMgr combines the theme type from player.csv with flags and counts
 * kept in UserData, so the tests look at both sides. The box callback and the played sounds show
 * how often the unlock step ran, and a relaunch shows what was saved.
 */
#include "game/progress/PlayerMgr.h"

#include "game/data/EncryptUtil.h"
#include "game/progress/UserData.h"
#include "tests/data/GameTestEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Themes 1..6 of types 1, 2, 3, 4 (3 videos), 5, 6; theme 6's videos cell is not a number.
const char* const kCatalogue = "ID,UnlcokType,WatchedVideos,SongID,Score,ShopTID\r\n"
                               "1,1,0,1,0,TID_SHOP_1\r\n"
                               "2,2,0,2,0,TID_SHOP_2\r\n"
                               "3,3,0,3,0,TID_SHOP_3\r\n"
                               "4,4,3,4,0,TID_SHOP_4\r\n"
                               "5,5,0,5,0,TID_SHOP_5\r\n"
                               "6,6,many,6,0,TID_SHOP_6\r\n";

class PlayerMgrTest : public ::testing::Test {
protected:
    void SetUp() override { env.writeAsset("player.csv", kCatalogue); }

    PlayerMgr& themes() { return *PlayerMgr::getInstance(); }
    UserData& data() { return *UserData::getInstance(); }
    PlayerMgr::NewThemeBox recordBoxes() {
        return [this](int theme) {
            boxes.push_back(theme);
        };
    }
    int unlockSounds() const {
        int count = 0;
        for (const auto& path : env.audio.playedPaths()) {
            count += path == PlayerMgr::kUnlockSound;
        }
        return count;
    }

    testsupport::GameTestEnvironment env;
    std::vector<int> boxes;
};

// The row count of 7 includes the header. Loading unlocks types 1 and 3 and saves without the test
// calling a setter; the count of unlocked themes stays at its default of 1. The videos cell that
// is not a number reads as 0.
TEST_F(PlayerMgrTest, TheLoadUnlocksTheFreeThemesAndSaves) {
    const PlayerMgr& mgr = themes();
    EXPECT_EQ(mgr.getRowCount(), 7);
    ASSERT_EQ(mgr.entries().size(), 6u);
    EXPECT_EQ(mgr.getInfo(4)->watchedVideos, 3);
    EXPECT_EQ(mgr.getInfo(6)->watchedVideos, 0);
    EXPECT_EQ(mgr.getInfo(2)->shopTID, "TID_SHOP_2");
    EXPECT_EQ(mgr.getInfo(7), nullptr);

    const Json::Value saved = EncryptUtil::loadJson(UserData::kFileName, false, true);
    EXPECT_TRUE(saved["player"]["1"]["is_unlocked"].asBool());
    EXPECT_TRUE(saved["player"]["3"]["is_unlocked"].asBool());
    EXPECT_FALSE(saved["player"]["2"]["is_unlocked"].asBool());
    EXPECT_EQ(data().getUserUnlockThemesNum(), 1);
}

TEST_F(PlayerMgrTest, UnlockedStateByType) {
    // Type 3 reads as unlocked even when its stored flag says otherwise; an unknown id never does.
    themes();
    data().unlockPlayer(5);
    const struct {
        int id;
        bool unlocked;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}, {5, true}, {6, false}, {7, false}, {0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(themes().isUnlock(c.id), c.unlocked) << "theme " << c.id;
    }

    // The themes screen keeps theme 2 selectable without counting an unlock.
    themes().unlockDefaultTheme();
    EXPECT_TRUE(themes().isUnlock(2));
    EXPECT_EQ(data().getUserUnlockThemesNum(), 1);
}

// The row of theme 4 asks for 3 videos, so the first two calls return false and just count. The
// third returns true, raises the theme count from 1 to 2, and brings one box and one sound.
TEST_F(PlayerMgrTest, TheThirdVideoUnlocksAThemeOfTypeFour) {
    EXPECT_FALSE(themes().videoCompleted(4, recordBoxes()));
    EXPECT_FALSE(themes().videoCompleted(4, recordBoxes()));
    EXPECT_EQ(themes().getWatchedVideos(4), 2);
    EXPECT_FALSE(themes().isUnlock(4));
    EXPECT_TRUE(boxes.empty());

    EXPECT_TRUE(themes().videoCompleted(4, recordBoxes()));
    EXPECT_TRUE(themes().isUnlock(4));
    EXPECT_EQ(data().getUserUnlockThemesNum(), 2);
    EXPECT_EQ(boxes, std::vector<int>{4});
    EXPECT_EQ(unlockSounds(), 1);
    env.relaunch();
    EXPECT_EQ(themes().getWatchedVideos(4), 3);
    EXPECT_TRUE(themes().isUnlock(4));
}

// 0 means no touched theme, and 7 is not in the catalogue. Theme 6 needs 0 videos by its row, so
// without the check on type 4 a single video would be enough for it.
TEST_F(PlayerMgrTest, VideosCountOnlyForATouchedThemeOfTypeFour) {
    for (int touched : {0, 2, 6, 7}) {
        EXPECT_FALSE(themes().videoCompleted(touched, recordBoxes())) << touched;
        EXPECT_EQ(themes().getWatchedVideos(touched), 0) << touched;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(data().getUserUnlockThemesNum(), 1);
}

// Each share runs the full step: two shares of theme 2 take the count from 1 to 3 and bring two
// boxes and two sounds.
TEST_F(PlayerMgrTest, AShareRunsTheUnlockStepEvenForAnUnlockedTheme) {
    themes().shareSucceeded(2, recordBoxes());
    themes().shareSucceeded(2, recordBoxes());
    EXPECT_TRUE(themes().isUnlock(2));
    EXPECT_EQ(data().getUserUnlockThemesNum(), 3);
    EXPECT_EQ(boxes, (std::vector<int>{2, 2}));
    EXPECT_EQ(unlockSounds(), 2);

    // No touched theme, or one outside the catalogue: nothing is stored.
    themes().shareSucceeded(0, recordBoxes());
    themes().shareSucceeded(9, recordBoxes());
    EXPECT_EQ(data().getUserUnlockThemesNum(), 3);
    EXPECT_FALSE(data().document()["player"].isMember("9"));

    // The game screen's lottery path plays its own effects.
    EXPECT_TRUE(themes().unlockStep(PlayerMgr::kLotteryTheme, {}, PlayerMgr::UnlockSound::kOwnEffects));
    EXPECT_TRUE(themes().isUnlock(6));
    EXPECT_EQ(unlockSounds(), 2);
}

// setCheckedPlayerID in UserData does not save by itself, so setCheckdID has to save for the
// choice to survive the relaunch.
TEST_F(PlayerMgrTest, TheChosenCharacterIsStored) {
    EXPECT_EQ(themes().getCheckedID(), 1);
    themes().setCheckdID(4);
    env.relaunch();
    EXPECT_EQ(themes().getCheckedID(), 4);
}

// Covers no file, a table with too few columns and a blank line, and an empty file. Each round
// builds its own environment, so no catalogue carries over.
TEST(PlayerMgrWithoutCatalogueTest, AMissingOrDamagedTableGivesAnEmptyCatalogue) {
    const char* const tables[] = {nullptr, "ID,UnlcokType\r\n\r\n1,1\r\n", ""};
    for (const char* table : tables) {
        testsupport::GameTestEnvironment env;
        if (table != nullptr) {
            env.writeAsset("player.csv", table);
        }
        PlayerMgr& mgr = *PlayerMgr::getInstance();
        EXPECT_EQ(mgr.getInfo(1), nullptr);
        EXPECT_FALSE(mgr.isUnlock(1));
        EXPECT_FALSE(mgr.unlockStep(1, {}));
        EXPECT_EQ(UserData::getInstance()->getUserUnlockThemesNum(), 1);
    }
}

} // namespace
