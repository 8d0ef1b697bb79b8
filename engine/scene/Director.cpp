/*
 * Runs a frame as a fixed sequence and keeps the running scene. A step drains the main-thread
 * queue, updates timers and actions, performs a scene swap asked for meanwhile, and then releases
 * nodes handed to releaseLater. Scene changes pass through swapScene, or finishTransition when a
 * transition ends; both put the new scene in runningScene_ before calling the old one's exit
 * hooks, so code called from those hooks sees the new running scene. Size changes go through
 * setFrameSize, which lays the running scene out again.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/FrameDisplay.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

Director* installedDirector = nullptr;

} // namespace

Director::Director()
    : mainThreadQueue_(std::make_unique<MainThreadQueue>()), scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      customEvents_(std::make_unique<CustomEventDispatcher>()),
      notifications_(std::make_unique<NotificationCenter>()),
      touches_(std::make_unique<TouchDispatcher>(*this)), keys_(std::make_unique<KeyDispatcher>(*this)),
      textInput_(std::make_unique<TextInput>()), animations_(std::make_unique<AnimationCache>()) {
    if (installedDirector != nullptr) {
        warningLog("engine: a second director replaces the first");
    }
    installedDirector = this;
}

Director::~Director() {
    // Nodes go while the managers they unregister from still exist.
    if (runningScene_) {
        touches_->cancelAll();
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_.reset();
    nextScene_.reset();
    releasePending();
    // A director that was replaced leaves the newer one installed.
    if (installedDirector == this) {
        installedDirector = nullptr;
    }
}

Director& Director::instance() {
    if (installedDirector == nullptr) {
        errorLog("engine: the director was used before it was created");
        std::abort();
    }
    return *installedDirector;
}

Director* Director::current() {
    return installedDirector;
}

void Director::postToNextFrame(std::function<void()> call) {
    if (installedDirector != nullptr) {
        installedDirector->mainThreadQueue().post(std::move(call));
    } else {
        call();
    }
}

void Director::setFrameSize(Size pixels) {
    // Sizes that are not positive are ignored, so the divisions by height here and in
    // pointsPerPixel do not meet zero.
    if (pixels.width <= 0.0f || pixels.height <= 0.0f) {
        return;
    }
    frameSize_ = pixels;
    const Size previous = visibleSize_;
    // A 768 x 1024 window gives 1136 * 768 / 1024 = 852, so 852 x 1136 points are visible.
    visibleSize_ = {kDesignHeight * pixels.width / pixels.height, kDesignHeight};
    if (runningScene_ && !(previous == visibleSize_)) {
        relayoutRunningScene(previous);
    }
}

void Director::relayoutRunningScene(Size previous) {
    // Parents first, from a copy: a node told of the new size may add or remove nodes.
    std::vector<Node::Ptr> nodes;
    const auto collect = [&nodes](const Node::Ptr& root, const auto& self) -> void {
        nodes.push_back(root);
        for (const Node::Ptr& child : root->getChildren()) {
            self(child, self);
        }
    };
    collect(runningScene_, collect);
    for (const Node::Ptr& node : nodes) {
        // A node placed by its layout is sized and placed by that placement below; a picture keeps
        // the size of its picture.
        if (!(node->getContentSize() == previous) || LayoutLoader::hasPlacement(node.get()) ||
            dynamic_cast<const FrameDisplay*>(node.get()) != nullptr) {
            continue;
        }
        const Rect box = node->getWorldBoundingBox();
        const bool coversScreen = std::abs(box.origin.x) < 0.5f && std::abs(box.origin.y) < 0.5f &&
                                  std::abs(box.size.width - previous.width) < 0.5f &&
                                  std::abs(box.size.height - previous.height) < 0.5f;
        if (coversScreen) {
            // Still from the origin, whatever its anchor.
            const Vec2 anchor = node->getAnchorPoint();
            const Vec2 at = node->getPosition();
            node->setContentSize(visibleSize_);
            // Widening from 640 to 852 with anchor x 0.5 moves a node from x 320 to 426, so its
            // left edge stays at 0.
            node->setPosition(at.x + anchor.x * (visibleSize_.width - previous.width),
                              at.y + anchor.y * (visibleSize_.height - previous.height));
        }
    }
    LayoutLoader::relayout(runningScene_.get());
    // Told last, when sizes and placements are settled; the copied pointers keep a node alive even
    // if an earlier call removed it.
    for (const Node::Ptr& node : nodes) {
        node->onVisibleSizeChanged(visibleSize_);
    }
}

float Director::pointsPerPixel() const {
    return kDesignHeight / frameSize_.height;
}

Vec2 Director::windowToWorld(Vec2 pixel) const {
    const float scale = pointsPerPixel();
    // Flips y: in a 768 x 1024 window the scale is 1.109375, so pixel (384, 0) at the top becomes
    // (426, 1136).
    return {pixel.x * scale, (frameSize_.height - pixel.y) * scale};
}

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    replaceScene(std::move(scene));
}

void Director::replaceScene(std::shared_ptr<Scene> scene) {
    if (!scene) {
        return;
    }
    if (inStep_) {
        // Only the last scene asked for in a frame is entered; an earlier one is overwritten here.
        nextScene_ = std::move(scene);
    } else {
        swapScene(std::move(scene));
    }
}

void Director::swapScene(std::shared_ptr<Scene> next) {
    std::shared_ptr<Scene> outgoing = std::move(runningScene_);
    touches_->cancelAll();
    runningScene_ = next;
    if (outgoing && next->isTransition()) {
        // The transition gets the old scene still entered, and before its own onEnter below;
        // exiting and cleaning it up becomes the transition's task.
        next->takeOverOutgoingScene(std::move(outgoing));
    } else if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        releaseLater(std::move(outgoing));
    }
    next->setContentSize(visibleSize_);
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// May be called from the transition's own update, so the transition is kept alive through
// releaseLater while its method is still running. The incoming scene gets no onEnter here, as the
// transition already called it.
void Director::finishTransition(std::shared_ptr<Scene> incoming) {
    std::shared_ptr<Scene> transition = std::move(runningScene_);
    runningScene_ = std::move(incoming);
    if (transition) {
        transition->onExit();
        transition->cleanup();
        releaseLater(std::move(transition));
    }
    if (runningScene_) {
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::step(float dt) {
    inStep_ = true;
    mainThreadQueue_->drain();
    if (!paused_) {
        // Call-backs of this frame see the time at its end.
        totalTime_ += dt;
        ++frameCount_;
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    inStep_ = false;
    // Checked even while paused, since a queued call may have asked for a swap. Swapping before
    // releasePending lets go of a replaced scene in this same frame.
    if (nextScene_) {
        swapScene(std::move(nextScene_));
    }
    releasePending();
}

void Director::drawScene(Renderer& renderer) {
    if (runningScene_) {
        runningScene_->visit(renderer, Transform::identity(), DrawState{});
    }
}

void Director::releaseLater(std::shared_ptr<Node> node) {
    releasePending_.push_back(std::move(node));
}

void Director::releasePending() {
    // Releasing a node can release more (its children); keep going until nothing is left.
    while (!releasePending_.empty()) {
        // Swapped into a local so that destructors calling releaseLater add to the emptied member
        // and not to the vector being destroyed; the loop then takes those.
        std::vector<std::shared_ptr<Node>> releasing;
        releasing.swap(releasePending_);
    }
}

} // namespace engine
