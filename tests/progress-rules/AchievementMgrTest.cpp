/*
 * Drives AchievementMgr with a small table and checks which levels count as reached and what a
 * claim pays. Apart from the all-themes level, a chain has a tag in UserData that names the next
 * level to claim; a check walks from that tag and changes nothing, while a claim pays the reward
 * and moves the tag on. Claims come from the screen or from a popup. A theme reward runs the
 * unlock step, which reports the theme to a callback that the tests record.
 */
#include "game/progress/AchievementMgr.h"

#include "engine/events/CustomEventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "tests/data/GameTestEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Score chain of three levels (lives, cap, theme 4); a two-block chain with a gap at level 3; the
// accumulated chain of two levels; the all-themes level, which pays theme 5.
const char* const kTable =
    "ID,GoalNumber,Type,Max,RewardType,RewardNumber,Level,Text_CN,Text_EN,Title_CN,Title_EN,MaxNumber\r\n"
    "101,100,1,3,1,3,1,CN score,Score ,CN T101,Scorer,%d/100\r\n"
    "102,500,1,3,2,2,2,CN score,Score ,CN T102,Big scorer,%d/500\r\n"
    "103,1000,1,3,3,4,3,CN score,Score ,CN T103,Top scorer,%d/1000\r\n"
    "201,1,2,4,1,1,1,CN two,Two ,CN T201,Pair,%d/1\r\n"
    "202,2,2,4,1,1,2,CN two,Two ,CN T202,Pairs,%d/2\r\n"
    "204,4,2,4,1,1,4,CN two,Two ,CN T204,Many pairs,%d/4\r\n"
    "501,10,5,2,1,2,1,CN sum,Sum ,CN T501,Blaster,%d/10\r\n"
    "502,20,5,2,2,1,2,CN sum,Sum ,CN T502,Big blaster,%d/20\r\n"
    "601,6,6,1,3,5,1,CN all,All themes ,CN T601,Collector,%d/6\r\n";

const char* const kThemes = "ID,UnlcokType,WatchedVideos,SongID,Score,ShopTID\r\n"
                            "1,1,0,1,0,A\r\n2,1,0,2,0,B\r\n3,3,0,3,0,C\r\n"
                            "4,5,0,4,0,D\r\n5,5,0,5,0,E\r\n6,6,0,6,0,F\r\n";

std::vector<int> idsOf(const std::vector<Achievement>& reached) {
    std::vector<int> ids;
    for (const Achievement& a : reached) {
        ids.push_back(a.ID);
    }
    return ids;
}

class AchievementMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.writeAsset("Achievement.csv", kTable);
        env.writeAsset("player.csv", kThemes);
    }

    AchievementMgr& table() { return *AchievementMgr::getInstance(); }
    UserData& data() { return *UserData::getInstance(); }
    PlayerMgr::NewThemeBox recordBoxes() {
        return [this](int theme) {
            boxes.push_back(theme);
        };
    }

    testsupport::GameTestEnvironment env;
    std::vector<int> boxes;
};

// The walk starts at the given level and stops at the first one missed. 600 reaches the goals 100
// and 500 but not 1000, which gives 101 and 102. A start level past the chain's end or an unknown
// kind gives an empty list.
TEST_F(AchievementMgrTest, ChainsAreCollectedUpToTheFirstMissedLevel) {
    const struct {
        int level, kind, value;
        std::vector<int> expected;
    } cases[] = {
        {1, 1, 600, {101, 102}},
        {1, 1, 99, {}},
        {1, 1, 1000, {101, 102, 103}},
        {3, 1, 1000, {103}},
        {4, 1, 5000, {}},
        {2, 1, 600, {102}},
        {1, 2, 10, {201, 202}}, // the gap at level 3 ends the
                                // walk
        {1, 9, 100, {}},
    };
    for (const auto& c : cases) {
        std::vector<Achievement> reached;
        table().collectReached(c.level, c.kind, c.value, reached);
        EXPECT_EQ(idsOf(reached), c.expected)
            << "level " << c.level << " kind " << c.kind << " value " << c.value;
    }
    std::vector<Achievement> reached;
    // A goal equal to the value counts as reached.
    table().collectReached(1, 1, 100, reached);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0], (Achievement{"Scorer", "Score ", 1, 1, 101}));
}

