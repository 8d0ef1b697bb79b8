/*
 * Puts a renderer clip around the drawing of the children; visit must store the world transform
 * first, because beginChildren receives none and needs it to place the box.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

std::shared_ptr<ClippingNode> ClippingNode::create(Size size) {
    auto node = createNode<ClippingNode>();
    node->setContentSize(size);
    return node;
}

void ClippingNode::visit(Renderer& renderer, const Transform& parentWorld, const DrawState& inherited) {
    world_ = parentWorld * nodeToParentTransform();
    Node::visit(renderer, parentWorld, inherited);
}

void ClippingNode::beginChildren(Renderer& renderer) {
    // Remembered so that endChildren pops exactly what was pushed, even if setClippingEnabled is
    // called in between.
    pushed_ = clipping_;
    if (pushed_) {
        const Size size = getContentSize();
        const Rect box = world_.apply(Rect{0.0f, 0.0f, size.width, size.height});
        renderer.pushClip(SDL_FRect{box.origin.x, box.origin.y, box.size.width, box.size.height});
    }
}

void ClippingNode::endChildren(Renderer& renderer) {
    if (pushed_) {
        renderer.popClip();
        pushed_ = false;
    }
}

} // namespace engine
