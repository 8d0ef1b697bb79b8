#pragma once

#include "engine/scene/Geometry.h"
#include "game/core/theme/ThemeColors.h"

// The theme table's colours as the engine's.
inline engine::Color3B toColor3B(RgbColor color) {
    return {color.r, color.g, color.b};
}
