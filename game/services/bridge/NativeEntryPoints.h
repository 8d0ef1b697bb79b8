#pragma once

#include <functional>
#include <map>
#include <string>

// The calls the host makes into the game. Each runs on the game's thread: they post notifications
// and touch game objects directly. On this desktop build they take and return plain C++ values.
#define SIXFOLD_ENTRY_POINT __attribute__((visibility("default")))

// A rewarded video ended: Notifications::kVideoCompleted, then kVideoClosed.
SIXFOLD_ENTRY_POINT void Java_com_framework_common_AdsMgr_nativeOnVideoClosed();
// An interstitial of one of the three networks closed: Notifications::kAdClosed.
SIXFOLD_ENTRY_POINT void Java_com_tevnu_gdt_GDT_nativeOnADClosed();
SIXFOLD_ENTRY_POINT void Java_com_tevnu_baiduad_BaiduAD_nativeOnADClosed();
SIXFOLD_ENTRY_POINT void Java_com_tevnu_qh360ad_QH360AD_nativeOnADClosed();
// A share went through: Notifications::kShareSucceeded.
SIXFOLD_ENTRY_POINT void Java_com_framework_common_Share_nativeShareSuccessNotification();
SIXFOLD_ENTRY_POINT std::string Java_com_framework_common_Share_nativeGetWritablePath();
// The configuration the host's SDKs start with, from this build's settings; logs "config load end!".
SIXFOLD_ENTRY_POINT std::map<std::string, std::string>
Java_com_framework_common_GlobalDefine_nativeGetConfig();
// The app is closing: analytics end, then the main loop ends.
SIXFOLD_ENTRY_POINT void Java_com_framework_common_AppActivity_nativeExit();

// What ends the main loop (the window's frame loop; the headless runner's loop).
void setMainLoopEnd(std::function<void()> endMainLoop);
