/*
 * Answers every readiness question with yes, whatever the network, and lets banner and
 * interstitial calls end in a debug line. A video is the one ad with a course of its own: it is
 * laid over the running scene, and its end is reported through the same native entry point whether
 * or not there was a scene to show it.
 */
#include "app/host/DesktopAds.h"

#include "app/host/VideoOverlay.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/services/bridge/NativeEntryPoints.h"

void DesktopAds::init(const std::string&) {}

void DesktopAds::showBanner(bool flag, const std::string& network) {
    engine::debugLog("ads: banner of %s shown (%s)", network.c_str(), flag ? "top" : "bottom");
}

void DesktopAds::hideBanner(const std::string& network) {
    engine::debugLog("ads: banner of %s hidden", network.c_str());
}

bool DesktopAds::interstitialReady(const std::string&) {
    return true;
}

void DesktopAds::showInterstitial(const std::string& network) {
    engine::debugLog("ads: interstitial of %s shown", network.c_str());
}

bool DesktopAds::isVideoReady(const std::string&) {
    return true;
}

void DesktopAds::playVideo(const std::string& network) {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) {
        // The closed report goes out even with no scene to hold the overlay, so each request gets
        // its ending.
        engine::Director::instance().mainThreadQueue().post(
            Java_com_framework_common_AdsMgr_nativeOnVideoClosed);
        return;
    }
    engine::debugLog("ads: video of %s playing", network.c_str());
    scene->addChild(VideoOverlay::create(Java_com_framework_common_AdsMgr_nativeOnVideoClosed),
                    VideoOverlay::kZOrder);
}
