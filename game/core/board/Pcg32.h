#pragma once

#include "game/core/board/BoardRandom.h"

#include <cstdint>

// The board's own generator: small and fast, with independent streams (PCG, XSH RR variant). Each
// game seeds one afresh, so a game's seed and stream fix every block it draws.
class Pcg32 final : public BoardRandom {
public:
    Pcg32(uint64_t seed, uint64_t stream) : increment_((stream << 1U) | 1U) {
        next();
        state_ += seed;
        next();
    }

    uint32_t next() override {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + increment_;
        auto xorShifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
        auto rotation = static_cast<uint32_t>(old >> 59U);
        return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
    }

private:
    uint64_t state_ = 0;
    uint64_t increment_;
};
