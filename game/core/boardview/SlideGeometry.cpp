/*
 * Works out where a slide's trail and band sit from two block positions: first the lengths and the
 * timing, then the placement for one of four directions.
 */
#include "game/core/boardview/SlideGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBlocksOverlap = 50.0f;
constexpr float kBandPictureLength = 48.0f;
constexpr float kShrinkSecondsPer100 = 0.1f;
constexpr float kShortestShrink = 0.1f;

} // namespace

SlideGeometry SlideGeometry::between(engine::Vec2 home, engine::Vec2 target, const SlideStyle& style) {
    const float bandOffset = style.bandOffset;
    SlideGeometry g;
    g.distance = std::hypot(home.x - target.x, home.y - target.y);
    g.stretch = g.distance - kBlocksOverlap;
    g.bandScaleY = g.stretch / kBandPictureLength;
    // Blocks 91 px apart give a stretch of 41, and 0.041 s is raised to 0.1; 364 px apart give
    // 314, and 0.314 s is cut to the style's longest. That limit must not be below 0.1, as clamp
    // needs its bounds in order.
    g.bandShrinkSeconds =
        std::clamp(g.stretch / 100.0f * kShrinkSecondsPer100, kShortestShrink, style.longestShrinkSeconds);
    g.bandPosition = target;
    // The comparison is exact, so a vertical slide is recognised only when both x values are
    // identical. Rotations a branch does not set stay 0.
    if (home.x > target.x) {
        g.trailPosition = {84, 17};
        g.trailRotation = 90;
        g.bandAnchor = {0.5f, 1.0f};
        g.bandPosition.x = target.x + bandOffset;
        g.bandRotation = -90;
    } else if (home.x < target.x) {
        g.trailPosition = {17, 84};
        g.trailRotation = -90;
        g.bandAnchor = {0.5f, 1.0f};
        g.bandPosition.x = target.x - bandOffset;
        g.bandRotation = 90;
    } else if (home.y > target.y) {
        g.trailPosition = {83, 86};
        g.bandAnchor = {0.5f, 0.0f};
        g.bandPosition.y = target.y + bandOffset;
    } else {
        g.trailPosition = {17, 16};
        g.trailRotation = -180;
        g.bandAnchor = {0.5f, 1.0f};
        g.bandPosition.y = target.y - bandOffset;
    }
    return g;
}
