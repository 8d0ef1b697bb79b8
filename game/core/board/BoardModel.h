#pragma once

#include "game/core/board/BoardCellSet.h"
#include "game/core/board/BoardHooks.h"
#include "game/core/board/BoardRandom.h"
#include "game/core/board/BoardState.h"
#include "game/core/board/BoardTapTables.h"
#include "game/core/board/Pcg32.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// The rules of the board with no screen attached. The turn driver (TurnDriver.h) calls the steps at
// their moments; a screen hears what they do through BoardHooks, which are called only when one is
// set, so a tap with no screen makes no virtual call. Tests and the tap policies call the steps
// directly.
// All the rules' data is the one value BoardState. Beside it the model keeps the cells of each value
// as bit sets, so that finding the nearest blocks, the empty cells or a random one of them never
// walks the board; every step keeps them up to date. To try a tap, copy a model (`copyBoardOf`):
// only the state and its empty cells come along, 77 bytes, which is all a tap reads. A tap on a copy
// writes only the state; the sets it leaves behind are worked out from the board when a step first
// needs them.
class BoardModel {
public:
    // Points of the stuck-board bonus, and of each block a blast eliminates.
    static constexpr int kStuckBoardBonus = 1000;
    static constexpr int kPointsPerEliminatedBlock = 50;

    explicit BoardModel(BoardRandom& random);
    BoardModel(BoardRandom& random, BoardHooks& hooks);
    // The board's own generator, drawn from without a virtual call.
    explicit BoardModel(Pcg32& random);

    // What the steps since the last call asked of the driver: vacancy marks to choose 0.1 s later,
    // and the stuck-board bonus. Taking them clears them.
    struct Requests {
        int vacancyMarks = 0;
        bool stuckBoard = false;
    };

    const BoardState& state() const { return state_; }
    void setState(const BoardState& state);
    // The state of another model and its empty cells, all that a tap reads; the random source and
    // hooks stay this model's. Member by member, so that a tap right after it takes the empty cells
    // from the copy's register instead of loading them again from the store just made.
    void copyBoardOf(const BoardModel& other) {
        state_ = other.state_;
        cellsByValue_[0] = other.cellsByValue_[0];
        known_ = knownByACopy(other.known_);
    }
    // Null: no one listens.
    void setHooks(BoardHooks* hooks) { hooks_ = hooks; }
    Requests takeRequests() {
        const Requests asked{marksAsked_, stuckAsked_};
        marksAsked_ = 0;
        stuckAsked_ = false;
        return asked;
    }

    // A clear board filled afresh; the score is kept unless `resetScore`. The blast counts are kept.
    void newGame(bool resetScore);
    // The tap on cell n. Taken only while input is enabled and the game is not over, and only on an
    // empty cell of the board; anything else changes nothing and gives false. Inline with the tap that
    // no one hears, so that a player trying taps on copies of a board makes no call.
    [[gnu::always_inline]] bool touchLayoutCallBack(int n) {
        if (static_cast<unsigned>(n) >= static_cast<unsigned>(kBoardCells) || !state_.inputEnabled ||
            state_.gameOver || state_.board[static_cast<std::size_t>(n)] != 0) {
            return false;
        }
        state_.initialFill = false;
        state_.synthesisSize = 0;
        if (hooks_ != nullptr) {
            resolveHeardTap(n);
        } else {
            resolveUnheardTap(n);
        }
        return true;
    }
    // True when the arrival of a slide ends the turn: the block marked last, with no blast.
    bool arrivalEndsTurn(bool last) const { return last && !state_.blast; }
    // The elimination after a blast; does nothing when no blast awaits it. Inline up to that test, so
    // that a player trying taps on copies makes no call after a tap with no blast.
    void eliminateBlock() {
        if (state_.pendingBlastSize != 0) {
            eliminateAwaitedBlock();
        }
    }
    // The end of a synthesis turn: new blocks on marked cells, the end-of-turn check, new marks asked.
    void endTurn();
    // The delayed half of `randomAddBlock`: marks up to three empty cells for the next blocks.
    void markVacancies();
    // The stuck-board bonus: 1000 points.
    void addStuckBoardBonus();
    // The screen's own gates: a pause or a speech bubble turns input off and on again.
    void setInputEnabled(bool enabled) { state_.inputEnabled = enabled; }
    // Re-theming ends the fill's reveal.
    void setInitialFill(bool initialFill) { state_.initialFill = initialFill; }

