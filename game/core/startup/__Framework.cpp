/*
 * Brings up the services at launch and passes the app's background and foreground changes on to
 * analytics and sound. The getInstance calls in init are made for their side effect, creating the
 * manager, and their results are dropped. The log line after each step shows how far a launch got.
 */
#include "game/core/startup/__Framework.h"

#include "engine/core/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/startup/TexturesMgr.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/screens/community/CommunityWindows.h"
#include "game/services/AdsMgr.h"
#include "game/services/ChannelMgr.h"
#include "game/services/KTPlayMgr.h"
#include "game/services/LBMgr.h"
#include "game/services/MobClickCpp.h"
#include "game/services/__Umeng.h"

__Framework* __Framework::getInstance() {
    // Created on the first call and kept until the process ends; callers do not own the pointer.
    static __Framework framework;
    return &framework;
}

void __Framework::init() {
    LBMgr::getInstance();
    engine::debugLog("framework: LBMgr started");
    SoundMgr::getInstance();
    engine::debugLog("framework: SoundMgr started");
    TextMgr::getInstance();
    engine::debugLog("framework: TextMgr started");
    // The constructor reads the texture table here, so the file search paths must already be set.
    TexturesMgr::getInstance();
    engine::debugLog("framework: TexturesMgr started");
    AdsMgr::getInstance();
    engine::debugLog("framework: AdsMgr started");
    KTPlayMgr::setActivityStatusChangedCallback();
    KTPlayMgr::setViewDidDisappearCallback();
    CommunityWindows::install();
    engine::debugLog("framework: community callbacks registered");
    // Read before analytics start, because the channel name is an argument of that start.
    const std::string channel = ChannelMgr::getInstance()->getCurChannelName();
    __Umeng::start(__Umeng::appKey(), channel);
    engine::debugLog("framework: analytics started on channel %s", channel.c_str());
    engine::debugLog("platform: Sixfold engine %s", SIXFOLD_VERSION);
}

void __Framework::applicationDidEnterBackground() {
    umeng::MobClickCpp::applicationDidEnterBackground();
    SoundMgr::getInstance()->pauseAll();
    // Posted last, so listeners are told after the pause of the sound has been asked for.
    engine::Director::instance().notifications().post(Notifications::kEnteredBackground);
}

void __Framework::applicationWillEnterForeground() {
    umeng::MobClickCpp::applicationWillEnterForeground();
    SoundMgr::getInstance()->resumeAll();
}
