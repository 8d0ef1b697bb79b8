/*
 * Draws into a texture by making it the renderer's target for the length of one call, and shows
 * that texture as a quad like any other node. clear(), drawNode() and readPixels() each push the
 * target and pop it again, so the caller's target and clip come back afterwards. The image holds
 * premultiplied colour; readPixels() converts it to straight alpha, which is what saveToFile()
 * writes.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    if (!GraphicsContext::hasCurrent()) {
        return nullptr;
    }
    TexturePtr texture =
        Texture::createTarget(GraphicsContext::current().sdl(), width, height, "render texture");
    if (!texture) {
        return nullptr;
    }
    auto image = createNode<RenderTexture>();
    image->texture_ = std::move(texture);
    image->setContentSize(Size{static_cast<float>(width), static_cast<float>(height)});
    // The contents of a new target texture are undefined, so it is made transparent before anyone
    // draws or reads it.
    image->clear(Color4B{0, 0, 0, 0});
    return image;
}

namespace {

// Adding 127 rounds to nearest instead of down.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

} // namespace

// The colour comes in with straight alpha and is stored premultiplied: white at alpha 128 becomes
// 128 in all four channels.
void RenderTexture::clear(Color4B color) {
    Renderer& renderer = GraphicsContext::current().renderer();
    renderer.pushTarget(texture_);
    renderer.clear(SDL_Color{multiply(color.r, color.a), multiply(color.g, color.a),
                             multiply(color.b, color.a), color.a});
    renderer.popTarget();
}

void RenderTexture::drawNode(Node& node) {
    Renderer& renderer = GraphicsContext::current().renderer();
    renderer.pushTarget(texture_);
    node.visit(renderer, Transform::identity(), DrawState{});
    renderer.popTarget();
}

// Pushing the target first makes SDL read from the image and not from whatever was being drawn to
// before.
SurfacePtr RenderTexture::readPixels() {
    Renderer& renderer = GraphicsContext::current().renderer();
    renderer.pushTarget(texture_);
    SurfacePtr pixels = engine::readPixels(renderer.sdl());
    renderer.popTarget();
    // The image holds premultiplied colour (drawing over a transparent clear composes that way);
    // a picture file wants straight alpha.
    if (pixels) {
        for (int y = 0; y < pixels->h; ++y) {
            auto* pixel =
                static_cast<uint8_t*>(pixels->pixels) + static_cast<std::ptrdiff_t>(y) * pixels->pitch;
            for (int x = 0; x < pixels->w; ++x, pixel += 4) {
                const unsigned alpha = pixel[3];
                // Alpha 0 has no colour to recover and would divide by zero; at 255 both forms are
                // equal. Otherwise 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128. The cap at
                // 255 covers a channel that exceeds its alpha.
                if (alpha != 0 && alpha != 255) {
                    for (int channel = 0; channel < 3; ++channel) {
                        pixel[channel] =
                            static_cast<uint8_t>(std::min(255u, (pixel[channel] * 255u + alpha / 2) / alpha));
                    }
                }
            }
        }
    }
    return pixels;
}

bool RenderTexture::saveToFile(const std::string& path) {
    const SurfacePtr pixels = readPixels();
    return savePng(pixels.get(), path);
}

// The corners run counter-clockwise from the bottom left with y up, while texture rows run down
// from the top, so the bottom corners take v = 1.
void RenderTexture::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    const Size size = getContentSize();
    const Vec2 corners[4] = {world.apply(Vec2{0.0f, 0.0f}), world.apply(Vec2{size.width, 0.0f}),
                             world.apply(Vec2{size.width, size.height}),
                             world.apply(Vec2{0.0f, size.height})};
    renderer.drawQuad(
        texture_.get(),
        {SDL_FPoint{corners[0].x, corners[0].y}, SDL_FPoint{corners[1].x, corners[1].y},
         SDL_FPoint{corners[2].x, corners[2].y}, SDL_FPoint{corners[3].x, corners[3].y}},
        {SDL_FPoint{0.0f, 1.0f}, SDL_FPoint{1.0f, 1.0f}, SDL_FPoint{1.0f, 0.0f}, SDL_FPoint{0.0f, 0.0f}},
        SDL_Color{state.color.r, state.color.g, state.color.b, state.opacity});
}

} // namespace engine
