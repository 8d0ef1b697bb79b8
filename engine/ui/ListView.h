#pragma once

#include "engine/ui/ScrollView.h"

#include <memory>
#include <vector>

namespace engine::ui {

// A scroll view that lines its items up: top to bottom (vertical) or left to right (horizontal),
// `spacing` points apart, each placed by its bounding box and aligned across the list by the
// gravity. The inner container grows to hold them all.
class ListView : public ScrollView {
public:
    enum class Gravity { Start, Center, End };

    static std::shared_ptr<ListView> create();
    static std::shared_ptr<ListView> create(Size size, Direction direction = Direction::Vertical);

    void pushBackCustomItem(std::shared_ptr<Node> item);
    void insertCustomItem(std::shared_ptr<Node> item, size_t index);
    void removeItem(size_t index);
    void removeAllItems();
    // Null when out of range.
    Node* getItem(size_t index) const;
    size_t getItemCount() const { return items_.size(); }
    // The index of an item; getItemCount() when it is not one.
    size_t getIndex(const Node* item) const;

    void setItemsMargin(float spacing);
    float getItemsMargin() const { return spacing_; }
    // Across the list: Start is the left (vertical lists) or the top (horizontal ones).
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }

    // Places the items again (after an item changed its size).
    void refreshView();

    void setContentSize(Size size) override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;
    void cloneChildrenInto(Widget& copy) const override;

private:
    std::vector<std::shared_ptr<Node>> items_;
    float spacing_ = 0.0f;
    Gravity gravity_ = Gravity::Center;
};

} // namespace engine::ui
