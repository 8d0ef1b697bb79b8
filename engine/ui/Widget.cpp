/*
 * Turns the dispatcher's touches into widget events and makes deep copies of widget trees. While
 * touch is enabled, a widget holds one listener, whose handlers follow a single touch from
 * touchBegan() to touchEnded(), touchCancelled() or cancelTouch(). The handlers share touchActive_
 * and activeTouchId_, and update them before any callback runs, because callbacks may call back
 * into the widget. The nearest intercepting ancestor hears an event before the widget's own
 * listeners do. Copying goes through clone() for widgets and cloneNode() for other nodes, each
 * calling the other for children.
 */
#include "engine/ui/Widget.h"

#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace engine::ui {

Widget::Widget() {
    setCascadeOpacityEnabled(true);
}

Widget::~Widget() = default;

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    if (enabled) {
        listen();
    } else {
        stopListening();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_ != nullptr) {
        listener_->setSwallowTouches(swallow);
    }
}

void Widget::setEnabled(bool enabled) {
    // The listener stays registered; touchBegan() refuses touches while this is false. Disabling
    // in the middle of a touch ends it with Canceled, so listeners are not left waiting for its
    // end.
    enabled_ = enabled;
    if (!enabled && touchActive_) {
        cancelTouch();
    }
}

