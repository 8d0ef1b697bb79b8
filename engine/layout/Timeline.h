#pragma once

#include "engine/layout/TimelineData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// Plays the keyframe animations of one loaded layout on its nodes, one animation at a time.
//
// A timeline is attached to the layout's root node, which drives it every frame while the root is
// running; it dies with the root. Tracks reach their nodes by name path from the root, resolved when
// the timeline is attached; a node removed since is skipped.
//
// Playback position p counts frames from the animation's start, p = start + elapsed x fps. A track
// takes part in an animation when it has keys inside the animation's frame range, and only those
// keys count: before the first of them it holds the first, after the last the last. An animation
// played once stops on its end frame; a looping one starts over every (end - start) frames.
// A frame event fires when playback reaches its frame: once per pass, in frame order, also when a
// long step passes several.
class Timeline : public std::enable_shared_from_this<Timeline> {
public:
    using FrameEventListener = std::function<void(const std::string& eventName)>;
    using FinishedListener = std::function<void(const std::string& animationName)>;

    // Attaches a new timeline to `root` (which must be held by a shared_ptr). Null when `root` is null.
    static std::shared_ptr<Timeline> attach(std::shared_ptr<const TimelineData> data, Node* root);

    Timeline(std::shared_ptr<const TimelineData> data, Node* root);

    // Starts the named animation from its first frame, applying that frame at once. False (and
    // nothing changes) when the layout has no animation of that name.
    bool play(const std::string& animationName, bool loop);
    // Stops where it is; the nodes keep their current values.
    void stop();
    bool isPlaying() const { return playing_; }
    const std::string& currentAnimation() const { return current_.name; }
    // The frame shown now, counted from the timeline's frame 0.
    int currentFrame() const;
    bool hasAnimation(const std::string& name) const { return data_->findAnimation(name) != nullptr; }

    void setFrameEventListener(FrameEventListener listener) { onFrameEvent_ = std::move(listener); }
    // Called when an animation played once reaches its end frame.
    void setFinishedListener(FinishedListener listener) { onFinished_ = std::move(listener); }

    // Moves playback on by `dt` seconds (the root's per-frame timer calls it).
    void advance(float dt);

    const TimelineData& data() const { return *data_; }

private:
    struct BoundTrack {
        const TimelineTrack* track;
        std::weak_ptr<Node> node;
    };

    void applyAt(double frame);
    void fireEvents(double fromFrame, double toFrame, bool includeFrom);

    std::shared_ptr<const TimelineData> data_;
    std::vector<BoundTrack> tracks_;
    TimelineAnimation current_;
    bool playing_ = false;
    bool loop_ = false;
    // Grows with every play(), so a step can tell that a listener started another animation.
    unsigned generation_ = 0;
    // Frames since the animation's start, continuous.
    double position_ = 0.0;
    FrameEventListener onFrameEvent_;
    FinishedListener onFinished_;
};

} // namespace engine
