#pragma once

#include "engine/render/SpriteFrame.h"
#include "engine/scene/DrawState.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Transform.h"

#include <string>

namespace engine {

class Renderer;

namespace ui {

// Where a widget's picture comes from. Automatic: a sprite frame of that name when a loaded atlas
// has one, else a file found through the search paths.
enum class PictureSource { Automatic, Frame, File };

// Stretch insets of a nine-slice picture, in the picture's pixels: the corners keep their size, the
// edges stretch along one axis and the middle along both.
struct CapInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool isZero() const { return left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f; }
    bool operator==(const CapInsets&) const = default;
};

// A picture a widget shows: its name (kept even when it cannot be found, so a test can read which
// picture a widget was given) and its frame, when found.
struct Picture {
    std::string name;
    PictureSource source = PictureSource::Automatic;
    SpriteFramePtr frame;

    // The frame's untrimmed size; zero when there is no frame.
    Size size() const;
};

// Finds a picture. Without a graphics context nothing can be found and nothing is logged; with one,
// a picture that cannot be found is logged.
Picture findPicture(const std::string& name, PictureSource source = PictureSource::Automatic);

// Draws `frame` stretched over the rectangle (0, 0, size) of the space `world` maps to the screen;
// with insets, as a nine-slice. `fraction` keeps only the part from the left (or from the right when
// negative) of that width: progress bars.
void drawPicture(Renderer& renderer, const Transform& world, const SpriteFrame& frame, Size size,
                 const DrawState& state, const CapInsets& insets = {}, bool flippedX = false,
                 bool flippedY = false);
void drawPictureFraction(Renderer& renderer, const Transform& world, const SpriteFrame& frame, Size size,
                         const DrawState& state, float fraction);
// Fills the rectangle (0, 0, size) with a colour.
void fillRect(Renderer& renderer, const Transform& world, Size size, Color4B color);

} // namespace ui
} // namespace engine
