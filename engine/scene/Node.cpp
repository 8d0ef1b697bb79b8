/*
 * Keeps a tree of scene nodes, takes it in and out of the running scene and draws it. Setters here
 * mostly just store values; transforms and displayed colours are worked out from them on request
 * or during visit(). children_ stays sorted by z because additions and z changes go through
 * insertChild(), and the drawing order relies on that. running_ decides whether an added child
 * enters at once and whether new actions and timers start paused; onEnter() and onExit() switch
 * it. Removal goes through detachChild(): exit, optional cleanup, unlinking, then a delayed
 * release by the director.
 */
#include "engine/scene/Node.h"

#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {

// scheduleUpdate() and unscheduleUpdate() must use the same key to reach the same timer. Another
// timer scheduled on the node under this key would replace the update timer.
const std::string kUpdateKey = "engine.update";

// Multiplies two channels as fractions of 255. Adding 127 rounds to the nearest value: 100 by 130
// gives 13127 / 255 = 51, where plain division would give 50. A factor of 255 leaves the value
// unchanged.
uint8_t multiply(uint8_t value, uint8_t factor) {
    return static_cast<uint8_t>((static_cast<unsigned>(value) * factor + 127u) / 255u);
}

// Removes everything the director's managers keep for `node`, nothing of its children. A node in
// its destructor is half gone, so its actions are dropped without being told to stop.
void releaseRegistrations(const Node* node, bool destroying) {
    // Nodes can be destroyed when there is no current director, so this asks for a pointer that
    // may be null and then has nothing to release.
    Director* director = Director::current();
    if (director == nullptr) {
        return;
    }
    if (destroying) {
        director->actionManager().forgetTarget(node);
    } else {
        director->actionManager().removeAllActionsFromTarget(node);
    }
    director->scheduler().unscheduleAllForTarget(node);
    director->customEvents().removeListenersForOwner(node);
    director->notifications().removeAllObservers(node);
    director->touches().removeListenersForNode(node);
    director->keys().removeHandlersForNode(node);
}

} // namespace

std::shared_ptr<Node> Node::create() {
    return createNode<Node>();
}

Node::Node() = default;

Node::~Node() {
    // A child can outlive its parent when something else holds a shared_ptr to it. Its back
    // pointer must not be left pointing at the destroyed parent.
    for (const Ptr& child : children_) {
        child->parent_ = nullptr;
    }
    releaseRegistrations(this, true);
}

void Node::setPosition(Vec2 position) {
    position_ = position;
}
void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
}
void Node::setContentSize(Size size) {
    size_ = size;
}

void Node::setScale(float scale) {
    scaleX_ = scale;
    scaleY_ = scale;
}
void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}
void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}
void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
}

bool Node::isVisibleOnScreen() const {
    for (const Node* node = this; node != nullptr; node = node->parent_) {
        if (!node->visible_) {
            return false;
        }
    }
    return true;
}

DrawState Node::displayedState(const DrawState& inherited) const {
    return {multiply(opacity_, inherited.opacity),
            {multiply(color_.r, inherited.color.r), multiply(color_.g, inherited.color.g),
             multiply(color_.b, inherited.color.b)}};
}

DrawState Node::inheritedState(const DrawState& displayed) const {
    // Starts from the default state, and each cascade flag replaces its own part, so opacity can
    // cascade while colour does not.
    DrawState passed;
    if (cascadeOpacity_) {
        passed.opacity = displayed.opacity;
    }
    if (cascadeColor_) {
        passed.color = displayed.color;
    }
    return passed;
}

// Computed from the root down, exactly as visit() does, so both give the same values.
DrawState Node::shownState() const {
    DrawState inherited;
    // A parent that cascades neither value passes down the default state whatever its ancestors
    // show, so the recursion can stop there.
    if (parent_ != nullptr && (parent_->cascadeOpacity_ || parent_->cascadeColor_)) {
        inherited = parent_->inheritedState(parent_->shownState());
    }
    return displayedState(inherited);
}

uint8_t Node::getDisplayedOpacity() const {
    return shownState().opacity;
}
Color3B Node::getDisplayedColor() const {
    return shownState().color;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z again returns early, so the node keeps its place among siblings of equal
    // z.
    if (z == z_) {
        return;
    }
    if (parent_ == nullptr) {
        // Without a parent there is no list to reorder; addChild(child) later uses the stored
        // value.
        z_ = z;
        return;
    }
    auto& siblings = parent_->children_;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const Ptr& p) { return p.get() == this; });
    // The parent's list may hold the last reference, so this copy keeps the node alive while it is
    // out of the list. The node does not exit or enter again.
    Ptr self = *it;
    siblings.erase(it);
    // Changed only after the erase, because insertChild() does a binary search and needs the
    // remaining list to be sorted.
    z_ = z;
    parent_->insertChild(std::move(self));
}

