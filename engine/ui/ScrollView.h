#pragma once

#include "engine/ui/Panel.h"

#include <memory>
#include <vector>

namespace engine::ui {

// A panel that shows a window onto a larger inner container, scrolled by dragging with a touch
// (and gliding on a little after a quick flick). Children given to addToContainer (and the children
// of a "ScrollView" in a layout file) live in the inner container, in its coordinates; the inner
// container itself is the child named "innerContainer", so a name path reaches them as
// "scrollView/innerContainer/Item". It clips to its rectangle by default.
//
// Offsets: the inner container's bottom-left corner in the view's space. Vertically the content
// rests with its top at the view's top (an inner container shorter than the view stays there);
// horizontally with its left edge at the view's left.
//
// A drag that begins on a touch-enabled widget inside takes the touch over once it has moved a few
// points along the scroll direction; that widget then gets Canceled.
class ScrollView : public Panel {
public:
    enum class Direction { Vertical, Horizontal, Both };
    static constexpr const char* kInnerContainerName = "innerContainer";
    // How far a touch moves before it becomes a drag.
    static constexpr float kDragThreshold = 8.0f;

    static std::shared_ptr<ScrollView> create();
    static std::shared_ptr<ScrollView> create(Size size, Direction direction = Direction::Vertical);

    ScrollView();

    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    Panel& getInnerContainer() const { return *inner_; }
    void addToContainer(std::shared_ptr<Node> child, int z = 0);
    // The inner container is never smaller than the view.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return inner_->getContentSize(); }
    Vec2 getInnerContainerPosition() const { return inner_->getPosition(); }
    // Moves the content to an offset, kept inside the scroll range.
    void setInnerContainerPosition(Vec2 position);

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // Jumps so that `percent` (0 to 100) of the way from the top (or the left) shows.
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    bool isDragging() const { return dragging_; }

    void setContentSize(Size size) override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;
    void cloneChildrenInto(Widget& copy) const override;
    void onTouchEvent(TouchEventType type, const Touch& touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;
    bool interceptsTouches() const override { return true; }
    // The inner container's size without the view's minimum (a table view sizes it to its cells).
    void setInnerSizeUnclamped(Size size);
    // Called after every change of the offset.
    virtual void onScrolled() {}

private:
    struct Range {
        float minX, maxX, minY, maxY;
    };
    Range scrollRange() const;
    bool scrollsX() const { return direction_ != Direction::Vertical; }
    bool scrollsY() const { return direction_ != Direction::Horizontal; }
    void drag(TouchEventType type, Widget* sender, const Touch& touch);
    void glide(float dt);

    Direction direction_ = Direction::Vertical;
    std::shared_ptr<Panel> inner_;
    int dragTouchId_ = -1;
    bool dragging_ = false;
    Vec2 velocity_;
    double lastMoveTime_ = 0.0;
};

} // namespace engine::ui
