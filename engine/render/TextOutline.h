#pragma once

#include "engine/render/ImageFile.h"
#include "engine/scene/Geometry.h"

namespace engine {

// Where glyphs are drawn on an output's pixel grid: `scale` output pixels per pixel of the glyphs,
// their top-left corner at `left`, `top` past a pixel's corner (0 to 1, y down) and the rim `rim`
// output pixels out.
struct GridPlacement {
    float scale = 1.0f;
    float left = 0.0f;
    float top = 0.0f;
    float rim = 0.0f;
};

// Rendered glyphs (white on transparent) with a rim: the glyphs in `outline` at the eight offsets of
// the rim, the glyphs in `text` over them, as drawing these nine copies one after the other on the
// output's pixels gives, each filtered as a texture is. The picture is drawn pixel for pixel, its
// top-left corner at `origin` (whole pixels from the pixel corner `placement` is measured from):
// one quad that looks exactly as the nine did. Blurring a picture baked at the glyphs' own size
// would not: filtering the rim and the glyphs together is not filtering each copy.
SurfacePtr bakeOutlineOnGrid(const SDL_Surface& glyphs, Color4B text, Color4B outline,
                             const GridPlacement& placement, SDL_Point& origin);

} // namespace engine
