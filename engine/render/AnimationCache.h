#pragma once

#include "engine/render/SpriteFrame.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A frame animation: frames shown one after another, `delayPerUnit` seconds each.
struct Animation {
    std::vector<SpriteFramePtr> frames;
    float delayPerUnit = 0.1f;
    // Seconds for one pass through all frames.
    float duration() const { return delayPerUnit * static_cast<float>(frames.size()); }
};

using AnimationPtr = std::shared_ptr<const Animation>;

// Frame animations registered by name ("blast", "standby", ...).
class AnimationCache {
public:
    void addAnimation(const AnimationPtr& animation, const std::string& name);
    // nullptr when no animation has that name.
    AnimationPtr getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name) { animations_.erase(name); }
    void removeAll() { animations_.clear(); }

private:
    std::map<std::string, AnimationPtr> animations_;
};

} // namespace engine
