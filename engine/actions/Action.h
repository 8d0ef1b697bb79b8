#pragma once

#include <memory>

namespace engine {

class Node;

// Something that changes a node over time. An action runs on one node at a time; to run the same
// action on several nodes, clone it.
//
// Time is exact: step(dt) moves the action on by dt seconds and, once the action is done, returns
// the part of dt it did not need, which a sequence hands to its next step. So a 0.3 s move ends
// on the frame whose accumulated time reaches 0.3 s, and a chain of steps never drifts by a frame.
class Action {
public:
    static constexpr int kInvalidTag = -1;

    virtual ~Action() = default;

    // Binds the action to `target` and starts it from the beginning.
    virtual void startWithTarget(Node* target);
    // Advances by `dt` seconds. Returns the seconds left over after the action finished (0 while
    // it runs, and when it finished exactly).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Called when the action is removed from its node before or after it is done.
    virtual void stop() { target_ = nullptr; }
    // A fresh copy, not started.
    virtual std::shared_ptr<Action> clone() const = 0;
    // The total duration in seconds; 0 for instant actions, negative for never-ending ones.
    virtual double getDuration() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

private:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

using ActionPtr = std::shared_ptr<Action>;

// An action with a duration that changes its node as a function of progress t, from 0 at the start
// to exactly 1 at the end.
class Tween : public Action {
public:
    explicit Tween(double duration);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double getDuration() const override { return duration_; }
    double getElapsed() const { return elapsed_; }

    // Sets the node to the state at progress `t`; t == 1 must give the end state exactly.
    virtual void update(float t) = 0;
    virtual std::shared_ptr<Tween> cloneTween() const = 0;
    std::shared_ptr<Action> clone() const override { return cloneTween(); }

private:
    double duration_;
    double elapsed_ = 0.0;
    bool done_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// An action that does its work at once, taking no time.
class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double getDuration() const override { return 0.0; }

protected:
    virtual void execute() = 0;

private:
    bool done_ = false;
};

} // namespace engine