void Node::insertChild(Ptr child) {
    // upper_bound finds the first sibling with a greater z, which places the child after its
    // equals: with z values 0, 0, 5, a new 0 goes in at index 2.
    const auto at = std::upper_bound(children_.begin(), children_.end(), child->z_,
                                     [](int z, const Ptr& existing) { return z < existing->z_; });
    children_.insert(at, std::move(child));
}

void Node::addChild(Ptr child) {
    if (child) {
        // Read before the call, because the child pointer is moved from in the same argument list.
        const int z = child->z_;
        addChild(std::move(child), z);
    }
}

void Node::addChild(Ptr child, int z) {
    if (!child) {
        return;
    }
    if (child->parent_ != nullptr || child.get() == this) {
        warningLog("engine: node '%s' already has a parent; not added", child->name_.c_str());
        return;
    }
    // insertChild() takes over the shared_ptr, so a plain pointer is kept for the calls after it.
    Node* added = child.get();
    // The z must be set before insertion, since it determines the position in the list.
    added->z_ = z;
    added->parent_ = this;
    insertChild(std::move(child));
    // Entering comes last, so the child's onEnter() already finds its parent and its place in the
    // tree.
    if (running_) {
        added->onEnter();
        added->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Ptr child, int z, int tag) {
    if (child) {
        // Set before the child is added, so an onEnter() that runs during the addition sees the
        // new tag.
        child->tag_ = tag;
    }
    addChild(std::move(child), z);
}

void Node::addChild(Ptr child, int z, const std::string& name) {
    if (child) {
        child->name_ = name;
    }
    addChild(std::move(child), z);
}

void Node::detachChild(size_t index, bool cleanupChild) {
    // This copy keeps the child alive after its entry in the list is erased. The index is valid
    // only up to here, as the calls below can run code that changes the list.
    Ptr child = children_[index];
    if (child->running_) {
        child->onExit();
    }
    if (cleanupChild) {
        child->cleanup();
    }
    // onExit or cleanup may have changed the children; find the child again.
    const auto it = std::find(children_.begin(), children_.end(), child);
    // The child may already be gone from the list if its own onExit() or cleanup() removed it.
    if (it != children_.end()) {
        children_.erase(it);
    }
    child->parent_ = nullptr;
    if (Director* director = Director::current()) {
        director->releaseLater(std::move(child));
    }
}

void Node::removeChild(Node* child, bool cleanupChild) {
    // Compares addresses only, so a null pointer or a node that is not a direct child is ignored.
    const auto it =
        std::find_if(children_.begin(), children_.end(), [child](const Ptr& p) { return p.get() == child; });
    if (it != children_.end()) {
        detachChild(static_cast<size_t>(it - children_.begin()), cleanupChild);
    }
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanupChild);
    }
}

void Node::removeChildByName(std::string_view name, bool cleanupChild) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanupChild);
    }
}

void Node::removeAllChildren(bool cleanupChildren) {
    // Takes children from the back and checks the list again each time, so children added or
    // removed by an exit or cleanup handler are accounted for.
    while (!children_.empty()) {
        detachChild(children_.size() - 1, cleanupChildren);
    }
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_ != nullptr) {
        parent_->removeChild(this, cleanupSelf);
    }
}

Node* Node::getChildByName(std::string_view name) const {
    for (const Ptr& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const Ptr& child : children_) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::findByPath(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const Node* node = this;
    while (node != nullptr) {
        const size_t slash = path.find('/');
        // For "Panel/Button" the first pass looks up "Panel" and drops six characters; the second
        // finds no slash, so substr takes the rest, "Button", and its result is returned even when
        // null.
        node = node->getChildByName(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            return const_cast<Node*>(node);
        }
        path.remove_prefix(slash + 1);
    }
    return nullptr;
}

Node* Node::findDescendantByName(std::string_view name) const {
    // Searches a child's whole subtree before its next sibling, so a deep match under an earlier
    // child wins over a later direct child.
    for (const Ptr& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
        if (Node* found = child->findDescendantByName(name)) {
            return found;
        }
    }
    return nullptr;
}

Transform Node::nodeToParentTransform() const {
    // The rightmost factor applies first: move the anchor to the origin, scale, rotate, then move
    // to the position. With size 100 x 50, anchor (0.5, 0.5), scale 2, no rotation and position
    // (200, 100), the corner (0, 0) goes to (-50, -25), (-100, -50) and finally (100, 50).
    return Transform::translation(position_) * Transform::rotationClockwise(rotation_) *
           Transform::scaling(scaleX_, scaleY_) * Transform::translation(-getAnchorPointInPoints());
}

Transform Node::nodeToWorldTransform() const {
    Transform world = nodeToParentTransform();
    for (const Node* node = parent_; node != nullptr; node = node->parent_) {
        // Each ancestor is multiplied on the left, so it applies after the transforms below it.
        world = node->nodeToParentTransform() * world;
    }
    return world;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect{{}, size_});
}
Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().apply(Rect{{}, size_});
}
Vec2 Node::getWorldCenter() const {
    return convertToWorldSpace({size_.width * 0.5f, size_.height * 0.5f});
}

