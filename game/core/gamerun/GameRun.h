#pragma once

#include "engine/scene/Geometry.h"
#include "game/core/board/TurnDriver.h"
#include "game/core/boardview/BoardGeometry.h"
#include "game/core/boardview/BoardView.h"
#include "game/core/navigation/OverlayChoices.h"
#include "game/core/ui/BaseLayer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
class Sprite;
class Timeline;
namespace ui {
class ImageView;
class Panel;
class Text;
class Widget;
enum class TouchEventType;
} // namespace ui
} // namespace engine

// The game screen: one game after another on the 6 x 6 board. Its turn driver (TurnDriver) runs the
// board rules at their moments; its board view (BoardView) draws what they report on the board. The
// screen itself runs the reveal of a fresh board, the characters above the board with their gifts,
// pausing, the stuck-board bonus and the game-over sequence that hands over to the game-over screen.
class GameRun : public BaseLayer, private TurnScreen {
public:
    // Tags of the nodes the screen makes and finds again.
    static constexpr int kBlockTagBase = BoardView::kBlockTagBase;
    static constexpr int kTrailTag = BoardView::kTrailTag;
    static constexpr int kRingTag = kGameBoardView.ringTag;
    static constexpr int kOverlayZ = 10;
    static constexpr int kMessageBoxZ = 1000;
    static constexpr float kCellPitch = BoardGeometry::kCellPitch;
    static constexpr float kTileSize = BoardGeometry::kTileSize;
    static constexpr float kBoardSize = BoardGeometry::kBoardSize;

    // A new scene holding one game screen.
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<GameRun> create();

    GameRun();
    ~GameRun() override;
    bool init() override;
    void onVisibleSizeChanged(engine::Size visible) override;

    // --- Flow ------------------------------------------------------------------------------------
    // Clears and refills the board; the score goes back to 0 only with `resetScore`.
    void resumeGame(bool resetScore);
    // The reveal of a fresh board, one block per call (every 0.02 s).
    void initGameAction(float dt);
    // "Music/showBlock.mp3" three times during the reveal (every 0.1 s).
    void playShowBlockEffects(float dt);
    // The pause button and the Back key.
    void backGameUIInterface(engine::Node* sender);
    // What the pause and game-over screens hand back; the overlay is closed after it.
    void onPauseChoice(PauseChoice choice);
    void onGameOverChoice(GameOverChoice choice);
    // A character's touch area: the once-per-game gift.
    void roleTouchCallBack(engine::Node* sender, engine::ui::TouchEventType type);
    void videoCompleted(engine::Node* sender);
    void videoClosed(engine::Node* sender);
    // The speech bubble over the characters; input is enabled again when it has faded.
    void showFollow(bool unused);
    // The stuck-board bonus: +1000 and a fresh board with the score kept.
    void movePanelAction();
    // Every 0.1 s after the game ends: marks the empty cells, then shows the game-over texts.
    void gameOverAction(float dt);
    // Opens the game-over screen 0.5 s later, built in the meantime.
    void loadGameOverUI();
    // Opens the game-over screen for the score now: the one built ahead for it, else a new one.
    void openGameOverScreen();

    // --- Presentation ----------------------------------------------------------------------------
    void initGameLayout();
    void updateLayouSprite();
    void playTouchAction(engine::Vec2 point, engine::Node* parent);
    void addCrushNumLabel(int points);
    void loadVacancySpr();
    void loadAnimation();
    void loadBoomAnimation();
    // The theme changed: new block image, colours and burst frames.
    void changeThemes();

    // --- Reading the screen (tests, the tutorial) --------------------------------------------------
    const BoardModel& board() const { return driver_.model(); }
    // The current game so far: its seed, every board step and its score.
    GameRecord gameRecord() const { return driver_.record(); }
    // Puts a prepared board in play (a test's fixed board) and shows it.
    void setBoardState(const BoardState& state);
    engine::Node* boardImage() const;
    engine::Sprite* blockSprite(int cell) const;
    // Board position of cell n's sprite.
    static engine::Vec2 cellPosition(int cell);
    const PerchBars& perchBars() const { return view_.perchBars(); }
    bool isCharacterTouchAllowed() const { return characterTouchAllowed_; }
    bool isVideoCompleted() const { return videoCompleted_; }
    // The game-over screen being built ahead of its opening; null when none is.
    const engine::Node* preparedGameOverScreen() const { return preparedGameOver_.get(); }

private:
    // TurnScreen: what the rules report, and the driver's delays.
    void touchRipple(int column, int row) override;
    void moveSound() override;
    void talkSound() override;
    void blastBurst(int column, int row) override;
    void slideBlock(int column, int row, bool last) override;
    void floatingPoints(int points) override;
    void scoreChanged(int score) override;
    void cellEliminated(int cell, bool first) override;
    void eliminationBonus(int count) override;
    void blastSizeCounted(int size, int count) override;
    void blastCounted() override;
    void vacancyMarkersRemoved() override;
    void vacancyMarkersShown(const VacancyList& vacancies) override;
    void boardShown() override;
    void gameOver(const EmptyCellList& emptyCells) override;
    void stuckBoard() override;

