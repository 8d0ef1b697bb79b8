#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <memory>

namespace engine {
class Label;
}

// The desktop's rewarded video: a dimmed full-screen overlay counting down a few seconds, with a
// skip button. It takes every touch while it shows. When the count ends or the player skips, it
// removes itself and reports the video closed.
class VideoOverlay : public engine::Node {
public:
    static constexpr float kSeconds = 5.0f;
    static constexpr int kZOrder = 100000;

    // `closed` runs once, after the overlay has left the scene.
    static std::shared_ptr<VideoOverlay> create(std::function<void()> closed);
    bool init() override;

    // Ends the video at once, as the skip button does.
    void skip();
    float secondsLeft() const { return left_; }

private:
    void tick(float dt);
    void close();

    std::function<void()> closed_;
    std::shared_ptr<engine::Label> countdown_;
    float left_ = kSeconds;
    bool done_ = false;
};
