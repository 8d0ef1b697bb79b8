#pragma once

#include "engine/scene/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class ActionManager;
class AnimationCache;
class CustomEventDispatcher;
class KeyDispatcher;
class MainThreadQueue;
class Node;
class NotificationCenter;
class Renderer;
class Scene;
class Scheduler;
class TextInput;
class TouchDispatcher;

// Owns the frame loop and everything that runs in it: the running scene, the main-thread queue,
// timers, actions, and the event dispatchers. There is one director at a time (the app's, or a test
// fixture's); it installs itself on construction and is reached with Director::instance().
//
// Screen geometry: the design resolution is 640 x 1136 with a fixed height. The visible height is
// always 1136 design points; the visible width follows the window's aspect ratio. The visible
// origin is (0, 0).
class Director {
public:
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1136.0f;
    static constexpr double kDefaultFrameInterval = 1.0 / 60.0;

    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The installed director; aborts when there is none.
    static Director& instance();
    // The installed director, or null.
    static Director* current();
    // Runs `call` on the main thread at the start of the installed director's next frame, or at
    // once while there is no director.
    static void postToNextFrame(std::function<void()> call);

    // The window's size in pixels; sets the visible size by the fixed-height policy. When the visible
    // size changes under a running scene, the scene is laid out again for it: every node that
    // covered the old visible area (at the origin, unscaled) is resized to the new one, the layouts'
    // relative placements are applied again, and every node hears onVisibleSizeChanged.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // The same as the visible size under the fixed-height policy.
    Size getWinSize() const { return visibleSize_; }
    Size getDesignSize() const { return {kDesignWidth, kDesignHeight}; }
    // Design points per window pixel.
    float pointsPerPixel() const;
    // A window position in pixels (origin top-left, y down, as windowing systems report it) in
    // world coordinates (origin bottom-left, y up).
    Vec2 windowToWorld(Vec2 pixel) const;

    void setAnimationInterval(double seconds) { frameInterval_ = seconds; }
    double getAnimationInterval() const { return frameInterval_; }

    // Starts the first scene.
    void runWithScene(std::shared_ptr<Scene> scene);
    // Replaces the running scene: the old one exits and is cleaned up, the new one enters. Inside a
    // frame the swap waits until the frame's updates are done. A transition scene (see
    // Scene::isTransition) takes over the old scene instead.
    void replaceScene(std::shared_ptr<Scene> scene);
    // Ends a transition: `incoming`, which the transition has already entered, becomes the running
    // scene, and the transition scene exits.
    void finishTransition(std::shared_ptr<Scene> incoming);
    Scene* getRunningScene() const { return runningScene_.get(); }
    std::shared_ptr<Scene> getRunningSceneShared() const { return runningScene_; }

    // One frame of `dt` seconds: the main-thread queue, then timers, then actions, then any pending
    // scene swap, then nodes removed during the frame are released. While paused only the queue
    // runs.
    void step(float dt);
    // Draws the running scene.
    void drawScene(Renderer& renderer);

    // Stops timers and actions (the app in the background); the queue still runs.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // Keeps a removed node alive until the end of the frame (or the next frame when outside one).
    void releaseLater(std::shared_ptr<Node> node);

    // Seconds of frame time stepped so far, and the number of frames; during a frame's call-backs
    // they include that frame.
    double getTotalTime() const { return totalTime_; }
    uint64_t getFrameCount() const { return frameCount_; }

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actionManager_; }
    CustomEventDispatcher& customEvents() { return *customEvents_; }
    NotificationCenter& notifications() { return *notifications_; }
    TouchDispatcher& touches() { return *touches_; }
    KeyDispatcher& keys() { return *keys_; }
    TextInput& textInput() { return *textInput_; }
    MainThreadQueue& mainThreadQueue() { return *mainThreadQueue_; }
    AnimationCache& animations() { return *animations_; }

private:
    void swapScene(std::shared_ptr<Scene> next);
    void relayoutRunningScene(Size previous);
    void releasePending();

    Size frameSize_{kDesignWidth, kDesignHeight};
    Size visibleSize_{kDesignWidth, kDesignHeight};
    double frameInterval_ = kDefaultFrameInterval;
    std::shared_ptr<Scene> runningScene_;
    std::shared_ptr<Scene> nextScene_;
    bool inStep_ = false;
    bool paused_ = false;
    double totalTime_ = 0.0;
    uint64_t frameCount_ = 0;
    std::vector<std::shared_ptr<Node>> releasePending_;

    std::unique_ptr<MainThreadQueue> mainThreadQueue_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<CustomEventDispatcher> customEvents_;
    std::unique_ptr<NotificationCenter> notifications_;
    std::unique_ptr<TouchDispatcher> touches_;
    std::unique_ptr<KeyDispatcher> keys_;
    std::unique_ptr<TextInput> textInput_;
    std::unique_ptr<AnimationCache> animations_;
};

} // namespace engine
