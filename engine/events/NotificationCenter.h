#pragma once

#include <any>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

// Broadcasts by name. Observers belong to an owner object and are removed with
// removeAllObservers(owner); for a node that happens by itself when it is cleaned up or destroyed,
// any other owner calls it from its destructor. Observers are called in the order they were added;
// adding or removing observers from inside a call-back is safe (the same rules as custom events).
class NotificationCenter {
public:
    using Callback = std::function<void(const std::any& payload)>;

    // One observer per owner and name: adding again replaces the call-back.
    void addObserver(const void* owner, const std::string& name, Callback callback);
    void addObserver(const void* owner, const std::string& name, std::function<void()> callback);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    size_t observerCount(const std::string& name) const;

    void post(const std::string& name, const std::any& payload = {});

    // Sees every posted name, before the observers.
    void setPostHook(std::function<void(const std::string&)> hook) { hook_ = std::move(hook); }

private:
    struct Observer {
        const void* owner;
        std::string name;
        Callback callback;
        bool removed;
    };
    void compact();

    std::deque<Observer> observers_;
    std::unordered_map<const void*, size_t> countByOwner_;
    int postDepth_ = 0;
    bool needsCompaction_ = false;
    std::function<void(const std::string&)> hook_;
};

} // namespace engine
