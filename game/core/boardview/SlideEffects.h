#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Geometry.h"
#include "game/core/boardview/SlideGeometry.h"

#include <memory>

// The pictures of one sliding block, shared by the game screen and the tutorial.

// Three fading trail pieces hanging on the block, growing to full length over `slideSeconds`.
// Null when the trail picture is missing.
std::shared_ptr<engine::Sprite> createSlideTrail(const SlideGeometry& slide, engine::Color3B color,
                                                 float slideSeconds);

// The elastic band from the tapped cell towards the block; it snaps back and removes itself.
// Null when the band picture is missing.
std::shared_ptr<engine::Sprite> createSlideBand(const SlideGeometry& slide, engine::Color3B color);
