#pragma once

#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Director;
class Node;

// Hands touches to the listeners attached to nodes of the running scene, top-most first: a node
// drawn later (higher z, or later among equals, or a child over its parent) gets the touch before
// the ones under it; listeners of one node go in the order they were added. Listeners of nodes
// that are invisible (themselves or an ancestor), not running, or disabled are skipped.
class TouchDispatcher {
public:
    explicit TouchDispatcher(Director& director) : director_(director) {}

    TouchListener* addListener(std::shared_ptr<TouchListener> listener, Node* node);
    void removeListener(TouchListener* listener);
    void removeListenersForNode(const Node* node);

    // World (design) coordinates.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id);
    // Cancels every touch in progress (the app went to the background).
    void cancelAll();

    size_t activeTouchCount() const { return active_.size(); }

    // The nodes of the running scene with a listener that can take touches now, top-most first.
    std::vector<Node*> listenedNodes() const;
    // Whether a touch beginning at `location` would reach a listener of `node`: it would claim the
    // touch there, and no swallowing listener above it would claim the touch first.
    bool reaches(const Node* node, Vec2 location) const;

private:
    struct ActiveTouch {
        Touch touch;
        std::vector<std::shared_ptr<TouchListener>> claimants;
    };
    std::vector<std::shared_ptr<TouchListener>> listenersInTouchOrder() const;
    bool canReceive(const TouchListener& listener) const;
    void finish(int id, Vec2 location, bool cancelled);
    void compact();

    Director& director_;
    std::vector<std::shared_ptr<TouchListener>> listeners_;
    std::unordered_map<const Node*, size_t> countByNode_;
    std::map<int, ActiveTouch> active_;
    int dispatchDepth_ = 0;
    bool needsCompaction_ = false;
};

} // namespace engine
