#pragma once

#include <functional>
#include <map>
#include <string>

// The calls the host makes into the game, with plain C++ values. Each runs on the game's thread: they
// post notifications and touch game objects directly. The desktop host calls them as they are; the
// phone's library exports them with their JNI signatures (host/jni), handing each to the game's
// thread first.

// A rewarded video ended: Notifications::kVideoCompleted, then kVideoClosed.
void Java_com_framework_common_AdsMgr_nativeOnVideoClosed();
// An interstitial of one of the three networks closed: Notifications::kAdClosed.
void Java_com_tevnu_gdt_GDT_nativeOnADClosed();
void Java_com_tevnu_baiduad_BaiduAD_nativeOnADClosed();
void Java_com_tevnu_qh360ad_QH360AD_nativeOnADClosed();
// A share went through: Notifications::kShareSucceeded.
void Java_com_framework_common_Share_nativeShareSuccessNotification();
std::string Java_com_framework_common_Share_nativeGetWritablePath();
// The configuration the host's SDKs start with, from this build's settings; logs "config load end!".
std::map<std::string, std::string> Java_com_framework_common_GlobalDefine_nativeGetConfig();
// The same configuration, without the log line.
std::map<std::string, std::string> hostConfiguration();
// The app is closing: analytics end, then the main loop ends.
void Java_com_framework_common_AppActivity_nativeExit();

// What ends the main loop (the window's frame loop; the headless runner's loop).
void setMainLoopEnd(std::function<void()> endMainLoop);
