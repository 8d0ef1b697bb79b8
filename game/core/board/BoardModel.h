#pragma once

#include "game/core/board/BoardHooks.h"
#include "game/core/board/BoardRandom.h"
#include "game/core/board/BoardState.h"

#include <array>

// The rules of the board with no screen attached. The turn driver (TurnDriver.h) calls the steps at
// their moments; a screen hears what they do through BoardHooks, which are called only when one is
// set, so a tap with no screen makes no virtual call. Tests and the tap policies call the steps
// directly.
// All the rules' data is the one value BoardState: copy it to try a tap, or to rebuild the screen.
class BoardModel {
public:
    // The four nearest blocks of a cell, in the order right, left, up, down. A direction with no
    // block holds its own sentinel (-1, -2, -3, -4) and cell -1.
    struct NearestBlocks {
        std::array<int, 4> values{};
        std::array<int, 4> cells{};
    };

    // Points of the stuck-board bonus, and of each block a blast eliminates.
    static constexpr int kStuckBoardBonus = 1000;
    static constexpr int kPointsPerEliminatedBlock = 50;

    explicit BoardModel(BoardRandom& random);
    BoardModel(BoardRandom& random, BoardHooks& hooks);

    // What the steps since the last call asked of the driver: vacancy marks to choose 0.1 s later,
    // and the stuck-board bonus. Taking them clears them.
    struct Requests {
        int vacancyMarks = 0;
        bool stuckBoard = false;
    };

    const BoardState& state() const { return state_; }
    void setState(const BoardState& state) { state_ = state; }
    // Null: no one listens.
    void setHooks(BoardHooks* hooks) { hooks_ = hooks; }
    Requests takeRequests();

    // A clear board filled afresh; the score is kept unless `resetScore`. The blast counts are kept.
    void newGame(bool resetScore);
    // The tap on cell n. Taken only while input is enabled and the game is not over, and only on an
    // empty cell of the board; anything else changes nothing and gives false.
    bool touchLayoutCallBack(int n);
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
    // True when every listed cell is dead; an empty list gives true.
    bool getIsOver(const EmptyCellList& cells) const;
    NearestBlocks nearestBlocks(int column, int row) const;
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
    // The level a synthesis at these nearest values makes blocks of, or 0 when there is none.
    static int chosenLevel(const NearestBlocks& nearest);

private:
    void runEndOfTurnCheck();
    void endGame(const EmptyCellList& emptyCells);
    void showBoard();
    uint32_t below(int count) { return random_->next() % static_cast<uint32_t>(count); }

    BoardState state_;
    BoardRandom* random_;
    BoardHooks* hooks_ = nullptr;
    int marksAsked_ = 0;
    bool stuckAsked_ = false;
};
