#pragma once

#include "game/core/navigation/OverlayChoices.h"
#include "game/core/ui/ChoiceOverlay.h"
#include "game/progress/Achievement.h"
#include "game/screens/gameover/ScoreLayout.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ImageViewToButton;

namespace engine {
class KeyEvent;
class Timeline;
namespace ui {
class Text;
class Widget;
enum class TouchEventType;
} // namespace ui
} // namespace engine

// The game-over screen laid over the finished board: the score, the best score and a line of the
// character's, the achievement check, the new record, and play again (one life), the main menu, a
// share card, a video for a life and the leaderboard. The two navigation choices are handed back to
// the game screen (GameOverChoice); with no life left, or on the Back key, the screen opens the main
// menu in lives mode itself.
class GameOverUI : public ChoiceOverlay<GameOverUI, GameOverChoice> {
public:
    static constexpr const char* kLeaderboardId = "Ranking_list";

    // Tags of the image buttons.
    static constexpr int kTagPlayAgain = 10;
    static constexpr int kTagReturn = 11;
    static constexpr int kTagShare = 12;
    // The tag of the leaderboard screen while it lies on "Panel_1".
    static constexpr int kTagLeaderboard = 123;

    // Builds the screen for `score` and opens it at once.
    bool initWithScore(int score);

    // The screen for `score` built but not opened: its layout now, its texts one a call of
    // prepareNextText, so that the game screen spreads them over the frames of its game-over
    // sequence. Null when its layout cannot be loaded.
    static std::shared_ptr<GameOverUI> createPrepared(int score);
    // Renders the next of the screen's texts; false once none is left.
    bool prepareNextText();
    // Opens a prepared screen as initWithScore opens one built at once: the texts not yet rendered
    // are rendered, what may have changed since (the lives, the colours) is read again, the
    // character's line is drawn at random and rendered, the score reported and the opening played.
    void open();

    // The game-over check: the achievement levels this game reached, kind 1 with the game's score
    // and kinds 2 to 5 with their stored counts, each chain from its progress tag.
    void checkIsUnlockAchievement();
    // Adds the reached levels of one chain from `level` on, measured by `value`.
    void recursionAchievement(int level, int kind, int value);
    const std::vector<Achievement>& reachedAchievements() const { return achievements_; }

    bool areButtonsEnabled() const { return buttonsEnabled_; }

private:
    bool prepare(int score);
    bool loadLayout();
    // Queues the texts that do not depend on the moment of opening, one render each.
    void queueTexts();
    std::string bestText() const;
    bool beatsBest() const;
    void showCharacterLine();
    void bindButtons();
    void listen();
    void recolour();

    void onFrameEvent(const std::string& name);
    void onOpeningEnded();
    void celebrateRecord();
    void onButton(engine::Node* button);
    void playAgain();
    void share();
    void onVideoButton(engine::ui::TouchEventType type);
    void onVideoCompleted();
    void onVideoClosed();
    void onRewardTaken();
    void onThemeChanged();
    // The single-page leaderboard over this screen, on the rank button.
    void openLeaderboard();
    void onLeaderboardClosed();
    void onBack(engine::KeyEvent& event);
    void showFollowMessage();
    void showLives(int lives);

    unsigned score_ = 0;
    bool buttonsEnabled_ = false;
    bool videoCompleted_ = false;
    std::vector<Achievement> achievements_;
    std::vector<std::function<void()>> textSteps_;
    size_t textStepsDone_ = 0;

    ScoreLayout nodes_;
    ImageViewToButton* returnButton_ = nullptr;
    ImageViewToButton* playAgainButton_ = nullptr;
    ImageViewToButton* shareButton_ = nullptr;
};
