/*
 * Computes lives from plain inputs without keeping state, so the caller must store each returned
 * count and anchor and pass them in again next time.
 */
#include "game/progress/LivesRules.h"

#include <algorithm>
#include <cstdio>

namespace LivesRules {

Regeneration regenerate(int lives, int cap, double anchor, int64_t now) {
    Regeneration result{lives, anchor, false, false};
    if (lives >= cap) {
        return result;
    }
    const auto nowSeconds = static_cast<double>(now);
    if (anchor > nowSeconds) {
        result.anchor = nowSeconds;
        result.anchorChanged = true;
        return result;
    }
    const double elapsed = nowSeconds - anchor;
    if (elapsed < kSecondsPerLife) {
        return result;
    }
    const double intervals = elapsed / kSecondsPerLife;
    // Compared as doubles before the cast, so a very long absence is cut to the cap and never
    // converted to an int.
    if (intervals >= static_cast<double>(cap) - lives) {
        result.lives = cap;
        result.anchor = nowSeconds;
    } else {
        // With 2 lives, cap 5, anchor 1000 and now 2500, 2.5 intervals have passed: 2 lives are
        // added and the anchor moves to 2200, leaving 300 s already waited.
        const int gained = static_cast<int>(intervals);
        result.lives = lives + gained;
        result.anchor = anchor + static_cast<double>(gained) * kSecondsPerLife;
    }
    result.anchorChanged = true;
    result.livesAdded = true;
    return result;
}

double anchorWhileShown(int lives, int cap, double anchor, int64_t now, bool animating) {
    return lives >= cap && !animating ? static_cast<double>(now) : anchor;
}

std::optional<int> secondsToNextLife(int lives, int cap, double anchor, int64_t now) {
    if (lives >= cap) {
        return std::nullopt;
    }
    // With anchor 1000 and now 1250 this gives 350, shown as "05:50".
    return static_cast<int>(kSecondsPerLife - static_cast<double>(now) + anchor);
}

std::string countdownText(int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::optional<int> afterGame(int lives) {
    if (lives <= 0) {
        return std::nullopt;
    }
    return lives - kGameCost;
}

int afterGain(int lives, int gain, int cap) {
    // For example, 4 lives plus a gain of 5 under a cap of 6 gives 6.
    return std::min(lives + gain, cap);
}

} // namespace LivesRules
