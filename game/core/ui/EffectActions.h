#pragma once

#include "engine/actions/Action.h"

#include <string>

// The named frame animation of the director's cache, or a wait of no time when it was never
// registered, so a sequence that plays it still runs on.
engine::ActionPtr frameAnimation(const std::string& name);

// Scales to `scale` in `seconds` with an elastic ease-out: the springy growth of blocks and labels.
engine::ActionPtr elasticGrow(float seconds, float scale = 1.0f);