// The score chain starts at tag 2, so 700 gives 102 (goal 500) but not 103 (goal 1000). A count of
// 1 gives 201, and a sum of 25 gives 501 and 502. The all-themes level 601 is not listed although
// its goal of 6 is met.
TEST_F(AchievementMgrTest, TheGameOverCheckWalksEveryChainFromItsTagAndWritesNothing) {
    data().setReceiveScoreRewardsTag(2);
    data().setClearUpTwoNum(1);
    data().setAccumulativeSynthesisMax(25);
    data().setUserUnlockThemesNum(6);
    // auto makes a copy here, so a later change to the document would show in the comparison.
    const auto before = data().document();
    EXPECT_EQ(idsOf(table().gameOverCheck(700)), (std::vector<int>{102, 201, 501, 502}));
    // Unclaimed levels come again with the next game's score.
    EXPECT_EQ(idsOf(table().gameOverCheck(50)), (std::vector<int>{201, 501, 502}));
    EXPECT_EQ(data().document(), before);
}

TEST_F(AchievementMgrTest, LookupsAndTexts) {
    ASSERT_NE(table().getInfo(2, 1), nullptr);
    EXPECT_EQ(table().getInfo(2, 1)->ID, 102);
    EXPECT_EQ(table().getInfo(3, 2), nullptr);
    EXPECT_EQ(table().getInfo(204)->level, 4);
    EXPECT_EQ(table().getInfo(999), nullptr);
    // The second argument must be the row's own type, 2 for row 201; type 1 gives an empty text.
    EXPECT_EQ(table().getAchievementText(201, 2), "Two ");
    EXPECT_EQ(table().getAchievementText(201, 1), "");
    // The blank between text and count comes from the table's text column, so trimming the cells
    // would join the two.
    EXPECT_EQ(AchievementMgr::conditionLine(*table().getInfo(101), 42), "Score 42/100");
}

TEST_F(AchievementMgrTest, ChineseDevicesReadTheChineseColumns) {
    // Set before the test first asks for the table, so it is in force whenever the columns are
    // chosen.
    TextMgr::setLanguageProvider([] { return std::string("zh_CN"); });
    EXPECT_EQ(table().getInfo(101)->title, "CN T101");
    EXPECT_EQ(table().getInfo(101)->text, "CN score");
}

// Goes up the score chain claim by claim, judged by the stored high score. 4 lives plus 3 stop at
// the cap of 5; the second reward lifts the cap from 5 to 7; 600 misses the third goal until the
// score is set to 1000.
TEST_F(AchievementMgrTest, ClaimsOnTheScreenMoveTheTagAndPayEachRewardOnce) {
    data().setHighScore(1, 600);
    data().setHP(4);

    // Lives reward through the cap.
    ASSERT_NE(table().claimOnScreen(1, recordBoxes()), nullptr);
    EXPECT_EQ(data().getHP(), 5);
    EXPECT_EQ(data().getReceiveScoreRewardsTag(), 2);
    // Cap reward: the cap grows, the lives do not.
    EXPECT_EQ(table().claimOnScreen(1, recordBoxes())->ID, 102);
    EXPECT_EQ(data().getMaxHP(), 7);
    EXPECT_EQ(data().getHP(), 5);
    // Goal not reached: nothing.
    EXPECT_EQ(table().claimOnScreen(1, recordBoxes()), nullptr);
    EXPECT_EQ(data().getReceiveScoreRewardsTag(), 3);
    // The last level pays its theme; the chain is then finished at level count + 1.
    data().setHighScore(1, 1000);
    EXPECT_EQ(table().claimOnScreen(1, recordBoxes())->ID, 103);
    EXPECT_EQ(boxes, std::vector<int>{4});
    EXPECT_TRUE(PlayerMgr::getInstance()->isUnlock(4));
    EXPECT_EQ(table().claimOnScreen(1, recordBoxes()), nullptr);
    EXPECT_EQ(data().getReceiveScoreRewardsTag(), 4);

    // A gap in a chain: the claim at the missing level pays nothing and the tag stays.
    data().setClearUpTwoNum(10);
    data().setClearUpTwoTag(3);
    EXPECT_EQ(table().claimOnScreen(2, recordBoxes()), nullptr);
    EXPECT_EQ(data().getClearUpTwoTag(), 3);

    env.relaunch();
    EXPECT_EQ(UserData::getInstance()->getMaxHP(), 7);
    EXPECT_EQ(UserData::getInstance()->getReceiveScoreRewardsTag(), 4);
}

