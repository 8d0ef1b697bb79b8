/*
 * Scrolls a panel by moving an inner container inside it. Touches on the view and on widgets
 * inside both end in drag, which moves the container and, after a quick release, schedules glide
 * to carry on with the last velocity. Drags, glides, jumps and resizes set the offset through
 * setInnerContainerPosition, which limits it to scrollRange and then calls onScrolled for
 * subclasses.
 */
#include "engine/ui/ScrollView.h"

#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

const std::string kGlideKey = "engine.ui.glide";
// How quickly a flick's glide slows down: the speed falls by e every 1 / kGlideDamping seconds.
constexpr float kGlideDamping = 4.0f;
// Below this speed (points per second) the glide stops.
constexpr float kGlideStopSpeed = 20.0f;
// A pause longer than this between the last move and the release is no flick.
constexpr double kFlickWindow = 0.1;

} // namespace

std::shared_ptr<ScrollView> ScrollView::create() {
    return createNode<ScrollView>();
}

std::shared_ptr<ScrollView> ScrollView::create(Size size, Direction direction) {
    auto view = create();
    view->setDirection(direction);
    view->setContentSize(size);
    return view;
}

ScrollView::ScrollView() : inner_(Panel::create()) {
    inner_->setName(kInnerContainerName);
    Node::addChild(inner_);
    setClippingEnabled(true);
    setTouchEnabled(true);
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    // Applying the current offset again moves an axis that no longer scrolls back to its resting
    // edge, the left or the top.
    setInnerContainerPosition(getInnerContainerPosition());
}

void ScrollView::addToContainer(std::shared_ptr<Node> child, int z) {
    inner_->addChild(std::move(child), z);
}

// The distance from the top has to be measured before the sizes change. A view 100 high over
// content 300 high at y = -200 has fromTop 0; grown to 150, it puts the content at 150 - 0 - 300 =
// -150, still at the top.
void ScrollView::setContentSize(Size size) {
    // Keeps the content's top where it was against the view's top.
    const float fromTop =
        getContentSize().height - (inner_->getPositionY() + inner_->getContentSize().height);
    Panel::setContentSize(size);
    const Size inner = inner_->getContentSize();
    inner_->setContentSize(Size{std::max(inner.width, size.width), std::max(inner.height, size.height)});
    setInnerContainerPosition(
        Vec2{inner_->getPositionX(), size.height - fromTop - inner_->getContentSize().height});
}

void ScrollView::setInnerContainerSize(Size size) {
    const Size view = getContentSize();
    setInnerSizeUnclamped(Size{std::max(size.width, view.width), std::max(size.height, view.height)});
}

void ScrollView::setInnerSizeUnclamped(Size size) {
    const float fromTop =
        getContentSize().height - (inner_->getPositionY() + inner_->getContentSize().height);
    inner_->setContentSize(size);
    setInnerContainerPosition(Vec2{inner_->getPositionX(), getContentSize().height - fromTop - size.height});
}

ScrollView::Range ScrollView::scrollRange() const {
    const Size view = getContentSize();
    const Size inner = inner_->getContentSize();
    Range range{};
    range.minX = std::min(0.0f, view.width - inner.width);
    range.maxX = 0.0f;
    // The lower y shows the top of the content. With a view 200 high, content 500 high gives -300
    // (top) to 0 (bottom), while content 150 high gives 50 to 50 and cannot move.
    range.minY = view.height - inner.height;
    range.maxY = std::max(range.minY, 0.0f);
    return range;
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
    const Range range = scrollRange();
    // An axis that does not scroll, or a value that is not finite, falls back to the resting edge:
    // maxX is the left, minY the top.
    const float x =
        scrollsX() && std::isfinite(position.x) ? std::clamp(position.x, range.minX, range.maxX) : range.maxX;
    const float y =
        scrollsY() && std::isfinite(position.y) ? std::clamp(position.y, range.minY, range.maxY) : range.minY;
    if (!(Vec2{x, y} == inner_->getPosition())) {
        inner_->setPosition(x, y);
    }
    onScrolled();
}

void ScrollView::jumpToTop() {
    setInnerContainerPosition(Vec2{inner_->getPositionX(), scrollRange().minY});
}
void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2{inner_->getPositionX(), scrollRange().maxY});
}
void ScrollView::jumpToLeft() {
    setInnerContainerPosition(Vec2{scrollRange().maxX, inner_->getPositionY()});
}
void ScrollView::jumpToRight() {
    setInnerContainerPosition(Vec2{scrollRange().minX, inner_->getPositionY()});
}

