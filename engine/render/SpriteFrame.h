#pragma once

#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

// A rectangle of a texture shown as one picture: a whole file, or a named frame of an atlas page.
struct SpriteFrame {
    std::string name;
    TexturePtr texture;
    // In the page, pixels from the top left; width and height as displayed. A rotated frame is
    // stored turned 90 degrees clockwise and occupies height x width in the page.
    int x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
    // Centre of the trimmed rectangle minus centre of the untrimmed one, y up.
    float offsetX = 0.0f, offsetY = 0.0f;
    // The untrimmed size: what a sprite showing the frame takes as its content size.
    float sourceWidth = 0.0f, sourceHeight = 0.0f;

    // The whole texture as one frame.
    static std::shared_ptr<const SpriteFrame> wholeTexture(const TexturePtr& texture);
    // A rectangle of a texture (pixels, top-left origin), not rotated, not trimmed.
    static std::shared_ptr<const SpriteFrame> region(const TexturePtr& texture, int x, int y, int width,
                                                     int height);
};

using SpriteFramePtr = std::shared_ptr<const SpriteFrame>;

} // namespace engine
