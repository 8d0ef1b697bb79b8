/*
 * Draws a background colour, then a background picture over it, and can clip the children to the
 * panel's rectangle. visit stores the world transform before the base class's visit runs, since
 * beginChildren receives the renderer alone and needs that transform for the clip. beginChildren
 * and endChildren work as a pair through clipPushed_.
 */
#include "engine/ui/Panel.h"

#include "engine/render/Renderer.h"

namespace engine::ui {
namespace {

// Multiplies two channels where 255 stands for 1; adding 127 rounds to the nearest value. 255
// leaves the other operand unchanged, and 200 with 128 gives 25727 / 255 = 100.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

} // namespace

std::shared_ptr<Panel> Panel::create() {
    return createNode<Panel>();
}

std::shared_ptr<Panel> Panel::create(Size size) {
    auto panel = create();
    panel->setContentSize(size);
    return panel;
}

void Panel::setBackgroundColor(Color3B color) {
    backgroundColor_ = color;
}

void Panel::setBackgroundImage(const std::string& picture, PictureSource source) {
    backgroundImage_ = findPicture(picture, source);
}

void Panel::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    if (backgroundColor_) {
        const Color3B color = *backgroundColor_;
        // backgroundOpacity_ fades the colour alone; the picture below takes its opacity from
        // state.
        fillRect(renderer, world, getContentSize(),
                 Color4B{multiply(color.r, state.color.r), multiply(color.g, state.color.g),
                         multiply(color.b, state.color.b), multiply(backgroundOpacity_, state.opacity)});
    }
    if (backgroundImage_.frame) {
        drawPicture(renderer, world, *backgroundImage_.frame, getContentSize(), state, backgroundInsets_);
    }
}

void Panel::visit(Renderer& renderer, const Transform& parentWorld, const DrawState& inherited) {
    world_ = parentWorld * nodeToParentTransform();
    Widget::visit(renderer, parentWorld, inherited);
}

void Panel::beginChildren(Renderer& renderer) {
    // Remembers what this pass did, so endChildren pops exactly when a clip was pushed, even if
    // clipping_ changes while the children are drawn.
    clipPushed_ = clipping_;
    if (clipPushed_) {
        const Size size = getContentSize();
        const Rect box = world_.apply(Rect{0.0f, 0.0f, size.width, size.height});
        renderer.pushClip(SDL_FRect{box.origin.x, box.origin.y, box.size.width, box.size.height});
    }
}

void Panel::endChildren(Renderer& renderer) {
    if (clipPushed_) {
        renderer.popClip();
        clipPushed_ = false;
    }
}

std::shared_ptr<Widget> Panel::createCloneInstance() const {
    return create();
}

// world_ and clipPushed_ are left out because they belong to a drawing pass, not to the panel's
// settings.
void Panel::copyProperties(const Widget& source) {
    Widget::copyProperties(source);
    const auto& panel = static_cast<const Panel&>(source);
    backgroundColor_ = panel.backgroundColor_;
    backgroundOpacity_ = panel.backgroundOpacity_;
    backgroundImage_ = panel.backgroundImage_;
    backgroundInsets_ = panel.backgroundInsets_;
    clipping_ = panel.clipping_;
}

} // namespace engine::ui
