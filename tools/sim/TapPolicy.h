#pragma once

#include "game/core/board/BoardModel.h"
#include "game/core/board/Pcg32.h"

enum class TapPolicy {
    // A uniformly chosen empty cell that is not dead: a casual player.
    Random,
    // The tap that scores most this turn, elimination included; ties go to the lowest cell.
    Greedy,
};

// The cell the player taps next, or -1 when no empty cell allows a synthesis.
int chooseTap(const BoardModel& model, TapPolicy policy, Pcg32& policyRandom);
