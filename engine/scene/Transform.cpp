/*
 * Does the matrix work for 2D affine transforms, returning a new value each time and leaving its
 * operands unchanged.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Transform Transform::rotationClockwise(float degrees) {
    if (degrees == 0.0f) {
        return identity();
    }
    // 90 degrees gives a cosine of about 0 and a sine of -1, so the point (1, 0) goes to (0, -1),
    // straight down.
    const double radians = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    return {cosine, sine, -sine, cosine, 0.0f, 0.0f};
}

Transform Transform::operator*(const Transform& inner) const {
    // The inner offset passes through this transform's linear part: a scaling by 2 times a
    // translation by (5, 0) moves by 10.
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
}

Rect Transform::apply(const Rect& rect) const {
    const Vec2 corners[] = {
        apply(Vec2{rect.getMinX(), rect.getMinY()}), apply(Vec2{rect.getMaxX(), rect.getMinY()}),
        apply(Vec2{rect.getMinX(), rect.getMaxY()}), apply(Vec2{rect.getMaxX(), rect.getMaxY()})};
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Transform Transform::inverse() const {
    const float determinant = a * d - b * c;
    if (determinant == 0.0f || !std::isfinite(determinant)) {
        return identity();
    }
    const float inv = 1.0f / determinant;
    // The offset is undone in inverted units: a scale of 2 with tx 10 gives a = 0.5 and tx = -5,
    // which takes 10 back to 0.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace engine
