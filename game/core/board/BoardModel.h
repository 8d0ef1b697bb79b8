#pragma once

#include "game/core/board/BoardCellSet.h"
#include "game/core/board/BoardHooks.h"
#include "game/core/board/BoardRandom.h"
#include "game/core/board/BoardState.h"
#include "game/core/board/Pcg32.h"

#include <array>

// The rules of the board with no screen attached. The turn driver (TurnDriver.h) calls the steps at
// their moments; a screen hears what they do through BoardHooks, which are called only when one is
// set, so a tap with no screen makes no virtual call. Tests and the tap policies call the steps
// directly.
// All the rules' data is the one value BoardState; beside it the model keeps the cells of each value
// as bit sets, which `setState` rebuilds and every step keeps up to date, so that finding the
// nearest blocks, the empty cells or a random one of them never walks the board. To try a tap,
// copy a model (`copyBoardOf`): the cell sets come along and nothing is rebuilt.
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
    // The state of another model, with its cell sets; the random source and hooks stay this model's.
    void copyBoardOf(const BoardModel& other) {
        state_ = other.state_;
        cellsByValue_ = other.cellsByValue_;
        liveCells_ = other.liveCells_;
        liveCellsKnown_ = other.liveCellsKnown_;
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
    // empty cell of the board; anything else changes nothing and gives false. Inline, so that a
    // player trying taps on copies of a board makes one call a try.
    bool touchLayoutCallBack(int n) {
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
    // The elimination after a blast; does nothing when no blast awaits it.
    void eliminateBlock();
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
    BoardCellSet emptyCells() const { return BoardCellSet(cellsByValue_[0]); }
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
    static int synthesisPoints(int size, int newLevel);

private:
    // Writes a cell and keeps the cell sets in step with it.
    void setCell(int n, int value) {
        const uint64_t bit = uint64_t{1} << n;
        int8_t& cell = state_.board[static_cast<std::size_t>(n)];
        cellsByValue_[static_cast<uint8_t>(cell) & 7U] &= ~bit;
        cellsByValue_[static_cast<uint8_t>(value) & 7U] |= bit;
        cell = static_cast<int8_t>(value);
        liveCellsKnown_ = false;
    }
    void rebuildCellSets();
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
    // The tap on an empty cell when no one listens: the same rule with no call at all.
    void resolveUnheardTap(int n);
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

    BoardState state_;
    // Bit n of entry v is set when cell n holds v (values taken modulo 8; only 0 to 6 occur). A new
    // model's board is empty, so a player's probe, copied into before each try, builds nothing.
    std::array<uint64_t, 8> cellsByValue_{(uint64_t{1} << kBoardCells) - 1};
    // The empty cells that allow a synthesis, once asked for, until a cell changes: the end of a
    // turn asks whether there are any, and a player (the simulator's) which they are.
    mutable BoardCellSet liveCells_;
    mutable bool liveCellsKnown_ = false;
    BoardRandom* random_;
    // Set when `random_` is the board's own generator, whose draws then inline.
    Pcg32* ownRandom_ = nullptr;
    BoardHooks* hooks_ = nullptr;
    int marksAsked_ = 0;
    bool stuckAsked_ = false;
};
