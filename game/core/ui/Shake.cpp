/*
 * Shakes a node by placing it at a fresh random offset from its starting point on every update.
 * The start is captured when the action begins and restored at the end or on an early stop.
 */
#include "game/core/ui/Shake.h"

#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/scene/Node.h"

float fgRangeRand(float min, float max) {
    const uint32_t bits = engine::random().next() & 0x7fffffffu;
    // Dividing by 2^31 gives the fraction: bits of 536870912 make 0.25, so a range of -4 to 4
    // yields -2.
    const float unit = static_cast<float>(static_cast<double>(bits) / 2147483648.0);
    return min + (max - min) * unit;
}

std::shared_ptr<Shake> Shake::create(float duration, float strength) {
    return std::make_shared<Shake>(duration, strength, strength);
}

std::shared_ptr<Shake> Shake::create(float duration, float strengthX, float strengthY) {
    return std::make_shared<Shake>(duration, strengthX, strengthY);
}

Shake::Shake(float duration, float strengthX, float strengthY)
    : Tween(duration), strengthX_(strengthX), strengthY_(strengthY) {}

void Shake::startWithTarget(engine::Node* target) {
    Tween::startWithTarget(target);
    start_ = target->getPosition();
}

void Shake::update(float t) {
    engine::Node* target = getTarget();
    if (target == nullptr) {
        return;
    }
    if (t >= 1.0f) {
        target->setPosition(start_);
        return;
    }
    const float u = fgRangeRand(-strengthX_, strengthX_);
    const float v = fgRangeRand(-strengthY_, strengthY_);
    // Offsets are added to start_, not to the current position, so they never add up into a drift.
    target->setPosition(start_ + engine::Vec2{u, v});
}

void Shake::stop() {
    if (engine::Node* target = getTarget()) {
        target->setPosition(start_);
    }
    Tween::stop();
}

// The start point is not copied; the clone records its own when it starts.
engine::TweenPtr Shake::cloneTween() const {
    return create(static_cast<float>(getDuration()), strengthX_, strengthY_);
}

std::shared_ptr<Shake> Shake::reverse() const {
    return create(static_cast<float>(getDuration()), strengthX_, strengthY_);
}
