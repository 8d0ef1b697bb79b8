/*
 * Checks which cells a table shows for a scroll position, where it puts them and how it reuses
 * them. The data source hands out a recycled cell when the table has one and counts those it must
 * create, so tests can tell reuse from creation. Tests change the row count, the direction or the
 * fill order, call reloadData, and then move the container or drag it. For vertical tables, the
 * container's y is minus the content height seen at the view's bottom: 100 rows of 50 in a view of
 * 200 run from -4800 at the top to 0 at the bottom.
 */
#include "engine/ui/TableView.h"

#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::TableView;
using engine::ui::TableViewCell;

// Rows 50 high whose text says their index; counts the cells it had to make.
class Rows : public engine::ui::TableViewDataSource {
public:
    size_t numberOfCellsInTableView(TableView&) override { return count; }
    Size tableCellSizeForIndex(TableView&, size_t) override { return Size{300.0f, 50.0f}; }
    std::shared_ptr<TableViewCell> tableCellAtIndex(TableView& table, size_t index) override {
        // Null when there is no cell to reuse; only then is one built and counted.
        std::shared_ptr<TableViewCell> cell = table.dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            auto text = engine::ui::Text::create();
            text->setName("text");
            cell->addChild(text);
            ++created;
        }
        // Set on both paths, because a recycled cell still carries the text of its former index.
        cell->getChildByName<engine::ui::Text>("text")->setString(std::to_string(index));
        return cell;
    }

    // Tests change this between reloads; the table sees the new count at its next reloadData.
    size_t count = 100;
    int created = 0;
};

class TableViewTest : public ::testing::Test {
protected:
    TableViewTest() {
        driver.runScene(scene);
        table = TableView::create(&rows, Size{300.0f, 200.0f});
        table->setPosition(100.0f, 300.0f);
        scene->addChild(table);
    }
    // The table works with a pointer to `rows`, which is destroyed before `scene`. Taking the
    // table out of the scene here keeps it from outliving its data source.
    ~TableViewTest() override { scene->removeAllChildren(); }

    // Every cell in sight shows its own index, sits where its index says and overlaps the view.
    void expectShownCellsConsistent() {
        const float viewBottom = -table->getInnerContainerPosition().y;
        for (size_t index = 0; index < rows.count; ++index) {
            TableViewCell* cell = table->cellAtIndex(index);
            const float y = 50.0f * static_cast<float>(index); // cell 0 at the bottom
            // Strict comparisons: a cell that only touches the view's edge is out of sight. At
            // view bottom 4800, cell 95 ends at exactly 4800 and is left out, so 96 to 99 are
            // shown.
            const bool inSight = y + 50.0f > viewBottom && y < viewBottom + 200.0f;
            EXPECT_EQ(cell != nullptr, inSight) << "cell " << index << " at view bottom " << viewBottom;
            if (cell != nullptr) {
                EXPECT_EQ(cell->getIdx(), index);
                EXPECT_EQ(cell->getPositionY(), y);
                EXPECT_EQ(engine::TestDriver::textOf(cell->getChildByName("text")), std::to_string(index));
            }
        }
    }

    engine::TestDriver driver;
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    Rows rows;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, ScrollingFarReusesCellsAndMakesNoMoreThanFitPlusOne) {
    table->reloadData();
    EXPECT_NE(table->cellAtIndex(99), nullptr) << "the view starts at the top";
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    expectShownCellsConsistent();
    // Down the whole list 7 points at a time, then back up.
    for (float y = -4800.0f; y <= 0.0f; y += 7.0f) {
        table->setInnerContainerPosition(Vec2{0.0f, y});
        ASSERT_LE(table->getNumberOfCellsShown(), 5u);
    }
    expectShownCellsConsistent();
    for (float y = 0.0f; y >= -4800.0f; y -= 33.0f) {
        table->setInnerContainerPosition(Vec2{0.0f, y});
    }
    expectShownCellsConsistent();
    // Counted over the whole trip both ways, so cells that scroll out must be handed on to those
    // that scroll in.
    EXPECT_LE(rows.created, 5) << "200 points of 50-point rows: four in sight, five when cut";
}

