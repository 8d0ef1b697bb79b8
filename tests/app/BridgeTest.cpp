/*
 * Checks the bridge between the game and its platform in both directions. Calls coming in are the
 * Java_ functions, whose notifications the director's post hook gathers in posted; calls going out
 * pass through the installed Host, here a RecordingHost that writes them down as text. The fixture
 * installs the hook and the host before a test body runs and takes the host away afterwards.
 */
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/services/MobClickCpp.h"
#include "game/services/bridge/NativeEntryPoints.h"
#include "game/services/bridge/PackageUtil.h"
#include "game/services/bridge/__Notification.h"
#include "game/services/bridge/__Platform.h"
#include "game/services/bridge/__Share.h"
#include "tests/data/GameTestEnvironment.h"
#include "tests/support/RecordingHost.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class BridgeTest : public ::testing::Test {
protected:
    BridgeTest() {
        // The hook sees names in the order they are posted, which lets the tests compare sequences
        // and not just presence.
        director.notifications().setPostHook([this](const std::string& name) { posted.push_back(name); });
        Host::install(host);
    }
    ~BridgeTest() override {
        // The installed host and the loop-end callback outlive a fixture unless cleared. The
        // callback in the last test captures a local of the test body by reference, so it must not
        // stay behind.
        Host::install(nullptr);
        setMainLoopEnd(nullptr);
    }

    // Members are built from the top down and destroyed in reverse, so env exists before the
    // director and outlasts it.
    testsupport::GameTestEnvironment env;
    engine::Director director;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::vector<std::string> posted;
};

TEST_F(BridgeTest, EntryPointsPostTheirNotificationsInOrder) {
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"video closed",
         Java_com_framework_common_AdsMgr_nativeOnVideoClosed,
         {Notifications::kVideoCompleted, Notifications::kVideoClosed}},
        {"gdt closed", Java_com_tevnu_gdt_GDT_nativeOnADClosed, {Notifications::kAdClosed}},
        {"baidu closed", Java_com_tevnu_baiduad_BaiduAD_nativeOnADClosed, {Notifications::kAdClosed}},
        {"360 closed", Java_com_tevnu_qh360ad_QH360AD_nativeOnADClosed, {Notifications::kAdClosed}},
        {"share",
         Java_com_framework_common_Share_nativeShareSuccessNotification,
         {Notifications::kShareSucceeded}},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that one entry point's notifications do not count for the next.
        // The match is exact in order and number: a closed video has to post completed first, then
        // closed, and nothing else.
        posted.clear();
        c.call();
        EXPECT_THAT(posted, ElementsAreArray(c.expected)) << c.name;
    }
}

TEST_F(BridgeTest, CallsOutReachTheHostWithTheirArguments) {
    __Share::wechatImage("Title", "Text", "https://example.com", "screenshoot.png");
    __Share::copyMgr("copied");
    EXPECT_TRUE(__Share::openWechat());
    // The host gets the delay before the text, and the id appears nowhere in the expected record.
    __Notification::localNotification("come back", 259200, "ignored-id");
    __Platform::openUrl("market://details?id=x");
    __Platform::exitApp();

    // The share passes a bare file name, but the host must receive the full path under the
    // writable directory.
    const std::string card = (env.files().writablePath() / "screenshoot.png").string();
    EXPECT_THAT(host->calls,
                ElementsAre("share Title|Text|https://example.com|" + card, "copy copied", "messaging",
                            "reminder 259200 come back", "url market://details?id=x", "exit"));
    EXPECT_EQ(PackageUtil::version(), "1.0");
    EXPECT_EQ(PackageUtil::packageName(), "com.example.sixfold");
    EXPECT_FALSE(__Platform::playerIsLoggedIn());
}

TEST_F(BridgeTest, WithoutAHostEveryCallAnswersTheDefaults) {
    // The fixture still holds its host, so the empty call list at the end shows that uninstalling
    // really cut it off.
    Host::install(nullptr);
    EXPECT_FALSE(__Share::openWechat());
    EXPECT_EQ(PackageUtil::version(), "");
    EXPECT_EQ(PackageUtil::packageName(), "");
    __Platform::openUrl("https://example.com");
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(BridgeTest, ConfigHoldsEveryKeyAndLogsOnlyTheEndLine) {
    // Drops whatever the set-up logged, so the final check sees the lines of this one call.
    env.logLines.clear();
    const auto config = Java_com_framework_common_GlobalDefine_nativeGetConfig();
    for (const char* key : {"ADGDT_APP_ID", "ADGDT_BANNER_ID", "ADGDT_INTERSTITIAL_ID", "ADMOB_BANNER_ID",
                            "ADMOB_INTERSTITIAL_ID", "CHARTBOOST_ID", "CHARTBOOST_SIGNATURE", "BAIDU_APP_ID",
                            "QIHU_BANNNER_ID", "QIHU_INTERSTITIAL_ID", "KTPLAY_KEY", "KTPLAY_SECRET",
                            "WECHAT_APP_ID", "MOBILE_MM_APP_ID", "MOBILE_MM_APP_KEY", "GOOGLE_PUBLIC_KEY"}) {
        EXPECT_EQ(config.count(key), 1u) << key;
    }
    // Together with the loop over 16 names this rules out extra keys as well as absent ones. Names
    // are matched letter for letter, so a respelt key fails here.
    EXPECT_EQ(config.size(), 16u);
    EXPECT_THAT(env.logLines, ElementsAre("config load end!"));
}

TEST_F(BridgeTest, WritablePathAndExitEndAnalyticsThenTheLoop) {
    EXPECT_EQ(Java_com_framework_common_Share_nativeGetWritablePath(), env.files().writablePath().string());
    umeng::MobClickCpp::startWithAppkey("00", "test");
    // Starts as true, so the test also fails when the callback never runs. It turns false only if
    // analytics had already stopped when the loop end was called.
    bool analyticsRunningAtLoopEnd = true;
    setMainLoopEnd([&] { analyticsRunningAtLoopEnd = umeng::MobClickCpp::isStarted(); });
    Java_com_framework_common_AppActivity_nativeExit();
    EXPECT_FALSE(analyticsRunningAtLoopEnd);
}

} // namespace
