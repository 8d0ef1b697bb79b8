#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace engine::ui {

class TableView;

// One row (or column) of a table view. A cell that scrolls out of sight is taken off the table and
// kept for reuse: the data source gets it back from dequeueCell() and fills it for another index.
class TableViewCell : public Node {
public:
    static std::shared_ptr<TableViewCell> create();
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);

    size_t getIdx() const { return index_; }

private:
    friend class TableView;
    size_t index_ = kNoIndex;
};

// What a table view asks of its owner. The owner outlives the table view (it is usually the node
// the table view is a child of).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual size_t numberOfCellsInTableView(TableView& table) = 0;
    virtual Size tableCellSizeForIndex(TableView& table, size_t index) = 0;
    // A cell for the index: dequeueCell() when it gives one, else a new cell.
    virtual std::shared_ptr<TableViewCell> tableCellAtIndex(TableView& table, size_t index) = 0;
};

// A scroll view over a list of cells that only holds the cells in sight: scrolling takes the cells
// that leave the view off the table and asks the data source for the ones that come in, and the
// data source reuses the cells taken off. Vertically, cell 0 is at the bottom (BottomUp, the
// default) or at the top (TopDown); the view starts at the top. Horizontally, cell 0 is at the left.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static std::shared_ptr<TableView> create(TableViewDataSource* dataSource, Size size);

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for everything and shows the top (or the left).
    void reloadData();
    // A cell taken off the table, to fill again; null when there is none.
    std::shared_ptr<TableViewCell> dequeueCell();
    // The cell shown for an index; null when it is not in sight.
    TableViewCell* cellAtIndex(size_t index) const;
    // Asks the data source again for one cell in sight.
    void updateCellAtIndex(size_t index);
    size_t getNumberOfCells() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    size_t getNumberOfCellsShown() const { return shown_.size(); }

    // Called with the cell when a touch on the table ends on a cell without dragging.
    void setCellTouchedCallback(std::function<void(TableView&, TableViewCell&)> callback) {
        cellTouched_ = std::move(callback);
    }

    void setContentSize(Size size) override;

protected:
    std::shared_ptr<Widget> createCloneInstance() const override;
    void copyProperties(const Widget& source) override;
    void cloneChildrenInto(Widget& copy) const override;
    void onScrolled() override;
    void onTouchEvent(TouchEventType type, const Touch& touch) override;

private:
    // The cell's bottom-left corner in the inner container.
    Vec2 cellOrigin(size_t index) const;
    void showCell(size_t index);
    void recycle(std::map<size_t, std::shared_ptr<TableViewCell>>::iterator it);
    void updateShownCells();

    TableViewDataSource* dataSource_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BottomUp;
    // offsets_[i]: where cell i starts along the scroll axis, from the start of the list; the last
    // entry is the whole length.
    std::vector<float> offsets_;
    std::vector<Size> sizes_;
    std::map<size_t, std::shared_ptr<TableViewCell>> shown_;
    std::deque<std::shared_ptr<TableViewCell>> unused_;
    std::function<void(TableView&, TableViewCell&)> cellTouched_;
    bool updating_ = false;
};

} // namespace engine::ui
