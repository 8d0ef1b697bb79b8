/*
 * Opens the About screen in a test scene, moves time and touches through the driver, and checks
 * what comes out: the current animation, texts, sounds, posted events and the calls made to the
 * host platform. Simulated time decides most results, so the tests advance to just before and just
 * after a limit. A test that needs another language sets `language`, then calls start(), then
 * open(), in that order. The last class repeats the setup in a wider window to check how the
 * layout is centred.
 */
#include "game/screens/about/GameAboutUI.h"

#include "engine/layout/Timeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/progress/SettingsKeys.h"
#include "game/screens/about/AboutLayout.h"
#include "tests/support/ScreenTestFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testsupport::ScreenTest;

constexpr double kOpening = 0.5; // "In" up to its "animationOver"

class AboutScreenTest : public ScreenTest {
protected:
    // The step of zero length lets the screen settle without using up any of its opening. Records
    // and host calls are cleared after it, so a test counts only what it causes itself. The scene
    // owns the screen, so `screen_` may be used only while it is open; after leaving, ask
    // isOpen().
    GameAboutUI* open() {
        auto screen = GameAboutUI::create();
        EXPECT_NE(screen, nullptr);
        screen_ = screen.get();
        scene().addChild(screen, 10);
        driver->step(0.0);
        driver->clearRecords();
        host->calls.clear();
        return screen_;
    }
    // A node of the screen by its path in AboutLayout.
    static std::string at(const char* path) { return std::string("AboutUs/") + path; }
    engine::Node* node(const char* path) const { return driver->find(at(path)); }
    std::string text(const char* path) const { return driver->textOf(node(path)).value_or("<none>"); }
    std::string animation() const { return screen_->timeline()->currentAnimation(); }
    bool tap(const char* path) { return driver->tap(node(path)); }
    // Uses the node without checking it, so the path must exist on the open screen.
    engine::Vec2 middleOf(const char* path) const {
        const engine::Rect box = node(path)->getWorldBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    bool called(const std::string& call) const {
        return std::find(host->calls.begin(), host->calls.end(), call) != host->calls.end();
    }
    bool isOpen() const { return driver->find("AboutUs") != nullptr; }

    GameAboutUI* screen_ = nullptr;
};

TEST_F(AboutScreenTest, OneOfTheFourIdleAnimationsPlaysEveryThreeSecondsAfterTheOpening) {
    open();
    EXPECT_EQ(animation(), "In");
    // The three seconds count from the end of the opening, so at 0.5 + 2.9 = 3.4 s nothing has
    // changed yet. The next 0.15 s lead to 3.55, just past the limit at 3.5.
    driver->advance(kOpening + 2.9);
    EXPECT_EQ(animation(), "In") << "no idle animation before 3 s";
    driver->advance(0.15);
    const std::string first = animation();
    EXPECT_TRUE(first == "Act_Blue" || first == "Act_Orange" || first == "Act_Yellow" || first == "Act_Green")
        << first;
    // The timer starts again with each idle animation, so it holds only the few hundredths of a
    // second since then.
    EXPECT_LT(screen_->idleTime(), 0.2f);
    std::vector<std::string> seen{first};
    // Thirteen picks in all. If the four are equally likely, the chance of seeing a single one
    // throughout is (1/4)^12, about one in 17 million.
    for (int k = 0; k < 12; ++k) {
        driver->advance(3.0);
        seen.push_back(animation());
    }
    // std::unique drops only neighbouring duplicates, so the names have to be sorted first.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_GE(seen.size(), 2u) << "the character is chosen at random";
}

TEST_F(AboutScreenTest, AHeldCharacterTalksAndHoldsTheIdleTimerUntilReleased) {
    open();
    driver->advance(kOpening + 2.0);
    const float before = screen_->idleTime();
    // Touch area, dialogue and animation belong together by index: 1 is the orange character in
    // all three.
    driver->touchDown(middleOf(AboutLayout::kTouchAreas[1]));
    EXPECT_TRUE(screen_->isTalking());
    EXPECT_EQ(animation(), "Talk_Orange_Start");
    driver->advance(0.3);
    EXPECT_TRUE(node(AboutLayout::kDialogues[1])->getParent()->isVisible());
    EXPECT_EQ(text(AboutLayout::kDialogues[1]), "I'm Clem!\nThanks for playing with us!");
    EXPECT_EQ(driver->find<engine::ui::Text>(at(AboutLayout::kDialogues[1]))->getFontSize(), 16.0f);
    driver->advance(4.0);
    EXPECT_EQ(animation(), "Talk_Orange_Start") << "no idle animation while a character is held";
    // 4.3 s have gone by in the hold, more than a whole idle period, yet the timer has not moved.
    EXPECT_FLOAT_EQ(screen_->idleTime(), before);
    driver->touchUp(middleOf(AboutLayout::kTouchAreas[1]));
    EXPECT_FALSE(screen_->isTalking());
    EXPECT_EQ(animation(), "Talk_Orange_Over");
    driver->advance(0.3);
    EXPECT_FALSE(node(AboutLayout::kDialogues[1])->getParent()->isVisible());
    // With the 0.3 s above, 3.1 - before seconds pass after the release, which brings a timer
    // resumed at `before` to 3.1. With `before` at 2.0 that is 0.8 s here; a timer restarted from
    // zero would reach only 1.1 and play nothing.
    driver->advance(3.0f - before - 0.2f);
    EXPECT_EQ(animation().rfind("Act_", 0), 0u) << "the timer went on from where it stood";
}

TEST_F(AboutScreenTest, TheButtonsOpenTheirPagesByLanguage) {
    struct Case {
        const char* language;
        const char* button;
        const char* call;
    };
    const Case cases[] = {
        {"en", AboutLayout::kButtonTops[AboutLayout::kMore],
         "url https://play.google.com/store/apps/developer?id=Sixfold"},
        {"en", AboutLayout::kButtonTops[AboutLayout::kFollowA],
         "url https://www.facebook.com/sixfold.example"},
        {"en", AboutLayout::kButtonTops[AboutLayout::kFollowB], "url https://twitter.com/sixfold_example"},
        {"zh", AboutLayout::kButtonTops[AboutLayout::kFollowB], "url https://weibo.com/sixfold.example"},
        {"zh", AboutLayout::kWebsite, "url https://www.sixfold.example/cn"},
        {"en", AboutLayout::kButtonTops[AboutLayout::kRate], "url market://details?id=com.example.sixfold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.button);
        // Set before start(), so that the screen opened next is built in this language.
        language = c.language;
        start();
        open();
        driver->advance(kOpening);
        ASSERT_TRUE(tap(c.button));
        // Compares the whole list, so an additional call fails as well as a wrong one.
        EXPECT_EQ(host->calls, std::vector<std::string>{c.call});
        // The comparison counts as 1 or 0: one button sound for each real button, none for the
        // website text.
        EXPECT_EQ(timesPlayed("Music/Button.mp3"), c.button != AboutLayout::kWebsite);
    }
    // The rating case stands last in the table, so this reads the setting right after its tap.
    EXPECT_FALSE(setting(GameSettings::kRateEnable.name, true)) << "rating turns the promotion dialog off";
    language = "en";
    start();
    open();
    EXPECT_FALSE(node(AboutLayout::kWebsite)->isVisible());
    EXPECT_FALSE(tap(AboutLayout::kWebsite)) << "the website text takes no touches outside China";
}

TEST_F(AboutScreenTest, ChineseFollowCopiesTheAccountOnceAndOpensTheMessagingAppAfterTheBubble) {
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "messaging app installed" : "no messaging app");
        language = "zh";
        start();
        host->messagingInstalled = installed;
        open();
        driver->advance(kOpening);
        ASSERT_TRUE(tap(AboutLayout::kButtonTops[AboutLayout::kFollowA]));
        EXPECT_EQ(host->calls, std::vector<std::string>{"copy 六六方块"});
        EXPECT_TRUE(node(AboutLayout::kBubble)->isVisible());
        EXPECT_EQ(text(AboutLayout::kBubbleText), "公众号名称已复制，\n快去微信关注我们吧！");
        EXPECT_FALSE(screen_->isFollowReady());
        // The button still takes the touch while the sequence runs, but the name is not copied
        // again.
        ASSERT_TRUE(tap(AboutLayout::kButtonTops[AboutLayout::kFollowA]));
        EXPECT_EQ(host->calls.size(), 1u) << "a second press waits for the first sequence";
        // The messaging app is called 3 s after the first press: not yet at 2.9, done by 3.1.
        driver->advance(2.9);
        EXPECT_EQ(host->calls.size(), 1u);
        driver->advance(0.2);
        EXPECT_EQ(host->calls.back(), "messaging");
        EXPECT_TRUE(screen_->isFollowReady());
        // The host is asked to open the app in both cases. Success hides the bubble; failure keeps
        // it and changes its text.
        EXPECT_EQ(node(AboutLayout::kBubble)->isVisible(), !installed);
        if (!installed) {
            EXPECT_EQ(text(AboutLayout::kBubbleText), "抱歉，您没有安装微信。");
            driver->advance(5.0);
            EXPECT_TRUE(node(AboutLayout::kBubble)->isVisible()) << "the message stays until the next follow";
        }
    }
}

