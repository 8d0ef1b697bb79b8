/*
 * Draws the gallery's pictures pixel by pixel into SDL surfaces, turns these into textures and
 * registers them as named sprite frames. One painting routine serves them all: it asks a shade
 * function for the colour at each pixel's relative position and writes the bytes. The five blocks
 * share one page with an atlas description, while the dot and the checker are whole textures of
 * their own. A current GraphicsContext must exist beforehand.
 */
#include "tools/engine-gallery/GalleryArt.h"

#include "engine/render/AtlasPlist.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gallery {

namespace {

using engine::SurfacePtr;

constexpr int kBlock = 85;

// The RGBA32 format means the bytes lie in memory as R, G, B, A on any platform, which paint
// relies on. Filling with 0 leaves unpainted pixels fully transparent.
SurfacePtr makeSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(surface.get(), nullptr, 0);
    return surface;
}

// Overwrites the rectangle without blending or clipping, so it must lie inside the surface, and
// the surface must have four bytes per pixel. Rows are found through pitch, as a row may be longer
// than width * 4.
void paint(SDL_Surface* surface, int left, int top, int width, int height,
           const std::function<SDL_Color(float u, float v)>& shade) {
    for (int y = 0; y < height; ++y) {
        auto* row =
            static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(top + y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            // Half a pixel is added to sample at the centre: across 85 pixels u runs from 0.006 to
            // 0.994, evenly from both sides.
            const SDL_Color c = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                      (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
            Uint8* pixel = row + (left + x) * 4;
            pixel[0] = c.r;
            pixel[1] = c.g;
            pixel[2] = c.b;
            pixel[3] = c.a;
        }
    }
}

// A rounded block with a lighter top and a darker rim; u, v in 0..1 from the top left.
SDL_Color blockShade(SDL_Color base, float u, float v) {
    const float radius = 0.18f;
    // dx and dy are above 0 only within one radius of an edge, so their length minus the radius is
    // the distance from the rounded outline, negative inside.
    const float dx = std::max({radius - u, 0.0f, u - (1.0f - radius)});
    const float dy = std::max({radius - v, 0.0f, v - (1.0f - radius)});
    const float outside = std::sqrt(dx * dx + dy * dy) - radius;
    // Times kBlock the distance is in pixels, so the edge fades over about one pixel: on the
    // outline alpha is 0.5, in the middle 0.5 + 15.3, held at 1.
    const float alpha = std::clamp(0.5f - outside * kBlock, 0.0f, 1.0f);
    const float rim = std::min({u, v, 1.0f - u, 1.0f - v}) < 0.06f ? 0.8f : 1.0f;
    const float light = (1.15f - 0.3f * v) * rim;
    const auto channel = [light](Uint8 value) {
        // The clamp matters near the top: at v = 0.1 light is 1.12, and a red of 236 becomes 264,
        // which would not fit in a byte.
        return static_cast<Uint8>(std::clamp(static_cast<float>(value) * light, 0.0f, 255.0f));
    };
    return SDL_Color{channel(base.r), channel(base.g), channel(base.b), static_cast<Uint8>(alpha * 255.0f)};
}

} // namespace

void registerGalleryArt() {
    engine::GraphicsContext& graphics = engine::GraphicsContext::current();
    const SDL_Color colours[5] = {{236, 94, 84, 255},
                                  {245, 160, 60, 255},
                                  {240, 208, 70, 255},
                                  {80, 150, 230, 255},
                                  {150, 100, 210, 255}};

    // The page: blocks side by side, the third stored turned clockwise (the loader turns it back).
    SurfacePtr page = makeSurface(512, 128);
    engine::AtlasDescription atlas;
    // x takes 2, 89, 176, 263 and 350, so the last block ends at 435, inside the 512 wide page.
    // The two clear pixels between blocks keep filtered sampling off the neighbour.
    int x = 2;
    for (int i = 0; i < 5; ++i) {
        engine::AtlasFrameEntry frame;
        frame.name = "block_" + std::to_string(i + 1) + ".png";
        frame.x = x;
        frame.y = 2;
        frame.width = kBlock;
        frame.height = kBlock;
        frame.sourceWidth = kBlock;
        frame.sourceHeight = kBlock;
        // The block is square, so the turned frame needs no swapped width and height. Its
        // picture's top left corner (0, 0) is stored at the top right, (1, 0).
        frame.rotated = i == 2;
        const SDL_Color base = colours[i];
        if (frame.rotated) {
            // Stored (u, v) shows picture (v, 1 - u).
            paint(page.get(), x, 2, kBlock, kBlock,
                  [base](float u, float v) { return blockShade(base, v, 1.0f - u); });
        } else {
            paint(page.get(), x, 2, kBlock, kBlock,
                  [base](float u, float v) { return blockShade(base, u, v); });
        }
        atlas.frames.push_back(frame);
        x += kBlock + 2;
    }
    auto pageTexture = engine::Texture::fromSurface(graphics.sdl(), page.get(), "gallery:blocks");
    graphics.spriteFrames().addSpriteFrames(atlas, pageTexture, "gallery:blocks");

    SurfacePtr dot = makeSurface(32, 32);
    paint(dot.get(), 0, 0, 32, 32, [](float u, float v) {
        // Doubled, the distance is 1 at the middle of each side and 1.41 in the corners, so the
        // clamp leaves a round dot that fades out evenly from its centre.
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        return SDL_Color{255, 255, 255, static_cast<Uint8>(std::clamp(1.0f - d, 0.0f, 1.0f) * 255.0f)};
    });
    graphics.spriteFrames().addSpriteFrame(engine::SpriteFrame::wholeTexture(engine::Texture::fromSurface(
                                               graphics.sdl(), dot.get(), kDotTexture)),
                                           kDotTexture);

    SurfacePtr checker = makeSurface(64, 64);
    paint(checker.get(), 0, 0, 64, 64, [](float u, float v) {
        // Four by four squares of 16 pixels; the one at the top left has the sum 0 and is dark.
        const bool dark = (static_cast<int>(u * 4.0f) + static_cast<int>(v * 4.0f)) % 2 == 0;
        return dark ? SDL_Color{60, 60, 70, 255} : SDL_Color{220, 220, 230, 255};
    });
    graphics.spriteFrames().addSpriteFrame(engine::SpriteFrame::wholeTexture(engine::Texture::fromSurface(
                                               graphics.sdl(), checker.get(), kCheckerTexture)),
                                           kCheckerTexture);
}

} // namespace gallery
