/*
 * Checks the achievements screen by writing stored progress, laying the screen over a test scene
 * and reading back texts, bars, colours, sounds and posted events. Progress goes in before open(),
 * so the items come up in the state under test; a claim then runs through a real tap, and the
 * clock is moved by hand to see the card turn and the bubble go. Stored lives and progress tags
 * are compared beside the shown texts, because a claim pays at once while the card catches up
 * later. The fixture keeps a plain pointer to the open screen, which its item helpers read, so
 * open() has to come before them. A second fixture repeats the layout check in a wider window.
 */
#include "game/screens/achievements/GameAchievementUI.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/progress/AchievementMgr.h"
#include "game/progress/PlayerMgr.h"
#include "game/progress/UserData.h"
#include "game/screens/achievements/AchievementLayout.h"
#include "game/screens/achievements/UnlockPopupLayout.h"
#include "tests/support/ScreenTestFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScreenTest;
using Item = AchievementItemLayout;

// Background expected on an item whose current goal is not reached; claimable and finished items
// take the theme colour instead.
constexpr engine::Color3B kGrey{196, 196, 196};

class AchievementsScreenTest : public ScreenTest {
protected:
    // Opens the screen at z-order 10 and runs one frame of zero length, so it is in the scene but
    // its animations have not moved on. The records are cleared last: sounds and events counted by
    // a test therefore start after the opening. The scene holds the screen, and the returned
    // pointer is good until the screen is removed.
    GameAchievementUI* open() {
        auto screen = GameAchievementUI::create();
        EXPECT_NE(screen, nullptr);
        GameAchievementUI* raw = screen.get();
        scene().addChild(screen, 10);
        driver->step(0.0);
        driver->clearRecords();
        screen_ = raw;
        return raw;
    }
    // A node of the screen by its path in AchievementLayout.
    static std::string at(const char* path) { return std::string("Achievement/") + path; }
    // The item of achievement kind `kind` (1 to 6).
    engine::Node* item(int kind) const { return screen_->list()->getItem(static_cast<size_t>(kind) - 1); }
    // Looks a part up inside one item, since the six items share the same inner paths. A missing
    // item gives null, which the callers below have to reckon with.
    engine::Node* part(int kind, const char* path) const {
        engine::Node* node = item(kind);
        return node != nullptr ? node->findByPath(path) : nullptr;
    }
    std::string text(int kind, const char* path) const {
        return engine::TestDriver::textOf(part(kind, path)).value_or("<none>");
    }
    // Needs the item and its background to exist, because the pointer is used without a check.
    engine::Color3B background(int kind) const { return part(kind, Item::kBackground)->getColor(); }
    // False means hidden or missing alike: a failed cast gives null and counts as not shown.
    bool claimShown(int kind) const {
        auto* claim = dynamic_cast<engine::ui::Widget*>(part(kind, Item::kClaimButton));
        return claim != nullptr && claim->isVisible();
    }
    // Kept apart from claimShown() because a finished item still shows its button, with the label
    // "Done", but must not react to touches.
    bool claimTakesTouches(int kind) const {
        auto* claim = dynamic_cast<engine::ui::Widget*>(part(kind, Item::kClaimButton));
        return claim != nullptr && claim->isTouchEnabled();
    }
    // Returns -1 when there is no such bar; that lies outside 0 to 100, so it cannot match an
    // expected percentage by chance.
    float bar(int kind, const char* name) const {
        auto* progress = dynamic_cast<engine::ui::ProgressBar*>(part(kind, name));
        return progress != nullptr ? progress->getPercent() : -1.0f;
    }
    // A touch on the claim button: the claim is made when the touch begins.
    void claim(int kind) { ASSERT_TRUE(driver->tap(part(kind, Item::kClaimButton))); }
    // Asks for the colour at the moment of the call, so after a theme switch the expected value
    // follows the new theme.
    static engine::Color3B theme() {
        const RgbColor colour = GameHerlper::getInstance()->getUserThemesColor();
        return {colour.r, colour.g, colour.b};
    }

    // Not owned: the scene keeps the screen alive. After the screen has left the scene, item() and
    // the helpers built on it must wait for the next open().
    GameAchievementUI* screen_ = nullptr;
};

