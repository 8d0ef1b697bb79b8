/*
 * Fills the leaderboard's list page from LBMgr. The page is its own table's data source: the table
 * asks it for the row count, the row size and the cells, and both the count and the cells read the
 * boards anew from LBMgr at the position held in board_. A change of board, through reload(), and
 * the arrival of new data, through a notification, both end in reloading the table and then
 * rewriting the own-rank line. init() creates the table, so it has to succeed before reload() or a
 * size change reaches the page.
 */
#include "game/screens/leaderboard/RankPage.h"

#include "engine/events/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/screens/leaderboard/LBUI.h"
#include "game/screens/leaderboard/RanklistLayout.h"
#include "game/services/KTPlayMgr.h"
#include "game/services/LBMgr.h"

#include <array>

namespace {

constexpr engine::Color3B kEntryColour{196, 196, 196};
constexpr std::array<const char*, 3> kMedals{"one.png", "two.png", "three.png"};

// The result points into the caller's vector, so that vector has to stay alive while the pointer
// is in use. An index past the end gives null, which the callers treat as a board without entries:
// index 0 of an empty list is null.
const LBMgr::Leaderboard* boardAt(const std::vector<LBMgr::Leaderboard>& boards, size_t index) {
    return index < boards.size() ? &boards[index] : nullptr;
}

// A child that is missing or is no Text is skipped, which lets one list of child names serve both
// row templates.
void paint(engine::Node* row, const char* child, engine::Color3B colour) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(row->getChildByName(child))) {
        text->setTextColor(engine::Color4B{colour.r, colour.g, colour.b, 255});
    }
}

void show(engine::Node* row, const char* child, const std::string& value) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(row->getChildByName(child))) {
        text->setString(value);
    }
}

} // namespace

std::shared_ptr<RankPage> RankPage::create(engine::ui::Text* ownRankLabel, LBUI* screen) {
    return engine::createNode<RankPage>(ownRankLabel, screen);
}

RankPage::RankPage(engine::ui::Text* ownRankLabel, LBUI* screen) : ownRank_(ownRankLabel), screen_(screen) {}

bool RankPage::init() {
    if (!Node::init()) {
        return false;
    }
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    setContentSize(visible);
    setCascadeOpacityEnabled(true);
    auto table = engine::ui::TableView::create(this, {visible.width, visible.height * kTableHeightShare});
    table->setDirection(engine::ui::ScrollView::Direction::Vertical);
    table->setPosition(0.0f, visible.height * kTableBottomShare);
    table_ = table.get();
    addChild(table);
    engine::Director::instance().notifications().addObserver(this, Notifications::kGlobalLeaderboardRetrieved,
                                                             std::function<void()>([this] {
                                                                 table_->reloadData();
                                                                 refreshOwnRank();
                                                             }));
    return true;
}

void RankPage::onVisibleSizeChanged(engine::Size visible) {
    setContentSize(visible);
    table_->setContentSize({visible.width, visible.height * kTableHeightShare});
    table_->setPosition(0.0f, visible.height * kTableBottomShare);
    // Row heights come from the page's content size, so the rows are laid out again once that size
    // is set.
    table_->reloadData();
}

// The index is stored unchecked. The readers go through boardAt(), so a position beyond the list
// gives an empty table and the no-rank text.
void RankPage::reload(size_t index) {
    board_ = index;
    table_->reloadData();
    refreshOwnRank();
}

size_t RankPage::numberOfCellsInTableView(engine::ui::TableView&) {
    const std::vector<LBMgr::Leaderboard> boards = LBMgr::getInstance()->getLeaderboards();
    const LBMgr::Leaderboard* board = boardAt(boards, board_);
    return board != nullptr ? board->top.size() : 0;
}

// The height is a share of the page, not of the table: on a page 1000 high a row takes 100, and
// the table's 600 hold six rows.
engine::Size RankPage::tableCellSizeForIndex(engine::ui::TableView&, size_t) {
    return {getContentSize().width, getContentSize().height * kRowHeightShare};
}

std::shared_ptr<engine::ui::TableViewCell> RankPage::tableCellAtIndex(engine::ui::TableView& table,
                                                                      size_t index) {
    std::shared_ptr<engine::ui::TableViewCell> cell = table.dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
    }
    // A reused cell still carries its former row. It is emptied before the early returns, so a
    // cell without an entry stays blank.
    cell->removeAllChildren();
    const std::vector<LBMgr::Leaderboard> boards = LBMgr::getInstance()->getLeaderboards();
    const LBMgr::Leaderboard* board = boardAt(boards, board_);
    // The bound check also keeps the unsigned subtraction below from wrapping. With 5 entries,
    // index 0 reads top[4] and index 4 reads top[0].
    if (board == nullptr || index >= board->top.size()) {
        return cell;
    }
    // Row 0 is at the bottom: the first entry goes to the last row.
    const LBMgr::Player& entry = board->top[board->top.size() - index - 1];
    // The medal follows the entry's rank, not its row. The range also keeps rank - 1 inside the
    // three names of kMedals.
    const bool medal = entry.rank >= 1 && entry.rank <= 3;
    engine::Node* source = medal ? screen_->topRowTemplate() : screen_->rowTemplate();
    if (source == nullptr) {
        return cell;
    }
    std::shared_ptr<engine::Node> row = engine::ui::cloneNode(*source);
    const engine::Size size = tableCellSizeForIndex(table, index);
    row->setVisible(true);
    row->setAnchorPoint({0.5f, 0.5f});
    row->setPosition(size.width * 0.5f, size.height * 0.5f);
    show(row.get(), RanklistLayout::kRowName, entry.name);
    show(row.get(), RanklistLayout::kRowScore, entry.score);
    if (medal) {
        if (auto* picture =
                dynamic_cast<engine::ui::ImageView*>(row->getChildByName(RanklistLayout::kRowMedal))) {
            picture->loadTexture(kMedals[static_cast<size_t>(entry.rank - 1)]);
        }
    } else {
        show(row.get(), RanklistLayout::kRowRank, std::to_string(entry.rank));
    }
    // The player's own row is found by rank number, and an own rank of 0 or less counts as
    // unranked.
    const bool own =
        KTPlayMgr::getInstance()->isLoggedInKTPlay() && board->own.rank > 0 && entry.rank == board->own.rank;
    const engine::Color3B colour =
        own ? toColor3B(GameHerlper::getInstance()->getUserThemesColor()) : kEntryColour;
    for (const char* child :
         {RanklistLayout::kRowName, RanklistLayout::kRowScore, RanklistLayout::kRowRank}) {
        paint(row.get(), child, colour);
    }
    cell->addChild(row);
    return cell;
}

void RankPage::refreshOwnRank() {
    if (ownRank_ == nullptr) {
        return;
    }
    // The no-rank text goes in first, so each way out below leaves a valid line.
    ownRank_->setString(TextMgr::VALUE("TID_KTPLAY_NO_RANK"));
    if (!KTPlayMgr::getInstance()->isLoggedInKTPlay()) {
        return;
    }
    const std::vector<LBMgr::Leaderboard> boards = LBMgr::getInstance()->getLeaderboards();
    const LBMgr::Leaderboard* board = boardAt(boards, board_);
    if (board != nullptr && board->own.rank > 0) {
        ownRank_->setString(formatText(TextMgr::VALUE("TID_KTPLAY_MY_BEST"),
                                       {static_cast<long long>(board->own.rank), board->own.score}));
    }
}