TEST_F(AboutScreenTest, ExitLeavesWithTheOutAnimationAndStopsTheIdling) {
    open();
    driver->advance(kOpening + 1.0);
    ASSERT_TRUE(driver->tap(at(AboutLayout::kExitButton)));
    EXPECT_EQ(animation(), "Out");
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    // The event comes between 0.3 and 0.4 s after the tap, and the screen is gone by 0.5.
    driver->advance(0.3);
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 0);
    driver->advance(0.1);
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 1);
    driver->advance(0.1);
    EXPECT_FALSE(isOpen());
}

// Back is pressed with the idle timer at 2.8 s, so it passes 3 s during the 0.3 s that follow. The
// animation must still be "Out" then, since switching to an idle one would keep the leaving from
// finishing.
TEST_F(AboutScreenTest, BackLeavesTooWhileTheIdlingGoesOnWithoutCuttingTheLeavingShort) {
    open();
    driver->advance(kOpening + 2.8);
    EXPECT_TRUE(driver->pressBack()) << "the key stops here";
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    EXPECT_EQ(animation(), "Out");
    driver->advance(0.3);
    EXPECT_EQ(animation(), "Out") << "the idle timer ran out, but the leaving animation plays on";
    driver->advance(0.2);
    EXPECT_EQ(timesPosted(ScreenEvents::kBackToMenu), 1);
    EXPECT_FALSE(isOpen());
}

