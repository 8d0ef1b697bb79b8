#pragma once

#include "engine/actions/Action.h"

#include <memory>
#include <vector>

namespace engine {

// Runs its steps one after the other. The time left over when a step finishes goes to the next
// one within the same frame, so instant steps right after a tween run on the tween's last frame.
class Sequence : public Action {
public:
    template <typename... Actions> static std::shared_ptr<Sequence> create(Actions&&... actions) {
        return createWithVector({ActionPtr(std::forward<Actions>(actions))...});
    }
    // Null steps are skipped.
    static std::shared_ptr<Sequence> createWithVector(std::vector<ActionPtr> actions);
    explicit Sequence(std::vector<ActionPtr> actions);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return current_ >= actions_.size(); }
    void stop() override;
    std::shared_ptr<Action> clone() const override;
    double getDuration() const override;

private:
    std::vector<ActionPtr> actions_;
    size_t current_ = 0;
};

// Runs its members at the same time; done when the longest is.
class Spawn : public Action {
public:
    template <typename... Actions> static std::shared_ptr<Spawn> create(Actions&&... actions) {
        return createWithVector({ActionPtr(std::forward<Actions>(actions))...});
    }
    static std::shared_ptr<Spawn> createWithVector(std::vector<ActionPtr> actions);
    explicit Spawn(std::vector<ActionPtr> actions);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return remaining_ == 0; }
    void stop() override;
    std::shared_ptr<Action> clone() const override;
    double getDuration() const override;

private:
    std::vector<ActionPtr> actions_;
    std::vector<bool> finished_;
    size_t remaining_ = 0;
};

// Runs its action `times` times in a row, handing left-over time from one round to the next.
class Repeat : public Action {
public:
    static std::shared_ptr<Repeat> create(ActionPtr action, unsigned times);
    Repeat(ActionPtr action, unsigned times) : action_(std::move(action)), times_(times) {}

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return completed_ >= times_; }
    void stop() override;
    std::shared_ptr<Action> clone() const override;
    double getDuration() const override;

private:
    ActionPtr action_;
    unsigned times_;
    unsigned completed_ = 0;
};

// Runs its action again and again until stopped. Rounds follow each other without a gap, so the
// phase never drifts: after k whole durations the action is exactly at its start again.
class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(ActionPtr action);
    explicit RepeatForever(ActionPtr action) : action_(std::move(action)) {}

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    std::shared_ptr<Action> clone() const override;
    double getDuration() const override { return -1.0; }

private:
    ActionPtr action_;
};

} // namespace engine
