#pragma once

#include "game/core/board/BoardState.h"

// What the board tells the screen. Every hook is called synchronously from inside a board step, in
// the order the rules give; the defaults do nothing. A hook must not call back into the board's
// steps: it schedules whatever follows (the driver owns every delay). Nor may it draw from the
// board's own generator: a step that draws works on a copy of it, written back when the step ends,
// so the hook's draw would be lost.
class BoardHooks {
public:
    virtual ~BoardHooks() = default;

    // A tap on an empty cell that makes no synthesis.
    virtual void touchRipple(int /*column*/, int /*row*/) {}
    // A synthesis wrote a new level up to 5 at the tapped cell ("Music/move.mp3").
    virtual void moveSound() {}
    // A synthesis made level 6 (the theme's talk sound).
    virtual void talkSound() {}
    // Level 6 at the tapped cell: start the burst, which runs `eliminateBlock` when its shake ends.
    virtual void blastBurst(int /*column*/, int /*row*/) {}
    // A merged block left its cell: slide it into the tapped cell. Exactly one block of each
    // synthesis carries `last`; its arrival ends the turn unless a blast is under way.
    virtual void slideBlock(int /*column*/, int /*row*/, bool /*last*/) {}
    // Points of a synthesis of 3 or 4 blocks, shown floating as "+%d".
    virtual void floatingPoints(int /*points*/) {}
    virtual void scoreChanged(int /*score*/) {}
    // A cell emptied by the elimination after a blast; `first` for the first one of the blast.
    virtual void cellEliminated(int /*cell*/, bool /*first*/) {}
    // The elimination removed `count` blocks (at least one): " (+50 x %d)" beside the score.
    virtual void eliminationBonus(int /*count*/) {}
    // Statistics: a blast of `size` blocks happened; `count` is this screen's new total for it.
    virtual void blastSizeCounted(int /*size*/, int /*count*/) {}
    // Statistics: one more blast happened (the lifetime count).
    virtual void blastCounted() {}
    virtual void vacancyMarkersRemoved() {}
    // Run `markVacancies` 0.1 s from now.
    virtual void vacancyMarksRequested() {}
    virtual void vacancyMarkersShown(const VacancyList& /*vacancies*/) {}
    // A block of `level` appeared on `cell` (filling a fresh board, or a marked cell at the end of
    // a turn).
    virtual void blockAdded(int /*cell*/, int /*level*/) {}
    // The board is to be shown again from the board state (before top level, input and marks).
    virtual void boardShown() {}
    // The game is over; the empty cells are listed in ascending order.
    virtual void gameOver(const EmptyCellList& /*emptyCells*/) {}
    // No synthesis is possible on a board with 27 or more empty cells: the driver adds the bonus
    // (`addStuckBoardBonus`) and starts a fresh board with the score kept (`newGame(false)`).
    virtual void stuckBoard() {}
};
