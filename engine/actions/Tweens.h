/*
 * Declares the tweens that change a node's position, scale, rotation, opacity and colour, plus a
 * plain wait. Those that change the node keep a fixed end value or amount from the constructor and
 * fill in the start value when they start, so one object can be run again from wherever the node
 * then is. The relative ones derive from the absolute ones and replace just the start and the
 * cloning: once the end value is set, the inherited update() does the rest.
 */
#pragma once

#include "engine/actions/Action.h"
#include "engine/scene/Geometry.h"

#include <cstdint>
#include <memory>

namespace engine {

// The "To" tweens go from wherever the node is when they start to a fixed end value; the "By"
// tweens add a fixed amount to the start value.

class MoveTo : public Tween {
public:
    static std::shared_ptr<MoveTo> create(double duration, Vec2 to);
    MoveTo(double duration, Vec2 to) : Tween(duration), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TweenPtr cloneTween() const override;

protected:
    // Set by startWithTarget(), and protected so that MoveBy can build to_ from it.
    Vec2 from_;
    Vec2 to_;
};

class MoveBy : public MoveTo {
public:
    static std::shared_ptr<MoveBy> create(double duration, Vec2 delta);
    // The empty end point is a placeholder; startWithTarget() overwrites to_ on every start.
    MoveBy(double duration, Vec2 delta) : MoveTo(duration, {}), delta_(delta) {}
    void startWithTarget(Node* target) override;
    // Overridden because the inherited version would make a MoveTo bound for this run's end point.
    TweenPtr cloneTween() const override;

private:
    Vec2 delta_;
};

class ScaleTo : public Tween {
public:
    static std::shared_ptr<ScaleTo> create(double duration, float scale);
    static std::shared_ptr<ScaleTo> create(double duration, float scaleX, float scaleY);
    ScaleTo(double duration, float scaleX, float scaleY) : Tween(duration), toX_(scaleX), toY_(scaleY) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TweenPtr cloneTween() const override;

protected:
    float fromX_ = 1.0f;
    float fromY_ = 1.0f;
    // Fixed in a plain ScaleTo, but recomputed on every start by ScaleBy.
    float toX_;
    float toY_;
};

// Multiplies the start scale by the factors.
class ScaleBy : public ScaleTo {
public:
    static std::shared_ptr<ScaleBy> create(double duration, float factor);
    static std::shared_ptr<ScaleBy> create(double duration, float factorX, float factorY);
    // The end scale of 1 given to the base has no effect: startWithTarget() works out the real one
    // from the factors.
    ScaleBy(double duration, float factorX, float factorY)
        : ScaleTo(duration, 1.0f, 1.0f), factorX_(factorX), factorY_(factorY) {}
    void startWithTarget(Node* target) override;
    TweenPtr cloneTween() const override;

private:
    float factorX_;
    float factorY_;
};

// Degrees, clockwise. RotateTo takes the given angle as it stands (no shortest-way wrapping).
class RotateTo : public Tween {
public:
    static std::shared_ptr<RotateTo> create(double duration, float degrees);
    RotateTo(double duration, float degrees) : Tween(duration), to_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TweenPtr cloneTween() const override;

protected:
    float from_ = 0.0f;
    float to_;
};

class RotateBy : public RotateTo {
public:
    static std::shared_ptr<RotateBy> create(double duration, float degrees);
    // The 0 does not act as an end angle: each start sets to_ to the current angle plus delta_.
    RotateBy(double duration, float degrees) : RotateTo(duration, 0.0f), delta_(degrees) {}
    void startWithTarget(Node* target) override;
    TweenPtr cloneTween() const override;

private:
    float delta_;
};

class FadeTo : public Tween {
public:
    static std::shared_ptr<FadeTo> create(double duration, uint8_t opacity);
    FadeTo(double duration, uint8_t opacity) : Tween(duration), to_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TweenPtr cloneTween() const override;

private:
    // Replaced on each start by the node's own opacity.
    uint8_t from_ = 255;
    uint8_t to_;
};

// To full opacity.
class FadeIn {
public:
    // The result is a FadeTo, which starts from the node's opacity at that moment: a node that
    // should fade in from nothing has to be transparent first.
    static std::shared_ptr<FadeTo> create(double duration) { return FadeTo::create(duration, 255); }
};

// To full transparency.
class FadeOut {
public:
    static std::shared_ptr<FadeTo> create(double duration) { return FadeTo::create(duration, 0); }
};

class TintTo : public Tween {
public:
    static std::shared_ptr<TintTo> create(double duration, Color3B color);
    TintTo(double duration, Color3B color) : Tween(duration), to_(color) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TweenPtr cloneTween() const override;

private:
    Color3B from_;
    Color3B to_;
};

// Waits.
class DelayTime : public Tween {
public:
    static std::shared_ptr<DelayTime> create(double duration);
    explicit DelayTime(double duration) : Tween(duration) {}
    // Leaves the node alone; only the passing of the duration matters.
    void update(float) override {}
    TweenPtr cloneTween() const override;
};

} // namespace engine
