#pragma once

#include "engine/actions/Action.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A frame animation: named frames of the loaded atlases, each shown for `delayPerFrame` seconds,
// played `loops` times.
struct Animation {
    std::vector<std::string> frameNames;
    double delayPerFrame = 1.0 / 12.0;
    unsigned loops = 1;
    // Whether the node gets back the frame it showed before the animation, once it ends.
    bool restoreOriginalFrame = false;

    double duration() const { return delayPerFrame * static_cast<double>(frameNames.size() * loops); }
};

// Animations registered by name.
class AnimationCache {
public:
    void addAnimation(const std::string& name, Animation animation);
    // Null when no animation has the name.
    const Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    std::map<std::string, Animation> animations_;
};

// Plays an Animation on a node that shows frames (see FrameDisplay); on other nodes it only waits.
class Animate : public Tween {
public:
    static std::shared_ptr<Animate> create(Animation animation);
    explicit Animate(Animation animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    TweenPtr cloneTween() const override;

private:
    Animation animation_;
    int shownIndex_ = -1;
    std::string originalFrame_;
};

} // namespace engine
