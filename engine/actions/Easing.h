#pragma once

#include "engine/actions/Action.h"

#include <memory>

namespace engine {

// A tween run with its progress reshaped by an easing curve. Every curve gives exactly 0 at the
// start and exactly 1 at the end, so the wrapped tween ends exactly on its target.
class EaseTween : public Tween {
public:
    explicit EaseTween(TweenPtr inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Tween& inner() const { return *inner_; }

protected:
    virtual float ease(float t) const = 0;

private:
    TweenPtr inner_;
};

// Overshoots and settles, like a spring; `period` is the length of one swing as a fraction of the
// duration (0.3 gives the usual three swings).
class EaseElasticOut : public EaseTween {
public:
    static std::shared_ptr<EaseElasticOut> create(TweenPtr inner, float period = 0.3f);
    EaseElasticOut(TweenPtr inner, float period) : EaseTween(std::move(inner)), period_(period) {}
    TweenPtr cloneTween() const override;

protected:
    float ease(float t) const override;

private:
    float period_;
};

// Starts slowly: progress is t to the power `rate`.
class EaseIn : public EaseTween {
public:
    static std::shared_ptr<EaseIn> create(TweenPtr inner, float rate);
    EaseIn(TweenPtr inner, float rate) : EaseTween(std::move(inner)), rate_(rate) {}
    TweenPtr cloneTween() const override;

protected:
    float ease(float t) const override;

private:
    float rate_;
};

// Ends slowly: progress is t to the power 1 / `rate`.
class EaseOut : public EaseTween {
public:
    static std::shared_ptr<EaseOut> create(TweenPtr inner, float rate);
    EaseOut(TweenPtr inner, float rate) : EaseTween(std::move(inner)), rate_(rate) {}
    TweenPtr cloneTween() const override;

protected:
    float ease(float t) const override;

private:
    float rate_;
};

} // namespace engine
