/*
 * Shows a long list with cells only for the part in view. reloadData asks the data source for the
 * sizes and stores running offsets; after a scroll or resize, updateShownCells searches those
 * offsets, moves cells that left the view from shown_ to unused_, and has showCell fetch the ones
 * that came in. Nothing shows before the first reloadData, and changed counts or sizes need
 * another call. The updating_ flag keeps layout passes from nesting.
 */
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::shared_ptr<TableViewCell> TableViewCell::create() {
    return createNode<TableViewCell>();
}

std::shared_ptr<TableView> TableView::create(TableViewDataSource* dataSource, Size size) {
    auto table = createNode<TableView>();
    table->setContentSize(size);
    table->setDataSource(dataSource);
    return table;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order != fillOrder_) {
        fillOrder_ = order;
        // Cell positions depend on the order, so everything is laid out again, which also returns
        // the view to its start.
        reloadData();
    }
}

void TableView::setContentSize(Size size) {
    ScrollView::setContentSize(size);
    updateShownCells();
}

void TableView::reloadData() {
    while (!shown_.empty()) {
        recycle(shown_.begin());
    }
    // Holds one entry more than there are cells: sizes 40, 60 and 30 give 0, 40, 100, 130.
    offsets_.assign(1, 0.0f);
    sizes_.clear();
    const bool vertical = getDirection() != Direction::Horizontal;
    const size_t count = dataSource_ != nullptr ? dataSource_->numberOfCellsInTableView(*this) : 0;
    float crossExtent = 0.0f;
    for (size_t index = 0; index < count; ++index) {
        Size size = dataSource_->tableCellSizeForIndex(*this, index);
        // Negative or non-finite sizes count as 0, so offsets_ never decreases, as the binary
        // searches in updateShownCells require.
        size = Size{std::isfinite(size.width) ? std::max(0.0f, size.width) : 0.0f,
                    std::isfinite(size.height) ? std::max(0.0f, size.height) : 0.0f};
        sizes_.push_back(size);
        offsets_.push_back(offsets_.back() + (vertical ? size.height : size.width));
        crossExtent = std::max(crossExtent, vertical ? size.width : size.height);
    }
    const Size view = getContentSize();
    const float length = offsets_.back();
    // Resizing and jumping both lead to onScrolled; the flag holds the cells back until the final
    // offset is known.
    updating_ = true;
    setInnerSizeUnclamped(vertical ? Size{std::max(view.width, crossExtent), length}
                                   : Size{length, std::max(view.height, crossExtent)});
    if (vertical) {
        jumpToTop();
    } else {
        jumpToLeft();
    }
    updating_ = false;
    updateShownCells();
}

std::shared_ptr<TableViewCell> TableView::dequeueCell() {
    if (unused_.empty()) {
        return nullptr;
    }
    std::shared_ptr<TableViewCell> cell = unused_.front();
    unused_.pop_front();
    return cell;
}

TableViewCell* TableView::cellAtIndex(size_t index) const {
    const auto found = shown_.find(index);
    return found == shown_.end() ? nullptr : found->second.get();
}

void TableView::updateCellAtIndex(size_t index) {
    if (const auto found = shown_.find(index); found != shown_.end()) {
        // Freed first, so that dequeueCell can hand the same cell back. Its size still comes from
        // the last reloadData.
        recycle(found);
        showCell(index);
    }
}

Vec2 TableView::cellOrigin(size_t index) const {
    if (getDirection() == Direction::Horizontal) {
        return Vec2{offsets_[index], 0.0f};
    }
    // With sizes 40, 60 and 30, cell 1 sits at y = 40 for BottomUp and at 130 - 100 = 30 for
    // TopDown.
    const float length = offsets_.back();
    return fillOrder_ == VerticalFillOrder::BottomUp ? Vec2{0.0f, offsets_[index]}
                                                     : Vec2{0.0f, length - offsets_[index + 1]};
}

