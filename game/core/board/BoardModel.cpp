#include "game/core/board/BoardModel.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

constexpr int8_t kRightSentinel = -1;
constexpr int8_t kLeftSentinel = -2;
constexpr int8_t kUpSentinel = -3;
constexpr int8_t kDownSentinel = -4;
constexpr int kTopLevel = 5;
constexpr int kBlastLevel = 6;
constexpr int kInitialBlocks = 14;
constexpr int kStuckBoardEmptyCells = 27;
// Past this score the new blocks come from the easiest draw again.
constexpr int kEasyDrawScore = 39999;

// The empty cells, one bit per cell (bit n for cell n).
uint64_t emptyCells(const BoardCells& board) {
    uint64_t empty = 0;
    for (int n = 0; n < kBoardCells; ++n) {
        empty |= static_cast<uint64_t>(board[static_cast<std::size_t>(n)] == 0) << n;
    }
    return empty;
}

// The cell of the k-th set bit, counting from the lowest: entry k of the cells listed in ascending
// order.
int nthCell(uint64_t cells, int k) {
    for (int i = 0; i < k; ++i) {
        cells &= cells - 1;
    }
    return std::countr_zero(cells);
}

EmptyCellList listOf(uint64_t cells) {
    EmptyCellList list;
    for (; cells != 0; cells &= cells - 1) {
        list.push_back(std::countr_zero(cells));
    }
    return list;
}

// Every empty cell where a tap makes a synthesis, as one bit per cell (bit n for cell n), worked out
// for all cells at once on bit boards. For each level, the cells whose nearest block in a direction
// has that level are found by spreading the level's cells through the empty cells behind them, a
// step at a time; an empty cell is live when two of its four directions reach the same level. The
// "no block" of each direction is no level, so it never pairs, as the scans' sentinels never match.
uint64_t liveEmptyCells(const BoardCells& board) {
    constexpr uint64_t kAllCells = (uint64_t{1} << kBoardCells) - 1;
    // Cells of the top and of the bottom row, which a step up or down must not leave.
    constexpr uint64_t kTopRow = 0x820820820ULL;
    constexpr uint64_t kBottomRow = kTopRow >> 5U;
    // Level 6 stands on a cell only inside the step that makes a blast; the spare planes keep any
    // value in bounds.
    std::array<uint64_t, 8> byLevel{};
    for (int n = 0; n < kBoardCells; ++n) {
        byLevel[static_cast<std::size_t>(board[static_cast<std::size_t>(n)]) & 7U] |= uint64_t{1} << n;
    }
    const uint64_t empty = byLevel[0];
    // An empty cell takes the level of its neighbour in the direction's scan: the cell above it
    // (up), below it (down), to its right (right) or to its left (left).
    const uint64_t fromAbove = empty & ~kTopRow;
    const uint64_t fromBelow = empty & ~kBottomRow;
    // Up to five empty cells lie between a cell and its nearest block: three doubling steps.
    auto spread = [](uint64_t reached, uint64_t through, auto step) {
        reached |= step(reached, 1) & through;
        through &= step(through, 1);
        reached |= step(reached, 2) & through;
        through &= step(through, 2);
        reached |= step(reached, 4) & through;
        return reached;
    };
    const auto towardsLow = [](uint64_t bits, int by) {
        return bits >> by;
    };
    const auto towardsHigh = [](uint64_t bits, int by) {
        return (bits << by) & kAllCells;
    };
    const auto towardsLowColumn = [](uint64_t bits, int by) {
        return bits >> (by * kBoardRows);
    };
    const auto towardsHighColumn = [](uint64_t bits, int by) {
        return (bits << (by * kBoardRows)) & kAllCells;
    };
    uint64_t live = 0;
    for (std::size_t level = 1; level <= 5; ++level) {
        const uint64_t cells = byLevel[level];
        const uint64_t up = spread(cells, fromAbove, towardsLow) & empty;
        const uint64_t down = spread(cells, fromBelow, towardsHigh) & empty;
        const uint64_t right = spread(cells, empty, towardsLowColumn) & empty;
        const uint64_t left = spread(cells, empty, towardsHighColumn) & empty;
        live |= (up & (down | right | left)) | (down & (right | left)) | (right & left);
    }
    return live;
}

} // namespace

BoardModel::BoardModel(BoardRandom& random) : random_(&random) {}

BoardModel::BoardModel(BoardRandom& random, BoardHooks& hooks) : random_(&random), hooks_(&hooks) {}

