#include "app/host/DesktopHost.h"

#include "app/host/DesktopAds.h"
#include "app/host/VideoOverlay.h"
#include "engine/device/Device.h"
#include "engine/scene/Scene.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/services/AdsBridge.h"
#include "game/services/bridge/NativeEntryPoints.h"
#include "game/services/bridge/__Notification.h"
#include "game/services/bridge/__Platform.h"
#include "game/services/bridge/__Share.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

class DesktopHostTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The base set-up runs first and its tear-down last, so the hosts and the scene are put in
        // place within the fixture's lifetime.
        Host::install(desktop);
        AdsBridge::install(ads);
        driver->runScene(engine::Scene::create());
        driver->step();
        // Forgets what starting the scene posted, so the tests can compare the notifications
        // against exact lists.
        driver->clearRecords();
    }
    void TearDown() override {
        AdsBridge::install(nullptr);
        // The callback set by the exit test refers to a local variable of that test, so it must be
        // gone before the next frame of any later test.
        setMainLoopEnd(nullptr);
        AppTest::TearDown();
    }

    // Declared before desktop, whose constructor is given this device.
    engine::Device device{true, std::string("en")};
    std::shared_ptr<DesktopHost> desktop = std::make_shared<DesktopHost>(device, "1.2.3");
    std::shared_ptr<DesktopAds> ads = std::make_shared<DesktopAds>();
};

TEST_F(DesktopHostTest, AVideoIsACountdownThatReportsItsEndOnce) {
    ASSERT_TRUE(AdsBridge::current().showVideo("vungle"));
    auto* overlay = driver->find<VideoOverlay>("VideoOverlay");
    ASSERT_NE(overlay, nullptr);
    driver->tapAt({320.0f, 1000.0f}); // away from the skip button: taken by the overlay, nothing more
    EXPECT_NE(driver->find("VideoOverlay"), nullptr);
    // Half a second before the end nothing may be posted. The next advance of 1.0 passes the end
    // by half a second, and then both notifications are due.
    driver->advance(VideoOverlay::kSeconds - 0.5);
    EXPECT_TRUE(driver->notificationsPosted().empty());
    saveScreenshot("sixfold-video");
    driver->advance(1.0);
    EXPECT_THAT(driver->notificationsPosted(),
                ElementsAre(Notifications::kVideoCompleted, Notifications::kVideoClosed));
    EXPECT_EQ(driver->find("VideoOverlay"), nullptr);
    // Runs on long after the overlay is gone: the count must stay at 2, so the end is not reported
    // again.
    driver->advance(6.0);
    EXPECT_EQ(driver->notificationsPosted().size(), 2u);
    EXPECT_THAT(missingLines(), ElementsAre());
}

TEST_F(DesktopHostTest, SkippingEndsTheVideoAtOnce) {
    ASSERT_TRUE(AdsBridge::current().showVideo("unity"));
    driver->step();
    // Skipping posts the same pair as watching to the end, so listeners cannot tell the two apart.
    ASSERT_TRUE(driver->tap("VideoOverlay/Skip"));
    driver->step();
    driver->step();
    EXPECT_THAT(driver->notificationsPosted(),
                ElementsAre(Notifications::kVideoCompleted, Notifications::kVideoClosed));
    EXPECT_EQ(driver->find("VideoOverlay"), nullptr);
}

TEST_F(DesktopHostTest, AShareOfASavedCardSucceedsOnTheNextFrame) {
    // With no file under that name the share posts nothing, even after a frame.
    __Share::wechatImage("Sixfold", "text", "https://example.com", "screenshoot.png");
    driver->step();
    EXPECT_TRUE(driver->notificationsPosted().empty()) << "no card was saved";

    // Three letters of text are enough for success, which shows the share does not depend on a
    // decodable image.
    testsupport::writeFile(driver->writableDir() / "screenshoot.png", "png");
    __Share::wechatImage("Sixfold", "text", "https://example.com", "screenshoot.png");
    // Checked before the step: success must not be posted from inside the share call itself.
    EXPECT_TRUE(driver->notificationsPosted().empty());
    driver->step();
    EXPECT_THAT(driver->notificationsPosted(), ElementsAre(Notifications::kShareSucceeded));
    EXPECT_THAT(logLines,
                Contains(::testing::HasSubstr((driver->writableDir() / "screenshoot.png").string())));
}

TEST_F(DesktopHostTest, RemindersAreLoggedTheMessagingAppIsMissingAndLinksOpen) {
    __Notification::localNotification("Come back soon", 259200, "");
    EXPECT_THAT(logLines, Contains("reminder in 259200 s: Come back soon"));
    // No messaging app on the desktop means false here, unlike the RecordingHost of the bridge
    // tests.
    EXPECT_FALSE(__Share::openWechat());
    __Platform::openUrl("market://details?id=com.example");
    __Share::copyMgr("copied text");
    // One request, although a link and a copy were made: the copied text goes to the clipboard,
    // not into this list.
    ASSERT_EQ(device.requests().size(), 1u);
    EXPECT_EQ(device.requests()[0].text, "market://details?id=com.example");
    EXPECT_EQ(device.clipboardText(), "copied text");
    EXPECT_EQ(desktop->versionName(), "1.2.3");
}

TEST_F(DesktopHostTest, ExitEndsTheMainLoopFromTheNextFrame) {
    bool ended = false;
    setMainLoopEnd([&ended] { ended = true; });
    __Platform::exitApp();
    // Exit leaves the current frame to finish; the callback runs during the next step.
    EXPECT_FALSE(ended);
    driver->step();
    EXPECT_TRUE(ended);
}

} // namespace
