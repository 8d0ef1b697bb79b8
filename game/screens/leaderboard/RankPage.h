#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/TableView.h"

#include <memory>

namespace engine::ui {
class Text;
}
class LBUI;

// The list page of the leaderboard: the top entries of one board in a vertical table, the first at
// the top, each row cloned from the screen's templates; and the own-rank line above it. It reloads
// its rows whenever a top list arrives.
class RankPage : public engine::Node, public engine::ui::TableViewDataSource {
public:
    static constexpr float kRowHeightShare = 0.1f;
    static constexpr float kTableHeightShare = 0.6f;
    static constexpr float kTableBottomShare = 0.17f;

    static std::shared_ptr<RankPage> create(engine::ui::Text* ownRankLabel, LBUI* screen);
    RankPage(engine::ui::Text* ownRankLabel, LBUI* screen);
    bool init() override;
    void onVisibleSizeChanged(engine::Size visible) override;

    // Shows the board at `index` of the leaderboards, reloads the rows and the own-rank line.
    void reload(size_t index);
    engine::ui::TableView* table() const { return table_; }

    size_t numberOfCellsInTableView(engine::ui::TableView& table) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView& table, size_t index) override;
    std::shared_ptr<engine::ui::TableViewCell> tableCellAtIndex(engine::ui::TableView& table,
                                                                size_t index) override;

private:
    void refreshOwnRank();

    engine::ui::Text* ownRank_;
    LBUI* screen_;
    size_t board_ = 0;
    engine::ui::TableView* table_ = nullptr;
};
