#include "game/core/board/TurnDriver.h"

#include <cmath>

namespace {

int64_t milliseconds(float seconds) {
    return static_cast<int64_t>(std::lround(seconds * 1000.0f));
}

} // namespace

TurnDriver::TurnDriver(BoardHooks* listener) : model_(random_, *this), listener_(listener) {}

TurnDriver::TurnDriver(TurnScreen& screen, EndOfTurn endOfTurn)
    : model_(random_, *this), listener_(&screen), screen_(&screen), endOfTurn_(endOfTurn) {}

void TurnDriver::setState(const BoardState& state) {
    forgetOwed();
    steps_.clear();
    model_.setState(state);
}

GameRecord TurnDriver::record() const {
    return GameRecord{seed_, steps_, model_.state().score};
}

void TurnDriver::forgetOwed() {
    endsOwed_ = 0;
    marksOwed_ = 0;
    bonusOwed_ = false;
    freshOwed_ = false;
    waitingCount_ = 0;
}

void TurnDriver::note(TurnStep step) {
    if (recording_) {
        steps_.push_back(step);
    }
}

// --- The steps -------------------------------------------------------------------------------------

void TurnDriver::newGame(GameSeed seed) {
    seed_ = seed;
    random_ = Pcg32(seed.seed, seed.stream);
    steps_.clear();
    forgetOwed();
    model_.newGame(true);
}

bool TurnDriver::tap(int n) {
    if (!model_.touchLayoutCallBack(n)) {
        return false;
    }
    note(TurnStep::tap(n));
    const BoardState& state = model_.state();
    if (state.synthesisSize > 0 && !state.blast) {
        ++endsOwed_;
    }
    return true;
}

void TurnDriver::slideArrived(bool last) {
    if (!model_.arrivalEndsTurn(last)) {
        return;
    }
    if (endOfTurn_ == EndOfTurn::Screen) {
        const BoardCell tapped = model_.state().tappedCell;
        if (tapped.onBoard()) {
            screen_->synthesisLanded(tapped.index());
        }
        screen_->screenEndOfTurn();
        return;
    }
    if (endsOwed_ == 0) {
        return;
    }
    const BoardCell tapped = model_.state().tappedCell;
    if (screen_ != nullptr && tapped.onBoard()) {
        screen_->synthesisLanded(tapped.index());
    }
    endOfTurn();
}

void TurnDriver::burstShaken() {
    if (model_.state().pendingBlastSize == 0) {
        return;
    }
    model_.eliminateBlock();
    note({TurnStep::Kind::Elimination});
    ++endsOwed_;
    later(kEliminationToEndOfTurn, Due::EndOfTurn);
}

void TurnDriver::endOfTurn() {
    if (endOfTurn_ == EndOfTurn::Screen) {
        endsOwed_ = 0;
        screen_->screenEndOfTurn();
        return;
    }
    if (endsOwed_ == 0) {
        return;
    }
    --endsOwed_;
    note({TurnStep::Kind::EndOfTurn});
    model_.endTurn();
}

void TurnDriver::markVacancies() {
    if (marksOwed_ == 0) {
        return;
    }
    --marksOwed_;
    note({TurnStep::Kind::VacancyMarks});
    model_.markVacancies();
}

void TurnDriver::addStuckBoardBonus() {
    if (!bonusOwed_) {
        return;
    }
    bonusOwed_ = false;
    freshOwed_ = true;
    note({TurnStep::Kind::StuckBoardBonus});
    model_.addStuckBoardBonus();
    if (screen_ == nullptr) {
        later(kFreshBoardDelay, Due::Fresh);
    }
}

void TurnDriver::freshBoard() {
    if (!freshOwed_) {
        return;
    }
    forgetOwed();
    note({TurnStep::Kind::FreshBoard});
    model_.newGame(false);
}

// --- With no screen ----------------------------------------------------------------------------------

bool TurnDriver::playTap(int n) {
    if (!tap(n)) {
        return false;
    }
    settle();
    return true;
}

void TurnDriver::settle() {
    runWaiting(INT64_MAX);
}

void TurnDriver::advance(float seconds) {
    const int64_t until = nowMs_ + milliseconds(seconds);
    runWaiting(until);
    nowMs_ = until;
}

void TurnDriver::runWaiting(int64_t untilMs) {
    while (waitingCount_ > 0) {
        // The earliest waiting step; of two due at once, the one asked for first.
        int next = 0;
        for (int i = 1; i < waitingCount_; ++i) {
            if (waiting_[static_cast<std::size_t>(i)].atMs < waiting_[static_cast<std::size_t>(next)].atMs) {
                next = i;
            }
        }
        const Waiting step = waiting_[static_cast<std::size_t>(next)];
        if (step.atMs > untilMs) {
            return;
        }
        for (int i = next; i + 1 < waitingCount_; ++i) {
            waiting_[static_cast<std::size_t>(i)] = waiting_[static_cast<std::size_t>(i + 1)];
        }
        --waitingCount_;
        nowMs_ = step.atMs;
        run(step.due);
    }
}

