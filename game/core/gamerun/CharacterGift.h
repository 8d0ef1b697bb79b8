#pragma once

#include <cstdint>

// What a tap on one of the characters above the board gives, once per game. The draw B is 1 for
// the first two stored taps, 4 on the fiftieth, else random % 100 + 1.
enum class CharacterGift {
    // B = 4: the lottery theme is unlocked.
    kTheme,
    // B up to 20: one life.
    kLife,
    // B up to 60: the offer of a video for a life.
    kVideoOffer,
    // Anything else: a kind word.
    kNothing,
};

// `touches` is the stored count of character taps including this one; `random` a uniform draw,
// used only when the count does not decide.
int characterGiftDraw(int touches, uint32_t random);
CharacterGift characterGiftFor(int draw);
