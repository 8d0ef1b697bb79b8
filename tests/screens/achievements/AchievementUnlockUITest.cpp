/*
 * Opens the achievement popup with a chosen list of entries, taps its buttons and checks what was
 * paid: lives, themes, the progress tag, sounds and posted events. The popup works through its
 * list one claim at a time and closes after the last, unless a theme reward puts a second box on
 * top of it. One test comes in from the game over screen instead, to check which scores bring the
 * popup up. Player data and progress are reached through singletons, so tests put the values they
 * depend on there before claiming.
 */
#include "game/screens/achievements/AchievementUnlockUI.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/progress/AchievementMgr.h"
#include "game/progress/UserData.h"
#include "game/screens/achievements/UnlockPopupLayout.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/gameover/ScoreLayout.h"
#include "tests/support/ScreenTestFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScreenTest;

class UnlockPopupTest : public ScreenTest {
protected:
    // The scene owns the popup, so the returned pointer is good only while it is open. Records are
    // cleared after the first step, which keeps sounds and events of the opening out of the
    // counts.
    AchievementUnlockUI* open(const std::vector<Achievement>& entries) {
        auto popup = AchievementUnlockUI::create(entries);
        EXPECT_NE(popup, nullptr);
        popup_ = popup;
        scene().addChild(popup, 100);
        driver->step(0.0);
        driver->clearRecords();
        return popup.get();
    }
    // Takes the kind first, while getInfo takes the level first. The pair must exist in the
    // achievement table, because `info` is used even after the expectation has failed.
    static Achievement entry(int kind, int level) {
        const AchievementMgr::AchievementInfo* info = AchievementMgr::getInstance()->getInfo(level, kind);
        EXPECT_NE(info, nullptr);
        return Achievement{info->title, info->text, kind, level, info->ID};
    }
    // The popup's own nodes: a new-theme box on it has the same names.
    engine::Node* part(const char* path) const {
        return popup_.lock() ? popup_.lock()->findByPath(std::string("Huodezhuti/") + path) : nullptr;
    }
    std::string text(const char* path) const {
        return engine::TestDriver::textOf(part(path)).value_or("<none>");
    }
    // A popup counts as open only if it is both alive and still attached to a parent.
    bool isOpen() const { return popup_.lock() && popup_.lock()->getParent() != nullptr; }
    // A failed assertion leaves only this helper, not the test that called it.
    void claim() { ASSERT_TRUE(driver->tap(part(UnlockPopupLayout::kClaimButton))); }

    // Held weakly so that the test does not keep a closed popup alive; part() then gives null.
    std::weak_ptr<AchievementUnlockUI> popup_;
};