TEST_F(AboutScreenTest, BothLanguagesSetTheirTitleTextsAndPictures) {
    open();
    driver->advance(kOpening);
    EXPECT_EQ(text(AboutLayout::kButtonTexts[AboutLayout::kRate]), "Rate Us");
    EXPECT_EQ(
        driver->find<engine::ui::Text>(at(AboutLayout::kButtonTexts[AboutLayout::kRate]))->getLetterSpacing(),
        6.0f);
    EXPECT_EQ(
        driver->find<engine::ui::Text>(at(AboutLayout::kButtonTexts[AboutLayout::kFollowA]))->getFontSize(),
        22.0f);
    EXPECT_FALSE(node(AboutLayout::kWebsiteTitle)->isVisible());
    // A character is held so that its speech bubble is in the screenshot; the Chinese half below
    // does the same with another one.
    driver->touchDown(middleOf(AboutLayout::kTouchAreas[2]));
    driver->advance(0.3);
    saveScreenshot("about-en");
    driver->touchUp(middleOf(AboutLayout::kTouchAreas[2]));

    language = "zh";
    start();
    open();
    driver->advance(kOpening);
    EXPECT_EQ(text(AboutLayout::kWebsiteTitle), "官方网站");
    EXPECT_EQ(driver->find<engine::ui::Text>(at(AboutLayout::kButtonTexts[AboutLayout::kFollowA]))
                  ->getLetterSpacing(),
              6.0f);
    driver->touchDown(middleOf(AboutLayout::kTouchAreas[0]));
    driver->advance(0.3);
    saveScreenshot("about-zh");
    driver->touchUp(middleOf(AboutLayout::kTouchAreas[0]));
    EXPECT_TRUE(missingLines().empty());
}

} // namespace

namespace {

class AboutWideWindowTest : public AboutScreenTest {
protected:
    // The size is set in the constructor because googletest runs it before SetUp, where a fixture
    // can still pick it up. Deriving from AboutScreenTest brings its helpers along but does not
    // run its tests again.
    AboutWideWindowTest() { frameSize = engine::Size{852.0f, 1136.0f}; }
};

TEST_F(AboutWideWindowTest, KeepsTheCharactersAndButtonsInTheMiddleAndTheBandAcross) {
    open();
    driver->advance(kOpening);
    const float width = scene().getContentSize().width;
    const float middle = width / 2.0f;
    // Takes the midpoint of the first and last character, so the row may be spaced in whatever way
    // as long as it is centred to within 2 units.
    EXPECT_NEAR((node(AboutLayout::kTouchAreas[0])->getWorldCenter().x +
                 node(AboutLayout::kTouchAreas[3])->getWorldCenter().x) /
                    2.0f,
                middle, 2.0f);
    EXPECT_NEAR((node(AboutLayout::kButtonTops[AboutLayout::kRate])->getWorldCenter().x +
                 node(AboutLayout::kButtonTops[AboutLayout::kMore])->getWorldCenter().x) /
                    2.0f,
                middle, 2.0f);
    // The band has to reach both edges of the scene and may stick out beyond them.
    const engine::Rect band = node(AboutLayout::kFooter)->getWorldBoundingBox();
    EXPECT_LE(band.getMinX(), 0.0f);
    EXPECT_GE(band.getMaxX(), width);
    saveScreenshot("about-wide");
    EXPECT_TRUE(missingLines().empty());
}

} // namespace
