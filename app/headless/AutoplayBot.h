#pragma once

#include "game/core/board/BoardState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Director;
class Node;
class Random;
struct Vec2;
} // namespace engine

// Plays the game headless through the real touch path, one decision per frame: Start on the main
// menu, the tutorial's target cells and its character, taps on the board (an empty cell where a
// merge is possible when there is one, else any empty cell), one pause and resume, a video for a
// life when none is left, each reached achievement taken in the unlock popup, and play again after
// every game over. Once its taps are spent and at least one game has ended, it pauses the next game
// and goes home, where it opens the lives, about and achievements screens from their buttons and
// closes each with its own. It waits while the board is still moving and while a video plays.
class AutoplayBot {
public:
    AutoplayBot(engine::Director& director, engine::Random& random, int taps);

    // Called once before each frame, `now` being the seconds stepped so far.
    void beforeFrame(double now);

    // The class name of the screen on top ("GameRun", "GamePauseUI", ...); empty before any.
    const std::string& topScreen() const { return top_; }
    int tapsMade() const { return tapsMade_; }
    // Games the bot tapped in, and games it saw end.
    int games() const { return games_; }
    int gamesOver() const { return gamesOver_; }
    int bestScore() const { return bestScore_; }
    // True once the taps are spent and the bot is back on the main menu.
    bool finished() const { return finished_; }
    // Moments worth a screenshot, each reported once by name ("first-slide", ...), else empty.
    std::string takeMoment();

private:
    // The node at a layout binding's `path` in `screen`, or null.
    static engine::Node* roleNode(const engine::Node* screen, std::string_view path);
    // Taps the node at a layout binding's `path` in the screen on top, when it shows.
    bool tapRole(std::string_view path);
    void tapNode(const engine::Node* node);
    void tapPoint(engine::Vec2 point);
    // The board as the screen shows it (block sprites "color_%d" with their "value" labels) and the
    // score label; false when the screen lacks them.
    bool readBoard(engine::Node* screen, BoardState& state) const;
    void playBoard(engine::Node* screen, double now);
    void playTutorial(engine::Node* screen, double now);
    void onGameOverScreen();
    // Home again: the next of the menu's screens to visit, through the menu's buttons.
    void visitFromMenu(engine::Node* menu);

    engine::Director& director_;
    engine::Random& random_;
    int tapBudget_;
    std::string top_;
    engine::Node* topNode_ = nullptr;
    double topSince_ = 0.0;
    double lastAction_ = -1.0;
    int tapsMade_ = 0;
    int gamesOver_ = 0;
    int bestScore_ = 0;
    bool pausedOnce_ = false;
    bool goingHome_ = false;
    bool finished_ = false;
    // Menu screens opened so far on the way home.
    size_t menuVisits_ = 0;
    bool inGame_ = false;
    int games_ = 0;
    BoardCells lastBoard_{};
    double boardSince_ = 0.0;
    // Tutorial: the step text and when it last changed.
    std::string guideText_;
    double guideTextSince_ = 0.0;
    // Screenshot moments.
    bool slideSeen_ = false;
    bool blastSeen_ = false;
    bool gameOverSeen_ = false;
    std::string moment_;
    double momentAt_ = -1.0;
    std::string pendingMoment_;
    int nextTouchId_ = 1;
};
