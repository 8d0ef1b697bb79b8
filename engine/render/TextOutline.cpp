#include "engine/render/TextOutline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

// Where one copy reads the glyphs along one axis for one output pixel: an RGBA32 surface read as a
// texture is, at texel coordinate s (texel centres at half steps), linearly between the two nearest
// texels, the edges repeated outwards. `inside` is whether the pixel's centre lies in the copy at all.
struct Tap {
    int near = 0;
    int far = 0;
    float fraction = 0.0f;
    bool inside = false;
};

// The taps of a copy whose rectangle starts at `start` and is `extent` long, for `count` pixels from
// the pixel `first`; each copy is looked up once per column and once per row, not once per pixel.
void fillTaps(Tap* taps, int count, int first, float start, float extent, float scale, int texels) {
    for (int i = 0; i < count; ++i) {
        const float centre = static_cast<float>(first + i) + 0.5f;
        const float along = centre - start;
        const float texel = along / scale - 0.5f;
        const auto below = static_cast<int>(std::floor(texel));
        taps[i] = Tap{std::clamp(below, 0, texels - 1), std::clamp(below + 1, 0, texels - 1),
                      texel - static_cast<float>(below), !(along < 0.0f || along >= extent)};
    }
}

// One copy's filtered texel in `color`: the four nearest texels weighted by their nearness.
Layer sample(const SDL_Surface& surface, const Tap& column, const Tap& row, Color4B color) {
    const float fx = column.fraction;
    const float fy = row.fraction;
    const std::array<float, 4> weights{(1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy,
                                       fx * fy};
    const std::array<int, 4> columns{column.near, column.far, column.near, column.far};
    const std::array<int, 4> rows{row.near, row.near, row.far, row.far};
    std::array<float, 4> value{};
    for (size_t corner = 0; corner < 4; ++corner) {
        if (weights[corner] == 0.0f) {
            continue;
        }
        const uint8_t* texel = static_cast<const uint8_t*>(surface.pixels) +
                               static_cast<ptrdiff_t>(rows[corner]) * surface.pitch + columns[corner] * 4;
        for (size_t channel = 0; channel < 4; ++channel) {
            value[channel] += weights[corner] * static_cast<float>(texel[channel]);
        }
    }
    return Layer{color.r / 255.0f * value[0] / 255.0f, color.g / 255.0f * value[1] / 255.0f,
                 color.b / 255.0f * value[2] / 255.0f, color.a / 255.0f * value[3] / 255.0f};
}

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
    // The eight rim copies in the order they were drawn, then the glyphs themselves.
    constexpr size_t kCopies = kDirections.size() + 1;
    const size_t columns = static_cast<size_t>(baked->w);
    const size_t rows = static_cast<size_t>(baked->h);
    std::vector<Tap> columnTaps(kCopies * columns);
    std::vector<Tap> rowTaps(kCopies * rows);
    for (size_t copy = 0; copy < kCopies; ++copy) {
        const bool theText = copy == kDirections.size();
        const float dx = theText ? 0.0f : static_cast<float>(kDirections[copy][0]) * rim;
        const float dy = theText ? 0.0f : static_cast<float>(kDirections[copy][1]) * rim;
        fillTaps(&columnTaps[copy * columns], baked->w, origin.x, placement.left + dx, width, scale,
                 source->w);
        fillTaps(&rowTaps[copy * rows], baked->h, origin.y, placement.top + dy, height, scale, source->h);
    }
    const size_t firstCopy = rim > 0.0f ? 0 : kDirections.size();
    for (size_t row = 0; row < rows; ++row) {
        auto* out = static_cast<uint8_t*>(baked->pixels) + static_cast<ptrdiff_t>(row) * baked->pitch;
        for (size_t column = 0; column < columns; ++column, out += 4) {
            Layer picture;
            for (size_t copy = firstCopy; copy < kCopies; ++copy) {
                const Tap& across = columnTaps[copy * columns + column];
                const Tap& down = rowTaps[copy * rows + row];
                const Color4B color = copy == kDirections.size() ? text : outline;
                picture = over(across.inside && down.inside ? sample(*source, across, down, color) : Layer{},
                               picture);
            }
            // Where nothing is drawn the picture keeps the rim's colour, so that filtering it
            // towards its clear pixels fades the rim rather than darkening it.
            const bool clear = picture.alpha <= 0.0f;
            out[0] = clear ? outline.r : toByte(picture.red);
            out[1] = clear ? outline.g : toByte(picture.green);
            out[2] = clear ? outline.b : toByte(picture.blue);
            out[3] = toByte(picture.alpha);
        }
    }
    SDL_UnlockSurface(baked.get());
    SDL_UnlockSurface(source.get());
    return baked;
}

} // namespace engine