bool Widget::hitTestTouch(Vec2 worldPoint) const {
    if (!hitTest(worldPoint)) {
        return false;
    }
    // Being inside the widget is not enough: a point in a part that an ancestor cuts off must
    // miss. Both widgets and plain clipping nodes can clip, so each ancestor is tried as either.
    for (const Node* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        const auto* widget = dynamic_cast<const Widget*>(ancestor);
        const auto* clipping = dynamic_cast<const ClippingNode*>(ancestor);
        const bool clips = (widget != nullptr && widget->isClippingChildren()) ||
                           (clipping != nullptr && clipping->isClippingEnabled());
        if (clips && !ancestor->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

void Widget::listen() {
    Director* director = Director::current();
    // Does nothing if already listening, so repeated calls never register twice. Without a
    // director the widget stays deaf until onEnter() tries again.
    if (listener_ != nullptr || director == nullptr) {
        return;
    }
    auto listener = TouchListener::create();
    listener->setSwallowTouches(swallowTouches_);
    // The widget tests the hit itself: clipping ancestors count too.
    listener->setHitTestEnabled(false);
    listener->onTouchBegan = [this](const Touch& touch) {
        return touchBegan(touch);
    };
    listener->onTouchMoved = [this](const Touch& touch) {
        touchMoved(touch);
    };
    listener->onTouchEnded = [this](const Touch& touch) {
        touchEnded(touch);
    };
    listener->wouldClaim = [this](Vec2 location) {
        // The same conditions as at the start of touchBegan(), but without changing any state; the
        // two must be kept in step.
        return enabled_ && touchEnabled_ && !touchActive_ && hitTestTouch(location);
    };
    listener->onTouchCancelled = [this](const Touch& touch) {
        touchCancelled(touch);
    };
    listener_ = director->touches().addListener(std::move(listener), this);
}

void Widget::stopListening() {
    if (listener_ == nullptr) {
        return;
    }
    if (Director* director = Director::current()) {
        director->touches().removeListener(listener_);
    }
    listener_ = nullptr;
    // The touch in progress is dropped without a Canceled event, unlike in cancelTouch().
    touchActive_ = false;
    setHighlighted(false);
}

void Widget::onEnter() {
    Node::onEnter();
    // A widget cleaned up and added again listens again.
    if (touchEnabled_) {
        listen();
    }
}

void Widget::cleanup() {
    // The base removes the listener from the dispatcher.
    listener_ = nullptr;
    touchActive_ = false;
    highlighted_ = false;
    Node::cleanup();
}

// Only the nearest intercepting ancestor is found; with one scroll view inside another, the inner
// one hears the touch.
Widget* Widget::interceptor() const {
    for (Node* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(ancestor);
            widget != nullptr && widget->interceptsTouches()) {
            return widget;
        }
    }
    return nullptr;
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted != highlighted_) {
        highlighted_ = highlighted;
        onHighlightChanged();
    }
}

void Widget::report(TouchEventType type, const Touch& touch) {
    // Listeners may remove this widget; the director keeps it alive until the frame ends.
    if (touchEventCallback_) {
        // A callback may replace or remove itself through addTouchEventListener(), so a copy is
        // called: destroying a std::function while it runs would pull its captures from under it.
        const TouchEventCallback callback = touchEventCallback_;
        callback(this, type);
    }
    if (type == TouchEventType::Ended && clickCallback_) {
        const ClickCallback callback = clickCallback_;
        callback(this);
    }
    onTouchEvent(type, touch);
}

bool Widget::touchBegan(const Touch& touch) {
    // A second finger is refused while a touch is active, so the stored positions belong to one
    // touch.
    if (!enabled_ || !touchEnabled_ || touchActive_ || !hitTestTouch(touch.location)) {
        return false;
    }
    touchActive_ = true;
    activeTouchId_ = touch.id;
    touchBegan_ = touch.location;
    // Set here too, so that cancelTouch() has a valid last position even if the touch never moves.
    touchMoved_ = touch.location;
    setHighlighted(true);
    if (Widget* parent = interceptor()) {
        parent->interceptTouchEvent(TouchEventType::Began, this, touch);
    }
    report(TouchEventType::Began, touch);
    return true;
}

void Widget::touchMoved(const Touch& touch) {
    if (!touchActive_ || touch.id != activeTouchId_) {
        return;
    }
    touchMoved_ = touch.location;
    // Sliding off the widget drops the highlight but keeps the touch, so sliding back on restores
    // it.
    setHighlighted(hitTestTouch(touch.location));
    if (Widget* parent = interceptor()) {
        parent->interceptTouchEvent(TouchEventType::Moved, this, touch);
        // The ancestor may have called cancelTouch(), which has already reported Canceled; going
        // on would send a Moved after it.
        if (!touchActive_) {
            return; // the scroll view took the touch over
        }
    }
    report(TouchEventType::Moved, touch);
}

void Widget::touchEnded(const Touch& touch) {
    if (!touchActive_ || touch.id != activeTouchId_) {
        return;
    }
    touchEnded_ = touch.location;
    // Tested before any callback runs, since those could move the widget. The ancestor is told
    // Ended wherever the touch was lifted, while the widget's own listeners get Ended only when it
    // was inside.
    const bool inside = hitTestTouch(touch.location);
    // Cleared first, so a click callback that disables the widget does not set off a Canceled as
    // well.
    touchActive_ = false;
    setHighlighted(false);
    if (Widget* parent = interceptor()) {
        parent->interceptTouchEvent(TouchEventType::Ended, this, touch);
    }
    report(inside ? TouchEventType::Ended : TouchEventType::Canceled, touch);
}

void Widget::touchCancelled(const Touch& touch) {
    if (!touchActive_ || touch.id != activeTouchId_) {
        return;
    }
    touchEnded_ = touch.location;
    touchActive_ = false;
    setHighlighted(false);
    if (Widget* parent = interceptor()) {
        parent->interceptTouchEvent(TouchEventType::Canceled, this, touch);
    }
    report(TouchEventType::Canceled, touch);
}

void Widget::cancelTouch() {
    if (!touchActive_) {
        return;
    }
    touchActive_ = false;
    setHighlighted(false);
    // There is no dispatcher event to pass on, so one is put together from the stored positions.
    // For a touch that began at (10, 10) and last moved to (10, 60), the location is (10, 60) and
    // the start (10, 10). The intercepting ancestor is not told, and later events of this touch
    // are ignored because touchActive_ is false.
    Touch touch;
    touch.id = activeTouchId_;
    touch.location = touchMoved_;
    touch.previousLocation = touchMoved_;
    touch.startLocation = touchBegan_;
    report(TouchEventType::Canceled, touch);
}

std::shared_ptr<Widget> Widget::clone() const {
    // The order matters: node properties such as the size are in place before copyProperties()
    // runs, so a type that lays itself out there already has its final size.
    std::shared_ptr<Widget> copy = createCloneInstance();
    copyNodeProperties(*this, *copy);
    copy->copyProperties(*this);
    cloneChildrenInto(*copy);
    return copy;
}

void Widget::copyProperties(const Widget& source) {
    // The setters are used so that the copy registers a listener of its own.
    setTouchEnabled(source.touchEnabled_);
    setSwallowTouches(source.swallowTouches_);
    enabled_ = source.enabled_;
}

void Widget::cloneChildrenInto(Widget& copy) const {
    for (const Node::Ptr& child : getChildren()) {
        copy.addChild(cloneNode(*child));
    }
}

void copyNodeProperties(const Node& source, Node& target) {
    target.setName(source.getName());
    target.setTag(source.getTag());
    target.setAnchorPoint(source.getAnchorPoint());
    // Goes through the target's own setter, so a type that overrides setContentSize() adjusts its
    // layout. The parent is not copied; the caller attaches the copy.
    target.setContentSize(source.getContentSize());
    target.setPosition(source.getPosition());
    target.setScaleX(source.getScaleX());
    target.setScaleY(source.getScaleY());
    target.setRotation(source.getRotation());
    target.setVisible(source.isVisible());
    target.setOpacity(source.getOpacity());
    target.setColor(source.getColor());
    target.setCascadeOpacityEnabled(source.isCascadeOpacityEnabled());
    target.setCascadeColorEnabled(source.isCascadeColorEnabled());
    target.setLocalZOrder(source.getLocalZOrder());
}

std::shared_ptr<Node> cloneNode(const Node& node) {
    if (const auto* widget = dynamic_cast<const Widget*>(&node)) {
        // Returns at once, as clone() already copies the node properties and children; falling
        // through would add the children twice.
        return widget->clone();
    }
    std::shared_ptr<Node> copy;
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        auto spriteCopy = Sprite::create();
        // By name where it has one, so the copy reports the same frame name.
        if (sprite->displayFrameName().empty() || !GraphicsContext::hasCurrent() ||
            !spriteCopy->setSpriteFrame(sprite->displayFrameName())) {
            spriteCopy->setSpriteFrame(sprite->getSpriteFrame());
        }
        spriteCopy->setFlippedX(sprite->isFlippedX());
        spriteCopy->setFlippedY(sprite->isFlippedY());
        copy = spriteCopy;
    } else if (const auto* label = dynamic_cast<const Label*>(&node)) {
        auto labelCopy = Label::createWithTTF(label->getString(), label->getFontName(), label->getFontSize(),
                                              label->getDimensions(), label->getHorizontalAlignment(),
                                              label->getVerticalAlignment());
        labelCopy->setTextColor(label->getTextColor());
        copy = labelCopy;
    } else if (dynamic_cast<const ColorLayer*>(&node) != nullptr) {
        copy = ColorLayer::create(Color4B{node.getColor(), node.getOpacity()}, node.getContentSize().width,
                                  node.getContentSize().height);
    } else if (const auto* clipping = dynamic_cast<const ClippingNode*>(&node)) {
        auto clippingCopy = ClippingNode::create(node.getContentSize());
        clippingCopy->setClippingEnabled(clipping->isClippingEnabled());
        copy = clippingCopy;
    } else {
        copy = Node::create();
    }
    // Done after the typed part, so the source's size, colour and opacity replace whatever the
    // factory functions set.
    copyNodeProperties(node, *copy);
    for (const Node::Ptr& child : node.getChildren()) {
        copy->addChild(cloneNode(*child));
    }
    return copy;
}

} // namespace engine::ui
