/*
 * Delivers touches to listeners bound to scene nodes, top-most first. A touch's beginning decides
 * its claimants: listeners are asked in turn until one claims and swallows it, and later moves and
 * the end go to those claimants alone. Each claimed touch is kept by id until it ends or is
 * cancelled. Listeners are shared pointers and removal just marks them, so handlers may remove
 * listeners, hide nodes or cancel touches in the middle of a delivery.
 */
#include "engine/events/TouchDispatcher.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

TouchListener* TouchDispatcher::addListener(std::shared_ptr<TouchListener> listener, Node* node) {
    if (!listener || node == nullptr) {
        return nullptr;
    }
    listener->node_ = node;
    listener->removed_ = false;
    ++countByNode_[node];
    listeners_.push_back(std::move(listener));
    // The caller gets a plain pointer to pass to removeListener; the list shares ownership. It is
    // read from the list because the parameter has been moved from.
    return listeners_.back().get();
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    for (const auto& candidate : listeners_) {
        if (candidate.get() == listener && !candidate->removed_) {
            candidate->removed_ = true;
            needsCompaction_ = true;
            const auto count = countByNode_.find(candidate->node_);
            if (--count->second == 0) {
                countByNode_.erase(count);
            }
            break;
        }
    }
    compact();
}

void TouchDispatcher::removeListenersForNode(const Node* node) {
    // The count covers live listeners, so a missing entry means there is nothing to mark.
    if (countByNode_.erase(node) == 0) {
        return;
    }
    for (const auto& listener : listeners_) {
        if (listener->node_ == node) {
            listener->removed_ = true;
        }
    }
    needsCompaction_ = true;
    compact();
}

bool TouchDispatcher::canReceive(const TouchListener& listener) const {
    // The removed flag must be tested first: a removed listener's node may be destroyed, and the
    // later tests dereference it.
    return !listener.removed_ && listener.enabled_ && listener.node_ != nullptr &&
           listener.node_->isRunning() && listener.node_->isVisibleOnScreen();
}

std::vector<std::shared_ptr<TouchListener>> TouchDispatcher::listenersInTouchOrder() const {
    Scene* root = director_.getRunningScene();
    if (root == nullptr || countByNode_.empty()) {
        return {};
    }
    // Later in drawing order means on top, so it is asked first.
    std::unordered_map<const Node*, size_t> drawIndex;
    size_t next = 0;
    root->forEachInDrawOrder(
        [&](Node& node) {
            if (countByNode_.contains(&node)) {
                drawIndex[&node] = next;
            }
            // Counts every visited node, with or without listeners; only the relative order
            // matters for the sort.
            ++next;
        },
        true);
    std::vector<std::pair<size_t, std::shared_ptr<TouchListener>>> ordered;
    for (const auto& listener : listeners_) {
        const auto found = drawIndex.find(listener->node_);
        // A node the walk did not visit has no index, so its listeners are left out.
        if (!listener->removed_ && found != drawIndex.end()) {
            ordered.emplace_back(found->second, listener);
        }
    }
    // Stable, so listeners of one node stay in the order they were added. With A at index 3 and B
    // at 7, the listeners a1, b1, a2 become b1, a1, a2.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<std::shared_ptr<TouchListener>> result;
    result.reserve(ordered.size());
    for (auto& entry : ordered) {
        result.push_back(std::move(entry.second));
    }
    return result;
}

std::vector<Node*> TouchDispatcher::listenedNodes() const {
    std::vector<Node*> nodes;
    for (const auto& listener : listenersInTouchOrder()) {
        // The order keeps one node's listeners next to each other, so comparing with the last
        // entry is enough to list a node once.
        if (canReceive(*listener) && (nodes.empty() || nodes.back() != listener->node_)) {
            nodes.push_back(listener->node_);
        }
    }
    return nodes;
}

// Predicts whether a touch at this point would get to the node, following the same order and
// swallowing as touchBegan but without running its handlers.
bool TouchDispatcher::reaches(const Node* node, Vec2 location) const {
    for (const auto& listener : listenersInTouchOrder()) {
        if (!canReceive(*listener) || !listener->onTouchBegan) {
            continue;
        }
        // What onTouchBegan would answer cannot be known without calling it, so wouldClaim stands
        // in when set and replaces the hit test too. Otherwise a hit counts as a claim, as does a
        // listener that does no hit test.
        const bool claims = listener->wouldClaim ? listener->wouldClaim(location)
                                                 : !listener->hitTest_ || listener->node_->hitTest(location);
        // Tested before swallowing, so a listener of the node that swallows the touch itself still
        // counts as reached.
        if (listener->node_ == node && claims) {
            return true;
        }
        if (claims && listener->swallow_) {
            return false;
        }
    }
    return false;
}

