#pragma once

#include "engine/actions/Action.h"
#include "engine/scene/Geometry.h"

#include <functional>
#include <memory>

namespace engine {

// Calls a function. The function may remove the node (or stop the action) from inside.
class CallFunc : public InstantAction {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> function);
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::shared_ptr<Action> clone() const override;

protected:
    void execute() override;

private:
    std::function<void()> function_;
};

class Show : public InstantAction {
public:
    static std::shared_ptr<Show> create();
    std::shared_ptr<Action> clone() const override { return create(); }

protected:
    void execute() override;
};

class Hide : public InstantAction {
public:
    static std::shared_ptr<Hide> create();
    std::shared_ptr<Action> clone() const override { return create(); }

protected:
    void execute() override;
};

// Sets the position.
class Place : public InstantAction {
public:
    static std::shared_ptr<Place> create(Vec2 position);
    explicit Place(Vec2 position) : position_(position) {}
    std::shared_ptr<Action> clone() const override { return create(position_); }

protected:
    void execute() override;

private:
    Vec2 position_;
};

// Removes the node from its parent (with cleanup); the usual last step of a one-shot effect.
class RemoveSelf : public InstantAction {
public:
    static std::shared_ptr<RemoveSelf> create();
    std::shared_ptr<Action> clone() const override { return create(); }

protected:
    void execute() override;
};

} // namespace engine
