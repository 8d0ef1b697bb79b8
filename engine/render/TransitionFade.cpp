/*
 * Crosses from one scene to another through a colour. The director hands over the outgoing scene
 * before onEnter, which also enters the incoming one; update then counts time, and visit draws one
 * scene per half under a quad of varying alpha. At the end finish exits the outgoing scene and
 * asks the director to make the incoming one the running scene, which exits this transition.
 */
#include "engine/render/TransitionFade.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<TransitionFade> TransitionFade::create(float duration, std::shared_ptr<Scene> incoming,
                                                       Color3B color) {
    if (!incoming) {
        return nullptr;
    }
    auto transition = createNode<TransitionFade>();
    // A negative duration becomes zero, and the first update then ends the transition.
    transition->duration_ = std::max(0.0f, duration);
    transition->incoming_ = std::move(incoming);
    transition->color_ = color;
    return transition;
}

void TransitionFade::takeOverOutgoingScene(std::shared_ptr<Scene> outgoing) {
    outgoing_ = std::move(outgoing);
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    incoming_->setContentSize(getContentSize());
    // The new scene runs from the start, so its actions are under way when it shows.
    incoming_->onEnter();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    unscheduleUpdate();
    Scene::onExit();
}

void TransitionFade::update(float dt) {
    if (finished_) {
        return;
    }
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        finish();
    }
}

void TransitionFade::finish() {
    finished_ = true;
    if (outgoing_) {
        outgoing_->onExit();
        outgoing_->cleanup();
    }
    Director* director = Director::current();
    // With no director to defer the release, the reset below drops the outgoing scene here.
    if (director != nullptr && outgoing_) {
        // Released at the end of the frame: this runs inside the frame's timers.
        director->releaseLater(std::move(outgoing_));
    }
    outgoing_.reset();
    if (director != nullptr) {
        director->finishTransition(incoming_);
    }
}

void TransitionFade::visit(Renderer& renderer, const Transform& parentWorld, const DrawState& inherited) {
    // With a duration of 0.5, half is 0.25: at 0.125 and at 0.375 seconds cover is 0.5 and alpha
    // 128. A zero duration shows the incoming scene uncovered and skips the division.
    const float half = duration_ * 0.5f;
    const bool firstHalf = elapsed_ < half && !finished_;
    Scene* shown = firstHalf ? outgoing_.get() : incoming_.get();
    if (shown != nullptr) {
        shown->visit(renderer, parentWorld, inherited);
    }
    // 0 at the ends, 1 in the middle.
    const float cover =
        half > 0.0f ? std::clamp(firstHalf ? elapsed_ / half : (duration_ - elapsed_) / half, 0.0f, 1.0f)
                    : 0.0f;
    const auto alpha = static_cast<uint8_t>(std::lround(cover * 255.0f));
    const float width = renderer.visibleWidth();
    const float height = renderer.visibleHeight();
    renderer.fillQuad({SDL_FPoint{0.0f, 0.0f}, SDL_FPoint{width, 0.0f}, SDL_FPoint{width, height},
                       SDL_FPoint{0.0f, height}},
                      SDL_Color{color_.r, color_.g, color_.b, alpha});
}

} // namespace engine