void BoardModel::newGame(bool resetScore) {
    state_.board.fill(0);
    state_.synthesisSize = 0;
    if (resetScore) {
        state_.score = 0;
    }
    state_.blast = false;
    state_.pendingBlastSize = 0;
    state_.inputEnabled = true;
    state_.gameOver = false;
    state_.vacancies.clear();
    state_.tappedCell = BoardCell{};
    if (hooks_ != nullptr) {
        hooks_->vacancyMarkersRemoved();
    }
    initArray();
    showBoard();
    if (hooks_ != nullptr) {
        hooks_->scoreChanged(state_.score);
    }
}

bool BoardModel::touchLayoutCallBack(int n) {
    if (!state_.inputEnabled || state_.gameOver || n < 0 || n >= kBoardCells) {
        return false;
    }
    BoardCell cell = BoardCell::fromIndex(n);
    if (state_.board[static_cast<std::size_t>(cell.index())] != 0) {
        return false;
    }
    state_.initialFill = false;
    state_.synthesisSize = 0;
    updateArray(cell);
    return true;
}

EmptyCellList BoardModel::getMapEmptySeat() const {
    return listOf(emptyCells(state_.board));
}

EmptyCellList BoardModel::cellsAllowingSynthesis() const {
    return listOf(liveEmptyCells(state_.board));
}

BoardModel::NearestBlocks BoardModel::nearestBlocks(int column, int row) const {
    NearestBlocks nearest{{kRightSentinel, kLeftSentinel, kUpSentinel, kDownSentinel}, {-1, -1, -1, -1}};
    auto valueAt = [this](int c, int r) {
        return state_.board[static_cast<std::size_t>(c * kBoardRows + r)];
    };
    auto found = [&nearest](int direction, int value, int cell) {
        nearest.values[static_cast<std::size_t>(direction)] = value;
        nearest.cells[static_cast<std::size_t>(direction)] = cell;
    };
    // Each scan starts at the cell itself and stops at the first block.
    for (int c = column; c < kBoardColumns; ++c) {
        if (int value = valueAt(c, row); value != 0) {
            found(0, value, c * kBoardRows + row);
            break;
        }
    }
    for (int c = column; c >= 0; --c) {
        if (int value = valueAt(c, row); value != 0) {
            found(1, value, c * kBoardRows + row);
            break;
        }
    }
    for (int r = row; r < kBoardRows; ++r) {
        if (int value = valueAt(column, r); value != 0) {
            found(2, value, column * kBoardRows + r);
            break;
        }
    }
    for (int r = row; r >= 0; --r) {
        if (int value = valueAt(column, r); value != 0) {
            found(3, value, column * kBoardRows + r);
            break;
        }
    }
    return nearest;
}

bool BoardModel::inspectionIsMaySynthesis(int n) const {
    BoardCell cell = BoardCell::fromIndex(n);
    if (!cell.onBoard()) {
        return true;
    }
    const auto& v = nearestBlocks(cell.column, cell.row).values;
    return v[0] != v[1] && v[0] != v[2] && v[0] != v[3] && v[1] != v[2] && v[1] != v[3] && v[2] != v[3];
}

bool BoardModel::getIsOver(const EmptyCellList& cells) const {
    // Usually the first cell already allows a synthesis, so the cells are scanned one by one.
    return std::all_of(cells.begin(), cells.end(), [this](int n) { return inspectionIsMaySynthesis(n); });
}

int BoardModel::chosenLevel(const NearestBlocks& nearest) {
    // Three or four of a level, or one pair, choose that level; with two pairs the higher one wins.
    // The sentinels differ from each other, so an empty direction never matches.
    int level = 0;
    for (std::size_t i = 0; i < nearest.values.size(); ++i) {
        int value = nearest.values[i];
        if (value <= level) {
            continue;
        }
        for (std::size_t j = i + 1; j < nearest.values.size(); ++j) {
            if (nearest.values[j] == value) {
                level = value;
                break;
            }
        }
    }
    return level;
}