TEST_F(TableViewTest, ADragScrollsTheCellsIntoSight) {
    table->reloadData();
    // Inside the table, which covers 100 to 400 across and 300 to 500 up.
    const Vec2 start{250.0f, 350.0f};
    driver.touchDown(start);
    driver.touchMove(start + Vec2{0.0f, -60.0f});
    driver.touchMove(start + Vec2{0.0f, -120.0f});
    driver.touchUp(start + Vec2{0.0f, -120.0f});
    EXPECT_EQ(table->getInnerContainerPosition().y, -4800.0f) << "at the top the content cannot go down";
    driver.touchDown(start);
    driver.step();
    driver.touchMove(start + Vec2{0.0f, 130.0f});
    // The finger rests for a second before it lifts. The container must have moved by the drag
    // alone, -4800 + 130 = -4670; a glide after the release would miss that.
    driver.step(1.0);
    driver.touchUp(start + Vec2{0.0f, 130.0f});
    EXPECT_EQ(table->getInnerContainerPosition().y, -4670.0f);
    expectShownCellsConsistent();
}

TEST_F(TableViewTest, FillOrderDecidesWhereCellZeroSits) {
    struct Case {
        TableView::VerticalFillOrder order;
        float cell0Y;
        size_t inSightAtTop;
    };
    // 99 rows of 50 lie below cell 0 when filling from the top, which puts it at 4950; from the
    // bottom it sits at 0 and cell 99 is the top one.
    for (const Case& c : {Case{TableView::VerticalFillOrder::BottomUp, 0.0f, 99},
                          Case{TableView::VerticalFillOrder::TopDown, 4950.0f, 0}}) {
        table->setVerticalFillOrder(c.order);
        table->reloadData();
        EXPECT_NE(table->cellAtIndex(c.inSightAtTop), nullptr);
        table->jumpToBottom();
        // The cell at the opposite end from the one seen at the top.
        ASSERT_NE(table->cellAtIndex(c.inSightAtTop == 0 ? 99 : 0), nullptr);
        table->jumpToTop();
        // For the top-down case this asks for -4950, beyond the top position of -4800. Cell 0
        // covers 4950 to 5000 and is in sight at either position.
        table->setInnerContainerPosition(Vec2{0.0f, -c.cell0Y});
        ASSERT_NE(table->cellAtIndex(0), nullptr);
        EXPECT_EQ(table->cellAtIndex(0)->getPositionY(), c.cell0Y);
    }
}

TEST_F(TableViewTest, FewerCellsThanFitSitAtTheTopAndReloadReusesTheOldOnes) {
    table->reloadData();
    // Remembered so that the smaller reload can be shown to build no new cells.
    const int made = rows.created;
    rows.count = 2;
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCellsShown(), 2u);
    EXPECT_EQ(rows.created, made);
    // Cell 1 (bottom-up) is the top row: its top is the view's top.
    const engine::Rect top = table->cellAtIndex(1)->getWorldBoundingBox();
    EXPECT_EQ(top.getMaxY(), 500.0f);
    EXPECT_EQ(table->cellAtIndex(0)->getWorldBoundingBox().getMaxY(), 450.0f);
    // An empty table must drop the cells it was showing.
    rows.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCellsShown(), 0u);
}

TEST_F(TableViewTest, AHorizontalTableRunsFromTheLeft) {
    table->setDirection(engine::ui::ScrollView::Direction::Horizontal);
    // A cell fills the view exactly, and the next one starts at its right edge, so only one is in
    // sight.
    rows.count = 20; // 300 points each in a 300-point view
    table->reloadData();
    EXPECT_EQ(table->getNumberOfCellsShown(), 1u);
    EXPECT_EQ(table->cellAtIndex(0)->getPositionX(), 0.0f);
    table->jumpToRight();
    EXPECT_NE(table->cellAtIndex(19), nullptr);
    EXPECT_EQ(table->cellAtIndex(19)->getPositionX(), 19 * 300.0f);
}

} // namespace