TEST_F(UnlockPopupTest, EachClaimPaysTheShownLevelAndShowsTheNextUntilAllAreTaken) {
    UserData& data = *UserData::getInstance();
    // A known start for the lives: the first claim pays one (2 to 3) and the second pays two (3 to
    // 5).
    data.setHP(2);
    open({entry(1, 1), entry(1, 2)});
    EXPECT_EQ(text(UnlockPopupLayout::kHeading), "Achievement unlocked!");
    EXPECT_EQ(text(UnlockPopupLayout::kTitle), "First Steps");
    EXPECT_EQ(text(UnlockPopupLayout::kText), "Score 500 in one game");
    EXPECT_EQ(text(UnlockPopupLayout::kClaimText), "Claim Reward");
    EXPECT_FLOAT_EQ(part(UnlockPopupLayout::kCard)->getScale(), 0.8f);

    claim();
    EXPECT_EQ(data.getLastClaimedAchievementID(), 101);
    EXPECT_EQ(timesPosted(ScreenEvents::kAchievementRewardTaken), 1);
    EXPECT_EQ(timesPosted(ScreenEvents::kAchievementLivesReceived), 1);
    EXPECT_EQ(data.getHP(), 3);
    // The tag names the next level to claim, so it goes from 1 to 2 here and to 3 after the second
    // claim.
    EXPECT_EQ(AchievementMgr::progressTag(1), 2);
    EXPECT_EQ(timesPlayed("Music/ThemesTurn.mp3"), 1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(text(UnlockPopupLayout::kTitle), "Warming Up");
    // Lets the card grow from 0.8 to its full size before the next tap.
    driver->advance(1.6);
    EXPECT_FLOAT_EQ(part(UnlockPopupLayout::kCard)->getScale(), 1.0f);

    claim();
    EXPECT_EQ(data.getLastClaimedAchievementID(), 102);
    EXPECT_EQ(data.getHP(), 5);
    EXPECT_EQ(AchievementMgr::progressTag(1), 3);
    // The popup is gone one step after its last claim.
    driver->step();
    EXPECT_FALSE(isOpen());
}

TEST_F(UnlockPopupTest, ClosingPaysNothing) {
    open({entry(2, 1)});
    ASSERT_TRUE(driver->tap(part(UnlockPopupLayout::kCloseButton)));
    driver->step();
    EXPECT_FALSE(isOpen());
    // The tag still stands at level 1, so closing does not use the achievement up.
    EXPECT_EQ(AchievementMgr::progressTag(2), 1);
    EXPECT_EQ(timesPosted(ScreenEvents::kAchievementRewardTaken), 0);
}

TEST_F(UnlockPopupTest, AThemeRewardKeepsThePopupUnderItsBoxUntilTheThemeIsSwitched) {
    UserData& data = *UserData::getInstance();
    // Makes level 2 the next one of this kind, to match the entry shown.
    AchievementMgr::setProgressTag(5, 2);
    AchievementUnlockUI* popup = open({entry(5, 2)});
    claim();
    EXPECT_TRUE(data.isPlayerUnlocked(5));
    EXPECT_EQ(timesPlayed("Music/Unlock.mp3"), 1);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(popup->isEveryEntryClaimed());
    // Taken after the first claim, so that any difference could come only from the second press.
    const int themes = data.getUserUnlockThemesNum();
    claim();
    EXPECT_EQ(data.getUserUnlockThemesNum(), themes) << "a second press pays nothing";
    EXPECT_EQ(AchievementMgr::progressTag(5), 3);

    // The box on the popup switches to the new theme.
    engine::Node* box = nullptr;
    // The box repeats the popup's node names, so it is picked out by its z-order and its button is
    // then looked up from the box itself.
    for (const auto& child : popup->getChildren()) {
        if (child->getLocalZOrder() == AchievementUnlockUI::kNewThemeBoxZ) {
            box = child.get();
        }
    }
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(driver->tap(box->findByPath(std::string("Huodezhuti/") + UnlockPopupLayout::kClaimButton)));
    driver->advance(1.5);
    EXPECT_EQ(data.getThemesColor(), 5);
    EXPECT_FALSE(isOpen());
}

TEST_F(UnlockPopupTest, TheGameOverScreenAddsThePopupForTheLevelsItsGameReached) {
    struct Case {
        int score;
        size_t listed;
    };
    // The first level asks for 500 points, so 600 reaches one level, 2500 reaches two, and 99
    // reaches none and must bring no popup.
    for (const Case c : {Case{600, 1u}, Case{2500, 2u}, Case{99, 0u}}) {
        SCOPED_TRACE(c.score);
        language = "en";
        start();
        auto screen = GameOverUI::create(c.score);
        ASSERT_NE(screen, nullptr);
        scene().addChild(screen, 100);
        driver->advance(0.8);
        EXPECT_EQ(screen->reachedAchievements().size(), c.listed);
        engine::Node* popup = nullptr;
        // The popup is expected as a direct child of the score layout's root, and is recognised by
        // its type.
        for (const auto& child : driver->find("Score/" + std::string(ScoreLayout::kRoot))->getChildren()) {
            if (dynamic_cast<AchievementUnlockUI*>(child.get()) != nullptr) {
                popup = child.get();
                EXPECT_EQ(child->getLocalZOrder(), AchievementUnlockUI::kLayoutZ);
            }
        }
        EXPECT_EQ(popup != nullptr, c.listed > 0);
    }
    EXPECT_TRUE(missingLines().empty());
}

TEST_F(UnlockPopupTest, BothLanguages) {
    // A theme reward is shown in both languages, and missing texts are checked once at the end for
    // the two together.
    open({entry(5, 2)});
    driver->advance(1.6);
    saveScreenshot("unlock-en");
    language = "zh";
    start();
    open({entry(5, 2)});
    EXPECT_EQ(text(UnlockPopupLayout::kHeading), "达成成就！");
    EXPECT_EQ(text(UnlockPopupLayout::kTitle), "晶晶的预言");
    driver->advance(1.6);
    saveScreenshot("unlock-zh");
    EXPECT_TRUE(missingLines().empty());
}

} // namespace

namespace {

class UnlockPopupWideWindowTest : public UnlockPopupTest {
protected:
    // Set in the constructor so that the size is known before SetUp runs.
    UnlockPopupWideWindowTest() { frameSize = engine::Size{852.0f, 1136.0f}; }
};

TEST_F(UnlockPopupWideWindowTest, KeepsTheCardInTheMiddle) {
    open({entry(2, 1)});
    // Waits until the card has its full size, then allows 2 units of deviation from the middle.
    driver->advance(1.6);
    EXPECT_NEAR(part(UnlockPopupLayout::kCard)->getWorldCenter().x, scene().getContentSize().width / 2.0f,
                2.0f);
    saveScreenshot("unlock-wide");
    EXPECT_TRUE(missingLines().empty());
}

} // namespace
