/*
 * Computes vector length with std::hypot, which avoids overflow in the intermediate squares.
 */
#include "engine/scene/Geometry.h"

#include <cmath>

namespace engine {

float Vec2::length() const {
    return std::hypot(x, y);
}

} // namespace engine
