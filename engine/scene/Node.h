#pragma once

#include "engine/scene/DrawState.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
// Defined by the rendering layer (engine/render/Renderer.h); the scene graph only passes it along.
class Renderer;

// One element of the scene graph.
//
// Ownership: nodes are held by std::shared_ptr. A node owns its children (the parent keeps a
// shared_ptr to each); `parent` is a plain back pointer. Anything else that keeps a node alive
// (a screen's member pointing at one of its own children, say) should hold a plain pointer: a
// shared_ptr from a child to its parent, or in a callback that the node itself stores, would be a
// cycle that never frees. Callbacks registered for a node capture the node by plain pointer; that
// is safe because they are removed when the node is cleaned up or destroyed.
//
// Lifetime safety: removing a node from its parent (with cleanup, the default) stops its actions,
// timers and every listener and observer registered for it and for its descendants, at once. The
// node itself is not destroyed there: the director holds it until the end of the current frame,
// so a node may remove itself from inside its own touch handler, timer or action call-back.
//
// Actions and timers of a node run while it is running (part of the running scene, between
// onEnter and onExit); a node built before it is added starts its actions when it enters.
//
// Geometry: the node's own space spans (0, 0) to its content size. The anchor point (0..1 of the
// content size) is the point placed at `position` in the parent's space, and the centre of scale
// and rotation. Rotation is in degrees, clockwise on the screen.
class Node : public std::enable_shared_from_this<Node> {
public:
    using Ptr = std::shared_ptr<Node>;
    // Timer call-backs receive the time since their last call, in seconds.
    using TimerCallback = std::function<void(float dt)>;
    static constexpr int kInvalidTag = -1;
    // A repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // A plain node: a group with a position and nothing to draw.
    static std::shared_ptr<Node> create();

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Second-phase initialisation, called by create(); false means the node is unusable.
    virtual bool init() { return true; }

