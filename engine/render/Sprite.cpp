/*
 * Turns a sprite's frame into four corners in node space with matching texture coordinates, then
 * sends them to the renderer as one tinted quad. Creation from a file, a texture or a frame name
 * ends in setSpriteFrame(SpriteFramePtr), which stores the frame, takes its untrimmed size as
 * content size and clears the frame name. Callers that know an atlas name therefore write it
 * afterwards. A failed look-up returns null or false before the sprite's state is touched.
 */
#include "engine/render/Sprite.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"

namespace engine {

// The stored picture is placed inside the untrimmed rectangle by its centre. A 10 x 6 frame cut
// from 20 x 10 with offset (3, 1) has its centre at (13, 6), so it spans x 8 to 18 and y 3 to 9.
FrameQuad frameQuad(const SpriteFrame& frame, bool flippedX, bool flippedY) {
    const float width = static_cast<float>(frame.width);
    const float height = static_cast<float>(frame.height);
    const float centreX = frame.sourceWidth * 0.5f + frame.offsetX;
    const float centreY = frame.sourceHeight * 0.5f + frame.offsetY;
    float left = centreX - width * 0.5f;
    float right = centreX + width * 0.5f;
    float bottom = centreY - height * 0.5f;
    float top = centreY + height * 0.5f;
    // Mirroring runs about the middle of the untrimmed width, so a trimmed margin changes sides
    // too. In the example above left becomes 12 and right 2; left now exceeds right while the
    // texture coordinates stay with their corners, and that reverses the picture.
    if (flippedX) {
        left = frame.sourceWidth - left;
        right = frame.sourceWidth - right;
    }
    if (flippedY) {
        bottom = frame.sourceHeight - bottom;
        top = frame.sourceHeight - top;
    }
    FrameQuad quad;
    quad.corners = {SDL_FPoint{left, bottom}, SDL_FPoint{right, bottom}, SDL_FPoint{right, top},
                    SDL_FPoint{left, top}};

    // Without a texture the divisor is 1: the corners remain usable and nothing divides by a
    // missing size.
    const Texture* texture = frame.texture.get();
    const float pageWidth = texture != nullptr ? static_cast<float>(texture->width()) : 1.0f;
    const float pageHeight = texture != nullptr ? static_cast<float>(texture->height()) : 1.0f;
    const float x = static_cast<float>(frame.x);
    const float y = static_cast<float>(frame.y);
    // Page rows run downwards while node space runs upwards, so the bottom corners take the larger
    // v.
    if (!frame.rotated) {
        const float u0 = x / pageWidth;
        const float u1 = (x + width) / pageWidth;
        const float v0 = y / pageHeight;
        const float v1 = (y + height) / pageHeight;
        quad.uv = {SDL_FPoint{u0, v1}, SDL_FPoint{u1, v1}, SDL_FPoint{u1, v0}, SDL_FPoint{u0, v0}};
    } else {
        // Stored turned 90 degrees clockwise: the picture's top edge is the stored right edge.
        const float u0 = x / pageWidth;
        // Width and height swap roles in the page: a 10 x 6 picture fills 6 columns and 10 rows.
        // Its left edge lies along the stored top, so the bottom-left corner reads (u0, v0) and
        // the bottom-right (u0, v1).
        const float u1 = (x + height) / pageWidth;
        const float v0 = y / pageHeight;
        const float v1 = (y + width) / pageHeight;
        quad.uv = {SDL_FPoint{u0, v0}, SDL_FPoint{u0, v1}, SDL_FPoint{u1, v1}, SDL_FPoint{u1, v0}};
    }
    return quad;
}

Sprite::Sprite() {
    setAnchorPoint(Vec2{0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create() {
    return createNode<Sprite>();
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    TexturePtr texture = GraphicsContext::current().textures().addImage(file);
    return texture ? createWithTexture(texture) : nullptr;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFramePtr frame = GraphicsContext::current().spriteFrames().getSpriteFrame(frameName);
    if (!frame) {
        return nullptr;
    }
    auto sprite = createWithSpriteFrame(std::move(frame));
    // Must follow createWithSpriteFrame, whose call to setSpriteFrame clears the name.
    sprite->frameName_ = frameName;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrame(SpriteFramePtr frame) {
    if (!frame) {
        return nullptr;
    }
    auto sprite = create();
    sprite->setSpriteFrame(std::move(frame));
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(const TexturePtr& texture) {
    // A null texture gives a null frame, which in turn gives a null sprite.
    return createWithSpriteFrame(SpriteFrame::wholeTexture(texture));
}

void Sprite::setSpriteFrame(SpriteFramePtr frame) {
    // A null frame leaves the present picture, name and content size as they are.
    if (!frame) {
        return;
    }
    frame_ = std::move(frame);
    frameName_.clear();
    setContentSize(Size{frame_->sourceWidth, frame_->sourceHeight});
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFramePtr frame = GraphicsContext::current().spriteFrames().getSpriteFrame(frameName);
    if (!frame) {
        return false;
    }
    setSpriteFrame(std::move(frame));
    frameName_ = frameName;
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    TexturePtr texture = GraphicsContext::current().textures().addImage(file);
    if (!texture) {
        return false;
    }
    setSpriteFrame(SpriteFrame::wholeTexture(texture));
    return true;
}

const TexturePtr& Sprite::getTexture() const {
    // Static, so the returned reference stays valid for a sprite without a frame.
    static const TexturePtr kNone;
    return frame_ ? frame_->texture : kNone;
}

void Sprite::setTextureRect(int x, int y, int width, int height) {
    if (!frame_ || width <= 0 || height <= 0) {
        return;
    }
    // The rectangle is measured from the page's corner, not from the current frame's. The new
    // frame is unrotated and untrimmed, and the content size becomes width x height.
    setSpriteFrame(SpriteFrame::region(frame_->texture, x, y, width, height));
}

bool Sprite::setDisplayFrameByName(const std::string& frameName) {
    return setSpriteFrame(frameName);
}

void Sprite::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    if (!frame_ || !frame_->texture) {
        return;
    }
    FrameQuad quad = frameQuad(*frame_, flippedX_, flippedY_);
    // Each corner is transformed on its own, so a rotated sprite needs no special case; the order
    // of corners must stay as it is to match quad.uv.
    for (SDL_FPoint& corner : quad.corners) {
        const Vec2 point = world.apply(Vec2{corner.x, corner.y});
        corner = SDL_FPoint{point.x, point.y};
    }
    renderer.drawQuad(frame_->texture.get(), quad.corners, quad.uv,
                      SDL_Color{state.color.r, state.color.g, state.color.b, state.opacity});
}

} // namespace engine
