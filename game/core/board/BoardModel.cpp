#include "game/core/board/BoardModel.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kTopLevel = 5;
constexpr int kInitialBlocks = 14;
constexpr int kStuckBoardEmptyCells = 27;

using board_tap::kAllCells;
using board_tap::kRowZero;
using board_tap::kTables;

EmptyCellList listOf(BoardCellSet cells) {
    EmptyCellList list;
    for (int n : cells) {
        list.push_back(n);
    }
    return list;
}

// Two levels side by side, a 64-bit lane each, so that two levels spread for the steps of one.
using LevelPair = uint64_t __attribute__((vector_size(16)));

// Every empty cell where a tap makes a synthesis, worked out for all cells at once on bit boards.
// For each level, the cells whose nearest block in a direction has that level are found by
// spreading the level's cells through the empty cells behind them, a step at a time; an empty cell
// is live when two of its four directions reach the same level. The "no block" of each direction
// is no level, so it never pairs. `AnyWillDo` stops at the first levels that make any.
template <bool AnyWillDo> uint64_t liveEmptyCells(const std::array<uint64_t, 8>& cellsByValue) {
    // Cells of the top and of the bottom row, which a step up or down must not leave.
    constexpr uint64_t kTopRow = kRowZero << 5U;
    constexpr uint64_t kBottomRow = kRowZero;
    const uint64_t empty = cellsByValue[0];
    // A step towards the cell whose level an empty cell takes: the cell above it (up), below it
    // (down), to its right (right) or to its left (left). What a step moves off the board is
    // dropped by the masks it meets.
    const auto fromAbove = [](auto bits, int by) {
        return bits >> by;
    };
    const auto fromBelow = [](auto bits, int by) {
        return bits << by;
    };
    const auto fromTheRight = [](auto bits, int by) {
        return bits >> (by * kBoardRows);
    };
    const auto fromTheLeft = [](auto bits, int by) {
        return bits << (by * kBoardRows);
    };
    // Up to five empty cells lie between a cell and its nearest block: three doubling steps, each
    // through the cells with a run of 1, 2 or 4 empty cells on that side. The runs are the same for
    // every level, so they are worked out once.
    struct Runs {
        LevelPair one;
        LevelPair two;
        LevelPair four;
    };
    const auto runs = [](uint64_t through, auto step) {
        const uint64_t two = through & step(through, 1);
        const uint64_t four = two & step(two, 2);
        return Runs{LevelPair{through, through}, LevelPair{two, two}, LevelPair{four, four}};
    };
    const LevelPair emptyPair{empty, empty};
    const auto reach = [emptyPair](LevelPair cells, const Runs& through, auto step) {
        cells |= step(cells, 1) & through.one;
        cells |= step(cells, 2) & through.two;
        cells |= step(cells, 4) & through.four;
        return cells & emptyPair;
    };
    const Runs up = runs(empty & ~kTopRow, fromAbove);
    const Runs down = runs(empty & ~kBottomRow, fromBelow);
    const Runs right = runs(empty, fromTheRight);
    const Runs left = runs(empty, fromTheLeft);
    LevelPair live{0, 0};
    for (std::size_t level = 1; level <= 5; level += 2) {
        const LevelPair cells{cellsByValue[level], level < 5 ? cellsByValue[level + 1] : 0};
        // A lone block is the nearest block of a cell in one direction at most; high levels are
        // often lone or missing.
        if (((cells[0] & (cells[0] - 1)) | (cells[1] & (cells[1] - 1))) == 0) {
            continue;
        }
        const LevelPair byUp = reach(cells, up, fromAbove);
        const LevelPair byDown = reach(cells, down, fromBelow);
        const LevelPair byRight = reach(cells, right, fromTheRight);
        const LevelPair byLeft = reach(cells, left, fromTheLeft);
        live |= (byUp & (byDown | byRight | byLeft)) | (byDown & (byRight | byLeft)) | (byRight & byLeft);
        if constexpr (AnyWillDo) {
            if ((live[0] | live[1]) != 0) {
                break;
            }
        }
    }
    return live[0] | live[1];
}

} // namespace

BoardModel::BoardModel(BoardRandom& random) : random_(&random) {}

BoardModel::BoardModel(BoardRandom& random, BoardHooks& hooks) : random_(&random), hooks_(&hooks) {}

BoardModel::BoardModel(Pcg32& random) : random_(&random), ownRandom_(&random) {}

void BoardModel::setState(const BoardState& state) {
    state_ = state;
    rebuildCellSets();
}

