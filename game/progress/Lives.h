#pragma once

#include <string>

// The lives rules (LivesRules.h) applied to the player document at the moments the screens own.
// The time is the installed clock's, in whole seconds.
class Lives {
public:
    // The main menu's frame: counts the regenerated lives into the menu's own copy of the count,
    // and stores the count and the anchor when they change. True when lives were added (the menu
    // then refreshes its lives label).
    static bool regenerationStep(int& menuLives);
    // The lives screen's frame: while the lives are full and its gauge is still, the anchor follows
    // the clock (in memory; it is saved with the next save).
    static void keepAnchorWhileFull(bool animating);
    // The lives screen's countdown "mm:ss" to the next life; empty at or above the cap.
    static std::string countdown();
    // Play again from the game-over or the pause screen: one life is paid at once. False, with
    // nothing paid, when no life is left.
    static bool payForNewGame();
    // A video, the follow gift, the character gift or a reward: stored through the cap.
    static void gain(int lives);
    // Start on the main menu: the menu's own count, already lowered by the game's cost, becomes the
    // stored lives when the game actually starts.
    static void startGameWith(int menuLives);
};
