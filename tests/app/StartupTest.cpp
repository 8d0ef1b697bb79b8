/*
 * Drives the application object through launch, logo, background and foreground, and checks what
 * each step leaves behind. StartupTest turns off the fixture's atlas preloading, so the atlases
 * come from the launch itself, and launch() waits until they have arrived. Most outcomes are read
 * from records: log lines, host calls, audio calls and posted notifications. Settings that the
 * logo consults must be stored before launch(), and records are cleared just before the step whose
 * calls are counted. FollowGiftTest reuses the same fixture with a device language and a length of
 * absence as parameters.
 */
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/startup/AppDelegate.h"
#include "game/core/startup/gameLogo.h"
#include "game/core/theme/GameHerlper.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/rate/GamePromotionUI.h"
#include "tests/app/AppFixture.h"

#include <algorithm>
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// Counts the recorded calls of one kind since the records were last cleared.
int countOps(const engine::RecordingAudioEngine& audio, engine::RecordingAudioEngine::Op op) {
    return static_cast<int>(std::count_if(audio.calls().begin(), audio.calls().end(),
                                          [op](const auto& call) { return call.op == op; }));
}

class StartupTest : public AppTest {
protected:
    void SetUp() override {
        // Must come before the base set-up, so that the choice is in place when the fixture is
        // built.
        preloadAtlases = false;
        AppTest::SetUp();
    }
    // Launches and lets the atlases the launch asked for arrive.
    void launch() {
        // The ASSERT macros return from the enclosing function without a value, so this helper has
        // to stay void.
        ASSERT_TRUE(driver->launch(app));
        ASSERT_TRUE(waitForStartupAtlases());
    }
    AppDelegate app;
};

