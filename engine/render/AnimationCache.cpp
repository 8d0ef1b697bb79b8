/*
 * Keeps shared animations by name; a taken name is replaced and null is ignored, so nullptr from a
 * look-up means an unknown name.
 */
#include "engine/render/AnimationCache.h"

namespace engine {

void AnimationCache::addAnimation(const AnimationPtr& animation, const std::string& name) {
    if (animation) {
        animations_[name] = animation;
    }
}

AnimationPtr AnimationCache::getAnimation(const std::string& name) const {
    const auto found = animations_.find(name);
    return found == animations_.end() ? nullptr : found->second;
}

} // namespace engine