void BoardModel::updateArray(BoardCell cell) {
    if (!cell.onBoard() || state_.board[static_cast<std::size_t>(cell.index())] != 0) {
        return;
    }
    state_.blast = false;
    state_.tappedCell = cell;
    NearestBlocks nearest = nearestBlocks(cell.column, cell.row);
    int level = chosenLevel(nearest);
    if (level == 0) {
        if (hooks_ != nullptr) {
            hooks_->touchRipple(cell.column, cell.row);
        }
        return;
    }
    state_.board[static_cast<std::size_t>(cell.index())] = level + 1;
    updateBlack(cell.column, cell.row);

    int lastDirection = 0;
    for (int direction = 0; direction < 4; ++direction) {
        if (nearest.values[static_cast<std::size_t>(direction)] == level) {
            lastDirection = direction;
        }
    }
    int merged = 0;
    for (int direction = 0; direction < 4; ++direction) {
        if (nearest.values[static_cast<std::size_t>(direction)] == level) {
            BoardCell block = BoardCell::fromIndex(nearest.cells[static_cast<std::size_t>(direction)]);
            hideSprite(block.column, block.row, direction == lastDirection);
            ++merged;
        }
    }
    state_.synthesisSize = merged;
    if (state_.blast) {
        state_.pendingBlastSize = merged;
    }
    computeGameScore(level + 1);
}

void BoardModel::updateBlack(int column, int row) {
    BoardCell cell{column, row};
    if (!cell.onBoard()) {
        return;
    }
    int level = state_.board[static_cast<std::size_t>(cell.index())];
    if (level <= kTopLevel) {
        state_.topLevel = static_cast<int8_t>(std::max<int>(state_.topLevel, level));
        if (hooks_ != nullptr) {
            hooks_->moveSound();
        }
    } else {
        if (hooks_ != nullptr) {
            hooks_->talkSound();
        }
    }
    if (level == kBlastLevel) {
        state_.blast = true;
        if (hooks_ != nullptr) {
            hooks_->blastBurst(column, row);
        }
    }
}

void BoardModel::hideSprite(int column, int row, bool last) {
    BoardCell cell{column, row};
    if (!cell.onBoard()) {
        return;
    }
    state_.board[static_cast<std::size_t>(cell.index())] = 0;
    state_.inputEnabled = false;
    if (hooks_ != nullptr) {
        hooks_->slideBlock(column, row, last);
    }
}

int BoardModel::synthesisPoints(int size, int newLevel) {
    switch (size) {
    case 2:
        return 50 * (newLevel - 1);
    case 3:
        return 50 * newLevel;
    case 4:
        return 50 * (newLevel + 2);
    default:
        return 0;
    }
}

void BoardModel::computeGameScore(int newLevel) {
    int points = synthesisPoints(state_.synthesisSize, newLevel);
    if (points == 0) {
        return;
    }
    state_.score += points;
    if (newLevel == kBlastLevel && state_.tappedCell.onBoard()) {
        state_.board[static_cast<std::size_t>(state_.tappedCell.index())] = 0;
    }
    if (state_.synthesisSize >= 3) {
        if (hooks_ != nullptr) {
            hooks_->floatingPoints(points);
        }
    }
    if (hooks_ != nullptr) {
        hooks_->scoreChanged(state_.score);
    }
    if (state_.score > kEasyDrawScore) {
        state_.topLevel = 2;
    }
}

void BoardModel::eliminateBlock() {
    int size = state_.pendingBlastSize;
    if (size < 2 || size > 4) {
        return;
    }
    state_.pendingBlastSize = 0;
    int count = ++state_.blastsBySize[static_cast<std::size_t>(size - 2)];
    if (hooks_ != nullptr) {
        hooks_->blastSizeCounted(size, count);
    }

    // Two blocks clear level 1, three clear level 2, four clear both.
    bool levelOne = size != 3;
    bool levelTwo = size != 2;
    int eliminated = 0;
    for (int n = 0; n < kBoardCells; ++n) {
        int8_t& value = state_.board[static_cast<std::size_t>(n)];
        if ((value == 1 && levelOne) || (value == 2 && levelTwo)) {
            value = 0;
            if (hooks_ != nullptr) {
                hooks_->cellEliminated(n, eliminated == 0);
            }
            ++eliminated;
        }
    }
    if (eliminated > 0) {
        state_.score += kPointsPerEliminatedBlock * eliminated;
        if (hooks_ != nullptr) {
            hooks_->eliminationBonus(eliminated);
        }
    }
    if (hooks_ != nullptr) {
        hooks_->blastCounted();
    }
    if (!state_.gameOver) {
        state_.inputEnabled = true;
    }
}

int BoardModel::drawLevel() {
    int roll = static_cast<int>(random_->next() % 100) + 1;
    if (state_.initialFill || state_.topLevel <= 2) {
        return roll <= 50 ? 2 : 1;
    }
    if (state_.topLevel == 3) {
        return roll <= 20 ? 3 : roll <= 60 ? 2 : 1;
    }
    return roll <= 10 ? 4 : roll <= 30 ? 3 : roll <= 65 ? 2 : 1;
}