TEST_F(StartupTest, LaunchRunsItsStepsInOrderAndShowsTheLogo) {
    launch();
    EXPECT_THAT(driver->files().searchPaths(),
                ElementsAre("csv", "json", "fonts", "sound", "res", "res/common"));
    EXPECT_DOUBLE_EQ(driver->director().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_TRUE(engine::GraphicsContext::current().spriteFrames().hasSpriteFrame("color_01.png"));
    // Checks the order of these lines, so moving a manager's start in the launch sequence fails
    // here.
    EXPECT_TRUE(logHasInOrder({"framework: LBMgr started", "framework: SoundMgr started",
                               "framework: TextMgr started", "framework: TexturesMgr started",
                               "framework: AdsMgr started", "framework: community callbacks registered",
                               "----------------logoApp--------------------------",
                               "----------------logo--------------------------"}));
    EXPECT_EQ(UserData::getInstance()->getAccessGameTime(), 1);
    EXPECT_NE(find<gameLogo>(), nullptr);
    saveScreenshot("sixfold-logo");
    EXPECT_THAT(missingLines(), ElementsAre());
}

TEST_F(StartupTest, LogoHandsOverToTheMenuAfterTwoSecondsAndArmsTheRatePrompt) {
    launch();
    // 1.9 s and then 0.2 s more bracket the two seconds: the logo is still up at 1.9 and gone at
    // 2.1.
    driver->advance(1.9);
    EXPECT_NE(find<gameLogo>(), nullptr);
    driver->advance(0.2);
    EXPECT_EQ(find<gameLogo>(), nullptr);
    EXPECT_NE(find<GameStart>(), nullptr);
    // No rate keys were stored before the launch, so this is the first-start case: the prompt is
    // armed for the host's version and the menu opens instead of the dialog.
    EXPECT_EQ(driver->settings().getString("KEY_RATE_VERSION"), host->version);
    EXPECT_TRUE(driver->settings().getBool("KEY_RATE_ENABLE"));
    EXPECT_THAT(missingLines(), ElementsAre());
}

TEST_F(StartupTest, LogoHandsOverToThePromotionDialogWhenTheRatePromptIsDue) {
    driver->settings().setString("KEY_RATE_VERSION", host->version);
    driver->settings().setBool("KEY_RATE_ENABLE", true);
    // One second past the 72 h limit of 259200 s. The version must equal the host's, since a
    // different one would arm the prompt again instead of showing it.
    driver->settings().setDouble("KEY_RATE_LAST_RATE_TIME", driver->clock().wallSeconds() - 259201.0);
    launch();
    driver->advance(2.1);
    EXPECT_NE(find<GamePromotionUI>(), nullptr);
    EXPECT_EQ(find<GameStart>(), nullptr);
}

TEST_F(StartupTest, BackgroundSchedulesAReminderAndPausesAllSound) {
    launch();
    for (int trip = 0; trip < 6; ++trip) {
        host->calls.clear();
        driver->clearRecords();
        // A copy of the generator gives away the number the app will draw next without using it
        // up. It has to be taken before didEnterBackground(), which makes the real draw.
        engine::SeededRandom next = driver->random();
        // The low three bits give 0 to 7, so k runs from 1 to 8. A draw of 13 gives 13 & 7 = 5, so
        // k is 6 and the text is TID_ADS_6.
        const int k = static_cast<int>(next.next() & 7u) + 1;
        app.didEnterBackground();
        const std::string text = TextMgr::VALUE("TID_ADS_" + std::to_string(k));
        ASSERT_FALSE(text.empty());
        EXPECT_THAT(host->calls, ElementsAre("reminder 259200 " + text));
        EXPECT_EQ(countOps(driver->audio(), engine::RecordingAudioEngine::Op::PauseAll), 2);
        EXPECT_THAT(driver->notificationsPosted(), Contains(Notifications::kEnteredBackground));
        EXPECT_TRUE(driver->director().isPaused());
        app.willEnterForeground();
        EXPECT_FALSE(driver->director().isPaused());
    }
}

TEST_F(StartupTest, ForegroundResumesSoundBeforeLookingAtTheMusicSwitch) {
    struct Case {
        bool inGame;
        bool musicOn;
        int resumes;
    };
    launch();
    // One resume happens in every case; the second comes only outside a game with the music on. So
    // {false, true} gives 2, and being in a game or having the music off gives 1.
    for (const Case c : {Case{false, true, 2}, Case{true, true, 1}, Case{false, false, 1}}) {
        GameHerlper::getInstance()->setInGame(c.inGame);
        driver->settings().setBool("IS_MUSIC_ON", c.musicOn);
        app.didEnterBackground();
        // Cleared after going to the background, so that only calls made by willEnterForeground()
        // are counted.
        driver->clearRecords();
        app.willEnterForeground();
        EXPECT_EQ(countOps(driver->audio(), engine::RecordingAudioEngine::Op::ResumeAll), c.resumes)
            << "in game " << c.inGame << ", music " << c.musicOn;
    }
    // The flag lives on a shared instance, so it is put back before the test ends.
    GameHerlper::getInstance()->setInGame(false);
}

TEST_F(StartupTest, TheLogoFillsTheVisibleAreaOnAWideScreen) {
    // Set before the launch, because the logo is laid out for the visible area it finds when it is
    // created.
    driver->director().setFrameSize({1136.0f, 1136.0f});
    launch();
    const engine::Size visible = driver->director().getVisibleSize();
    ASSERT_FLOAT_EQ(visible.width, 1136.0f);
    engine::Sprite* logo = nullptr;
    find<gameLogo>()->forEachInDrawOrder(
        [&logo](engine::Node& node) {
            // Keeps the first sprite in draw order. The cast gives null for nodes of other kinds,
            // so the search goes on past them.
            if (logo == nullptr) {
                logo = dynamic_cast<engine::Sprite*>(&node);
            }
        },
        false);
    ASSERT_NE(logo, nullptr);
    // The picture is stretched in width only: 1136 / 640 = 1.775, while the height keeps scale 1.
    // Its centre is at half the width, 568.
    EXPECT_FLOAT_EQ(logo->getScaleX(), 1136.0f / 640.0f);
    EXPECT_FLOAT_EQ(logo->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(logo->getPositionX(), 568.0f);
}

// Coming back from the official account's page: the follow counts after 10 s on a Chinese device,
// 7 s on any other, and only when the player left to follow.
struct FollowCase {
    const char* language;
    bool leftToFollow;
    double awaySeconds;
    bool followed;
};

class FollowGiftTest : public StartupTest, public ::testing::WithParamInterface<FollowCase> {
protected:
    void SetUp() override {
        // The language must be known before the base set-up runs, like preloadAtlases.
        language = GetParam().language;
        StartupTest::SetUp();
    }
};

TEST_P(FollowGiftTest, ComingBackRecordsTheFollowByLanguageAndAbsence) {
    const FollowCase& c = GetParam();
    launch();
    if (c.leftToFollow) {
        driver->settings().setBool("IS_FOLLOWING", true);
        // The absence is measured from this stored time, so it is written just before the app
        // leaves.
        driver->settings().setDouble("FOLLOWING_TIME", driver->clock().wallSeconds());
    }
    app.didEnterBackground();
    driver->clock().advance(c.awaySeconds);
    app.willEnterForeground();
    EXPECT_EQ(UserData::getInstance()->getIsConcernWechat(), c.followed);
    // The mark is cleared on return whether or not the follow counted, so a short absence cannot
    // be topped up by a later one.
    EXPECT_FALSE(driver->settings().getBool("IS_FOLLOWING"));
}

// Both limits are inclusive: 7.0 s counts for "en" and 10.0 s for "zh". The same 8 s passes for
// one and fails for the other, and without the mark even 100000 s counts for nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowGiftTest,
    ::testing::Values(FollowCase{"en", true, 8.0, true}, FollowCase{"zh", true, 8.0, false},
                      FollowCase{"zh", true, 10.0, true}, FollowCase{"en", true, 6.5, false},
                      FollowCase{"en", true, 7.0, true}, FollowCase{"en", false, 100000.0, false}));

} // namespace
