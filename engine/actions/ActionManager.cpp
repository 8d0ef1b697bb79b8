/*
 * Holds the running actions in one list and steps them in the order they were added. Removing an
 * action only marks its entry; update() erases marked entries after its loop, so call-backs may
 * add and remove actions while it runs. A count of live actions per target is kept beside the
 * list, so calls for a target with none return without a search.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

namespace engine {

// The action starts before it joins the list, so a lookup made while it starts doesn't find it.
// The returned pointer owns nothing.
Action* ActionManager::addAction(ActionPtr action, Node* target, bool paused) {
    if (!action || target == nullptr) {
        return nullptr;
    }
    Action* added = action.get();
    action->startWithTarget(target);
    entries_.push_back(Entry{std::move(action), target, paused, false});
    ++countByTarget_[target];
    return added;
}

// The entry must not be marked already, or its target would be counted down twice. A count that
// reaches zero is erased, which lets contains() mean "has live actions". stop() comes last, when
// the books are already right.
void ActionManager::markRemoved(Entry& entry, bool stopAction) {
    entry.removed = true;
    needsCompaction_ = true;
    const auto count = countByTarget_.find(entry.target);
    if (--count->second == 0) {
        countByTarget_.erase(count);
    }
    if (stopAction) {
        entry.action->stop();
    }
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.action.get() == action) {
            markRemoved(entry, true);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (!countByTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            markRemoved(entry, true);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!countByTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.target == target) {
            markRemoved(entry, true);
        }
    }
}

// Unlike removeAllActionsFromTarget(), this drops the actions without calling stop() on them.
void ActionManager::forgetTarget(const Node* target) {
    if (!countByTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.target == target) {
            markRemoved(entry, false);
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!countByTarget_.contains(target)) {
        return nullptr;
    }
    for (const Entry& entry : entries_) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const auto count = countByTarget_.find(target);
    return count == countByTarget_.end() ? 0 : count->second;
}

// Affects only actions already added; a later one takes its state from the argument of
// addAction().
void ActionManager::pauseTarget(const Node* target) {
    if (!countByTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.target == target) {
            entry.paused = true;
        }
    }
}

void ActionManager::resumeTarget(const Node* target) {
    if (!countByTarget_.contains(target)) {
        return;
    }
    for (Entry& entry : entries_) {
        if (entry.target == target) {
            entry.paused = false;
        }
    }
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Actions started by call-backs are appended and step from the next frame; a deque keeps the
    // references below valid meanwhile, and removed entries are only erased after the loop.
    const size_t count = entries_.size();
    for (size_t index = 0; index < count; ++index) {
        Entry& entry = entries_[index];
        if (entry.removed || entry.paused) {
            continue;
        }
        entry.action->step(dt);
        // The step may have removed this very action through a call-back, so the mark is checked
        // again before the entry is removed.
        if (!entry.removed && entry.action->isDone()) {
            markRemoved(entry, true);
        }
    }
    updating_ = false;
    compact();
}

// Erasing during the loop would break the reference update() holds and shift the indexes it has
// yet to visit.
void ActionManager::compact() {
    if (!needsCompaction_ || updating_) {
        return;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
    needsCompaction_ = false;
}

} // namespace engine