bool Node::hitTest(Vec2 worldPoint) const {
    const Transform world = nodeToWorldTransform();
    // A zero determinant, for example from a scale of 0 on one axis, means the transform flattens
    // the node and has no inverse, so nothing can hit it.
    if (world.a * world.d - world.b * world.c == 0.0f) {
        return false;
    }
    return Rect{{}, size_}.containsPoint(world.inverse().apply(worldPoint));
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their handlers is entered by
    // addChild(). The running_ check below then keeps children from entering twice.
    running_ = true;
    if (Director* director = Director::current()) {
        director->actionManager().resumeTarget(this);
        director->scheduler().resumeTarget(this);
    }
    // Handlers may change children_, which would invalidate the iteration. The copy also keeps the
    // children alive, and the parent_ check skips those removed in the meantime.
    const std::vector<Ptr> children = children_;
    for (const Ptr& child : children) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<Ptr> children = children_;
    for (const Ptr& child : children) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExit() {
    const std::vector<Ptr> children = children_;
    for (const Ptr& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
    // Cleared after the children have left, the reverse of onEnter(), so they still see a running
    // parent in their own onExit().
    running_ = false;
    if (Director* director = Director::current()) {
        director->actionManager().pauseTarget(this);
        director->scheduler().pauseTarget(this);
    }
}

void Node::cleanup() {
    // Releases only this node's registrations; the loop below lets each child release its own
    // through the virtual cleanup(). running_ stays as it is.
    releaseRegistrations(this, false);
    const std::vector<Ptr> children = children_;
    for (const Ptr& child : children) {
        child->cleanup();
    }
}

Action* Node::runAction(std::shared_ptr<Action> action) {
    if (!action) {
        return nullptr;
    }
    // On a node that is not running the action is added paused, and onEnter() resumes it.
    return Director::instance().actionManager().addAction(std::move(action), this, !running_);
}

void Node::stopAllActions() {
    Director::instance().actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::instance().actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::instance().actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::instance().actionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::instance().actionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::schedule(TimerCallback callback, const std::string& key) {
    schedule(std::move(callback), 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // The last argument starts the timer paused while the node is not running, as runAction() does
    // for actions.
    Director::instance().scheduler().schedule(std::move(callback), this, key, interval, repeat, delay,
                                              !running_);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // A repeat count of 0 means no calls after the first one.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::instance().scheduler().unschedule(key, this);
}
void Node::unscheduleAllCallbacks() {
    Director::instance().scheduler().unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(key, this);
}

void Node::scheduleUpdate() {
    // Capturing a plain this avoids an ownership cycle, and the destructor unschedules the timer,
    // so the callback does not outlive the node.
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}
void Node::update(float) {}

void Node::draw(Renderer&, const Transform&, const DrawState&) {}
void Node::beginChildren(Renderer&) {}
void Node::endChildren(Renderer&) {}

void Node::visit(Renderer& renderer, const Transform& parentWorld, const DrawState& inherited) {
    if (!visible_) {
        return;
    }
    const Transform world = parentWorld * nodeToParentTransform();
    const DrawState shown = displayedState(inherited);
    const DrawState passed = inheritedState(shown);
    beginChildren(renderer);
    // Both loops share the index, which works because the children are sorted by z. With z values
    // -2, -1, 0, 3, the first loop draws two children, the node draws itself, and the second loop
    // goes on from index 2.
    size_t index = 0;
    for (; index < children_.size() && children_[index]->z_ < 0; ++index) {
        children_[index]->visit(renderer, world, passed);
    }
    draw(renderer, world, shown);
    for (; index < children_.size(); ++index) {
        children_[index]->visit(renderer, world, passed);
    }
    endChildren(renderer);
}

// Repeats the order of visit(), so a change to one needs the same change in the other. It does not
// call visit(), so a subclass's override of that has no effect here.
void Node::forEachInDrawOrder(const std::function<void(Node&)>& visitor, bool visibleOnly) {
    if (visibleOnly && !visible_) {
        return;
    }
    size_t index = 0;
    for (; index < children_.size() && children_[index]->z_ < 0; ++index) {
        children_[index]->forEachInDrawOrder(visitor, visibleOnly);
    }
    visitor(*this);
    for (; index < children_.size(); ++index) {
        children_[index]->forEachInDrawOrder(visitor, visibleOnly);
    }
}

} // namespace engine

namespace engine {

void Node::onVisibleSizeChanged(Size) {}

} // namespace engine