void TableView::recycle(std::map<size_t, std::shared_ptr<TableViewCell>>::iterator it) {
    // This reference keeps the cell alive once erase drops the one in the map.
    std::shared_ptr<TableViewCell> cell = it->second;
    shown_.erase(it);
    // Kept paused, not cleaned up: the cell's own listeners come back with it.
    cell->removeFromParent(false);
    cell->index_ = TableViewCell::kNoIndex;
    unused_.push_back(std::move(cell));
}

void TableView::showCell(size_t index) {
    std::shared_ptr<TableViewCell> cell = dataSource_->tableCellAtIndex(*this, index);
    if (!cell) {
        return;
    }
    // A cell the data source made itself instead of taking a free one: the free one stays free.
    std::erase(unused_, cell);
    cell->index_ = index;
    // A zero anchor makes the position the bottom-left corner, which is what cellOrigin returns.
    cell->setAnchorPoint(Vec2{});
    cell->setContentSize(sizes_[index]);
    cell->setPosition(cellOrigin(index));
    if (cell->getParent() != &getInnerContainer()) {
        cell->removeFromParent(false);
        addToContainer(cell);
    }
    shown_[index] = std::move(cell);
}

void TableView::updateShownCells() {
    if (updating_ || dataSource_ == nullptr || offsets_.size() < 2) {
        return;
    }
    updating_ = true;
    const bool vertical = getDirection() != Direction::Horizontal;
    const Vec2 offset = getInnerContainerPosition();
    const Size view = getContentSize();
    const float length = offsets_.back();
    // The part of the list in sight, measured from where cell 0 starts.
    float from = vertical ? -offset.y : -offset.x;
    float to = from + (vertical ? view.height : view.width);
    if (vertical && fillOrder_ == VerticalFillOrder::TopDown) {
        // TopDown offsets count from the top, so the window is mirrored: with length 130, a view
        // 50 high at offset -80 turns 80..130 into 0..50, which picks cells 0 and 1 of sizes 40,
        // 60 and 30.
        const float flippedFrom = length - to;
        to = length - from;
        from = flippedFrom;
    }
    const size_t count = offsets_.size() - 1;
    // First cell that ends after `from`, last cell that starts before `to`.
    const auto first = static_cast<size_t>(std::upper_bound(offsets_.begin() + 1, offsets_.end(), from) -
                                           (offsets_.begin() + 1));
    size_t end =
        static_cast<size_t>(std::lower_bound(offsets_.begin(), offsets_.end() - 1, to) - offsets_.begin());
    end = std::min(end, count);
    // Cells that leave are freed before new ones are asked for, so the data source can reuse them
    // in the same pass. The next iterator is taken first because recycle erases the current entry.
    for (auto it = shown_.begin(); it != shown_.end();) {
        const auto next = std::next(it);
        if (it->first < first || it->first >= end) {
            recycle(it);
        }
        it = next;
    }
    for (size_t index = first; index < end; ++index) {
        if (shown_.count(index) == 0) {
            showCell(index);
        }
    }
    updating_ = false;
}

void TableView::onScrolled() {
    updateShownCells();
}

void TableView::onTouchEvent(TouchEventType type, const Touch& touch) {
    // Read before the base call, which clears the dragging state on release.
    const bool tapped = type == TouchEventType::Ended && !isDragging();
    ScrollView::onTouchEvent(type, touch);
    if (!tapped || !cellTouched_) {
        return;
    }
    for (const auto& [index, cell] : shown_) {
        if (cell->hitTest(touch.location)) {
            // A copy, so the callback may replace itself while it runs. The loop ends right after
            // it because the callback may also reload and change shown_.
            const auto callback = cellTouched_;
            callback(*this, *cell);
            return;
        }
    }
}

std::shared_ptr<Widget> TableView::createCloneInstance() const {
    return createNode<TableView>();
}

void TableView::copyProperties(const Widget& source) {
    ScrollView::copyProperties(source);
    const auto& table = static_cast<const TableView&>(source);
    // The pointer is shared, so the data source has to outlive the copy too.
    dataSource_ = table.dataSource_;
    fillOrder_ = table.fillOrder_;
}

void TableView::cloneChildrenInto(Widget&) const {
    // Cells come from the data source: the copy makes its own at its first reloadData().
}

} // namespace engine::ui
