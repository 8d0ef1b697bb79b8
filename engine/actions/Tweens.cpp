/*
 * Moves, scales, turns, fades and tints a node between a start and an end value. Starting reads
 * the start value from the node, and updates write a blend of the two ends back, computed from the
 * progress alone, so rounding does not pile up over frames. Tweens with a relative amount work out
 * their end value from that start. Clones get only the constructor arguments and read the start
 * value anew.
 */
#include "engine/actions/Tweens.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Exactly `to` at t == 1; eased curves may go past 1 (an overshoot) on the way.
float lerp(float from, float to, float t) {
    // In floats the formula alone can miss the end: from 1e8 to 1 it gives 0 at t = 1.
    return t == 1.0f ? to : from + (to - from) * t;
}

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    // Halfway from 0 to 255 is 127.5, which rounds to 128. An overshoot of t = 1.1 gives 281, held
    // at 255, since converting an out-of-range float to a byte is undefined.
    const float value = std::round(lerp(from, to, t));
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

} // namespace

std::shared_ptr<MoveTo> MoveTo::create(double duration, Vec2 to) {
    return std::make_shared<MoveTo>(duration, to);
}

void MoveTo::startWithTarget(Node* target) {
    Tween::startWithTarget(target);
    from_ = target->getPosition();
}

void MoveTo::update(float t) {
    getTarget()->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}
TweenPtr MoveTo::cloneTween() const {
    return create(getDuration(), to_);
}

std::shared_ptr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
    return std::make_shared<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // Needs from_, so the base must start first. Each start adds the delta to the current
    // position: three rounds of +10 move the node by 30.
    to_ = from_ + delta_;
}

TweenPtr MoveBy::cloneTween() const {
    return create(getDuration(), delta_);
}

std::shared_ptr<ScaleTo> ScaleTo::create(double duration, float scale) {
    return create(duration, scale, scale);
}
std::shared_ptr<ScaleTo> ScaleTo::create(double duration, float scaleX, float scaleY) {
    return std::make_shared<ScaleTo>(duration, scaleX, scaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    Tween::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    getTarget()->setScaleX(lerp(fromX_, toX_, t));
    getTarget()->setScaleY(lerp(fromY_, toY_, t));
}

TweenPtr ScaleTo::cloneTween() const {
    return create(getDuration(), toX_, toY_);
}

std::shared_ptr<ScaleBy> ScaleBy::create(double duration, float factor) {
    return create(duration, factor, factor);
}
std::shared_ptr<ScaleBy> ScaleBy::create(double duration, float factorX, float factorY) {
    return std::make_shared<ScaleBy>(duration, factorX, factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // A factor of 2 on a start scale of 1.5 ends at 3; a start scale of 0 stays 0.
    toX_ = fromX_ * factorX_;
    toY_ = fromY_ * factorY_;
}

TweenPtr ScaleBy::cloneTween() const {
    return create(getDuration(), factorX_, factorY_);
}

std::shared_ptr<RotateTo> RotateTo::create(double duration, float degrees) {
    return std::make_shared<RotateTo>(duration, degrees);
}

void RotateTo::startWithTarget(Node* target) {
    Tween::startWithTarget(target);
    from_ = target->getRotation();
}

void RotateTo::update(float t) {
    // From 350 to 10 this turns back through 340 degrees, not on through 20.
    getTarget()->setRotation(lerp(from_, to_, t));
}
TweenPtr RotateTo::cloneTween() const {
    return create(getDuration(), to_);
}

std::shared_ptr<RotateBy> RotateBy::create(double duration, float degrees) {
    return std::make_shared<RotateBy>(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    RotateTo::startWithTarget(target);
    // An end past 360 is kept: 350 plus 20 gives 370, so the turn goes on in the same direction.
    to_ = from_ + delta_;
}

TweenPtr RotateBy::cloneTween() const {
    return create(getDuration(), delta_);
}

std::shared_ptr<FadeTo> FadeTo::create(double duration, uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    Tween::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    getTarget()->setOpacity(lerpByte(from_, to_, t));
}
TweenPtr FadeTo::cloneTween() const {
    return create(getDuration(), to_);
}

std::shared_ptr<TintTo> TintTo::create(double duration, Color3B color) {
    return std::make_shared<TintTo>(duration, color);
}

void TintTo::startWithTarget(Node* target) {
    Tween::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    // The channels are blended one by one, each rounded and clamped.
    getTarget()->setColor(
        {lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

TweenPtr TintTo::cloneTween() const {
    return create(getDuration(), to_);
}

std::shared_ptr<DelayTime> DelayTime::create(double duration) {
    return std::make_shared<DelayTime>(duration);
}
TweenPtr DelayTime::cloneTween() const {
    return create(getDuration());
}

} // namespace engine
