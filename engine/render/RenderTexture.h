#pragma once

#include "engine/render/ImageFile.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>

namespace engine {

// Render-to-image: an image of its own size that nodes are drawn into, read back or saved as a PNG
// with alpha (a share card), and that shows itself like a sprite when added to a scene. One design
// unit is one pixel of the image; the image's origin is its bottom-left corner.
class RenderTexture : public Node {
public:
    // Null when the image cannot be made (no renderer, no target support, a zero size).
    static std::shared_ptr<RenderTexture> create(int width, int height);

    void clear(Color4B color);
    // Draws `node` and its subtree into the image as if the image were its parent's space: the
    // node's own position, scale, rotation and opacity apply, its ancestors' do not.
    void drawNode(Node& node);
    // The image's pixels, top row first.
    SurfacePtr readPixels();
    // Writes the image as a PNG; false (logged) when it cannot.
    bool saveToFile(const std::string& path);

    const TexturePtr& texture() const { return texture_; }

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

private:
    TexturePtr texture_;
};

} // namespace engine
