#include "engine/render/TextOutline.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

struct Layer {
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
};

// `source` over `under`, straight alpha: what blending one after the other on a screen gives.
Layer over(const Layer& source, const Layer& under) {
    const float alpha = source.alpha + under.alpha * (1.0f - source.alpha);
    if (alpha <= 0.0f) {
        return Layer{};
    }
    const float keep = under.alpha * (1.0f - source.alpha);
    return Layer{(source.red * source.alpha + under.red * keep) / alpha,
                 (source.green * source.alpha + under.green * keep) / alpha,
                 (source.blue * source.alpha + under.blue * keep) / alpha, alpha};
}

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, value)) * 255.0f));
}

} // namespace

SurfacePtr bakeOutline(const SDL_Surface& glyphs, Color4B text, Color4B outline, int rimPixels) {
    SurfacePtr source(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&glyphs), SDL_PIXELFORMAT_RGBA32, 0));
    if (!source) {
        return nullptr;
    }
    const int rim = rimPixels > 0 ? rimPixels : 0;
    SurfacePtr baked(SDL_CreateRGBSurfaceWithFormat(0, source->w + 2 * rim, source->h + 2 * rim, 32,
                                                    SDL_PIXELFORMAT_RGBA32));
    if (!baked) {
        return nullptr;
    }
    SDL_LockSurface(source.get());
    SDL_LockSurface(baked.get());
    // The glyph layer of `color` at picture pixel (x, y), the glyphs shifted by (dx, dy).
    const auto glyphLayer = [&](int x, int y, int dx, int dy, Color4B color) {
        const int sx = x - rim - dx;
        const int sy = y - rim - dy;
        if (sx < 0 || sy < 0 || sx >= source->w || sy >= source->h) {
            return Layer{};
        }
        const auto* pixel = static_cast<const uint8_t*>(source->pixels) + sy * source->pitch + sx * 4;
        return Layer{color.r / 255.0f * pixel[0] / 255.0f, color.g / 255.0f * pixel[1] / 255.0f,
                     color.b / 255.0f * pixel[2] / 255.0f, color.a / 255.0f * pixel[3] / 255.0f};
    };
    static constexpr std::array<std::array<int, 2>, 8> kDirections{
        {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}}};
    for (int y = 0; y < baked->h; ++y) {
        auto* row = static_cast<uint8_t*>(baked->pixels) + y * baked->pitch;
        for (int x = 0; x < baked->w; ++x) {
            Layer picture;
            if (rim > 0) {
                for (const auto& direction : kDirections) {
                    picture =
                        over(glyphLayer(x, y, direction[0] * rim, direction[1] * rim, outline), picture);
                }
            }
            picture = over(glyphLayer(x, y, 0, 0, text), picture);
            uint8_t* out = row + x * 4;
            out[0] = toByte(picture.red);
            out[1] = toByte(picture.green);
            out[2] = toByte(picture.blue);
            out[3] = toByte(picture.alpha);
        }
    }
    SDL_UnlockSurface(baked.get());
    SDL_UnlockSurface(source.get());
    return baked;
}

} // namespace engine
