#pragma once

#include "tools/sim/GameSimulator.h"

#include <string>

// One JSON object per line for each accepted tap, with the members game, turn, before, marked,
// score_before, tap, merged, level, eliminated, added, score, bonus, over, after, marked_after.
std::string traceLine(const TurnRecord& record);
