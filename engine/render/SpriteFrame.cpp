/*
 * Builds frames that show a texture, or a rectangle of it, upright and untrimmed; a null texture
 * yields a null frame.
 */
#include "engine/render/SpriteFrame.h"

namespace engine {

SpriteFramePtr SpriteFrame::wholeTexture(const TexturePtr& texture) {
    if (!texture) {
        return nullptr;
    }
    return region(texture, 0, 0, texture->width(), texture->height());
}

SpriteFramePtr SpriteFrame::region(const TexturePtr& texture, int x, int y, int width, int height) {
    if (!texture) {
        return nullptr;
    }
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = texture->name();
    frame->texture = texture;
    frame->x = x;
    frame->y = y;
    frame->width = width;
    frame->height = height;
    // Source size equal to the stored size, with the offsets left at zero, is what marks the frame
    // as untrimmed.
    frame->sourceWidth = static_cast<float>(width);
    frame->sourceHeight = static_cast<float>(height);
    return frame;
}

} // namespace engine
