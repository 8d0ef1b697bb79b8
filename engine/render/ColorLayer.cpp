/*
 * Makes and draws a rectangle of one colour: create splits the given colour into node colour and
 * opacity, and draw joins the two again from the DrawState it is given.
 */
#include "engine/render/ColorLayer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

std::shared_ptr<ColorLayer> ColorLayer::create(Color4B color) {
    const Director* director = Director::current();
    // Without a current director the design size is used.
    const Size visible = director != nullptr ? director->getVisibleSize()
                                             : Size{Director::kDesignWidth, Director::kDesignHeight};
    return create(color, visible.width, visible.height);
}

std::shared_ptr<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
    auto layer = createNode<ColorLayer>();
    layer->setColor(color.rgb());
    layer->setOpacity(color.a);
    layer->setContentSize(Size{width, height});
    return layer;
}

void ColorLayer::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    const Size size = getContentSize();
    // Each corner is transformed by itself, in order around the rectangle, so a rotated layer is
    // filled as the turned shape and not as its bounding box.
    const Vec2 corners[4] = {world.apply(Vec2{0.0f, 0.0f}), world.apply(Vec2{size.width, 0.0f}),
                             world.apply(Vec2{size.width, size.height}),
                             world.apply(Vec2{0.0f, size.height})};
    renderer.fillQuad({SDL_FPoint{corners[0].x, corners[0].y}, SDL_FPoint{corners[1].x, corners[1].y},
                       SDL_FPoint{corners[2].x, corners[2].y}, SDL_FPoint{corners[3].x, corners[3].y}},
                      SDL_Color{state.color.r, state.color.g, state.color.b, state.opacity});
}

} // namespace engine
