#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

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
      animations_(std::make_unique<AnimationCache>()) {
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

void Director::setFrameSize(Size pixels) {
    if (pixels.width <= 0.0f || pixels.height <= 0.0f) {
        return;
    }
    frameSize_ = pixels;
    visibleSize_ = {kDesignHeight * pixels.width / pixels.height, kDesignHeight};
    if (runningScene_) {
        runningScene_->setContentSize(visibleSize_);
    }
}

float Director::pointsPerPixel() const {
    return kDesignHeight / frameSize_.height;
}

Vec2 Director::windowToWorld(Vec2 pixel) const {
    const float scale = pointsPerPixel();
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
        std::vector<std::shared_ptr<Node>> releasing;
        releasing.swap(releasePending_);
    }
}

} // namespace engine