// This level is guarded by a stored flag rather than a tag: at the last claim the count of 7 would
// still meet the goal of 6. The count goes from 6 to 7 because the unlock step adds one even for
// an unlocked theme.
TEST_F(AchievementMgrTest, TheAllThemesLevelIsClaimedOnceAndRunsTheUnlockStep) {
    EXPECT_EQ(table().claimOnScreen(6, recordBoxes()), nullptr); // 1 of 6 themes
    data().setUserUnlockThemesNum(6);
    data().unlockPlayer(5);
    ASSERT_NE(table().claimOnScreen(6, recordBoxes()), nullptr);
    EXPECT_TRUE(data().getIsReceiveAllThemes());
    // Theme 5 was already unlocked: the step still runs.
    EXPECT_EQ(boxes, std::vector<int>{5});
    EXPECT_EQ(data().getUserUnlockThemesNum(), 7);
    EXPECT_EQ(table().claimOnScreen(6, recordBoxes()), nullptr);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AchievementMgrTest, APopupClaimAnnouncesThenPaysThenMovesTheTag) {
    engine::Director director;
    std::vector<std::string> posted;
    // The hook notes lives and tag at the moment of posting, which makes the order visible: still
    // 3 lives at the first event, 5 at the second after paying, and the tag at 1 in both because
    // it moves last.
    director.customEvents().setDispatchHook([&](const std::string& name) {
        posted.push_back(name + " lives=" + std::to_string(data().getHP()) +
                         " tag=" + std::to_string(data().getReceiveScoreRewardsTag()));
    });
    data().setHP(3);
    std::vector<Achievement> reached = table().gameOverCheck(600);
    ASSERT_EQ(reached.size(), 2u);

    ASSERT_TRUE(table().claimInPopup(reached[0], recordBoxes()));
    EXPECT_EQ(data().getLastClaimedAchievementID(), 101);
    EXPECT_EQ(posted, (std::vector<std::string>{
                          std::string(ScreenEvents::kAchievementRewardTaken) + " lives=3 tag=1",
                          std::string(ScreenEvents::kAchievementLivesReceived) + " lives=5 tag=1"}));
    EXPECT_EQ(data().getReceiveScoreRewardsTag(), 2);

    posted.clear();
    data().setAccumulativeSynthesisMax(10);
    reached = table().gameOverCheck(0);
    ASSERT_EQ(idsOf(reached), std::vector<int>{501});
    ASSERT_TRUE(table().claimInPopup(reached[0], recordBoxes()));
    // The lives are already full at 5, and this claim posts one event where the first posted two.
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(data().getAccumulativeSynthesisTag(), 2);

    // No row has ID 301, so the claim is refused and the last claimed ID stays 501.
    EXPECT_FALSE(table().claimInPopup({"?", "?", 3, 1, 301}, recordBoxes()));
    EXPECT_EQ(data().getLastClaimedAchievementID(), 501);
}

TEST(AchievementMgrWithoutTableTest, AMissingTableListsAndPaysNothing) {
    testsupport::GameTestEnvironment env;
    UserData::getInstance()->setHighScore(1, 100000);
    AchievementMgr& table = *AchievementMgr::getInstance();
    EXPECT_TRUE(table.levels().empty());
    EXPECT_TRUE(table.gameOverCheck(100000).empty());
    EXPECT_EQ(table.claimOnScreen(1, {}), nullptr);
    EXPECT_EQ(UserData::getInstance()->getReceiveScoreRewardsTag(), 1);
}

} // namespace
