/*
 * Passes a payload to the observers registered under a name, in the order they were added.
 * Observers are keyed by owner and name, with a live count per owner that makes removal for an
 * unknown owner cheap. Removal during a post sets a flag, and the entry is erased once the
 * outermost post has finished. Owners are compared as addresses and never dereferenced.
 */
#include "engine/events/NotificationCenter.h"

namespace engine {

void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback) {
    if (!callback) {
        return;
    }
    // The replacement goes to the back of the calling order. When this happens during a post, the
    // old call-back is skipped from then on and the new one waits for the next post.
    removeObserver(owner, name);
    observers_.push_back(Observer{owner, name, std::move(callback), false});
    ++countByOwner_[owner];
}

void NotificationCenter::addObserver(const void* owner, const std::string& name,
                                     std::function<void()> callback) {
    // Tested before wrapping, because the lambda below is never an empty function and would pass
    // the other overload's check.
    if (!callback) {
        return;
    }
    addObserver(owner, name, Callback([call = std::move(callback)](const std::any&) { call(); }));
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    const auto count = countByOwner_.find(owner);
    if (count == countByOwner_.end()) {
        return;
    }
    for (Observer& observer : observers_) {
        if (!observer.removed && observer.owner == owner && observer.name == name) {
            observer.removed = true;
            needsCompaction_ = true;
            if (--count->second == 0) {
                countByOwner_.erase(count);
            }
            // addObserver keeps at most one live observer per owner and name, so the search can
            // end. The count iterator may also have been erased just above.
            break;
        }
    }
    compact();
}

void NotificationCenter::removeAllObservers(const void* owner) {
    if (countByOwner_.erase(owner) == 0) {
        return;
    }
    for (Observer& observer : observers_) {
        // Entries already marked are marked again without harm, since the owner's count is gone as
        // a whole.
        if (observer.owner == owner) {
            observer.removed = true;
        }
    }
    needsCompaction_ = true;
    compact();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    size_t count = 0;
    for (const Observer& observer : observers_) {
        count += !observer.removed && observer.name == name ? 1 : 0;
    }
    return count;
}

void NotificationCenter::post(const std::string& name, const std::any& payload) {
    if (hook_) {
        hook_(name);
    }
    ++postDepth_;
    // Observers added meanwhile are appended past `count`; the deque keeps `observer` valid.
    const size_t count = observers_.size();
    for (size_t index = 0; index < count; ++index) {
        Observer& observer = observers_[index];
        if (!observer.removed && observer.name == name) {
            observer.callback(payload);
        }
    }
    --postDepth_;
    compact();
}

void NotificationCenter::compact() {
    // A post made from a call-back returns at depth 1 and leaves erasing to the outer one, whose
    // loop still relies on its indexes.
    if (!needsCompaction_ || postDepth_ > 0) {
        return;
    }
    std::erase_if(observers_, [](const Observer& observer) { return observer.removed; });
    needsCompaction_ = false;
}

} // namespace engine
