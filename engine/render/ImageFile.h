#pragma once

#include <SDL.h>
#include <memory>
#include <string>

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The pixels of the renderer's current target (the window or a render texture) as RGBA with alpha.
SurfacePtr readPixels(SDL_Renderer* renderer);
// Writes a surface as a PNG with its alpha channel; false (logged) when it cannot.
bool savePng(SDL_Surface* surface, const std::string& path);
// Reads any picture SDL_image knows, converted to RGBA32.
SurfacePtr loadRgba(const std::string& path);
// The RGBA of one pixel of an RGBA32 surface (x, y from its top left).
SDL_Color pixelAt(const SDL_Surface* surface, int x, int y);

} // namespace engine
