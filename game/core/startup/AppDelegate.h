#pragma once

#include "engine/core/Application.h"

// The game as the platform starts it, sends it to the background and brings it back. It keeps no
// state of its own.
class AppDelegate : public engine::Application {
public:
    static constexpr int kReminderSeconds = 259200; // 72 h
    // Away this long after opening the official account counts as having followed it.
    static constexpr int kFollowSecondsChinese = 10;
    static constexpr int kFollowSecondsOther = 7;

    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // Schedules the reminder that invites the player back.
    void scendMessage();
    // Records the follow when the player comes back from the official account's page.
    void doFollowGift();
};