// Runs one row per situation and compares an item with the state expected of it. The tag is the
// 1-based level the chain stands at; tag 6 means the five levels are claimed, and the item then
// keeps showing the last one.
TEST_F(AchievementsScreenTest, EachChainShowsItsCurrentLevelClaimableMissedOrFinished) {
    struct Case {
        const char* what;
        int kind;
        int tag;       // progress tag of the chain (kind 6: unused)
        int value;     // its progress value
        bool received; // kind 6 already received
        const char* title;
        const char* condition;
        enum { kClaimable, kMissed, kFinished } state;
        float goalBar, chainBar;
    };
    // The goal bar is value over goal, capped at 100: 600 of 2000 gives 30, 12 of 20 gives 60, and
    // 600 of 500 stays at 100. The chain bar shows the levels already claimed, 20 for each of
    // five: tag 1 gives 0 and tag 2 gives 20.
    const Case cases[] = {
        {"score reached", 1, 1, 600, false, "First Steps", "Score 500 in one game (600/500)",
         Case::kClaimable, 100.0f, 0.0f},
        {"score missed", 1, 2, 600, false, "Warming Up", "Score 2000 in one game (600/2000)", Case::kMissed,
         30.0f, 20.0f},
        {"score chain finished", 1, 6, 25000, false, "Block Legend", "Score 20000 in one game (25000/20000)",
         Case::kFinished, 0.0f, 0.0f},
        {"blasts of four missed", 4, 1, 0, false, "Fourfold", "Blast with four 5s once in one sitting (0/1)",
         Case::kMissed, 0.0f, 0.0f},
        {"all blasts, second level", 5, 2, 12, false, "Mystic's Prophecy",
         "Make 20 blasts in total to meet Mystic (12/20)", Case::kMissed, 60.0f, 20.0f},
        {"all themes reached", 6, 0, 6, false, "Full House", "Unlock all 6 themes (6/6)", Case::kClaimable,
         100.0f, 0.0f},
        {"all themes received", 6, 0, 6, true, "Full House", "Unlock all 6 themes (6/6)", Case::kFinished,
         0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        language = "en";
        start();
        UserData& data = *UserData::getInstance();
        // The chains read different counters, so the row's value has to go to the one its kind
        // looks at. Kinds 2 and 3 have no row here.
        switch (c.kind) {
        case 1:
            data.setHighScore(1, c.value);
            break;
        case 4:
            data.setClearUpFourNum(c.value);
            break;
        case 5:
            data.setAccumulativeSynthesisMax(c.value);
            break;
        case 6:
            data.setUserUnlockThemesNum(c.value);
            if (c.received) {
                data.setIsReceiveAllThemes();
            }
            break;
        default:
            break;
        }
        // Kinds 1 to 5 keep their place as a progress tag. Kind 6 has a single level and a
        // received flag in its place, set in the switch above.
        if (c.kind <= 5) {
            AchievementMgr::setProgressTag(c.kind, c.tag);
        }
        open();
        EXPECT_EQ(text(c.kind, Item::kName), c.title);
        EXPECT_EQ(text(c.kind, Item::kCondition), c.condition);
        switch (c.state) {
        case Case::kClaimable:
            EXPECT_TRUE(claimShown(c.kind));
            EXPECT_TRUE(claimTakesTouches(c.kind));
            EXPECT_EQ(text(c.kind, Item::kClaimText), "Claim");
            EXPECT_EQ(background(c.kind), theme());
            // The button's tag carries the kind, counted from zero: kind 1 has kTagFirstClaim
            // itself and kind 6 has kTagFirstClaim + 5.
            EXPECT_EQ(part(c.kind, Item::kClaimButton)->getTag(),
                      GameAchievementUI::kTagFirstClaim + c.kind - 1);
            break;
        case Case::kMissed:
            EXPECT_FALSE(claimShown(c.kind));
            EXPECT_EQ(background(c.kind), kGrey);
            // With no claim button in the item, the reward sits at half the item's height.
            EXPECT_EQ(part(c.kind, Item::kReward)->getPositionY(),
                      item(c.kind)->getContentSize().height * 0.5f);
            break;
        // A finished item looks like a claimable one in colour and button, so the tests that tell
        // them apart are the label, the touch flag and the hidden bars.
        case Case::kFinished:
            EXPECT_TRUE(claimShown(c.kind));
            EXPECT_FALSE(claimTakesTouches(c.kind));
            EXPECT_EQ(text(c.kind, Item::kClaimText), "Done");
            EXPECT_EQ(background(c.kind), theme());
            EXPECT_FALSE(part(c.kind, Item::kChainBar)->isVisible());
            EXPECT_FALSE(part(c.kind, Item::kGoalBar)->isVisible());
            EXPECT_FALSE(part(c.kind, Item::kDecoration)->isVisible());
            break;
        }
        // Both bars are hidden on a finished item, so the bar numbers in those rows are not
        // compared.
        if (c.state != Case::kFinished) {
            EXPECT_NEAR(bar(c.kind, Item::kGoalBar), c.goalBar, 0.01f);
            EXPECT_NEAR(bar(c.kind, Item::kChainBar), c.chainBar, 0.01f);
        }
    }
    EXPECT_TRUE(missingLines().empty());
}

// Follows one claim through its two stages: the payment, checked before any time passes, and the
// turn of the card, checked after the clock moves. With 600 points the first goal of 500 is met
// and the second of 2000 is not, so the item must go from claimable to missed.
TEST_F(AchievementsScreenTest, AClaimPaysTheLevelAndTurnsTheItemToTheNext) {
    UserData& data = *UserData::getInstance();
    data.setHighScore(1, 600);
    data.setHP(3);
    open();
    claim(1);
    EXPECT_EQ(data.getHP(), 4) << "First Steps pays one life";
    EXPECT_EQ(AchievementMgr::progressTag(1), 2);
    EXPECT_EQ(timesPlayed("Music/ThemesTurn.mp3"), 1);
    EXPECT_EQ(timesPlayed("Music/Block_Turn.mp3"), 1);
    EXPECT_EQ(driver->textOf(at(AchievementLayout::kBubbleText)), "Lives +1!");
    EXPECT_TRUE(driver->find(at(AchievementLayout::kBubble))->isVisible());
    EXPECT_FALSE(claimShown(1)) << "600 of 2000: nothing more to claim";
    EXPECT_EQ(background(1), kGrey);
    EXPECT_EQ(text(1, Item::kName), "First Steps") << "the texts change when the card has turned";
    // The new texts are expected 0.55 s after the claim, once the card has turned.
    driver->advance(0.55);
    EXPECT_EQ(text(1, Item::kName), "Warming Up");
    EXPECT_EQ(text(1, Item::kCondition), "Score 2000 in one game (600/2000)");
    EXPECT_EQ(text(1, Item::kRewardNumber), "2");
    // Brings the time since the claim to 3.65 s, by which the bubble is hidden and the name is
    // fully opaque again.
    driver->advance(3.1);
    EXPECT_FALSE(driver->find(at(AchievementLayout::kBubble))->isVisible())
        << "the bubble grew, faded and went";
    EXPECT_EQ(part(1, Item::kName)->getOpacity(), 255);

    // A second touch finds no button and pays nothing.
    EXPECT_FALSE(driver->tap(part(1, Item::kClaimButton)));
    // Lives and tag are compared again, as a second payment would show here as 5 lives or tag 3.
    EXPECT_EQ(data.getHP(), 4);
    EXPECT_EQ(AchievementMgr::progressTag(1), 2);
}

// Claims level 5 with exactly the 20000 points it asks for, so reaching the goal is enough without
// passing it. The tag goes to 6, the cap from 5 to 6, and the lives stay at 5.
TEST_F(AchievementsScreenTest, ClaimingTheLastLevelLeavesTheChainFinishedAndACapRewardRaisesTheCap) {
    UserData& data = *UserData::getInstance();
    data.setHighScore(1, 20000);
    AchievementMgr::setProgressTag(1, 5);
    open();
    claim(1);
    EXPECT_EQ(AchievementMgr::progressTag(1), 6);
    EXPECT_EQ(data.getMaxHP(), 6);
    EXPECT_EQ(data.getHP(), 5) << "a higher cap adds no life";
    EXPECT_EQ(driver->textOf(at(AchievementLayout::kBubbleText)), "Max lives +1!");
    // The item turns but has no next level, so it comes back with the same name and a "Done"
    // button that takes no touch.
    driver->advance(0.55);
    EXPECT_EQ(text(1, Item::kName), "Block Legend");
    EXPECT_EQ(text(1, Item::kClaimText), "Done");
    EXPECT_FALSE(claimTakesTouches(1));
    EXPECT_FALSE(part(1, Item::kGoalBar)->isVisible());
}

// The player starts with 5 lives of 5. The bubble names the reward of the level, two lives, while
// the stored number stays at the cap.
TEST_F(AchievementsScreenTest, ALivesRewardAtTheCapSaysSoAndTheLivesStay) {
    UserData& data = *UserData::getInstance();
    data.setHighScore(1, 2500);
    AchievementMgr::setProgressTag(1, 2);
    open();
    claim(1);
    EXPECT_EQ(driver->textOf(at(AchievementLayout::kBubbleText)), "Lives +2!");
    EXPECT_EQ(data.getHP(), 5);
    EXPECT_EQ(data.getMaxHP(), 5);
}

// Kind 6 has no tag to move on, so the received flag is what keeps the reward from being paid
// again.
TEST_F(AchievementsScreenTest, TheThemesChainIsClaimedOnceAndStaysFinished) {
    UserData& data = *UserData::getInstance();
    data.setUserUnlockThemesNum(6);
    open();
    claim(6);
    EXPECT_TRUE(data.getIsReceiveAllThemes());
    EXPECT_EQ(data.getMaxHP(), 6);
    driver->advance(0.55);
    EXPECT_EQ(text(6, Item::kClaimText), "Done");
    EXPECT_FALSE(claimTakesTouches(6));
    // Removes the screen and opens it anew, so that the second look comes from stored data and not
    // from the state the first screen kept in memory. open() also renews screen_, which the
    // helpers need.
    scene().removeAllChildren();
    driver->step();
    open();
    EXPECT_EQ(text(6, Item::kClaimText), "Done");
    EXPECT_FALSE(claimTakesTouches(6));
}

// Level 2 of chain 5 asks for 20 blasts, so 25 make it claimable, and its reward is theme 5. The
// path leads from the claim through the new-theme box to the switch, and ends at the exit, which
// must tell the menu that its colours are out of date.
TEST_F(AchievementsScreenTest, AThemeRewardShowsTheNewThemeBoxAndASwitchReThemesTheMenuOnLeaving) {
    UserData& data = *UserData::getInstance();
    data.setAccumulativeSynthesisMax(25);
    AchievementMgr::setProgressTag(5, 2);
    GameAchievementUI* screen = open();
    EXPECT_EQ(part(5, Item::kRewardIcon)->getContentSize(), (engine::Size{77.0f, 77.0f}));
    claim(5);
    EXPECT_TRUE(data.isPlayerUnlocked(5));
    EXPECT_EQ(timesPlayed("Music/Unlock.mp3"), 1);
    ASSERT_NE(driver->find("Huodezhuti/" + std::string(UnlockPopupLayout::kClaimButton)), nullptr)
        << "the new-theme box lies over the screen";
    EXPECT_FALSE(driver->find(at(AchievementLayout::kBubble))->isVisible())
        << "a theme reward has its box, not the bubble";
    // Taking the theme in the box makes it the current one, and the screen below has to recolour
    // itself while still open.
    ASSERT_TRUE(driver->tap("Huodezhuti/" + std::string(UnlockPopupLayout::kClaimButton)));
    driver->advance(1.5);
    EXPECT_EQ(data.getThemesColor(), 5);
    EXPECT_TRUE(screen->isThemeChanged());
    EXPECT_EQ(driver->find<engine::ui::Text>(at(AchievementLayout::kTitle))->getTextColor(),
              (engine::Color4B{theme().r, theme().g, theme().b, 255}));
    // Drops what the claim and the switch recorded, so the counts below belong to the exit alone.
    driver->clearRecords();
    ASSERT_TRUE(driver->tap(at(AchievementLayout::kExitButton)));
    // One of the two events is posted, not both: the menu learns of the theme change from the kind
    // of event it gets.
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenuAfterThemeChange), 1);
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 0);
}