    // Steps of the rules above, usable on their own.
    EmptyCellList getMapEmptySeat() const;
    // True when NO synthesis is possible at empty cell n (the cell is dead).
    bool inspectionIsMaySynthesis(int n) const;
    // The empty cells where a tap makes a synthesis, ascending.
    EmptyCellList cellsAllowingSynthesis() const;
    BoardCellSet emptyCells() const {
        if (known_ == Known::Nothing) {
            rebuildCellSets();
        }
        return BoardCellSet(cellsByValue_[0]);
    }
    BoardCellSet cellSetAllowingSynthesis() const;
    // True when every listed cell is dead; an empty list gives true.
    bool getIsOver(const EmptyCellList& cells) const;
    // Resolves a tap at (column, row): a synthesis, or only a touch ripple.
    void updateArray(BoardCell cell);
    void updateBlack(int column, int row);
    void hideSprite(int column, int row, bool last);
    void computeGameScore(int newLevel);
    void addBlock();
    void initArray();
    void randomAddBlock();
    void updateVacancy();
    int drawLevel();

    // Points of a synthesis of `size` blocks making `newLevel`; 0 for a size that is not 2, 3 or 4.
    static constexpr int synthesisPoints(int size, int newLevel) {
        return board_tap::synthesisPoints(size, newLevel);
    }

private:
    // The level that bursts instead of staying on the board.
    static constexpr int kBlastLevel = 6;
    // Past this score the new blocks come from the easiest draw again.
    static constexpr int kEasyDrawScore = 39999;

    // Writes a cell and keeps the cell sets in step with it. Every step that reads or writes the cell
    // sets starts with `knowCellSets`, so that what it calls finds them known.
    void setCell(int n, int value) {
        const uint64_t bit = uint64_t{1} << n;
        int8_t& cell = state_.board[static_cast<std::size_t>(n)];
        cellsByValue_[static_cast<uint8_t>(cell) & 7U] &= ~bit;
        cellsByValue_[static_cast<uint8_t>(value) & 7U] |= bit;
        cell = static_cast<int8_t>(value);
        known_ = Known::CellSets;
    }
    void knowCellSets() const {
        if (known_ < Known::CellSets) {
            rebuildCellSets();
        }
    }
    // The cells of each value and the empty cells, worked out from the board.
    void rebuildCellSets() const;
    uint64_t filledCells() const { return ~cellsByValue_[0] & ((uint64_t{1} << kBoardCells) - 1); }
    // The nearest blocks of cell n in the order right, left, up, down, each as a set of one cell
    // (none where a direction has no block), and the level a tap there merges: the highest level
    // found in two or more directions, 0 when there is none. Every block is of level 1 to 5 when a
    // tap can come.
    struct Merge {
        std::array<uint64_t, 4> nearest;
        int level;
        // The cells of the nearest blocks of that level.
        uint64_t merging;
    };
    inline Merge mergeAt(int n) const;
    inline std::array<uint64_t, 4> nearestBlocks(int n) const;
    // Whether a tap at empty cell n makes a synthesis.
    inline bool allowsSynthesis(int n) const;
    // The bodies of updateArray, updateBlack, hideSprite and computeGameScore, on a cell known to be
    // on the board; `Heard` when a screen listens, so that with none a step holds no hook call.
    void resolveHeardTap(int n);
    // The tap on an empty cell when no one listens: the same rule with no call at all, made part of
    // the caller's code (the compiler would otherwise keep it a call for its size).
    [[gnu::always_inline]] inline void resolveUnheardTap(int n);
    // The same tap as a call, for the rare model that works out its cell sets first.
    void resolveUnheardTapOutOfLine(int n);
    // The body of eliminateBlock, past its test.
    void eliminateAwaitedBlock();
    template <bool Heard> void raiseTopLevel(int n);
    void slideOut(int n, bool last);
    template <bool Heard> void scoreSynthesis(int newLevel);
    void runEndOfTurnCheck();
    bool anyCellAllowsSynthesis() const;
    void endGame(const EmptyCellList& emptyCells);
    void showBoard();
    uint32_t draw() { return ownRandom_ != nullptr ? ownRandom_->next() : random_->next(); }
    // Runs `steps` with the generator to draw from. The board's own one is copied into a local,
    // which no write to the board can alias, so that draws in a row stay in registers instead of
    // each waiting for the last one's store; it is written back after.
    template <class Steps> void withGenerator(Steps&& steps) {
        if (ownRandom_ != nullptr) {
            Pcg32 local = *ownRandom_;
            steps(local);
            *ownRandom_ = local;
        } else {
            steps(*random_);
        }
    }
    // The level of a new block from a number of the generator, as `drawLevel` draws it.
    int levelOf(uint32_t number) const;

