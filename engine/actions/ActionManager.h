#pragma once

#include "engine/actions/Action.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <unordered_map>

namespace engine {

class Node;

// Runs every node's actions, once per frame, in the order they were started. Actions may be added
// or removed (their node's included) from inside a running action's call-back: additions start
// stepping on the next frame, removals take effect at once.
class ActionManager {
public:
    Action* addAction(ActionPtr action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    // For a node being destroyed: drops its actions without calling stop(), which could reach the
    // half-destroyed node.
    void forgetTarget(const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(double dt);

private:
    struct Entry {
        ActionPtr action;
        Node* target;
        bool paused;
        bool removed;
    };
    void markRemoved(Entry& entry, bool stopAction);
    void compact();

    std::deque<Entry> entries_;
    std::unordered_map<const Node*, size_t> countByTarget_;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

} // namespace engine