    // --- Geometry -------------------------------------------------------------------------------
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }

    virtual void setContentSize(Size size);
    Size getContentSize() const { return size_; }

    void setScale(float scale);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    // The x scale; when x and y differ this is the x one.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    // --- Appearance -----------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible, and so is every ancestor.
    bool isVisibleOnScreen() const;

    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // The opacity drawn: this node's times its ancestors' while they cascade opacity.
    uint8_t getDisplayedOpacity() const;
    // When on, children are drawn with this node's displayed opacity multiplied in. Off by default.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }
    // The tint drawn: this node's colour multiplied by its ancestors' while they cascade colour.
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- Identity -------------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // Lower z is drawn first and gets touches last. Equal z keeps the order of adding; a node whose
    // z changes goes after the others of its new z, as if added last.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    // --- Tree -----------------------------------------------------------------------------------
    // Adds `child` (ignored when null or already a child elsewhere). A child added to a running node
    // enters at once.
    void addChild(Ptr child);
    void addChild(Ptr child, int z);
    void addChild(Ptr child, int z, int tag);
    void addChild(Ptr child, int z, const std::string& name);

    // With `cleanup`, the child's actions, timers and listeners (and its descendants') are removed.
    // Without it they are only paused, so a node can move to another parent.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    Node* getParent() const { return parent_; }
    // Children in drawing order (z, then order of adding).
    const std::vector<Ptr>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }

    // The first direct child with this name or tag; null when none.
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    template <typename T> T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // A descendant by its path of child names separated by '/', such as "Panel/Button_Start"; each
    // step looks among the children of the previous one. Null when any step is missing.
    Node* findByPath(std::string_view path) const;
    template <typename T> T* findByPath(std::string_view path) const {
        return dynamic_cast<T*>(findByPath(path));
    }
    // The first descendant (depth first, in drawing order) with this name; null when none.
    Node* findDescendantByName(std::string_view name) const;

    bool isRunning() const { return running_; }

    // --- Transforms -----------------------------------------------------------------------------
    // From this node's space to its parent's.
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Transform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle (0, 0, size) as an axis-aligned box in the parent's space.
    Rect getBoundingBox() const;
    // The same box in world space.
    Rect getWorldBoundingBox() const;
    // The world position of the content's centre.
    Vec2 getWorldCenter() const;
    // Whether a world point falls inside the content rectangle (exact for rotated nodes too).
    bool hitTest(Vec2 worldPoint) const;

    // --- Life cycle -----------------------------------------------------------------------------
    // Called when the node becomes part of the running scene, parent first; overrides must call the
    // base, which resumes the node's actions and timers and enters the children.
    virtual void onEnter();
    // Called after a scene transition into this node's scene has finished (at once without one).
    virtual void onEnterTransitionDidFinish();
    // Called when the node leaves the running scene, children first; overrides call the base.
    virtual void onExit();
    // Removes this node's actions, timers, listeners and observers, and its descendants'.
    virtual void cleanup();
    // The window was resized while the node runs: by then every node that covered the old visible
    // area covers the new one and every layout has been laid out again (see Director::setFrameSize).
    // A node that sized or placed anything by the visible size does it again here, as it would have
    // been built at the new size, without restarting its animations. Parents are told first.
    virtual void onVisibleSizeChanged(Size visible);

    // --- Actions (engine/actions) ---------------------------------------------------------------
    // Starts `action` on this node and returns it (null when `action` is null). The node's actions
    // run in the order they were started.
    Action* runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- Timers ---------------------------------------------------------------------------------
    // Every frame (interval 0) or every `interval` seconds, `repeat` more times after the first
    // (kRepeatForever: until unscheduled). The first call comes after `delay` seconds when a delay
    // is given, else after one interval. Scheduling a key again replaces the timer. Keys are per
    // node.
    void schedule(TimerCallback callback, const std::string& key);
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    // One call after `delay` seconds.
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Calls update(dt) every frame until unscheduleUpdate().
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // --- Drawing --------------------------------------------------------------------------------
    // Draws this node alone; `world` maps its own space to the screen and `state` is its displayed
    // opacity and tint. A plain node draws nothing.
    virtual void draw(Renderer& renderer, const Transform& world, const DrawState& state);
    // Draws this node and its subtree: nothing when invisible; else children of negative z, then
    // the node itself, then the other children, all between beginChildren and endChildren.
    // `parentWorld` is the parent's node-to-world transform and `inherited` what the parent passes
    // down (its displayed values where it cascades, white and opaque where not).
    virtual void visit(Renderer& renderer, const Transform& parentWorld, const DrawState& inherited);
    // Hooks around the drawing of the node and its subtree, for example to clip to the node.
    virtual void beginChildren(Renderer& renderer);
    virtual void endChildren(Renderer& renderer);

    // Calls `visitor` for this node and every descendant in the order visit() draws them, skipping
    // invisible subtrees when `visibleOnly`. The visitor must not change the tree.
    void forEachInDrawOrder(const std::function<void(Node&)>& visitor, bool visibleOnly);

protected:
    // The DrawState this node is drawn with, given what its parent passes down.
    DrawState displayedState(const DrawState& inherited) const;
    // What this node passes down to its children, given its displayed state.
    DrawState inheritedState(const DrawState& displayed) const;

private:
    void insertChild(Ptr child);
    void detachChild(size_t index, bool cleanup);
    DrawState shownState() const;

    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_ = Color3B::kWhite;
    bool cascadeColor_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    int z_ = 0;
    Node* parent_ = nullptr;
    std::vector<Ptr> children_;
    bool running_ = false;
};

// The "create returns the object or null" convention for any node type: constructs T with `args`,
// then calls init(); null when init() fails.
template <typename T, typename... Args> std::shared_ptr<T> createNode(Args&&... args) {
    auto node = std::make_shared<T>(std::forward<Args>(args)...);
    return node->init() ? node : nullptr;
}

} // namespace engine
