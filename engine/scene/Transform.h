#pragma once

#include "engine/scene/Geometry.h"

namespace engine {

// A 2D affine transform:
//   x' = a * x + c * y + tx
//   y' = b * x + d * y + ty
// `outer * inner` applies `inner` first. Angles are in degrees, clockwise as seen on the screen
// (y goes up, so a clockwise turn is a negative angle in the usual mathematical sense).
struct Transform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static constexpr Transform identity() { return {}; }
    static constexpr Transform translation(Vec2 offset) {
        return {1.0f, 0.0f, 0.0f, 1.0f, offset.x, offset.y};
    }
    static constexpr Transform scaling(float scaleX, float scaleY) {
        return {scaleX, 0.0f, 0.0f, scaleY, 0.0f, 0.0f};
    }
    static Transform rotationClockwise(float degrees);

    Transform operator*(const Transform& inner) const;
    constexpr Vec2 apply(Vec2 point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }
    // The axis-aligned box around the four transformed corners of `rect`.
    Rect apply(const Rect& rect) const;
    // The inverse; a degenerate transform (for example a scale of 0) gives the identity.
    Transform inverse() const;

    bool operator==(const Transform&) const = default;
};

} // namespace engine
