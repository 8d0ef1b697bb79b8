#pragma once

#include "engine/render/SpriteFrame.h"
#include "engine/scene/FrameDisplay.h"
#include "engine/scene/Node.h"

#include <SDL.h>
#include <array>
#include <memory>
#include <string>

namespace engine {

// A picture: a whole file or a named frame of an atlas. Its content size is the frame's untrimmed
// size; anchor, scale, rotation, opacity and tint come from Node. Flipping mirrors the picture
// inside its content rectangle. Frame animations switch its frame by name.
class Sprite : public Node, public FrameDisplay {
public:
    // A sprite with no picture yet (draws nothing until it gets a frame).
    static std::shared_ptr<Sprite> create();
    // From a picture file found through FileUtils; null (logged) when it cannot be loaded.
    static std::shared_ptr<Sprite> create(const std::string& file);
    // From a named frame of a loaded atlas; null (logged) when no atlas has it.
    static std::shared_ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static std::shared_ptr<Sprite> createWithSpriteFrame(SpriteFramePtr frame);
    static std::shared_ptr<Sprite> createWithTexture(const TexturePtr& texture);

    // Sprites are placed by their centre: the anchor starts at (0.5, 0.5).
    Sprite();

    void setSpriteFrame(SpriteFramePtr frame);
    // Switches to a named frame; false (the picture stays) when there is none.
    bool setSpriteFrame(const std::string& frameName);
    // Switches to a picture file; false (the picture stays) when it cannot be loaded.
    bool setTexture(const std::string& file);
    const SpriteFramePtr& getSpriteFrame() const { return frame_; }
    const TexturePtr& getTexture() const;

    // Shows only this rectangle of the current texture (pixels from its top left).
    void setTextureRect(int x, int y, int width, int height);

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    bool setDisplayFrameByName(const std::string& frameName) override;
    std::string displayFrameName() const override { return frameName_; }

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

private:
    SpriteFramePtr frame_;
    std::string frameName_; // empty unless the frame came from an atlas by name
    bool flippedX_ = false;
    bool flippedY_ = false;
};

// The four corners (bottom-left, bottom-right, top-right, top-left) of a frame's stored picture in
// a node's own space, and their texture coordinates; shared by everything that draws frames.
struct FrameQuad {
    std::array<SDL_FPoint, 4> corners;
    std::array<SDL_FPoint, 4> uv;
};
FrameQuad frameQuad(const SpriteFrame& frame, bool flippedX, bool flippedY);

} // namespace engine
