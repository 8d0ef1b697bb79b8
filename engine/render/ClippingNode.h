#pragma once

#include "engine/scene/Node.h"

#include <memory>

namespace engine {

// Clips its subtree to its content rectangle: list and scroll views hold their content in one. The
// clip is the screen-aligned box around the rectangle, so a rotated clipping node clips to that box.
class ClippingNode : public Node {
public:
    static std::shared_ptr<ClippingNode> create(Size size);

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    void visit(Renderer& renderer, const Transform& parentWorld, const DrawState& inherited) override;
    void beginChildren(Renderer& renderer) override;
    void endChildren(Renderer& renderer) override;

private:
    bool clipping_ = true;
    bool pushed_ = false;
    Transform world_;
};

} // namespace engine
