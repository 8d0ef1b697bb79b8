/*
 * Wraps a tween and feeds it reshaped progress. The wrapper takes over the inner tween's duration
 * and passes on start, stop and update, with ease() bending the progress in between. The factories
 * return null for a null tween, since the constructor reads the tween at once.
 */
#include "engine/actions/Easing.h"

#include <cmath>
#include <numbers>

namespace engine {

EaseTween::EaseTween(TweenPtr inner) : Tween(inner->getDuration()), inner_(std::move(inner)) {}

void EaseTween::startWithTarget(Node* target) {
    Tween::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseTween::stop() {
    inner_->stop();
    Tween::stop();
}

void EaseTween::update(float t) {
    // The ends are pinned so that no curve's rounding can miss the target.
    inner_->update(t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : ease(t));
}

std::shared_ptr<EaseElasticOut> EaseElasticOut::create(TweenPtr inner, float period) {
    return inner ? std::make_shared<EaseElasticOut>(std::move(inner), period) : nullptr;
}

float EaseElasticOut::ease(float t) const {
    const double period = period_ > 0.0f ? period_ : 0.3;
    const double shift = period / 4.0;
    const double time = t;
    // At t = 0 the sine is -1 and the result 0. At t = 1 with period 0.3 the formula gives about
    // 1.0005, which is why update() does not call it there.
    return static_cast<float>(
        std::pow(2.0, -10.0 * time) * std::sin((time - shift) * 2.0 * std::numbers::pi / period) + 1.0);
}

TweenPtr EaseElasticOut::cloneTween() const {
    return create(inner().cloneTween(), period_);
}

std::shared_ptr<EaseIn> EaseIn::create(TweenPtr inner, float rate) {
    return inner ? std::make_shared<EaseIn>(std::move(inner), rate) : nullptr;
}

float EaseIn::ease(float t) const {
    // A rate of 2 turns t = 0.5 into 0.25.
    return std::pow(t, rate_);
}
TweenPtr EaseIn::cloneTween() const {
    return create(inner().cloneTween(), rate_);
}

std::shared_ptr<EaseOut> EaseOut::create(TweenPtr inner, float rate) {
    return inner ? std::make_shared<EaseOut>(std::move(inner), rate) : nullptr;
}

float EaseOut::ease(float t) const {
    // A rate of 2 turns t = 0.5 into about 0.71.
    return std::pow(t, 1.0f / rate_);
}
TweenPtr EaseOut::cloneTween() const {
    return create(inner().cloneTween(), rate_);
}

} // namespace engine