void BoardModel::rebuildCellSets() const {
#if defined(__SSE2__)
    // Every cell compared with each value at once, in three 16-byte words over the board (the last one
    // overlapping the middle one), the matches gathered a bit per cell.
    const int8_t* cells = state_.board.data();
    const __m128i seven = _mm_set1_epi8(7);
    const __m128i low = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)), seven);
    const __m128i middle =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 16)), seven);
    const __m128i high = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 20)), seven);
    const auto matches = [](__m128i word, __m128i value) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(word, value))));
    };
    for (std::size_t value = 0; value < cellsByValue_.size(); ++value) {
        const __m128i all = _mm_set1_epi8(static_cast<char>(value));
        cellsByValue_[value] = matches(low, all) | matches(middle, all) << 16U | matches(high, all) << 20U;
    }
#else
    cellsByValue_.fill(0);
    for (int n = 0; n < kBoardCells; ++n) {
        const auto value = static_cast<uint8_t>(state_.board[static_cast<std::size_t>(n)]);
        cellsByValue_[value & 7U] |= uint64_t{1} << n;
    }
#endif
    known_ = Known::CellSets;
}

// --- The tap ---------------------------------------------------------------------------------------

namespace {

// The lowest and the highest cell of a set, as a set; none of an empty set. Without a branch, as the
// board is random.
uint64_t lowestOf(uint64_t cells) {
    return cells & (~cells + 1);
}

uint64_t highestOf(uint64_t cells) {
    return static_cast<uint64_t>(cells != 0) << (63 - std::countl_zero(cells | 1U));
}

// The number of cells in a set of two to four.
int sizeOfTwoToFour(uint64_t cells) {
    const uint64_t second = cells & (cells - 1);
    const uint64_t third = second & (second - 1);
    return 2 + (third != 0 ? 1 : 0) + ((third & (third - 1)) != 0 ? 1 : 0);
}

} // namespace

std::array<uint64_t, 4> BoardModel::nearestBlocks(int n) const {
    // Each scan starts beside the empty cell and stops at the first block: the nearest block of a
    // direction is the lowest or the highest filled cell of its line.
    const auto i = static_cast<std::size_t>(n);
    const uint64_t filled = filledCells();
    return {lowestOf(filled & kTables.right[i]), highestOf(filled & kTables.left[i]),
            lowestOf(filled & kTables.up[i]), highestOf(filled & kTables.down[i])};
}

// Two or more of the nearest blocks at one level make a synthesis; with two pairs the higher pair
// merges. A direction with no block matches nothing.
BoardModel::Merge BoardModel::mergeAt(int n) const {
    Merge merge{nearestBlocks(n), 0, 0};
    const uint64_t nearest = merge.nearest[0] | merge.nearest[1] | merge.nearest[2] | merge.nearest[3];
    for (int level = kTopLevel; level > 0; --level) {
        const uint64_t ofLevel = nearest & cellsByValue_[static_cast<std::size_t>(level)];
        if ((ofLevel & (ofLevel - 1)) != 0) {
            merge.level = level;
            merge.merging = ofLevel;
            break;
        }
    }
    return merge;
}

bool BoardModel::allowsSynthesis(int n) const {
    const std::array<uint64_t, 4> byDirection = nearestBlocks(n);
    const uint64_t nearest = byDirection[0] | byDirection[1] | byDirection[2] | byDirection[3];
    uint64_t pairs = 0;
    for (std::size_t level = 1; level <= kTopLevel; ++level) {
        const uint64_t ofLevel = nearest & cellsByValue_[level];
        pairs |= ofLevel & (ofLevel - 1);
    }
    return pairs != 0;
}

template <bool Heard> void BoardModel::raiseTopLevel(int n) {
    const int level = state_.board[static_cast<std::size_t>(n)];
    if (level <= kTopLevel) {
        state_.topLevel = static_cast<int8_t>(std::max<int>(state_.topLevel, level));
        if constexpr (Heard) {
            hooks_->moveSound();
        }
    } else if constexpr (Heard) {
        hooks_->talkSound();
    }
    if (level == kBlastLevel) {
        state_.blast = true;
        if constexpr (Heard) {
            const BoardCell cell = BoardCell::fromIndex(n);
            hooks_->blastBurst(cell.column, cell.row);
        }
    }
}

void BoardModel::slideOut(int n, bool last) {
    setCell(n, 0);
    state_.inputEnabled = false;
    if (hooks_ != nullptr) {
        const BoardCell cell = BoardCell::fromIndex(n);
        hooks_->slideBlock(cell.column, cell.row, last);
    }
}

void BoardModel::resolveUnheardTapOutOfLine(int n) {
    resolveUnheardTap(n);
}

