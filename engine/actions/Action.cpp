#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {
namespace {

// Frame times add up in floating point; a tween within a microsecond of its end counts as ended.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
}

Tween::Tween(double duration) : duration_(std::max(0.0, duration)) {}

void Tween::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

double Tween::step(double dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        done_ = true;
        update(1.0f);
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0.0;
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double InstantAction::step(double dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

} // namespace engine
