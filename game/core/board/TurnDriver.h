#pragma once

#include "game/core/board/BoardModel.h"
#include "game/core/board/GameRecord.h"
#include "game/core/board/Pcg32.h"
#include "game/core/board/TurnStep.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// What a screen that shows the board gives the driver: it hears the board (BoardHooks) and runs the
// driver's delays on its own clock.
class TurnScreen : public BoardHooks {
public:
    // Runs `step` `seconds` from now on the screen's clock. A screen may drop what is waiting when
    // it starts a new game or a fresh board; the driver forgets it then too.
    virtual void after(float seconds, std::function<void()> step) = 0;
    // The last slide of a synthesis arrived with no blast under way, just before its end of turn:
    // the combine sound for the level now at `cell` (the tapped cell) and the perch bars.
    virtual void synthesisLanded(int /*cell*/) {}
    // With EndOfTurn::Screen only: the screen's own end of a turn.
    virtual void screenEndOfTurn() {}
};

// The one sequencer of a board turn, for the game screen, the tutorial, the simulator and the
// replay of a recorded game. It owns the board rules (BoardModel) and the board's own generator.
//
// A turn, and what a driver must do at each moment:
//
//   tap(n)             an accepted tap on an empty cell resolves at once: a synthesis, or a ripple.
//   no blast           the merged blocks slide for 0.3 s; at each arrival the screen calls
//                      slideArrived(last); the arrival of the block marked last ends the turn:
//                      synthesisLanded (combine sound, perch bars), then endOfTurn().
//   blast              the burst waits 0.2 s, grows 0.5 s and shakes 0.3 s; when the shake ends the
//                      screen calls burstShaken(): the elimination, and 0.8 s later endOfTurn().
//   vacancy marks      asked for by every end of turn and by a fresh board; chosen 0.1 s later
//                      (markVacancies). A tap may fall between a turn's end and its marks.
//   stuck board        the screen shows its bonus panel and calls addStuckBoardBonus() (0.2 s in),
//                      then freshBoard() when the "+1000" label is done (1.5 s later).
//   game over          the board takes no more taps; the screen runs its game-over sequence.
//
// The driver runs the 0.1 s and 0.8 s delays itself through the screen's clock (TurnScreen::after).
// Every step it runs is owed by an earlier one (an end of turn by a synthesis or an elimination,
// marks by their request, a fresh board by its bonus); a step that is not owed does nothing. The
// steps that ran are the game's record (see GameRecord.h), kept while recording is on.
//
// With no screen (the simulator), `playTap` runs a tap and every step it leads to in the order
// the times above give, up to the moment the next tap can come. The board's hooks are called only
// when a screen or a listener hears them; otherwise a turn makes no virtual call but its draws.
class TurnDriver final {
public:
    // Who ends a synthesis turn: the board's rules (new blocks on marked cells, the end-of-turn
    // check, new marks), or the screen itself (the tutorial, which marks no cells).
    enum class EndOfTurn { Board, Screen };

    // The rules' timing, in seconds.
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kBurstSeconds = 1.0f;
    static constexpr float kEliminationToEndOfTurn = 0.8f;
    static constexpr float kVacancyMarksDelay = 0.1f;
    static constexpr float kStuckBoardBonusDelay = 0.2f;
    static constexpr float kFreshBoardDelay = 1.5f;

    // With no screen; `listener`, when given, hears the board.
    explicit TurnDriver(BoardHooks* listener = nullptr);
    explicit TurnDriver(TurnScreen& screen, EndOfTurn endOfTurn = EndOfTurn::Board);
    TurnDriver(const TurnDriver&) = delete;
    TurnDriver& operator=(const TurnDriver&) = delete;

    const BoardModel& model() const { return model_; }
    const BoardState& state() const { return model_.state(); }
    // A prepared board (a tutorial step, a test): nothing is owed any more and the record is
    // emptied, so it no longer replays.
    void setState(const BoardState& state);
    // The screen's own gates: a pause or a speech bubble turns input off and on again.
    void setInputEnabled(bool enabled) { model_.setInputEnabled(enabled); }
    // Re-theming ends the fill's reveal.
    void setInitialFill(bool initialFill) { model_.setInitialFill(initialFill); }

    // Screens record their games; the simulator plays faster without.
    void setRecording(bool recording) { recording_ = recording; }
    // The current game so far: its seed, its steps and its score now.
    GameRecord record() const;

    // --- The steps -----------------------------------------------------------------------------
    // A new game on a clear board, its generator seeded with `seed`; the score starts at 0.
    void newGame(GameSeed seed);
    // The tap on cell n; false when the board did not take it (input off, a filled cell, over).
    bool tap(int n);
    // A slide reached the tapped cell; the one marked last ends the turn when no blast is under way.
    void slideArrived(bool last);
    // The blast's burst has shaken: the elimination, and its end of turn 0.8 s later.
    void burstShaken();
    void endOfTurn();
    void markVacancies();
    void addStuckBoardBonus();
    void freshBoard();

    // --- With no screen ------------------------------------------------------------------------
    // A tap and every step it leads to; false when the board did not take the tap.
    bool playTap(int n);
    // Runs every step waiting on the driver's own clock, in the order of their times.
    void settle();
    // Moves the driver's own clock on by `seconds`, running the steps that fall due on the way.
    void advance(float seconds);
    // Runs one step of a record; false when the step cannot run here (a tap on a filled cell, an
    // end of turn that nothing owes...), which leaves the board as it was.
    bool replayStep(TurnStep step);

private:
    // A delayed step waiting on the driver's own clock (no screen).
    enum class Due : uint8_t { Arrival, Burst, EndOfTurn, Marks, Bonus, Fresh };
    struct Waiting {
        int64_t atMs;
        Due due;
    };

    // Takes what the board's last step asked for: vacancy marks and the stuck-board bonus.
    inline void takeRequests();
    // The delay of each waiting step, from the rules' timing above.
    static constexpr float delayOf(Due due);
    inline void later(Due due);
    inline void run(Due due);
    // Runs the waiting steps due at `untilMs` or before, earliest first.
    void runWaiting(int64_t untilMs);
    void forgetOwed();
    void note(TurnStep step) {
        if (recording_) {
            steps_.push_back(step);
        }
    }

    Pcg32 random_{0, 0};
    BoardModel model_;
    TurnScreen* screen_ = nullptr;
    EndOfTurn endOfTurn_ = EndOfTurn::Board;

    // What earlier steps owe.
    int endsOwed_ = 0;
    int marksOwed_ = 0;
    bool bonusOwed_ = false;
    bool freshOwed_ = false;

    // The driver's own clock, with no screen.
    std::array<Waiting, 8> waiting_{};
    int waitingCount_ = 0;
    int64_t nowMs_ = 0;

    bool recording_ = false;
    GameSeed seed_;
    std::vector<TurnStep> steps_;
};