void BoardModel::runEndOfTurnCheck() {
    const uint64_t empty = emptyCells(state_.board);
    const int count = std::popcount(empty);
    // Usually the first cell already allows a synthesis, so the cells are tried one by one.
    const auto allDead = [this, empty] {
        for (uint64_t cells = empty; cells != 0; cells &= cells - 1) {
            if (!inspectionIsMaySynthesis(std::countr_zero(cells))) {
                return false;
            }
        }
        return true;
    };
    if (count == 0) {
        endGame({});
    } else if (count >= kStuckBoardEmptyCells) {
        if (!state_.initialFill && allDead()) {
            stuckAsked_ = true;
            if (hooks_ != nullptr) {
                hooks_->stuckBoard();
            }
        }
    } else if (allDead()) {
        endGame(listOf(empty));
    }
}

void BoardModel::endGame(const EmptyCellList& emptyCells) {
    if (state_.gameOver) {
        return;
    }
    state_.gameOver = true;
    state_.inputEnabled = false;
    if (hooks_ != nullptr) {
        hooks_->gameOver(emptyCells);
    }
}

void BoardModel::addBlock() {
    if (state_.gameOver) {
        return;
    }
    const uint64_t empty = emptyCells(state_.board);
    if (empty == 0) {
        endGame({});
        return;
    }
    int cell = nthCell(empty, static_cast<int>(below(std::popcount(empty))));
    int level = drawLevel();
    state_.board[static_cast<std::size_t>(cell)] = level;
    if (hooks_ != nullptr) {
        hooks_->blockAdded(cell, level);
    }
    runEndOfTurnCheck();
}

void BoardModel::initArray() {
    state_.initialFill = true;
    for (int i = 0; i < kInitialBlocks; ++i) {
        addBlock();
    }
    randomAddBlock();
}

void BoardModel::randomAddBlock() {
    ++marksAsked_;
    if (hooks_ != nullptr) {
        hooks_->vacancyMarksRequested();
    }
}

void BoardModel::markVacancies() {
    if (state_.gameOver) {
        return;
    }
    // Cells already listed are left out, so a second marking never lists a cell twice.
    uint64_t listed = 0;
    for (int cell : state_.vacancies) {
        listed |= uint64_t{1} << static_cast<unsigned>(cell);
    }
    uint64_t candidates = emptyCells(state_.board) & ~listed;
    for (int attempt = 0; attempt < kMaxVacancies; ++attempt) {
        if (state_.vacancies.size() < kMaxVacancies && candidates != 0) {
            const int cell = nthCell(candidates, static_cast<int>(below(std::popcount(candidates))));
            state_.vacancies.push_back(cell);
            candidates &= ~(uint64_t{1} << cell);
        }
    }
    if (hooks_ != nullptr) {
        hooks_->vacancyMarkersShown(state_.vacancies);
    }
}

void BoardModel::updateVacancy() {
    for (int block = 0; block < 2; ++block) {
        if (state_.vacancies.empty() || state_.gameOver) {
            break;
        }
        int index = static_cast<int>(below(state_.vacancies.size()));
        int cell = state_.vacancies[index];
        state_.vacancies.erase(index);
        // A marked cell is empty unless something filled it since; a block is never overwritten.
        if (state_.board[static_cast<std::size_t>(cell)] == 0) {
            int level = drawLevel();
            state_.board[static_cast<std::size_t>(cell)] = level;
            if (hooks_ != nullptr) {
                hooks_->blockAdded(cell, level);
            }
        }
    }
    runEndOfTurnCheck();
}

void BoardModel::endTurn() {
    if (hooks_ != nullptr) {
        hooks_->vacancyMarkersRemoved();
    }
    if (state_.tappedCell.onBoard()) {
        state_.vacancies.removeFirst(state_.tappedCell.index());
    }
    updateVacancy();
    state_.vacancies.clear();
    showBoard();
}

void BoardModel::showBoard() {
    if (hooks_ != nullptr) {
        hooks_->boardShown();
    }
    int top = 2;
    for (int level : state_.board) {
        top = std::max(top, level);
    }
    state_.topLevel = static_cast<int8_t>(top);
    if (state_.gameOver) {
        return;
    }
    state_.inputEnabled = true;
    if (!state_.initialFill) {
        randomAddBlock();
    }
}

BoardModel::Requests BoardModel::takeRequests() {
    const Requests asked{marksAsked_, stuckAsked_};
    marksAsked_ = 0;
    stuckAsked_ = false;
    return asked;
}

void BoardModel::addStuckBoardBonus() {
    state_.score += kStuckBoardBonus;
}
