/*
 * Turns a tap count and a random number into a draw, and the draw into a gift.
 */
#include "game/core/gamerun/CharacterGift.h"

namespace {

constexpr int kSureLifeTouches = 2;
constexpr int kLotteryTouch = 50;
constexpr int kThemeDraw = 4;
constexpr int kLifeDraws = 20;
constexpr int kVideoOfferDraws = 60;

} // namespace

int characterGiftDraw(int touches, uint32_t random) {
    if (touches == kLotteryTouch) {
        return kThemeDraw;
    }
    if (touches <= kSureLifeTouches) {
        return 1;
    }
    return static_cast<int>(random % 100U) + 1;
}

CharacterGift characterGiftFor(int draw) {
    // Tested first because 4 also lies in the life range. A random value of 203 gives draw 4 and
    // ends here too.
    if (draw == kThemeDraw) {
        return CharacterGift::kTheme;
    }
    if (draw <= kLifeDraws) {
        return CharacterGift::kLife;
    }
    if (draw <= kVideoOfferDraws) {
        return CharacterGift::kVideoOffer;
    }
    return CharacterGift::kNothing;
}
