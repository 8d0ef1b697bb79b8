/*
 * Moves pictures between the renderer, surfaces and image files. Surfaces made here are RGBA32 and
 * owned by the returned pointer, which is empty on failure; pixelAt relies on that four-byte
 * layout.
 */
#include "engine/render/ImageFile.h"

#include "engine/core/Log.h"

#include <SDL_image.h>
#include <cstring>

namespace engine {

SurfacePtr readPixels(SDL_Renderer* renderer) {
    int width = 0;
    int height = 0;
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
        return nullptr;
    }
    // A render texture can differ in size from the window, so its own size replaces the output
    // size.
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) {
        SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        return nullptr;
    }
    // Read the whole target, whatever clip is in force.
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderSetClipRect(renderer, nullptr);
    const int read =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    // The clip goes back before the result is checked, so a failed read leaves it in force too.
    if (clipped) {
        SDL_RenderSetClipRect(renderer, &clip);
    }
    if (read != 0) {
        errorLog("render: cannot read the pixels back (%s)", SDL_GetError());
        return nullptr;
    }
    return surface;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (surface == nullptr || IMG_SavePNG(surface, path.c_str()) != 0) {
        errorLog("render: cannot save %s (%s)", path.c_str(),
                 surface != nullptr ? IMG_GetError() : "no picture");
        return false;
    }
    return true;
}

SurfacePtr loadRgba(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        return nullptr;
    }
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

SDL_Color pixelAt(const SDL_Surface* surface, int x, int y) {
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return SDL_Color{0, 0, 0, 0};
    }
    // Rows are stepped by pitch, which may exceed width * 4: at pitch 48, pixel (3, 2) starts at
    // byte 2 * 48 + 3 * 4 = 108.
    const auto* row =
        static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    SDL_Color color;
    // RGBA32 names the byte order in memory, the same as that of SDL_Color's fields on either
    // endianness.
    std::memcpy(&color, row + x * 4, 4);
    return color;
}

} // namespace engine
