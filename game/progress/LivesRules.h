#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The rules of lives, as functions of their inputs: the lives count, the cap, the regeneration
// anchor (Unix seconds from which the next life is counted) and the current time in whole seconds.
// The screens call them at their moments; Lives (Lives.h) applies them to the player document.
namespace LivesRules {

inline constexpr int kSecondsPerLife = 600;
inline constexpr int kGameCost = 1;
inline constexpr int kVideoLife = 1;
inline constexpr int kFollowGift = 5;
// The game screen's character gift of a life.
inline constexpr int kCharacterGiftLife = 1;

// What one regeneration step decided.
struct Regeneration {
    int lives = 0;
    double anchor = 0;
    // The anchor changed and must be stored and saved (a clock that went back, or lives counted).
    bool anchorChanged = false;
    // Lives were added: store them and refresh the lives label.
    bool livesAdded = false;
};

// One frame of the main menu. Lives come back one per whole 600 s since the anchor; below the cap
// the anchor moves on by the intervals counted, so a part-waited interval is kept; reaching the cap
// drops the time waited beyond it and restarts the anchor at now. An anchor in the future (the clock
// went back) is reset to now and adds nothing.
Regeneration regenerate(int lives, int cap, double anchor, int64_t now);

// The lives screen keeps the anchor at now while the lives are full, so that the first life spent
// comes back 600 s later; below the cap, or while its gauge animates, the anchor stays.
double anchorWhileShown(int lives, int cap, double anchor, int64_t now, bool animating);

// Seconds until the next life, as the lives screen shows them; none at or above the cap.
std::optional<int> secondsToNextLife(int lives, int cap, double anchor, int64_t now);
// "%02d:%02d" of minutes and seconds.
std::string countdownText(int seconds);

// The lives after paying for one game; none when there is no life to pay with.
std::optional<int> afterGame(int lives);
// The lives after a gain: never above the cap (a gain at the cap is dropped).
int afterGain(int lives, int gain, int cap);

} // namespace LivesRules
