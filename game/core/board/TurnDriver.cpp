/*
 * Runs a board turn as a chain of small steps, where those after the tap are owed by an earlier
 * one and held in the owed fields until they run. A step changes the model and is noted for the
 * record, and the model's requests may add further debts. Delays go to the screen's clock when
 * there is a screen, otherwise into a short waiting list that runWaiting plays in order of time.
 * Replay calls the same steps in recorded order and discards that list.
 */
#include "game/core/board/TurnDriver.h"

namespace {

// Adding 0.5 before the cast rounds to the nearest millisecond, so a product that lands just under
// 300 still gives 300 and not 299.
constexpr int64_t milliseconds(float seconds) {
    return static_cast<int64_t>(seconds * 1000.0f + 0.5f);
}

} // namespace

constexpr float TurnDriver::delayOf(Due due) {
    switch (due) {
    case Due::Arrival:
        return kSlideSeconds;
    case Due::Burst:
        return kBurstSeconds;
    case Due::EndOfTurn:
        return kEliminationToEndOfTurn;
    case Due::Marks:
        return kVacancyMarksDelay;
    case Due::Bonus:
        return kStuckBoardBonusDelay;
    case Due::Fresh:
        return kFreshBoardDelay;
    }
    return 0.0f;
}

TurnDriver::TurnDriver(BoardHooks* listener) : model_(random_) {
    model_.setHooks(listener);
}

TurnDriver::TurnDriver(TurnScreen& screen, EndOfTurn endOfTurn)
    : model_(random_), screen_(&screen), endOfTurn_(endOfTurn) {
    model_.setHooks(&screen);
}

void TurnDriver::setState(const BoardState& state) {
    forgetOwed();
    // The result is dropped on purpose: requests left from the old board must not become debts of
    // the new one.
    model_.takeRequests();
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

// --- What the steps owe ----------------------------------------------------------------------------

void TurnDriver::later(Due due) {
    if (screen_ != nullptr) {
        // The callback holds this, so the driver must outlive whatever the screen still has
        // waiting.
        screen_->after(delayOf(due), [this, due] { run(due); });
        return;
    }
    // Indexed by the value of Due, so the entries must keep the order of that enum.
    static constexpr std::array<int64_t, 6> kDelayMs{
        milliseconds(delayOf(Due::Arrival)),   milliseconds(delayOf(Due::Burst)),
        milliseconds(delayOf(Due::EndOfTurn)), milliseconds(delayOf(Due::Marks)),
        milliseconds(delayOf(Due::Bonus)),     milliseconds(delayOf(Due::Fresh))};
    if (waitingCount_ == static_cast<int>(waiting_.size())) {
        return;
    }
    waiting_[static_cast<std::size_t>(waitingCount_++)] = {nowMs_ + kDelayMs[static_cast<std::size_t>(due)],
                                                           due};
}

void TurnDriver::takeRequests() {
    const BoardModel::Requests asked = model_.takeRequests();
    if (endOfTurn_ == EndOfTurn::Screen) {
        // The tutorial marks no cells and its boards are never stuck.
        return;
    }
    for (int i = 0; i < asked.vacancyMarks; ++i) {
        ++marksOwed_;
        later(Due::Marks);
    }
    // With a screen only the debt is set, and the screen calls addStuckBoardBonus itself; without
    // one the bonus is put on the driver's clock.
    if (asked.stuckBoard) {
        bonusOwed_ = true;
        if (screen_ == nullptr) {
            later(Due::Bonus);
        }
    }
}

// --- The steps -------------------------------------------------------------------------------------

void TurnDriver::newGame(GameSeed seed) {
    seed_ = seed;
    // Reseeding must come before the model's new game, which draws its blocks from this generator;
    // otherwise the seed in the record would not reproduce the board.
    random_ = Pcg32(seed.seed, seed.stream);
    steps_.clear();
    forgetOwed();
    model_.takeRequests();
    model_.newGame(true);
    takeRequests();
}

bool TurnDriver::tap(int n) {
    if (!model_.touchLayoutCallBack(n)) {
        return false;
    }
    note(TurnStep::tap(n));
    const BoardState& state = model_.state();
    if (state.synthesisSize > 0) {
        // A blast owes no end of turn yet: burstShaken adds that debt after the elimination.
        // Counting it here as well would end the turn twice.
        if (!state.blast) {
            ++endsOwed_;
        }
        if (screen_ == nullptr) {
            // The screen's animations, on the driver's own clock.
            later(state.blast ? Due::Burst : Due::Arrival);
        }
    }
    return true;
}

void TurnDriver::slideArrived(bool last) {
    if (!model_.arrivalEndsTurn(last)) {
        return;
    }
    if (endOfTurn_ == EndOfTurn::Screen) {
        // This mode can only be set by the constructor that takes a screen, so screen_ is not null
        // here.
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
    takeRequests();
    note({TurnStep::Kind::Elimination});
    ++endsOwed_;
    later(Due::EndOfTurn);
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
    takeRequests();
}

void TurnDriver::markVacancies() {
    if (marksOwed_ == 0) {
        return;
    }
    --marksOwed_;
    note({TurnStep::Kind::VacancyMarks});
    model_.markVacancies();
    takeRequests();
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
        later(Due::Fresh);
    }
}

void TurnDriver::freshBoard() {
    if (!freshOwed_) {
        return;
    }
    // Clears the debts of the old board, this one included, before takeRequests adds those of the
    // new board. The seed, the steps and the generator's position are kept, because the game and
    // its record go on.
    forgetOwed();
    note({TurnStep::Kind::FreshBoard});
    model_.newGame(false);
    takeRequests();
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

// Steps queued on the way run too if they fall due in time. After a tap with no blast at 0 ms, the
// arrival is due at 300 and the marks at 400, so advance(0.35f) runs the arrival, leaves the marks
// waiting and sets the clock to 350.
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
        // Field by field: a copy of the whole entry would load more than `later` just stored in its
        // step, which the processor cannot forward and waits for.
        const int64_t atMs = waiting_[static_cast<std::size_t>(next)].atMs;
        const Due due = waiting_[static_cast<std::size_t>(next)].due;
        if (atMs > untilMs) {
            return;
        }
        // Closes the gap by shifting, not by moving the last entry in, because the list's order
        // decides between steps due at the same time.
        for (int i = next; i + 1 < waitingCount_; ++i) {
            waiting_[static_cast<std::size_t>(i)] = waiting_[static_cast<std::size_t>(i + 1)];
        }
        --waitingCount_;
        // The clock stands at the step's own time while it runs, so what it queues is timed from
        // there and not from untilMs.
        nowMs_ = atMs;
        run(due);
    }
}

bool TurnDriver::replayStep(TurnStep step) {
    // The record says when each step ran; the driver's own clock stays out of it.
    waitingCount_ = 0;
    const BoardState& state = model_.state();
    // The step methods return silently when nothing is owed, so each debt is tested here first to
    // let the caller learn that the record does not fit.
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

void TurnDriver::run(Due due) {
    switch (due) {
    case Due::Arrival:
        // One arrival stands for the whole group of slides, so it is passed as the last.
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
