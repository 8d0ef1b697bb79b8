/*
 * Checks the rating prompt in two halves: the rule that decides whether it is shown, and the
 * dialog that follows. RateTest starts on an empty scene, and its table seeds the stored version,
 * switch and time before calling RateUI::show. PromotionTest builds on that fixture but opens the
 * dialog scene directly, so its tests do not depend on the rule. A tap is followed by a step
 * before the outcome is read from the scene, the settings or the host's recorded calls.
 */
#include "engine/core/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/rate/GamePromotionUI.h"
#include "game/screens/rate/RateOfferLayout.h"
#include "game/screens/rate/RateQuestionLayout.h"
#include "game/screens/rate/RateUI.h"
#include "tests/app/AppFixture.h"

#include <gmock/gmock.h>
#include <optional>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

class RateTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        driver->runScene(engine::Scene::create());
        driver->step();
        now = driver->clock().wallSeconds();
    }
    double now = 0.0;
};

TEST_F(RateTest, ThePromptIsArmedPerVersionAndShownAfterSeventyTwoHours) {
    struct Case {
        const char* name;
        std::optional<std::string> storedVersion; // none: never armed
        // This and armedSecondsAgo are used only when storedVersion is set; otherwise no key is
        // written at all.
        bool enabled;
        double armedSecondsAgo;
        std::string hostVersion;
        bool shown;
        double lastTimeAfter; // seconds before now
    };
    // 72 h is 259200 s and the limit is exclusive: 259201 shows, 259200 does not. Showing the
    // prompt or meeting a new version moves the stored time to now, hence 0.0 in the last column;
    // where nothing happens the old age remains.
    const std::vector<Case> cases = {
        {"first start arms it", std::nullopt, false, 0.0, "1.0", false, 0.0},
        {"72 h and 1 s later it shows", "1.0", true, 259201.0, "1.0", true, 0.0},
        {"72 h exactly is not enough", "1.0", true, 259200.0, "1.0", false, 259200.0},
        {"after the store link it never shows", "1.0", false, 999999.0, "1.0", false, 999999.0},
        {"a new version arms it again", "1.0", false, 999999.0, "1.1", false, 0.0},
        {"no version known, never armed: stays off", std::nullopt, false, 0.0, "", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->runScene(engine::Scene::create());
        driver->step();
        // Read again for each case, after the step, because the stored time is compared with it
        // exactly. Nothing may move the clock between here and show().
        now = driver->clock().wallSeconds();
        engine::SettingsStore& settings = driver->settings();
        // All cases share one settings store, so the keys a previous case left behind have to go
        // first.
        settings.erase("KEY_RATE_VERSION");
        settings.erase("KEY_RATE_ENABLE");
        settings.erase("KEY_RATE_LAST_RATE_TIME");
        if (c.storedVersion) {
            settings.setString("KEY_RATE_VERSION", *c.storedVersion);
            settings.setBool("KEY_RATE_ENABLE", c.enabled);
            settings.setDouble("KEY_RATE_LAST_RATE_TIME", now - c.armedSecondsAgo);
        }
        host->version = c.hostVersion;
        EXPECT_EQ(RateUI::show(nullptr, nullptr, 0), c.shown);
        driver->step();
        EXPECT_EQ(find<GamePromotionUI>() != nullptr, c.shown);
        // The stored version ends up equal to the host's, except when neither side had one: then
        // the key must still be missing, which the fallback "absent" reveals.
        EXPECT_EQ(settings.getString("KEY_RATE_VERSION", "absent"),
                  c.storedVersion || !c.hostVersion.empty() ? c.hostVersion : std::string("absent"));
        EXPECT_DOUBLE_EQ(settings.getDouble("KEY_RATE_LAST_RATE_TIME"),
                         c.storedVersion || !c.hostVersion.empty() ? now - c.lastTimeAfter : 0.0);
    }
}

class PromotionTest : public RateTest {
protected:
    void SetUp() override {
        RateTest::SetUp();
        driver->runScene(GamePromotionUI::createScene());
        // The tests tap straight after this, so the dialog has to be ready for input 1.6 s after
        // it starts.
        driver->advance(1.6);
    }
};

TEST_F(PromotionTest, HappyAndUnhappyBothLeadToTheRatePanel) {
    for (const char* answer : {RateQuestionLayout::kHappyButton, RateQuestionLayout::kUnhappyButton}) {
        driver->runScene(GamePromotionUI::createScene());
        driver->advance(1.6);
        EXPECT_EQ(driver->textOf(RateQuestionLayout::kQuestion), "Are you enjoying Sixfold?");
        // Before an answer the offer's button cannot be found at all, so finding it later proves
        // that the answer brought it up.
        EXPECT_EQ(driver->find(RateOfferLayout::kRateButton), nullptr);
        ASSERT_TRUE(driver->tap(answer)) << answer;
        driver->step();
        // The question panel is hidden, not removed: find() still has to return it here.
        EXPECT_FALSE(driver->find(RateQuestionLayout::kPanel)->isVisible());
        EXPECT_NE(driver->find(RateOfferLayout::kRateButton), nullptr) << answer;
        EXPECT_EQ(driver->textOf(RateOfferLayout::kRateLabel), "Rate");
    }
    saveScreenshot("sixfold-promotion-rate");
    EXPECT_THAT(missingLines(), ElementsAre());
}

TEST_F(PromotionTest, TheRateButtonOpensTheStoreAndTurnsThePromptOff) {
    saveScreenshot("sixfold-promotion-question");
    // Stored as true beforehand, and read back below with a default of true, so only an explicit
    // false written by the rate button passes.
    driver->settings().setBool("KEY_RATE_ENABLE", true);
    ASSERT_TRUE(driver->tap(RateQuestionLayout::kHappyButton));
    driver->step();
    ASSERT_TRUE(driver->tap(RateOfferLayout::kRateButton));
    driver->step();
    EXPECT_THAT(host->calls, ElementsAre("url market://details?id=com.example.sixfold"));
    EXPECT_FALSE(driver->settings().getBool("KEY_RATE_ENABLE", true));
    EXPECT_NE(find<GamePromotionUI>(), nullptr) << "the dialog stays";
    ASSERT_TRUE(driver->tap(RateOfferLayout::kOtherGamesButton));
    driver->step();
    // The list is not cleared in between, so the store link is still the first entry and the other
    // games' link is the second.
    EXPECT_EQ(host->calls.size(), 2u);
    EXPECT_THAT(host->calls.back(), ::testing::StartsWith("url https://"));
}

TEST_F(PromotionTest, ExitAndNoThanksGoToTheMainMenu) {
    ASSERT_TRUE(driver->tap(RateQuestionLayout::kExitButton));
    driver->step();
    EXPECT_NE(find<GameStart>(), nullptr);

    // The exit button has already left the dialog, so the second way out needs a fresh one.
    driver->runScene(GamePromotionUI::createScene());
    driver->advance(1.6);
    ASSERT_TRUE(driver->tap(RateQuestionLayout::kUnhappyButton));
    driver->step();
    ASSERT_TRUE(driver->tap(RateOfferLayout::kNoThanksButton));
    driver->step();
    EXPECT_NE(find<GameStart>(), nullptr);
    EXPECT_EQ(find<GamePromotionUI>(), nullptr);
}

} // namespace
