/*
 * Calls the listeners registered under a name when that name is dispatched. Removal marks a
 * listener and leaves erasing to compact(), which waits until the outermost dispatch has returned,
 * so a callback can remove itself or others while the list is being walked. A count of live
 * listeners per owner is kept beside the list, which lets the cleanup of a node without listeners
 * return without a search.
 */
#include "engine/events/CustomEventDispatcher.h"

#include "engine/scene/Node.h"

namespace engine {

ListenerId CustomEventDispatcher::addListener(const std::string& eventName, std::function<void()> callback,
                                              Node* owner) {
    if (!callback) {
        return kInvalidListenerId;
    }
    const ListenerId id = nextId_++;
    listeners_.push_back(Listener{id, eventName, std::move(callback), owner, false});
    if (owner != nullptr) {
        ++countByOwner_[owner];
    }
    return id;
}

// Expects a listener that is not yet removed: a second call would decrement a count that may
// already be erased. Callers check the flag first.
void CustomEventDispatcher::markRemoved(Listener& listener) {
    listener.removed = true;
    needsCompaction_ = true;
    if (listener.owner != nullptr) {
        const auto count = countByOwner_.find(listener.owner);
        if (--count->second == 0) {
            countByOwner_.erase(count);
        }
    }
}

void CustomEventDispatcher::removeListener(ListenerId id) {
    for (Listener& listener : listeners_) {
        if (listener.id == id && !listener.removed) {
            markRemoved(listener);
            break;
        }
    }
    compact();
}

void CustomEventDispatcher::removeListenersForOwner(const Node* owner) {
    // Dropping the count up front replaces the per-listener decrements of markRemoved. Listeners
    // without an owner are not counted, so a null owner returns here and leaves them in place.
    if (countByOwner_.erase(owner) == 0) {
        return;
    }
    for (Listener& listener : listeners_) {
        if (listener.owner == owner) {
            listener.removed = true;
        }
    }
    needsCompaction_ = true;
    compact();
}

void CustomEventDispatcher::removeListenersForEvent(const std::string& eventName) {
    for (Listener& listener : listeners_) {
        if (!listener.removed && listener.eventName == eventName) {
            markRemoved(listener);
        }
    }
    compact();
}

size_t CustomEventDispatcher::listenerCount(const std::string& eventName) const {
    size_t count = 0;
    for (const Listener& listener : listeners_) {
        count += !listener.removed && listener.eventName == eventName ? 1 : 0;
    }
    return count;
}

void CustomEventDispatcher::dispatch(const std::string& eventName) {
    if (hook_) {
        hook_(eventName);
    }
    ++dispatchDepth_;
    // Listeners added meanwhile are appended past `count`; the deque keeps `listener` valid.
    const size_t count = listeners_.size();
    for (size_t index = 0; index < count; ++index) {
        Listener& listener = listeners_[index];
        if (listener.removed || listener.eventName != eventName) {
            continue;
        }
        // The owner is dereferenced here, so a node's listeners must be removed before the node is
        // destroyed.
        if (listener.owner != nullptr && !listener.owner->isRunning()) {
            continue;
        }
        listener.callback();
    }
    --dispatchDepth_;
    compact();
}

void CustomEventDispatcher::compact() {
    // With nested dispatches the inner one returns at depth 1 and leaves the list alone, as the
    // outer loop still uses its indexes and count.
    if (!needsCompaction_ || dispatchDepth_ > 0) {
        return;
    }
    std::erase_if(listeners_, [](const Listener& listener) { return listener.removed; });
    needsCompaction_ = false;
}

} // namespace engine
