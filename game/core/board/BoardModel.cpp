#include "game/core/board/BoardModel.h"

#include <algorithm>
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

// The four nearest values of every cell at once, found by sweeping each row and column in both
// directions and carrying the last block seen. For an empty cell they are what the four scans of
// BoardModel::nearestBlocks find; listing every live cell uses this instead of 4 scans per cell.
struct NearestTable {
    // Per cell: right, left, up, down.
    std::array<std::array<int8_t, 4>, kBoardCells> values;

    explicit NearestTable(const std::array<int, kBoardCells>& board) {
        auto at = [](int column, int row) {
            return static_cast<std::size_t>(column * kBoardRows + row);
        };
        // The block at a cell, or the one carried from before when the cell is empty; without a
        // branch, as the outcome is random.
        auto carry = [&board](std::size_t cell, int carried) {
            int value = board[cell];
            return value + (value == 0 ? carried : 0);
        };
        for (int column = 0; column < kBoardColumns; ++column) {
            int below = kDownSentinel;
            int above = kUpSentinel;
            for (int step = 0; step < kBoardRows; ++step) {
                std::size_t low = at(column, step);
                std::size_t high = at(column, kBoardRows - 1 - step);
                below = carry(low, below);
                above = carry(high, above);
                values[low][3] = static_cast<int8_t>(below);
                values[high][2] = static_cast<int8_t>(above);
            }
        }
        for (int row = 0; row < kBoardRows; ++row) {
            int toLeft = kLeftSentinel;
            int toRight = kRightSentinel;
            for (int step = 0; step < kBoardColumns; ++step) {
                std::size_t leftCell = at(step, row);
                std::size_t rightCell = at(kBoardColumns - 1 - step, row);
                toLeft = carry(leftCell, toLeft);
                toRight = carry(rightCell, toRight);
                values[leftCell][1] = static_cast<int8_t>(toLeft);
                values[rightCell][0] = static_cast<int8_t>(toRight);
            }
        }
    }

    // The dead-cell test of the empty cell n: the four nearest values are pairwise different.
    bool dead(int n) const {
        const auto& v = values[static_cast<std::size_t>(n)];
        // Counted rather than chained with &&: on a random board every branch would be a guess.
        int equalPairs = (v[0] == v[1]) + (v[0] == v[2]) + (v[0] == v[3]) + (v[1] == v[2]) + (v[1] == v[3]) +
                         (v[2] == v[3]);
        return equalPairs == 0;
    }
};

BoardHooks& noHooks() {
    static BoardHooks hooks;
    return hooks;
}

} // namespace

BoardModel::BoardModel(BoardRandom& random) : random_(&random), hooks_(&noHooks()) {}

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
    hooks_->vacancyMarkersRemoved();
    initArray();
    showBoard();
    hooks_->scoreChanged(state_.score);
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
    EmptyCellList cells;
    for (int n = 0; n < kBoardCells; ++n) {
        cells.pushIf(n, state_.board[static_cast<std::size_t>(n)] == 0);
    }
    return cells;
}

EmptyCellList BoardModel::cellsAllowingSynthesis() const {
    NearestTable nearest(state_.board);
    EmptyCellList cells;
    for (int n = 0; n < kBoardCells; ++n) {
        int empty = state_.board[static_cast<std::size_t>(n)] == 0;
        int live = !nearest.dead(n);
        cells.pushIf(n, (empty & live) != 0);
    }
    return cells;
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
        hooks_->touchRipple(cell.column, cell.row);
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
        state_.topLevel = std::max(state_.topLevel, level);
        hooks_->moveSound();
    } else {
        hooks_->talkSound();
    }
    if (level == kBlastLevel) {
        state_.blast = true;
        hooks_->blastBurst(column, row);
    }
}

void BoardModel::hideSprite(int column, int row, bool last) {
    BoardCell cell{column, row};
    if (!cell.onBoard()) {
        return;
    }
    state_.board[static_cast<std::size_t>(cell.index())] = 0;
    state_.inputEnabled = false;
    hooks_->slideBlock(column, row, last);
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
        hooks_->floatingPoints(points);
    }
    hooks_->scoreChanged(state_.score);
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
    hooks_->blastSizeCounted(size, count);

    // Two blocks clear level 1, three clear level 2, four clear both.
    bool levelOne = size != 3;
    bool levelTwo = size != 2;
    int eliminated = 0;
    for (int n = 0; n < kBoardCells; ++n) {
        int& value = state_.board[static_cast<std::size_t>(n)];
        if ((value == 1 && levelOne) || (value == 2 && levelTwo)) {
            value = 0;
            hooks_->cellEliminated(n, eliminated == 0);
            ++eliminated;
        }
    }
    if (eliminated > 0) {
        state_.score += kPointsPerEliminatedBlock * eliminated;
        hooks_->eliminationBonus(eliminated);
    }
    hooks_->blastCounted();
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
    EmptyCellList empty = getMapEmptySeat();
    if (empty.empty()) {
        endGame(empty);
    } else if (empty.size() >= kStuckBoardEmptyCells) {
        if (!state_.initialFill && getIsOver(empty)) {
            hooks_->stuckBoard();
        }
    } else if (getIsOver(empty)) {
        endGame(empty);
    }
}

void BoardModel::endGame(const EmptyCellList& emptyCells) {
    if (state_.gameOver) {
        return;
    }
    state_.gameOver = true;
    state_.inputEnabled = false;
    hooks_->gameOver(emptyCells);
}

void BoardModel::addBlock() {
    if (state_.gameOver) {
        return;
    }
    EmptyCellList empty = getMapEmptySeat();
    if (empty.empty()) {
        endGame(empty);
        return;
    }
    int cell = empty[static_cast<int>(below(empty.size()))];
    int level = drawLevel();
    state_.board[static_cast<std::size_t>(cell)] = level;
    hooks_->blockAdded(cell, level);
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
    hooks_->vacancyMarksRequested();
}

void BoardModel::markVacancies() {
    if (state_.gameOver) {
        return;
    }
    // Cells already listed are left out, so a second marking never lists a cell twice.
    EmptyCellList candidates = getMapEmptySeat();
    for (int listed : state_.vacancies) {
        candidates.removeFirst(listed);
    }
    for (int attempt = 0; attempt < kMaxVacancies; ++attempt) {
        if (state_.vacancies.size() < kMaxVacancies && !candidates.empty()) {
            int index = static_cast<int>(below(candidates.size()));
            state_.vacancies.push_back(candidates[index]);
            candidates.erase(index);
        }
    }
    hooks_->vacancyMarkersShown(state_.vacancies);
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
            hooks_->blockAdded(cell, level);
        }
    }
    runEndOfTurnCheck();
}

void BoardModel::endTurn() {
    hooks_->vacancyMarkersRemoved();
    if (state_.tappedCell.onBoard()) {
        state_.vacancies.removeFirst(state_.tappedCell.index());
    }
    updateVacancy();
    state_.vacancies.clear();
    showBoard();
}

void BoardModel::showBoard() {
    hooks_->boardShown();
    state_.topLevel = std::max(2, *std::max_element(state_.board.begin(), state_.board.end()));
    if (state_.gameOver) {
        return;
    }
    state_.inputEnabled = true;
    if (!state_.initialFill) {
        randomAddBlock();
    }
}

void BoardModel::addStuckBoardBonus() {
    state_.score += kStuckBoardBonus;
}
