#pragma once

#include "engine/scene/Node.h"

#include <memory>

namespace engine {

// A filled rectangle over its content size: the colour is the node's colour, the alpha its opacity.
// Without a size it covers the visible screen.
class ColorLayer : public Node {
public:
    static std::shared_ptr<ColorLayer> create(Color4B color);
    static std::shared_ptr<ColorLayer> create(Color4B color, float width, float height);

    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;
};

} // namespace engine