template <bool Heard> void BoardModel::scoreSynthesis(int newLevel) {
    const int points = synthesisPoints(state_.synthesisSize, newLevel);
    if (points == 0) {
        return;
    }
    state_.score += points;
    if (newLevel == kBlastLevel && state_.tappedCell.onBoard()) {
        setCell(state_.tappedCell.index(), 0);
    }
    if constexpr (Heard) {
        if (state_.synthesisSize >= 3) {
            hooks_->floatingPoints(points);
        }
        hooks_->scoreChanged(state_.score);
    }
    if (state_.score > kEasyDrawScore) {
        state_.topLevel = 2;
    }
}

void BoardModel::resolveHeardTap(int n) {
    knowCellSets();
    const BoardCell cell = BoardCell::fromIndex(n);
    state_.blast = false;
    state_.tappedCell = cell;
    const Merge merge = mergeAt(n);
    if (merge.level == 0) {
        hooks_->touchRipple(cell.column, cell.row);
        return;
    }
    setCell(n, merge.level + 1);
    raiseTopLevel<true>(n);
    // The merged blocks leave in the order right, left, up, down; the last one carries "last".
    int lastDirection = 0;
    for (int direction = 0; direction < 4; ++direction) {
        if ((merge.nearest[static_cast<std::size_t>(direction)] & merge.merging) != 0) {
            lastDirection = direction;
        }
    }
    for (int direction = 0; direction < 4; ++direction) {
        if (const uint64_t block = merge.nearest[static_cast<std::size_t>(direction)] & merge.merging;
            block != 0) {
            slideOut(std::countr_zero(block), direction == lastDirection);
        }
    }
    const int merged = sizeOfTwoToFour(merge.merging);
    state_.synthesisSize = static_cast<int8_t>(merged);
    if (state_.blast) {
        state_.pendingBlastSize = static_cast<int8_t>(merged);
    }
    scoreSynthesis<true>(merge.level + 1);
}

bool BoardModel::inspectionIsMaySynthesis(int n) const {
    if (n < 0 || n >= kBoardCells) {
        return true;
    }
    knowCellSets();
    // A block is no dead cell; the scans look out from an empty one.
    return state_.board[static_cast<std::size_t>(n)] == 0 && !allowsSynthesis(n);
}

bool BoardModel::getIsOver(const EmptyCellList& cells) const {
    // Usually the first cell already allows a synthesis, so the cells are scanned one by one.
    return std::all_of(cells.begin(), cells.end(), [this](int n) { return inspectionIsMaySynthesis(n); });
}

void BoardModel::updateArray(BoardCell cell) {
    if (cell.onBoard() && state_.board[static_cast<std::size_t>(cell.index())] == 0) {
        hooks_ != nullptr ? resolveHeardTap(cell.index()) : resolveUnheardTap(cell.index());
    }
}

void BoardModel::updateBlack(int column, int row) {
    const BoardCell cell{column, row};
    if (cell.onBoard()) {
        hooks_ != nullptr ? raiseTopLevel<true>(cell.index()) : raiseTopLevel<false>(cell.index());
    }
}

void BoardModel::hideSprite(int column, int row, bool last) {
    const BoardCell cell{column, row};
    if (cell.onBoard()) {
        knowCellSets();
        slideOut(cell.index(), last);
    }
}

void BoardModel::computeGameScore(int newLevel) {
    knowCellSets();
    hooks_ != nullptr ? scoreSynthesis<true>(newLevel) : scoreSynthesis<false>(newLevel);
}

// --- The turn --------------------------------------------------------------------------------------