    // Aligned, so that a copy moves it in whole 16-byte words.
    alignas(16) BoardState state_;
    // How much of what follows from the board is known beside the state, each stage knowing what the
    // ones before it know: entry 0 of the cell sets, the empty cells; all the cell sets; and the empty
    // cells that allow a synthesis, which last only until a cell changes. A copy knows the empty
    // cells if its model does, and a tap on a copy leaves them behind, to be worked out when asked
    // for. Each stage's bits hold those of the stages before it, so that what a copy knows is one AND.
    enum class Known : uint8_t { Nothing = 0, EmptyCells = 1, CellSets = 3, CellSetsAndLiveCells = 7 };
    static constexpr Known knownByACopy(Known known) {
        return static_cast<Known>(static_cast<uint8_t>(known) & static_cast<uint8_t>(Known::EmptyCells));
    }
    mutable Known known_ = Known::CellSets;
    // Bit n of entry v is set when cell n holds v (values taken modulo 8; only 0 to 6 occur), entry
    // 0 being the empty cells. A new model's board is empty.
    mutable std::array<uint64_t, 8> cellsByValue_{(uint64_t{1} << kBoardCells) - 1};
    // The empty cells that allow a synthesis: the end of a turn asks whether there are any, and a
    // player (the simulator's) which they are.
    mutable BoardCellSet liveCells_;
    BoardRandom* random_;
    // Set when `random_` is the board's own generator, whose draws then inline.
    Pcg32* ownRandom_ = nullptr;
    BoardHooks* hooks_ = nullptr;
    int marksAsked_ = 0;
    bool stuckAsked_ = false;
};

