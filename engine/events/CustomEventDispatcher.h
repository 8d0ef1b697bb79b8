#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Node;

using ListenerId = uint64_t;
inline constexpr ListenerId kInvalidListenerId = 0;

// Named events without data, any number of listeners each. Listeners are called in the order they
// were added. During a dispatch a listener may add or remove listeners: one added then is first
// called by the next dispatch, one removed then is not called any more. A listener bound to a node
// is called only while the node is running, and is removed when the node is cleaned up.
class CustomEventDispatcher {
public:
    ListenerId addListener(const std::string& eventName, std::function<void()> callback,
                           Node* owner = nullptr);
    void removeListener(ListenerId id);
    void removeListenersForOwner(const Node* owner);
    void removeListenersForEvent(const std::string& eventName);
    size_t listenerCount(const std::string& eventName) const;

    void dispatch(const std::string& eventName);

    // Sees every dispatched name, before the listeners (tests record what was posted).
    void setDispatchHook(std::function<void(const std::string&)> hook) { hook_ = std::move(hook); }

private:
    struct Listener {
        ListenerId id;
        std::string eventName;
        std::function<void()> callback;
        Node* owner;
        bool removed;
    };
    void markRemoved(Listener& listener);
    void compact();

    std::deque<Listener> listeners_;
    std::unordered_map<const Node*, size_t> countByOwner_;
    ListenerId nextId_ = 1;
    int dispatchDepth_ = 0;
    bool needsCompaction_ = false;
    std::function<void(const std::string&)> hook_;
};

} // namespace engine
