/*
 * Keeps an ordered list of items beside the scroll view's inner container and places them one
 * after another along the scroll direction. Changes to the items, the spacing, the gravity or the
 * size end in refreshView, which drops items that left the container, resizes it, sets each
 * position and keeps the scroll distance from the top. An item must therefore be in the container
 * before refreshView runs.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace engine::ui {

std::shared_ptr<ListView> ListView::create() {
    return createNode<ListView>();
}

std::shared_ptr<ListView> ListView::create(Size size, Direction direction) {
    auto list = create();
    // Items run along one axis, so Both becomes Vertical. The direction is set before the size
    // because setContentSize lays the list out at once.
    list->setDirection(direction == Direction::Both ? Direction::Vertical : direction);
    list->setContentSize(size);
    return list;
}

void ListView::pushBackCustomItem(std::shared_ptr<Node> item) {
    insertCustomItem(std::move(item), items_.size());
}

// A null item or one that already has a parent is ignored; an index past the end appends.
void ListView::insertCustomItem(std::shared_ptr<Node> item, size_t index) {
    if (!item || item->getParent() != nullptr) {
        return;
    }
    // Must come before refreshView, which erases items whose parent is not the inner container.
    addToContainer(item);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())),
                  std::move(item));
    refreshView();
}

void ListView::removeItem(size_t index) {
    if (index >= items_.size()) {
        return;
    }
    // This copy keeps the node alive after the erase drops the list's own pointer, so
    // removeFromParent has a valid object.
    const std::shared_ptr<Node> item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    item->removeFromParent();
    refreshView();
}

void ListView::removeAllItems() {
    for (const std::shared_ptr<Node>& item : items_) {
        item->removeFromParent();
    }
    items_.clear();
    refreshView();
}

Node* ListView::getItem(size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

size_t ListView::getIndex(const Node* item) const {
    for (size_t index = 0; index < items_.size(); ++index) {
        if (items_[index].get() == item) {
            return index;
        }
    }
    return items_.size();
}

void ListView::setItemsMargin(float spacing) {
    spacing_ = spacing;
    refreshView();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    refreshView();
}

void ListView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    refreshView();
}

void ListView::refreshView() {
    // Items removed from the container by other means leave the list.
    std::erase_if(items_, [this](const std::shared_ptr<Node>& item) {
        return item->getParent() != &getInnerContainer();
    });
    const bool vertical = getDirection() != Direction::Horizontal;
    float length = 0.0f;
    for (const std::shared_ptr<Node>& item : items_) {
        const Size size = item->getBoundingBox().size;
        length += vertical ? size.height : size.width;
    }
    if (!items_.empty()) {
        length += spacing_ * static_cast<float>(items_.size() - 1);
    }
    const Size view = getContentSize();
    const Vec2 offset = getInnerContainerPosition();
    // Distance from the container's top edge to the view's top edge, kept across the resize. With
    // a view of 100 and a container of 300 at y -200 it is 0; if the container grows to 350, the
    // last line moves it to y -250 and the top stays in sight.
    const float fromTop = view.height - (offset.y + getInnerContainerSize().height);
    setInnerContainerSize(vertical ? Size{view.width, length} : Size{length, view.height});
    // Read back instead of reusing length, so items are placed in the size the container really
    // has.
    const Size inner = getInnerContainerSize();
    const auto across = [this](float room, float extent) {
        switch (gravity_) {
        case Gravity::Start:
            return 0.0f;
        case Gravity::Center:
            return (room - extent) * 0.5f;
        case Gravity::End:
            return room - extent;
        }
        return 0.0f;
    };
    // Vertical lists run from the top down; horizontal ones from the left.
    float cursor = vertical ? inner.height : 0.0f;
    for (const std::shared_ptr<Node>& item : items_) {
        const Rect box = item->getBoundingBox();
        // Offset from the box's corner to the node's position. Adding it to the wanted corner
        // places items by their boxes, whatever their anchor points.
        const Vec2 fromBox = item->getPosition() - box.origin;
        Vec2 origin;
        if (vertical) {
            // y points up, so the cursor drops by the item's height before the corner is taken. In
            // a container 300 high with spacing 10, items of 50 and 30 get y 250 and 210.
            cursor -= box.size.height;
            origin = Vec2{across(inner.width, box.size.width), cursor};
            cursor -= spacing_;
        } else {
            const float fromStart = across(inner.height, box.size.height);
            // fromStart is measured from the top, so it is turned into a y from the bottom: an
            // item 40 high in a height of 100 gets y 60 for Start, 30 for Center and 0 for End.
            origin = Vec2{cursor, inner.height - fromStart - box.size.height};
            cursor += box.size.width + spacing_;
        }
        item->setPosition(origin + fromBox);
    }
    setInnerContainerPosition(Vec2{offset.x, view.height - fromTop - inner.height});
}

std::shared_ptr<Widget> ListView::createCloneInstance() const {
    return create();
}

void ListView::copyProperties(const Widget& source) {
    ScrollView::copyProperties(source);
    const auto& list = static_cast<const ListView&>(source);
    spacing_ = list.spacing_;
    gravity_ = list.gravity_;
}

void ListView::cloneChildrenInto(Widget& copy) const {
    auto& list = static_cast<ListView&>(copy);
    for (const Node::Ptr& child : getChildren()) {
        // The inner container is skipped because the copy has its own; the items in it are cloned
        // by the loop below, which also registers them in the copy's items_.
        if (child.get() != &getInnerContainer()) {
            list.addChild(cloneNode(*child));
        }
    }
    for (const std::shared_ptr<Node>& item : items_) {
        list.pushBackCustomItem(cloneNode(*item));
    }
}

} // namespace engine::ui