    bool buildLayout();
    void registerEvents();
    void touchLayoutCallBack(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void synthesisLanded(int cell) override;
    // The bonus label beside the score; `done` runs when it has grown and hidden again.
    void showExtraCredit(const std::string& text, std::function<void()> done);
    void showScore();
    void pulseScore();
    void resumeFromPause(bool newGame);
    void showPauseScreen();
    void characterPeekLater();
    // Reads and parses the layouts of the overlays in the quiet frames of the fade-in, one a frame,
    // so that opening them at a game over or a pause costs no disk work.
    void prepareOverlays();
    // Builds the game-over screen for the final score in the half second before it opens, when the
    // last turn's effects are over: its layout in one frame, then one text a frame, so that its
    // opening renders only the character's line.
    void prepareGameOverScreen();
    void dropPreparedGameOver();
    void characterPeek();
    void playTimelineOnce(const std::string& animation);
    void setBubbleText(const std::string& textId, float fontSize = 0.0f);
    void giveLife(int lives);
    void closeOverlay();
    // The pause or a speech bubble is done with the board: it takes taps again, unless a turn still
    // runs, whose own end gives them back (a tap now would start a turn over the running one).
    void reopenInput();
    void askForVideo();
    // Stops what is still running for the previous board (slides, bursts, delayed steps).
    void stopTurnEffects();
    // Runs `step` after `seconds` on the screen's own clock (stopped at a new game).
    void after(float seconds, std::function<void()> step) override;
    void applyThemeColors();
    // The board's scale on this screen: the visible width over 640, at most 1.
    float boardScale() const;

    engine::Size visible_;
    TurnDriver driver_;
    BoardView view_;
    bool characterTouchAllowed_ = true;
    bool videoCompleted_ = false;
    // From a tap's merge to its end of turn, or to the elimination of its blast.
    bool turnUnderWay_ = false;
    int revealIndex_ = 0;
    int showBlockCount_ = 0;
    bool showBlockScheduled_ = false;
    std::vector<int> revealQueue_;
    std::vector<int> gameOverList_;
    int gameOverCount_ = 0;
    std::vector<std::string> overlaysToPrepare_;
    std::shared_ptr<engine::Node> preparedGameOver_;
    int preparedScore_ = 0;

    // Layout nodes (owned by the layout).
    engine::Node* root_ = nullptr;
    std::shared_ptr<engine::Timeline> timeline_;
    engine::ui::ImageView* board_ = nullptr;
    engine::Node* blockBackdrop_ = nullptr;
    engine::Node* movePanel_ = nullptr;
    engine::Node* movePanelBg_ = nullptr;
    engine::ui::Text* textTips_ = nullptr;
    engine::ui::Text* textContent_ = nullptr;
    engine::Vec2 tipsHome_;
    engine::Vec2 contentHome_;
    engine::Node* topPanel_ = nullptr;
    std::array<engine::Node*, 4> producers_{};
    engine::Node* follow_ = nullptr;
    engine::Node* followBg_ = nullptr;
    engine::ui::Text* followText_ = nullptr;
    float bubbleFontSize_ = 24.0f;
    engine::ui::Panel* upPanel_ = nullptr;
    engine::ui::Text* scoreLabel_ = nullptr;
    engine::ui::Text* extraCredit_ = nullptr;
    std::array<engine::Node*, 3> ripples_{};
    // Carries the delayed character peek.
    engine::Node* peekCarrier_ = nullptr;
    // Runs the delayed steps of the rules.
    engine::Node* turnClock_ = nullptr;
    // The pause or game-over screen while it is open.
    std::weak_ptr<engine::Node> overlay_;
};