void BoardModel::newGame(bool resetScore) {
    state_.board.fill(0);
    cellsByValue_.fill(0);
    cellsByValue_[0] = kAllCells;
    known_ = Known::CellSets;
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

EmptyCellList BoardModel::getMapEmptySeat() const {
    return listOf(emptyCells());
}

EmptyCellList BoardModel::cellsAllowingSynthesis() const {
    return listOf(cellSetAllowingSynthesis());
}

BoardCellSet BoardModel::cellSetAllowingSynthesis() const {
    if (known_ != Known::CellSetsAndLiveCells) {
        knowCellSets();
        liveCells_ = BoardCellSet(liveEmptyCells<false>(cellsByValue_));
        known_ = Known::CellSetsAndLiveCells;
    }
    return liveCells_;
}

void BoardModel::eliminateAwaitedBlock() {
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
    knowCellSets();
    const BoardCellSet chosen((levelOne ? cellsByValue_[1] : 0) | (levelTwo ? cellsByValue_[2] : 0));
    int eliminated = 0;
    for (int n : chosen) {
        setCell(n, 0);
        if (hooks_ != nullptr) {
            hooks_->cellEliminated(n, eliminated == 0);
        }
        ++eliminated;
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
    return levelOf(draw());
}

int BoardModel::levelOf(uint32_t number) const {
    // The rolls of 1 to 100 at or below which a block is one level higher, for a board being filled
    // or one whose top level is 2 at most, for top level 3, and above; 0 never passes. Summed rather
    // than chosen, so that neither the roll nor the board's level meets a branch.
    static constexpr std::array<std::array<int, 3>, 3> kRaisingRolls{{{50, 0, 0}, {60, 20, 0}, {65, 30, 10}}};
    const int roll = static_cast<int>(number % 100) + 1;
    const auto hardness =
        static_cast<std::size_t>(state_.initialFill ? 0 : (state_.topLevel >= 3) + (state_.topLevel >= 4));
    const std::array<int, 3>& raising = kRaisingRolls[hardness];
    return 1 + static_cast<int>(roll <= raising[0]) + static_cast<int>(roll <= raising[1]) +
           static_cast<int>(roll <= raising[2]);
}

void BoardModel::runEndOfTurnCheck() {
    const BoardCellSet empty(cellsByValue_[0]);
    const int count = empty.size();
    if (count == 0) {
        endGame({});
    } else if (count >= kStuckBoardEmptyCells) {
        if (!state_.initialFill && cellSetAllowingSynthesis().empty()) {
            stuckAsked_ = true;
            if (hooks_ != nullptr) {
                hooks_->stuckBoard();
            }
        }
    } else if (!anyCellAllowsSynthesis()) {
        endGame(listOf(empty));
    }
}

bool BoardModel::anyCellAllowsSynthesis() const {
    // A board being filled changes again at its next block: no one will ask which cells they are.
    if (state_.initialFill && known_ != Known::CellSetsAndLiveCells) {
        return liveEmptyCells<true>(cellsByValue_) != 0;
    }
    return !cellSetAllowingSynthesis().empty();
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
    knowCellSets();
    const BoardCellSet empty(cellsByValue_[0]);
    if (empty.empty()) {
        endGame({});
        return;
    }
    const int cell = empty.pick(draw());
    const int level = drawLevel();
    setCell(cell, level);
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
    BoardCellSet listed;
    for (int cell : state_.vacancies) {
        listed = listed | BoardCellSet::of(cell);
    }
    const BoardCellSet::Ranked candidates(emptyCells().without(listed));
    const int count = candidates.size();
    const int wanted = std::min(kMaxVacancies - state_.vacancies.size(), count);
    // Each cell is drawn among the candidates the earlier ones left. Its place among all the
    // candidates follows from the places taken before it, so the cells are found independently of
    // one another instead of each waiting for the last. With three marks, the last one needs the two
    // places before it.
    static_assert(kMaxVacancies == 3);
    constexpr int kNoPlace = kBoardCells;
    withGenerator([&](auto& random) {
        int lowerTaken = kNoPlace;
        int higherTaken = kNoPlace;
        for (int k = 0; k < wanted; ++k) {
            int place = static_cast<int>(remainderBelow64(random.next(), static_cast<uint32_t>(count - k)));
            place += lowerTaken <= place ? 1 : 0;
            place += higherTaken <= place ? 1 : 0;
            higherTaken = std::min(higherTaken, std::max(lowerTaken, place));
            lowerTaken = std::min(lowerTaken, place);
            state_.vacancies.push_back(candidates.at(place));
        }
    });
    if (hooks_ != nullptr) {
        hooks_->vacancyMarkersShown(state_.vacancies);
    }
}

void BoardModel::updateVacancy() {
    knowCellSets();
    // Nothing here ends the game, so the number of blocks is known before they come.
    const int blocks = state_.gameOver ? 0 : std::min(2, state_.vacancies.size());
    withGenerator([&](auto& random) {
        for (int block = 0; block < blocks; ++block) {
            const auto index = static_cast<int>(
                remainderBelow64(random.next(), static_cast<uint32_t>(state_.vacancies.size())));
            const int cell = state_.vacancies[index];
            state_.vacancies.erase(index);
            // A marked cell is empty unless something filled it since; a block is never overwritten.
            if (state_.board[static_cast<std::size_t>(cell)] == 0) {
                const int level = levelOf(random.next());
                setCell(cell, level);
                if (hooks_ != nullptr) {
                    hooks_->blockAdded(cell, level);
                }
            }
        }
    });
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
    // The highest level on the board, at least 2, counted up without a branch on the board.
    const uint64_t fromSix = cellsByValue_[6];
    const uint64_t fromFive = cellsByValue_[5] | fromSix;
    const uint64_t fromFour = cellsByValue_[4] | fromFive;
    const uint64_t fromThree = cellsByValue_[3] | fromFour;
    state_.topLevel =
        static_cast<int8_t>(2 + static_cast<int>(fromThree != 0) + static_cast<int>(fromFour != 0) +
                            static_cast<int>(fromFive != 0) + static_cast<int>(fromSix != 0));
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