void TouchDispatcher::touchBegan(int id, Vec2 location) {
    // A second beginning for an id still in progress cancels the old touch first, so its claimants
    // hear an end before anything new starts.
    if (active_.contains(id)) {
        finish(id, location, true);
    }
    ActiveTouch active{Touch{id, location, location, location}, {}};
    ++dispatchDepth_;
    for (const auto& listener : listenersInTouchOrder()) {
        // Earlier handlers may have hidden, disabled or removed this one.
        if (!canReceive(*listener) || !listener->onTouchBegan) {
            continue;
        }
        if (listener->hitTest_ && !listener->node_->hitTest(location)) {
            continue;
        }
        // A handler may claim the touch and remove its own listener in the same call; it must not
        // become a claimant then.
        if (!listener->onTouchBegan(active.touch) || listener->removed_) {
            continue;
        }
        active.claimants.push_back(listener);
        if (listener->swallow_) {
            break;
        }
    }
    --dispatchDepth_;
    // A touch without claimants is not stored, so later moves and ends for its id are ignored.
    if (!active.claimants.empty()) {
        active_[id] = std::move(active);
    }
    compact();
}

void TouchDispatcher::touchMoved(int id, Vec2 location) {
    const auto found = active_.find(id);
    if (found == active_.end()) {
        return;
    }
    found->second.touch.previousLocation = found->second.touch.location;
    found->second.touch.location = location;
    // Works on copies because a handler may cancel this touch or begin another, which changes
    // active_ and could leave the iterator dangling.
    const Touch touch = found->second.touch;
    const auto claimants = found->second.claimants;
    ++dispatchDepth_;
    for (const auto& listener : claimants) {
        // A claimant that cannot receive now misses this move but stays a claimant, and finish()
        // still tells it how the touch ended.
        if (canReceive(*listener) && listener->onTouchMoved) {
            listener->onTouchMoved(touch);
        }
    }
    --dispatchDepth_;
    compact();
}

void TouchDispatcher::touchEnded(int id, Vec2 location) {
    finish(id, location, false);
}

void TouchDispatcher::touchCancelled(int id) {
    const auto found = active_.find(id);
    if (found != active_.end()) {
        // Reuses the last known location, so the cancelled touch reports a delta of zero.
        finish(id, found->second.touch.location, true);
    }
}

void TouchDispatcher::cancelAll() {
    // Takes begin() afresh each time, since finish() erases the entry and handlers may alter the
    // map.
    while (!active_.empty()) {
        touchCancelled(active_.begin()->first);
    }
}

void TouchDispatcher::finish(int id, Vec2 location, bool cancelled) {
    const auto found = active_.find(id);
    if (found == active_.end()) {
        return;
    }
    // Taken out of the map before any handler runs, so a handler that calls cancelAll() or begins
    // a touch with the same id does not meet this one again and end it twice.
    ActiveTouch active = std::move(found->second);
    active_.erase(found);
    active.touch.previousLocation = active.touch.location;
    active.touch.location = location;
    ++dispatchDepth_;
    for (const auto& listener : active.claimants) {
        // A removed listener belongs to a node that is gone: it hears nothing more. One that can no
        // longer take the touch (hidden, disabled, off the scene) is told it was cancelled.
        if (listener->removed_) {
            continue;
        }
        if (!cancelled && canReceive(*listener)) {
            if (listener->onTouchEnded) {
                listener->onTouchEnded(active.touch);
            }
        } else if (listener->onTouchCancelled) {
            listener->onTouchCancelled(active.touch);
        }
    }
    --dispatchDepth_;
    compact();
}

void TouchDispatcher::compact() {
    if (!needsCompaction_ || dispatchDepth_ > 0) {
        return;
    }
    // Erasing drops just the list's share. A touch in progress still holds its claimants, so
    // finish() can read their removed flag afterwards.
    std::erase_if(listeners_, [](const auto& listener) { return listener->removed_; });
    needsCompaction_ = false;
}

} // namespace engine
