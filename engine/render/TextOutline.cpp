#include "engine/render/TextOutline.h"

#include <algorithm>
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

// The eight offsets of the rim, in the order they were drawn (y down).
constexpr std::array<std::array<int, 2>, 8> kDirections{
    {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}}};

// An RGBA32 surface read as a texture is: at texel coordinates (x, y) (texel centres at half
// steps), linearly between the four nearest texels, the edges repeated outwards.
class Sampler {
public:
    explicit Sampler(const SDL_Surface& surface) : surface_(surface) {}

    Layer at(float x, float y, Color4B color) const {
        const float sx = x - 0.5f;
        const float sy = y - 0.5f;
        const auto x0 = static_cast<int>(std::floor(sx));
        const auto y0 = static_cast<int>(std::floor(sy));
        const float fx = sx - static_cast<float>(x0);
        const float fy = sy - static_cast<float>(y0);
        std::array<float, 4> value{};
        for (int corner = 0; corner < 4; ++corner) {
            const int dx = corner & 1;
            const int dy = corner >> 1;
            const float weight = (dx != 0 ? fx : 1.0f - fx) * (dy != 0 ? fy : 1.0f - fy);
            if (weight == 0.0f) {
                continue;
            }
            const uint8_t* texel = texelAt(x0 + dx, y0 + dy);
            for (size_t channel = 0; channel < 4; ++channel) {
                value[channel] += weight * static_cast<float>(texel[channel]);
            }
        }
        return Layer{color.r / 255.0f * value[0] / 255.0f, color.g / 255.0f * value[1] / 255.0f,
                     color.b / 255.0f * value[2] / 255.0f, color.a / 255.0f * value[3] / 255.0f};
    }

private:
    const uint8_t* texelAt(int x, int y) const {
        const int cx = std::clamp(x, 0, surface_.w - 1);
        const int cy = std::clamp(y, 0, surface_.h - 1);
        return static_cast<const uint8_t*>(surface_.pixels) + static_cast<ptrdiff_t>(cy) * surface_.pitch +
               cx * 4;
    }

    const SDL_Surface& surface_;
};

} // namespace

SurfacePtr bakeOutlineOnGrid(const SDL_Surface& glyphs, Color4B text, Color4B outline,
                             const GridPlacement& placement, SDL_Point& origin) {
    SurfacePtr source(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&glyphs), SDL_PIXELFORMAT_RGBA32, 0));
    if (!source || source->w <= 0 || source->h <= 0 || placement.scale <= 0.0f) {
        return nullptr;
    }
    const float scale = placement.scale;
    const float rim = std::max(0.0f, placement.rim);
    const float width = static_cast<float>(source->w) * scale;
    const float height = static_cast<float>(source->h) * scale;
    // A pixel is drawn by a copy when its centre lies in the copy's rectangle, left and top edges
    // included.
    const auto firstCovered = [](float edge) {
        return static_cast<int>(std::ceil(edge - 0.5f));
    };
    origin = SDL_Point{firstCovered(placement.left - rim), firstCovered(placement.top - rim)};
    const int right = firstCovered(placement.left + width + rim);
    const int bottom = firstCovered(placement.top + height + rim);
    SurfacePtr baked(SDL_CreateRGBSurfaceWithFormat(
        0, std::max(1, right - origin.x), std::max(1, bottom - origin.y), 32, SDL_PIXELFORMAT_RGBA32));
    if (!baked) {
        return nullptr;
    }
    SDL_LockSurface(source.get());
    SDL_LockSurface(baked.get());
    const Sampler sampler(*source);
    // Copy (dx, dy) at pixel centre (cx, cy): nothing outside its rectangle, else its filtered texel.
    const auto copyAt = [&](float cx, float cy, float dx, float dy, Color4B color) {
        const float x = cx - (placement.left + dx);
        const float y = cy - (placement.top + dy);
        if (x < 0.0f || y < 0.0f || x >= width || y >= height) {
            return Layer{};
        }
        return sampler.at(x / scale, y / scale, color);
    };
    for (int row = 0; row < baked->h; ++row) {
        auto* out = static_cast<uint8_t*>(baked->pixels) + static_cast<ptrdiff_t>(row) * baked->pitch;
        const float cy = static_cast<float>(origin.y + row) + 0.5f;
        for (int column = 0; column < baked->w; ++column, out += 4) {
            const float cx = static_cast<float>(origin.x + column) + 0.5f;
            Layer picture;
            if (rim > 0.0f) {
                for (const auto& direction : kDirections) {
                    picture = over(copyAt(cx, cy, static_cast<float>(direction[0]) * rim,
                                          static_cast<float>(direction[1]) * rim, outline),
                                   picture);
                }
            }
            picture = over(copyAt(cx, cy, 0.0f, 0.0f, text), picture);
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