void ScrollView::jumpToPercentVertical(float percent) {
    const Range range = scrollRange();
    const float fraction = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // With a range of -300 to 0, 25 percent gives -300 + 300 * 0.25 = -225.
    setInnerContainerPosition(
        Vec2{inner_->getPositionX(), range.minY + (range.maxY - range.minY) * fraction});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const Range range = scrollRange();
    const float fraction = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    setInnerContainerPosition(
        Vec2{range.maxX + (range.minX - range.maxX) * fraction, inner_->getPositionY()});
}

void ScrollView::onTouchEvent(TouchEventType type, const Touch& touch) {
    drag(type, this, touch);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
    drag(type, sender, touch);
}

void ScrollView::drag(TouchEventType type, Widget* sender, const Touch& touch) {
    const double now = Director::current() != nullptr ? Director::current()->getTotalTime() : 0.0;
    switch (type) {
    case TouchEventType::Began:
        // The newest touch takes over; moves and releases with another id are ignored from here
        // on.
        dragTouchId_ = touch.id;
        dragging_ = false;
        velocity_ = Vec2{};
        lastMoveTime_ = now;
        unschedule(kGlideKey);
        break;
    case TouchEventType::Moved: {
        if (touch.id != dragTouchId_) {
            return;
        }
        if (!dragging_) {
            const Vec2 moved = touch.location - touch.startLocation;
            // Only movement along the scroll axis counts: in a vertical view a move of (30, 5)
            // measures 5, under the threshold of 8, so the widget inside keeps the touch.
            const float along = direction_ == Direction::Vertical     ? std::abs(moved.y)
                                : direction_ == Direction::Horizontal ? std::abs(moved.x)
                                                                      : moved.length();
            if (along <= kDragThreshold) {
                return;
            }
            dragging_ = true;
            if (sender != this) {
                sender->cancelTouch();
            }
        }
        // Uses only the last step, so the content does not jump by the distance covered before the
        // drag began.
        const Vec2 delta = touch.location - touch.previousLocation;
        const float elapsed = static_cast<float>(now - lastMoveTime_);
        // Two moves at the same clock time would divide by zero; the earlier velocity is kept
        // instead.
        if (elapsed > 0.0f) {
            velocity_ = delta / elapsed;
        }
        lastMoveTime_ = now;
        setInnerContainerPosition(inner_->getPosition() + delta);
        break;
    }
    case TouchEventType::Ended:
    case TouchEventType::Canceled:
        if (touch.id != dragTouchId_) {
            return;
        }
        dragTouchId_ = -1;
        if (dragging_ && now - lastMoveTime_ < kFlickWindow && velocity_.length() > kGlideStopSpeed) {
            schedule([this](float dt) { glide(dt); }, kGlideKey);
        }
        dragging_ = false;
        break;
    }
}

void ScrollView::glide(float dt) {
    const Vec2 before = inner_->getPosition();
    setInnerContainerPosition(before + velocity_ * dt);
    // The exponential makes the slowdown independent of the frame rate: a quarter of a second
    // leaves e^-1, about 37 percent, in one step or in many.
    velocity_ = velocity_ * std::exp(-kGlideDamping * dt);
    // The position check ends the glide once the content is held at the end of its range, where
    // the speed alone would keep the task running longer.
    if (velocity_.length() < kGlideStopSpeed || inner_->getPosition() == before) {
        unschedule(kGlideKey);
    }
}

std::shared_ptr<Widget> ScrollView::createCloneInstance() const {
    return create();
}

void ScrollView::copyProperties(const Widget& source) {
    Panel::copyProperties(source);
    const auto& view = static_cast<const ScrollView&>(source);
    direction_ = view.direction_;
    // The copy already has an inner container from its constructor, so that one is filled in
    // rather than shared.
    copyNodeProperties(*view.inner_, *inner_);
    inner_->setContentSize(view.inner_->getContentSize());
}

void ScrollView::cloneChildrenInto(Widget& copy) const {
    auto& view = static_cast<ScrollView&>(copy);
    for (const Node::Ptr& child : getChildren()) {
        // Skipped because the copy has its own; the container's children are cloned separately
        // below.
        if (child != inner_) {
            view.addChild(cloneNode(*child));
        }
    }
    for (const Node::Ptr& child : inner_->getChildren()) {
        view.inner_->addChild(cloneNode(*child));
    }
}

} // namespace engine::ui
