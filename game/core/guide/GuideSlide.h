#pragma once

#include "engine/scene/Geometry.h"

// How the effects of one block sliding into the tapped cell sit on the tutorial's board: the trail
// hanging on the block and the elastic band stretched from the tapped cell towards the block. The
// tutorial's band sits a little further out than the game's and may take up to 0.3 s to snap back.
struct GuideSlide {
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
    // 0.1 s per 100 px of stretch, within 0.1 .. 0.3 s.
    float bandShrinkSeconds = 0.0f;

    // `home` is where the block rests, `target` the tapped cell's sprite; the block lies in the
    // same row or the same column as the tapped cell.
    static GuideSlide between(engine::Vec2 home, engine::Vec2 target);
};