// The same rule as resolveHeardTap and the steps it calls, with nothing to tell: the nearest block of
// each direction is read from the board by its index, the merging level found from a nibble per
// level, the cells written without a branch, the points read from a table. A copy, which does not
// know its cell sets, writes only its state.
void BoardModel::resolveUnheardTap(int n) {
    using board_tap::kTables;
    const auto i = static_cast<std::size_t>(n);
    // A copy of a tapped copy works out its cell sets and takes the tap out of line, so that the tap of a
    // copy, inline in a player's loop, holds no code for the cell sets.
    if (known_ == Known::Nothing) {
        rebuildCellSets();
        resolveUnheardTapOutOfLine(n);
        return;
    }
    // Read before the board's bytes are written, which could be taken to change it: right after a
    // copy, the compiler then knows that the cell sets are not known.
    const bool setsKnown = known_ >= Known::CellSets;
    BoardState& state = state_;
    state.tappedCell = kTables.cellAt[i];
    // Where a scan stops: at a block or at the end of its line, which is empty when no block stops
    // it, so that no scan needs a branch. The scan lines lie within the board, so the complement of
    // the empty cells needs no mask.
    const uint64_t stops = ~cellsByValue_[0] | kTables.lineEnds[i];
    // No search meets an empty set, so none needs the test for one that the standard's have.
    const auto lowest = [](uint64_t cells) -> std::size_t {
        return static_cast<unsigned>(__builtin_ctzll(cells));
    };
    const auto highest = [](uint64_t cells) -> std::size_t {
        return static_cast<unsigned>(63 ^ __builtin_clzll(cells));
    };
    const std::size_t atRight = lowest(stops & kTables.right[i]);
    const std::size_t atLeft = highest(stops & kTables.left[i]);
    const std::size_t atUp = lowest(stops & kTables.up[i]);
    const std::size_t atDown = highest(stops & kTables.down[i]);
    BoardCells& board = state.board;
    const auto valueAt = [&board](std::size_t at) {
        return static_cast<uint8_t>(board[at]);
    };
    // How many of the four nearest blocks hold each level, a nibble per level.
    const uint32_t byLevel = kTables.countOfLevel[valueAt(atRight)] + kTables.countOfLevel[valueAt(atLeft)] +
                             kTables.countOfLevel[valueAt(atUp)] + kTables.countOfLevel[valueAt(atDown)];
    // Levels 1 to 5 met twice or more: a count of 2 to 4 plus 6 sets the nibble's top bit.
    const uint32_t pairs = (byLevel + 0x666666U) & 0x888880U;
    if (pairs == 0) {
        state.blast = false;
        return;
    }
    const auto top = static_cast<unsigned>(std::bit_width(pairs) - 1);
    const unsigned level = top >> 2U;
    const unsigned nibble = top & ~3U;
    const auto merged = static_cast<int>((byLevel >> nibble) & 0xFU);
    // The nearest blocks of the level leave; a direction that does not merge writes the tapped cell
    // instead, which is written last. The empty cell read where a direction has no block is never of
    // the level. All four are chosen before any is written: a read after a write whose cell is not
    // known yet would make the processor guess.
    const std::size_t leavingRight = valueAt(atRight) == level ? atRight : i;
    const std::size_t leavingLeft = valueAt(atLeft) == level ? atLeft : i;
    const std::size_t leavingUp = valueAt(atUp) == level ? atUp : i;
    const std::size_t leavingDown = valueAt(atDown) == level ? atDown : i;
    board[leavingRight] = 0;
    board[leavingLeft] = 0;
    board[leavingUp] = 0;
    board[leavingDown] = 0;
    // A blast's level 6 leaves the tapped cell within the same tap.
    const bool blast = level + 1 == kBlastLevel;
    const unsigned kept = blast ? 0 : level + 1;
    board[i] = static_cast<int8_t>(kept);
    state.inputEnabled = false;
    state.synthesisSize = static_cast<int8_t>(merged);
    state.blast = blast;
    if (blast) {
        state.pendingBlastSize = static_cast<int8_t>(merged);
    }
    const int score = state.score + kTables.pointsOfSynthesis[nibble + static_cast<unsigned>(merged)];
    state.score = score;
    // Level 6 is no top level: the tapped cell is empty again.
    const int topLevel = std::max<int>(state.topLevel, static_cast<int>(kept));
    state.topLevel = static_cast<int8_t>(score > kEasyDrawScore ? 2 : topLevel);
    if (setsKnown) {
        const uint64_t nearest = (uint64_t{1} << atRight) | (uint64_t{1} << atLeft) | (uint64_t{1} << atUp) |
                                 (uint64_t{1} << atDown);
        const uint64_t merging = nearest & cellsByValue_[level];
        const uint64_t tappedCell = uint64_t{1} << i;
        cellsByValue_[level] &= ~merging;
        cellsByValue_[0] = (cellsByValue_[0] | merging) & ~tappedCell;
        cellsByValue_[kept] |= tappedCell;
        known_ = Known::CellSets;
    } else {
        known_ = Known::Nothing;
    }
}
