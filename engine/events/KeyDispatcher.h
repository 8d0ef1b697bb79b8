#pragma once

#include "engine/events/CustomEventDispatcher.h"

#include <deque>
#include <functional>
#include <unordered_map>

namespace engine {

class Director;
class Node;

enum class KeyCode { Back, Menu, Other };

class KeyEvent {
public:
    explicit KeyEvent(KeyCode code) : code_(code) {}
    KeyCode getKeyCode() const { return code_; }
    // Keeps the event from the handlers after this one.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    KeyCode code_;
    bool stopped_ = false;
};

// Key handlers. Handlers bound to a node go first, top-most node first (as for touches), then
// handlers without a node in the order they were added; a handler may stop the event. Handlers of
// nodes that are not running are skipped, and removed when the node is cleaned up.
class KeyDispatcher {
public:
    using Handler = std::function<void(KeyEvent&)>;

    explicit KeyDispatcher(Director& director) : director_(director) {}

    ListenerId addReleasedHandler(Handler handler, Node* owner = nullptr);
    ListenerId addPressedHandler(Handler handler, Node* owner = nullptr);
    void removeHandler(ListenerId id);
    void removeHandlersForNode(const Node* owner);

    // Returns whether a handler stopped the event.
    bool keyPressed(KeyCode code);
    bool keyReleased(KeyCode code);

private:
    struct Entry {
        ListenerId id;
        Handler handler;
        Node* owner;
        bool onRelease;
        bool removed;
    };
    bool dispatch(KeyCode code, bool release);
    void compact();

    Director& director_;
    std::deque<Entry> entries_;
    std::unordered_map<const Node*, size_t> countByOwner_;
    ListenerId nextId_ = 1;
    int dispatchDepth_ = 0;
    bool needsCompaction_ = false;
};

} // namespace engine
