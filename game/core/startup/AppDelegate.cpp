/*
 * Carries out the launch and the app's trips to the background and back. Launch prepares the file
 * search paths, the startup atlases and the services, then hands control to the navigator. Leaving
 * schedules a reminder and passes the event on to the services; coming back first settles a
 * pending follow, then sets the director running again.
 */
#include "game/core/startup/AppDelegate.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveWorker.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/startup/StartupAtlases.h"
#include "game/core/startup/__Framework.h"
#include "game/core/theme/GameHerlper.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/progress/SettingsKeys.h"
#include "game/progress/UserData.h"
#include "game/services/bridge/__Notification.h"

#include <string>

bool AppDelegate::didFinishLaunching() {
    // The window, its title and the fixed-height design resolution of 640 x 1136 belong to the
    // backend that runs us; the frame interval is ours.
    engine::Director& director = engine::Director::instance();
    director.setAnimationInterval(1.0 / 60.0);
    // Set before the services start, because tables such as "textures.csv" are asked for by bare
    // name.
    engine::files().setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common"});
    // Must come before the navigator starts: until this call the pending count is 0, which
    // isLoaded reads as finished.
    StartupAtlases::load();
    __Framework::getInstance()->init();
    UserData::getInstance()->setAccessGameTime();
    engine::debugLog("----------------logoApp--------------------------");
    Navigator::instance().start();
    return true;
}

void AppDelegate::didEnterBackground() {
    // An app in the background may be ended without a word: what it saved goes to disk now.
    engine::flushSaves();
    engine::Director::instance().pause();
    scendMessage();
    __Framework::getInstance()->applicationDidEnterBackground();
    SoundMgr::getInstance()->pauseAll();
}

void AppDelegate::willEnterForeground() {
    doFollowGift();
    engine::Director::instance().resume();
    __Framework::getInstance()->applicationWillEnterForeground();
    if (GameSettings::read(GameSettings::kIsMusicOn) && !GameHerlper::getInstance()->isInGame()) {
        SoundMgr::getInstance()->resumeAll();
    }
}

void AppDelegate::scendMessage() {
    // The low three bits give 0 to 7, so k is 1 to 8: a draw of 13 leaves 5 and picks "TID_ADS_6".
    const int k = static_cast<int>(engine::random().next() & 7u) + 1;
    const std::string text = TextMgr::VALUE("TID_ADS_" + std::to_string(k));
    __Notification::localNotification(text, kReminderSeconds, "");
}

void AppDelegate::doFollowGift() {
    if (!GameSettings::read(GameSettings::kIsFollowing)) {
        return;
    }
    // Cleared and flushed before the time is checked, so one trip is judged once; coming back too
    // early uses it up too.
    GameSettings::write(GameSettings::kIsFollowing, false);
    engine::settings().flush();
    const double now = engine::clock().wallSeconds();
    // Whole seconds, cut off: 9.9 s counts as 9, short of the 10 for Chinese but enough for the 7
    // elsewhere.
    const auto away = static_cast<long long>(now - GameSettings::followingTime());
    const int needed = TextMgr::getInstance()->isChinese() ? kFollowSecondsChinese : kFollowSecondsOther;
    if (away >= needed) {
        UserData::getInstance()->setIsConcernWechat();
    }
}
