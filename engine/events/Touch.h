#pragma once

#include "engine/scene/Geometry.h"

namespace engine {

// One finger (or the mouse) on the screen, in world (design) coordinates.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

} // namespace engine