// Leaves twice, once by the button and once by the Back key, and expects the same event, sound and
// removal from both.
TEST_F(AchievementsScreenTest, ExitAndBackLeaveWithTheirSoundAndTellTheMenu) {
    open();
    ASSERT_TRUE(driver->tap(at(AchievementLayout::kExitButton)));
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 1);
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    // The screen is looked for one frame after the exit, when it must have left the scene.
    driver->step();
    EXPECT_EQ(driver->find("Achievement"), nullptr);

    driver->advance(1.0);
    // Opening again clears the records, so the counts start from zero and are 1 again, not 2.
    open();
    EXPECT_TRUE(driver->pressBack()) << "the key stops here";
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 1);
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    driver->step();
    EXPECT_EQ(driver->find("Achievement"), nullptr);
}

// Loads the layout without opening a screen and lists the item roles that find no node in the
// template. The load is asserted first because the root is used right after it.
TEST_F(AchievementsScreenTest, TheItemTemplateHasEveryRoleOfAnItem) {
    const engine::LoadedLayout layout = engine::LayoutLoader::load(AchievementLayout::kFile);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(unboundRoles<AchievementItemLayout>(layout.root->findByPath(AchievementLayout::kItemTemplate))
                    .empty());
}

TEST_F(AchievementsScreenTest, BothLanguagesShowEveryItemWithoutFaults) {
    UserData::getInstance()->setHighScore(1, 600);
    UserData::getInstance()->setClearUpTwoNum(2);
    open();
    driver->advance(0.5);
    EXPECT_EQ(driver->textOf(at(AchievementLayout::kTitle)), "Achievements");
    EXPECT_EQ(driver->find<engine::ui::Text>(at(AchievementLayout::kTitle))->getFontSize(), 36.0f);
    // One item for each achievement kind, 1 to 6.
    EXPECT_EQ(screen_->list()->getItemCount(), 6u);
    saveScreenshot("achievements-en");
    language = "zh";
    // The new language is set before start(), and the progress is written again afterwards for the
    // restarted game.
    start();
    UserData::getInstance()->setHighScore(1, 600);
    UserData::getInstance()->setClearUpTwoNum(2);
    open();
    driver->advance(0.5);
    EXPECT_EQ(driver->textOf(at(AchievementLayout::kTitle)), "成就");
    EXPECT_EQ(text(1, Item::kName), "初出茅庐");
    EXPECT_EQ(text(1, Item::kClaimText), "领取");
    saveScreenshot("achievements-zh");
    EXPECT_TRUE(missingLines().empty());
}

} // namespace

