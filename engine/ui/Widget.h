#pragma once

#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

#include <functional>
#include <memory>

namespace engine {

class TouchListener;

namespace ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };

// The base of every widget: a node that can take touches and be cloned.
//
// Touch: a touch-enabled widget listens to the engine's touch dispatch (one touch at a time,
// swallowing by default, so the widgets below it get nothing). A touch begins on it only inside
// its rectangle and inside every clipping ancestor (a row scrolled out of a list view takes no
// touches). The widget's touch-event listener then hears Began, Moved..., and Ended when the touch
// is lifted over the widget, Canceled when it is lifted elsewhere, cancelled by the system, or taken
// over by a scroll view that starts dragging. The click listener runs after Ended.
//
// Cloning copies the node's properties, the widget's own properties, names, tags and children
// (deeply); listeners, actions, timers and timelines are not copied.
class Widget : public Node {
public:
    using TouchEventCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    Widget();
    ~Widget() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // A disabled widget takes no touches (and a button shows its disabled picture).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // While a touch that began on the widget is over it.
    bool isHighlighted() const { return highlighted_; }
    // Whether a tap does something: touch on, enabled, and a listener to hear it.
    bool isInteractive() const {
        return touchEnabled_ && enabled_ && (touchEventCallback_ != nullptr || clickCallback_ != nullptr);
    }

    // One listener of each kind; setting another replaces it, an empty function removes it.
    void addTouchEventListener(TouchEventCallback callback) { touchEventCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // Whether a touch at a world point lands on the widget: inside its rectangle and inside the
    // rectangle of every ancestor that clips.
    bool hitTestTouch(Vec2 worldPoint) const;
    // Whether this widget clips what it draws of its children to its rectangle.
    virtual bool isClippingChildren() const { return false; }

    // Ends the touch in progress on this widget with Canceled (a scroll view took it over).
    void cancelTouch();

    // A deep copy (see the class comment).
    std::shared_ptr<Widget> clone() const;

    void onEnter() override;
    void cleanup() override;

protected:
    // A new, empty widget of the same type.
    virtual std::shared_ptr<Widget> createCloneInstance() const = 0;
    // Copies the type's own properties from `source` (of the same type).
    virtual void copyProperties(const Widget& source);
    // Clones the children of this widget into `copy`.
    virtual void cloneChildrenInto(Widget& copy) const;
    // Told whenever the highlight changes, to show the pressed look.
    virtual void onHighlightChanged() {}
    // Every touch event of this widget, after its listeners ran (scroll views drag with it).
    virtual void onTouchEvent(TouchEventType, const Touch&) {}
    // A scroll view hears the touch events of the widgets inside it, so a drag that begins on a
    // button still scrolls.
    virtual void interceptTouchEvent(TouchEventType, Widget* /*sender*/, const Touch&) {}
    virtual bool interceptsTouches() const { return false; }

private:
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void touchCancelled(const Touch& touch);
    void setHighlighted(bool highlighted);
    void report(TouchEventType type, const Touch& touch);
    void listen();
    void stopListening();
    Widget* interceptor() const;

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool touchActive_ = false;
    int activeTouchId_ = -1;
    TouchListener* listener_ = nullptr;
    TouchEventCallback touchEventCallback_;
    ClickCallback clickCallback_;
    Vec2 touchBegan_;
    Vec2 touchMoved_;
    Vec2 touchEnded_;
};

// A deep copy of any node of a widget tree: widgets clone themselves; sprites, labels, colour layers
// and plain nodes are copied with their pictures and texts. Other node types are copied as plain
// nodes with their properties and children.
std::shared_ptr<Node> cloneNode(const Node& node);
// Copies what every node has: position, anchor, size, scale, rotation, visibility, opacity, colour,
// cascading, tag, name and z-order.
void copyNodeProperties(const Node& source, Node& target);

} // namespace ui
} // namespace engine
