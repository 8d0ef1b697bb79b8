/*
 * Keeps named frame animations and plays them by turning tween progress into a frame name.
 * Starting notes the frame the node shows; updates pick a frame from the progress and hand its
 * name to the node only when the choice changes. The noted frame comes back at the end or on an
 * early stop, if the animation asks for it.
 */
#include "engine/actions/Animation.h"

#include "engine/scene/FrameDisplay.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

void AnimationCache::addAnimation(const std::string& name, Animation animation) {
    animations_[name] = std::move(animation);
}

const Animation* AnimationCache::getAnimation(const std::string& name) const {
    const auto found = animations_.find(name);
    return found == animations_.end() ? nullptr : &found->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    // Pointers that getAnimation() gave out for this name dangle from here on; std::map keeps the
    // others valid.
    animations_.erase(name);
}

std::shared_ptr<Animate> Animate::create(Animation animation) {
    return std::make_shared<Animate>(std::move(animation));
}

Animate::Animate(Animation animation) : Tween(animation.duration()), animation_(std::move(animation)) {}

void Animate::startWithTarget(Node* target) {
    Tween::startWithTarget(target);
    // No slot has the index -1, so the first update sets a frame even on a rerun.
    shownIndex_ = -1;
    const auto* display = dynamic_cast<FrameDisplay*>(target);
    originalFrame_ = display != nullptr ? display->displayFrameName() : std::string();
}

void Animate::update(float t) {
    auto* display = dynamic_cast<FrameDisplay*>(getTarget());
    const size_t frames = animation_.frameNames.size();
    if (display == nullptr || frames == 0) {
        return;
    }
    if (t >= 1.0f && animation_.restoreOriginalFrame && !originalFrame_.empty()) {
        display->setDisplayFrameByName(originalFrame_);
        shownIndex_ = -1;
        return;
    }
    // Two loops of 4 frames make 8 slots: t = 0.6 gives slot 4, the first frame again, and t = 1
    // would give 8, so it is held at 7.
    const size_t total = frames * std::max(1u, animation_.loops);
    const auto index =
        std::min(static_cast<size_t>(static_cast<double>(t) * static_cast<double>(total)), total - 1);
    if (static_cast<int>(index) != shownIndex_) {
        shownIndex_ = static_cast<int>(index);
        display->setDisplayFrameByName(animation_.frameNames[index % frames]);
    }
}

void Animate::stop() {
    auto* display = dynamic_cast<FrameDisplay*>(getTarget());
    if (display != nullptr && !isDone() && animation_.restoreOriginalFrame && !originalFrame_.empty()) {
        display->setDisplayFrameByName(originalFrame_);
    }
    Tween::stop();
}

TweenPtr Animate::cloneTween() const {
    return create(animation_);
}

} // namespace engine