namespace {

class AchievementsWideWindowTest : public AchievementsScreenTest {
protected:
    // GoogleTest runs the constructor before SetUp(), so the window size is already in place when
    // the base fixture sets itself up.
    AchievementsWideWindowTest() { frameSize = engine::Size{852.0f, 1136.0f}; }
};

TEST_F(AchievementsWideWindowTest, KeepsTheListInTheMiddle) {
    open();
    driver->advance(0.5);
    // Taken from the scene and not written as a number, since the width of the scene depends on
    // the window.
    const float middle = scene().getContentSize().width / 2.0f;
    EXPECT_NEAR(driver->find(at(AchievementLayout::kList))->getWorldCenter().x, middle, 2.0f);
    EXPECT_NEAR(driver->find(at(AchievementLayout::kTitle))->getWorldCenter().x, middle, 2.0f);
    // The last item is measured as well as the list: a centred list could still hold items that
    // sit to one side.
    EXPECT_NEAR(item(6)->getWorldCenter().x, middle, 2.0f);
    // The exit button belongs to the left edge and must not move to the middle with the rest.
    EXPECT_LT(driver->find(at(AchievementLayout::kExitButton))->getWorldCenter().x, 120.0f);
    saveScreenshot("achievements-wide");
    EXPECT_TRUE(missingLines().empty());
}

} // namespace
