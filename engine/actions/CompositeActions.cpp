/*
 * Combines actions in four ways: one after another, side by side, a set number of times, or
 * endlessly. A step() passes its time to the children and, once they are all done, returns what is
 * left, so a parent can spend the rest within the same frame. Children are started before they are
 * stepped, and started anew for a further round. After a child's step the parent checks its own
 * target first, because the child may have stopped it.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

namespace engine {
namespace {

// With nulls gone here, the loops below can use the children without a check.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> actions) {
    std::erase(actions, nullptr);
    return actions;
}

std::vector<ActionPtr> cloneAll(const std::vector<ActionPtr>& actions) {
    std::vector<ActionPtr> copies;
    copies.reserve(actions.size());
    for (const ActionPtr& action : actions) {
        // Children hold the state of their run, so a copy needs its own children to run beside the
        // original.
        copies.push_back(action->clone());
    }
    return copies;
}

} // namespace

std::shared_ptr<Sequence> Sequence::createWithVector(std::vector<ActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}

Sequence::Sequence(std::vector<ActionPtr> actions) : actions_(withoutNulls(std::move(actions))) {}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    if (!actions_.empty()) {
        actions_.front()->startWithTarget(target);
    }
}

double Sequence::step(double dt) {
    double remaining = dt;
    while (current_ < actions_.size()) {
        Action& action = *actions_[current_];
        // With 0.1 s to go in this child and a step of 0.25 s, 0.15 s is handed to the next.
        remaining = action.step(remaining);
        // A step may stop the whole sequence (a call-back that removes the node, say).
        if (getTarget() == nullptr || !action.isDone()) {
            return 0.0;
        }
        // The next child starts only now, so it reads the node as the previous one left it.
        if (++current_ < actions_.size()) {
            actions_[current_]->startWithTarget(getTarget());
        }
    }
    return remaining;
}

void Sequence::stop() {
    // Earlier children have finished and later ones have not started, so only the current one can
    // need a stop.
    if (current_ < actions_.size() && actions_[current_]->getTarget() != nullptr) {
        actions_[current_]->stop();
    }
    Action::stop();
}

std::shared_ptr<Action> Sequence::clone() const {
    return createWithVector(cloneAll(actions_));
}

double Sequence::getDuration() const {
    double total = 0.0;
    for (const ActionPtr& action : actions_) {
        // A negative duration marks an endless child, which makes the whole sequence endless.
        if (action->getDuration() < 0.0) {
            return -1.0;
        }
        total += action->getDuration();
    }
    return total;
}

std::shared_ptr<Spawn> Spawn::createWithVector(std::vector<ActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}

Spawn::Spawn(std::vector<ActionPtr> actions) : actions_(withoutNulls(std::move(actions))) {}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Reset on every start, so the group can run again inside a repeat. An empty group is done at
    // once and its step() gives back the full time.
    finished_.assign(actions_.size(), false);
    remaining_ = actions_.size();
    for (const ActionPtr& action : actions_) {
        action->startWithTarget(target);
    }
}

double Spawn::step(double dt) {
    if (remaining_ == 0) {
        return dt;
    }
    // The member finishing last leaves the least time over.
    double leftover = dt;
    for (size_t index = 0; index < actions_.size(); ++index) {
        if (finished_[index]) {
            continue;
        }
        const double memberLeftover = actions_[index]->step(dt);
        if (getTarget() == nullptr) {
            return 0.0;
        }
        if (actions_[index]->isDone()) {
            finished_[index] = true;
            --remaining_;
            // A step of 0.5 s for members with 0.2 s and 0.4 s to go leaves 0.3 s and 0.1 s, so
            // the result is 0.1 s. Members that finished on earlier frames do not count.
            leftover = std::min(leftover, memberLeftover);
        }
    }
    return remaining_ == 0 ? leftover : 0.0;
}

void Spawn::stop() {
    for (size_t index = 0; index < actions_.size(); ++index) {
        if (!finished_[index] && actions_[index]->getTarget() != nullptr) {
            actions_[index]->stop();
        }
    }
    Action::stop();
}

std::shared_ptr<Action> Spawn::clone() const {
    return createWithVector(cloneAll(actions_));
}

double Spawn::getDuration() const {
    double longest = 0.0;
    for (const ActionPtr& action : actions_) {
        if (action->getDuration() < 0.0) {
            return -1.0;
        }
        longest = std::max(longest, action->getDuration());
    }
    return longest;
}

std::shared_ptr<Repeat> Repeat::create(ActionPtr action, unsigned times) {
    return action ? std::make_shared<Repeat>(std::move(action), times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    completed_ = 0;
    // With zero rounds the child is not started: isDone() holds from the outset and step() returns
    // all its time.
    if (times_ > 0) {
        action_->startWithTarget(target);
    }
}

double Repeat::step(double dt) {
    double remaining = dt;
    while (completed_ < times_) {
        remaining = action_->step(remaining);
        if (getTarget() == nullptr || !action_->isDone()) {
            return 0.0;
        }
        if (++completed_ < times_) {
            action_->startWithTarget(getTarget());
        }
    }
    return remaining;
}

void Repeat::stop() {
    if (completed_ < times_ && action_->getTarget() != nullptr) {
        action_->stop();
    }
    Action::stop();
}

std::shared_ptr<Action> Repeat::clone() const {
    return create(action_->clone(), times_);
}

double Repeat::getDuration() const {
    const double once = action_->getDuration();
    return once < 0.0 ? -1.0 : once * times_;
}

std::shared_ptr<RepeatForever> RepeatForever::create(ActionPtr action) {
    return action ? std::make_shared<RepeatForever>(std::move(action)) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    action_->startWithTarget(target);
}

double RepeatForever::step(double dt) {
    double remaining = dt;
    for (;;) {
        // A long frame can cover several rounds: 1.1 s over a 0.5 s child makes two full rounds
        // and goes 0.1 s into the third.
        remaining = action_->step(remaining);
        if (getTarget() == nullptr || !action_->isDone()) {
            return 0.0;
        }
        // Restarted before the early return below, so that the next frame steps a started child.
        action_->startWithTarget(getTarget());
        // A round that takes (next to) no time runs once a frame, not endlessly.
        if (action_->getDuration() < 1e-6) {
            return 0.0;
        }
    }
}

void RepeatForever::stop() {
    if (action_->getTarget() != nullptr) {
        action_->stop();
    }
    Action::stop();
}

std::shared_ptr<Action> RepeatForever::clone() const {
    return create(action_->clone());
}

} // namespace engine
