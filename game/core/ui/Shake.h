#pragma once

#include "engine/actions/Action.h"
#include "engine/scene/Geometry.h"

#include <memory>

// Jitters a node around where it stood when the shake started: every update places it at that
// point plus an offset drawn uniformly from [-strengthX, strengthX) x [-strengthY, strengthY).
// At the end, or when stopped early, the node is put back exactly where it was.
class Shake : public engine::Tween {
public:
    static std::shared_ptr<Shake> create(float duration, float strength);
    static std::shared_ptr<Shake> create(float duration, float strengthX, float strengthY);

    Shake(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    engine::TweenPtr cloneTween() const override;
    // A shake has no direction: its reverse is another shake with the same values.
    std::shared_ptr<Shake> reverse() const;

private:
    float strengthX_;
    float strengthY_;
    engine::Vec2 start_;
};

// min + (max - min) x r, with r uniform in [0, 1) from a 31-bit random integer scaled by 2^-31.
float fgRangeRand(float min, float max);
