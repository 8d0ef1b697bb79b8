#pragma once

#include "engine/scene/Geometry.h"

// Where the elastic band starts, out from the tapped cell, and the longest it takes to snap back.
// The tutorial's band sits a little further out than the game's and may take up to 0.3 s.
struct SlideStyle {
    float bandOffset;
    float longestShrinkSeconds;
};
inline constexpr SlideStyle kGameSlide{22.0f, 0.26f};
inline constexpr SlideStyle kTutorialSlide{28.0f, 0.3f};

// How the effects of one sliding block sit: the trail hanging on the block and the elastic band
// stretched from the tapped cell towards the block. Positions are on the board.
struct SlideGeometry {
    // Board distance from the block's home to the tapped cell, and that minus the 50 px the two
    // half blocks cover.
    float distance = 0.0f;
    float stretch = 0.0f;
    engine::Vec2 trailPosition;
    float trailRotation = 0.0f;
    engine::Vec2 bandAnchor;
    engine::Vec2 bandPosition;
    float bandRotation = 0.0f;
    // The band picture is 48 px long, so this scale makes it span the stretch.
    float bandScaleY = 0.0f;
    // The band snaps back faster on a short slide: 0.1 s per 100 px, from 0.1 s up to the style's
    // longest.
    float bandShrinkSeconds = 0.0f;

    // `home` is where the block rests, `target` the tapped cell's sprite; the block lies in the
    // same row or the same column as the tapped cell.
    static SlideGeometry between(engine::Vec2 home, engine::Vec2 target,
                                 const SlideStyle& style = kGameSlide);
};
