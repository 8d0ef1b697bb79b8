#pragma once

#include "engine/render/ImageFile.h"
#include "engine/scene/Geometry.h"

namespace engine {

// Rendered glyphs (white on transparent, RGBA32) with a rim of `rimPixels` baked around them: the
// glyphs in `outline` at the eight offsets of the rim, the glyphs in `text` over them, composited as
// drawing them one after the other would, on a picture `rimPixels` larger on every side. Drawn once,
// it looks as the nine copies did, at a ninth of the quads.
SurfacePtr bakeOutline(const SDL_Surface& glyphs, Color4B text, Color4B outline, int rimPixels);

} // namespace engine
