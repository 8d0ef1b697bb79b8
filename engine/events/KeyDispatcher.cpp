/*
 * Offers a key press or release to its handlers in order until one stops the event. The order is
 * worked out at the start of the dispatch from the running scene's drawing order, then walked with
 * fresh checks, since a handler may remove others or stop their nodes. Removed entries are just
 * marked until no dispatch is under way, which keeps the collected pointers usable.
 */
#include "engine/events/KeyDispatcher.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

ListenerId KeyDispatcher::addReleasedHandler(Handler handler, Node* owner) {
    if (!handler) {
        return kInvalidListenerId;
    }
    const ListenerId id = nextId_++;
    entries_.push_back(Entry{id, std::move(handler), owner, true, false});
    if (owner != nullptr) {
        ++countByOwner_[owner];
    }
    return id;
}

ListenerId KeyDispatcher::addPressedHandler(Handler handler, Node* owner) {
    const ListenerId id = addReleasedHandler(std::move(handler), owner);
    if (id != kInvalidListenerId) {
        // addReleasedHandler has just appended this entry, so back() is the one to turn into a
        // press handler. When the handler was empty nothing was appended, hence the check on the
        // id.
        entries_.back().onRelease = false;
    }
    return id;
}

void KeyDispatcher::removeHandler(ListenerId id) {
    for (Entry& entry : entries_) {
        if (entry.id == id && !entry.removed) {
            entry.removed = true;
            needsCompaction_ = true;
            if (entry.owner != nullptr) {
                const auto count = countByOwner_.find(entry.owner);
                // The count covers live entries, so the owner's key goes with its last one;
                // dispatch() relies on this to skip nodes and whole scene walks that have no
                // handlers.
                if (--count->second == 0) {
                    countByOwner_.erase(count);
                }
            }
            break;
        }
    }
    compact();
}

void KeyDispatcher::removeHandlersForNode(const Node* owner) {
    // Handlers without an owner have no count, so a null owner ends here and does not remove them.
    if (countByOwner_.erase(owner) == 0) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.owner == owner) {
            entry.removed = true;
        }
    }
    needsCompaction_ = true;
    compact();
}

bool KeyDispatcher::keyPressed(KeyCode code) {
    return dispatch(code, false);
}
bool KeyDispatcher::keyReleased(KeyCode code) {
    return dispatch(code, true);
}

bool KeyDispatcher::dispatch(KeyCode code, bool release) {
    // Node handlers, top-most node first (the reverse of drawing order), then the others.
    std::vector<Entry*> order;
    // Handlers bound to a node that this walk does not visit, such as one outside the running
    // scene, are not collected at all.
    if (Scene* root = director_.getRunningScene(); root != nullptr && !countByOwner_.empty()) {
        std::vector<Node*> drawn;
        root->forEachInDrawOrder(
            [&](Node& node) {
                if (countByOwner_.contains(&node)) {
                    drawn.push_back(&node);
                }
            },
            false);
        // With A drawn before B, and handlers a1, b1, a2 and the unbound f added in that order,
        // the result is b1, a1, a2, f: handlers of one node keep the order in which they were
        // added.
        for (auto node = drawn.rbegin(); node != drawn.rend(); ++node) {
            for (Entry& entry : entries_) {
                if (entry.owner == *node && !entry.removed && entry.onRelease == release) {
                    order.push_back(&entry);
                }
            }
        }
    }
    for (Entry& entry : entries_) {
        if (entry.owner == nullptr && !entry.removed && entry.onRelease == release) {
            order.push_back(&entry);
        }
    }

    KeyEvent event(code);
    ++dispatchDepth_;
    // The deque is not compacted while dispatching, so the pointers stay valid.
    for (Entry* entry : order) {
        // Checked again at call time because an earlier handler may have changed either state. The
        // removed flag comes first, so the owner of a removed entry is not touched.
        if (entry->removed || (entry->owner != nullptr && !entry->owner->isRunning())) {
            continue;
        }
        entry->handler(event);
        if (event.isStopped()) {
            break;
        }
    }
    --dispatchDepth_;
    compact();
    return event.isStopped();
}

void KeyDispatcher::compact() {
    // A handler may send another key, so depth can exceed one; erasing then would break the
    // pointers held by the outer dispatch.
    if (!needsCompaction_ || dispatchDepth_ > 0) {
        return;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
    needsCompaction_ = false;
}

} // namespace engine
