#pragma once

#include <string>

// Links, the platform game centre (which this platform lacks) and leaving the app.
class __Platform {
public:
    static void openUrl(const std::string& link);
    // No platform game centre: the leaderboard buttons open the game's own screen.
    static bool playerIsLoggedIn() { return false; }
    static void showGCLeaderboard() {}
    // The exit box's confirm: the host closes the app.
    static void exitApp();
};