bool TurnDriver::replayStep(TurnStep step) {
    // The record says when each step ran; the driver's own clock stays out of it.
    waitingCount_ = 0;
    const BoardState& state = model_.state();
    switch (step.kind) {
    case TurnStep::Kind::Tap:
        if (state.gameOver || step.cell >= kBoardCells || state.board[step.cell] != 0) {
            return false;
        }
        // Pauses and speech bubbles gate taps on the screen; they are not rules of the board.
        model_.setInputEnabled(true);
        return tap(step.cell);
    case TurnStep::Kind::EndOfTurn:
        if (endsOwed_ == 0) {
            return false;
        }
        endOfTurn();
        break;
    case TurnStep::Kind::Elimination:
        if (state.pendingBlastSize == 0) {
            return false;
        }
        burstShaken();
        break;
    case TurnStep::Kind::VacancyMarks:
        if (marksOwed_ == 0) {
            return false;
        }
        markVacancies();
        break;
    case TurnStep::Kind::StuckBoardBonus:
        if (!bonusOwed_) {
            return false;
        }
        addStuckBoardBonus();
        break;
    case TurnStep::Kind::FreshBoard:
        if (!freshOwed_) {
            return false;
        }
        freshBoard();
        break;
    }
    waitingCount_ = 0;
    return true;
}

void TurnDriver::later(float seconds, Due due) {
    if (screen_ != nullptr) {
        screen_->after(seconds, [this, due] { run(due); });
        return;
    }
    if (waitingCount_ == static_cast<int>(waiting_.size())) {
        return;
    }
    waiting_[static_cast<std::size_t>(waitingCount_++)] = {nowMs_ + milliseconds(seconds), due};
}

void TurnDriver::run(Due due) {
    switch (due) {
    case Due::Arrival:
        slideArrived(true);
        break;
    case Due::Burst:
        burstShaken();
        break;
    case Due::EndOfTurn:
        endOfTurn();
        break;
    case Due::Marks:
        markVacancies();
        break;
    case Due::Bonus:
        addStuckBoardBonus();
        break;
    case Due::Fresh:
        freshBoard();
        break;
    }
}

// --- What the board reports ------------------------------------------------------------------------

void TurnDriver::slideBlock(int column, int row, bool last) {
    if (listener_ != nullptr) {
        listener_->slideBlock(column, row, last);
    }
    if (screen_ == nullptr && last) {
        later(kSlideSeconds, Due::Arrival);
    }
}

void TurnDriver::blastBurst(int column, int row) {
    if (listener_ != nullptr) {
        listener_->blastBurst(column, row);
    }
    if (screen_ == nullptr) {
        later(kBurstSeconds, Due::Burst);
    }
}

void TurnDriver::vacancyMarksRequested() {
    if (endOfTurn_ == EndOfTurn::Screen) {
        return;
    }
    ++marksOwed_;
    later(kVacancyMarksDelay, Due::Marks);
    if (listener_ != nullptr) {
        listener_->vacancyMarksRequested();
    }
}

void TurnDriver::stuckBoard() {
    bonusOwed_ = true;
    if (listener_ != nullptr) {
        listener_->stuckBoard();
    }
    if (screen_ == nullptr) {
        later(kStuckBoardBonusDelay, Due::Bonus);
    }
}

void TurnDriver::touchRipple(int column, int row) {
    if (listener_ != nullptr) {
        listener_->touchRipple(column, row);
    }
}

void TurnDriver::moveSound() {
    if (listener_ != nullptr) {
        listener_->moveSound();
    }
}

void TurnDriver::talkSound() {
    if (listener_ != nullptr) {
        listener_->talkSound();
    }
}

void TurnDriver::floatingPoints(int points) {
    if (listener_ != nullptr) {
        listener_->floatingPoints(points);
    }
}

void TurnDriver::scoreChanged(int score) {
    if (listener_ != nullptr) {
        listener_->scoreChanged(score);
    }
}

void TurnDriver::cellEliminated(int cell, bool first) {
    if (listener_ != nullptr) {
        listener_->cellEliminated(cell, first);
    }
}

void TurnDriver::eliminationBonus(int count) {
    if (listener_ != nullptr) {
        listener_->eliminationBonus(count);
    }
}

void TurnDriver::blastSizeCounted(int size, int count) {
    if (listener_ != nullptr) {
        listener_->blastSizeCounted(size, count);
    }
}

void TurnDriver::blastCounted() {
    if (listener_ != nullptr) {
        listener_->blastCounted();
    }
}

void TurnDriver::vacancyMarkersRemoved() {
    if (listener_ != nullptr) {
        listener_->vacancyMarkersRemoved();
    }
}

void TurnDriver::vacancyMarkersShown(const VacancyList& vacancies) {
    if (listener_ != nullptr) {
        listener_->vacancyMarkersShown(vacancies);
    }
}

void TurnDriver::blockAdded(int cell, int level) {
    if (listener_ != nullptr) {
        listener_->blockAdded(cell, level);
    }
}

void TurnDriver::boardShown() {
    if (listener_ != nullptr) {
        listener_->boardShown();
    }
}

void TurnDriver::gameOver(const EmptyCellList& emptyCells) {
    if (listener_ != nullptr) {
        listener_->gameOver(emptyCells);
    }
}
