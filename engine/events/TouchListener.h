#pragma once

#include "engine/events/Touch.h"

#include <functional>
#include <memory>

namespace engine {

class Node;

// Receives touches one at a time for the node it is attached to. onTouchBegan claims the touch by
// returning true; the claiming listener then gets its moves and exactly one end: onTouchEnded, or
// onTouchCancelled when the touch is cancelled or the listener's node can no longer take it.
class TouchListener {
public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }

    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;
    // Answers, without acting, whether onTouchBegan would claim a touch beginning at a world point;
    // keyboard focus asks it to find what a tap would reach. Unset: the listener claims wherever its
    // hit test lets a touch begin.
    std::function<bool(Vec2)> wouldClaim;

    // A swallowing listener that claims a touch keeps it from the listeners below it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // A disabled listener is skipped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // With the hit test (the default) a touch begins on the listener only inside its node's
    // bounds; without it, anywhere (a modal layer that takes every touch).
    void setHitTestEnabled(bool enabled) { hitTest_ = enabled; }
    bool isHitTestEnabled() const { return hitTest_; }

    Node* getNode() const { return node_; }

private:
    friend class TouchDispatcher;
    Node* node_ = nullptr;
    bool swallow_ = false;
    bool enabled_ = true;
    bool hitTest_ = true;
    bool removed_ = false;
};

} // namespace engine
