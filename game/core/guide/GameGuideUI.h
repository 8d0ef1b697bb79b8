#pragma once

#include "engine/scene/Geometry.h"
#include "game/core/board/TurnDriver.h"
#include "game/core/boardview/BoardGeometry.h"
#include "game/core/boardview/BoardView.h"
#include "game/core/ui/BaseLayer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class KeyEvent;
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

class ImageViewToButton;

// The tutorial: before the very first game (firstTime), or opened from the menu in help mode.
//
// It walks the player through fixed boards, one step at a time: merges of two, three and four
// blocks, the two new blocks that follow a merge, a blast, and the characters. The rules of a tap
// are the board model's; the tutorial only loads its boards, animates what the model reports and
// moves the steps on. It keeps no score, marks no cells for the next blocks and never ends in a
// game over. First-time mode ends by starting a real game; help mode by returning to the menu.
class GameGuideUI : public BaseLayer, private TurnScreen {
public:
    static constexpr const char* kEffectLayout = "res/scene/EffectA.csb";
    static constexpr int kTitleZ = 10;
    static constexpr int kTextPanelZ = 100;
    static constexpr int kCharacterZ = 101;
    static constexpr int kRingTag = kTutorialBoardView.ringTag;
    static constexpr int kTrailTag = BoardView::kTrailTag;
    static constexpr int kBlockTagBase = BoardView::kBlockTagBase;
    // The step after which the tutorial ends, and the last step a touch on the character can reach.
    static constexpr int kLastStep = 12;
    static constexpr int kLastReachableStep = 13;
    static constexpr float kCellPitch = BoardGeometry::kCellPitch;
    static constexpr float kTileSize = BoardGeometry::kTileSize;
    static constexpr float kBoardSize = BoardGeometry::kBoardSize;

    static std::shared_ptr<GameGuideUI> create(bool firstTime);
    static std::shared_ptr<engine::Scene> createScene(bool firstTime);

    explicit GameGuideUI(bool firstTime);
    ~GameGuideUI() override;
    bool init() override;
    void onVisibleSizeChanged(engine::Size visible) override;

    // --- Steps -----------------------------------------------------------------------------------
    // Moves on to the next step and starts what the step that just ended leads to.
    void updateGuideStep();
    // Shows the text of the current step, fades it and the board in, then loads the step's board.
    void updateGuideStepText();
    // Loads the fixed board of `step` (steps without a board leave the board as it is).
    void initArray(int step);
    // Every block except the new one at the tapped cell wiggles.
    void addBlockAction();

    // --- Presentation ----------------------------------------------------------------------------
    void initGameLayout();
    void updateLayouSprite();
    // The tutorial's two new blocks after a merge or a blast: two blocks, then the board redrawn.
    void randomAddBlock();
    // One block on a random empty cell, drawn from the tutorial's own levels.
    void addBlock();
    // The first-time background: the opaque colour layer and the rising dots.
    void addLayerColor();

    // --- Reading the screen (tests) --------------------------------------------------------------
    int step() const { return step_; }
    bool isFirstTime() const { return firstTime_; }
    bool isInputAllowed() const { return inputAllowed_; }
    const BoardModel& board() const { return driver_.model(); }
    engine::Node* boardImage() const;
    engine::Sprite* blockSprite(int cell) const;
    engine::ui::Widget* touchArea(int cell) const;
    size_t perchBarCount() const { return view_.perchBars().bars().size(); }
    // Board position of cell n's sprite.
    static engine::Vec2 cellPosition(int cell);

private:
    // TurnScreen: what the rules report, the driver's delays and the tutorial's own end of turn.
    void moveSound() override;
    void talkSound() override;
    void blastBurst(int column, int row) override;
    void slideBlock(int column, int row, bool last) override;
    void cellEliminated(int cell, bool first) override;
    void after(float seconds, std::function<void()> step) override;
    void synthesisLanded(int cell) override;
    void screenEndOfTurn() override;

    bool buildLayout();
    void bindControls();
    void registerAnimations();
    void animateCharacter();
    void touchLayoutCallBack(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void characterTouched(engine::ui::TouchEventType type);
    void textPanelTouched(engine::ui::TouchEventType type);
    void onFrameEvent(const std::string& name);
    void onBackKey(engine::KeyEvent& event);
    void exitClicked();
    void setTextPanelTouch(bool enabled);
    void showStepText();
    // The next step number; never past the last step a touch on the character can reach.
    void nextStep();
    // Fades the label out and the board out after it; then `then` runs.
    void fadeOutStep(std::function<void()> then);
    // Empties the board and shows the next step's text; the bars stay.
    void clearBoardAndShowNextText();
    // Runs `step` once after `seconds` under `key` (a later call with the same key replaces it).
    void after(const std::string& key, float seconds, std::function<void()> step);
    void finish();
    void leave();
    void playEffect(const std::string& path) const;

    const bool firstTime_;
    int step_ = 1;
    bool inputAllowed_ = false;
    bool boomOnce_ = false;
    bool finished_ = false;
    TurnDriver driver_;
    BoardView view_;
    engine::Size visible_;

    // Layout nodes (owned by the layout).
    engine::Node* root_ = nullptr;
    std::shared_ptr<engine::Timeline> timeline_;
    engine::ui::ImageView* board_ = nullptr;
    engine::ui::Panel* textLayout_ = nullptr;
    engine::Node* textPanel_ = nullptr;
    engine::ui::Text* textStep_ = nullptr;
    engine::Node* character_ = nullptr;
    engine::ui::Widget* characterTouchArea_ = nullptr;
    engine::Node* exitButton_ = nullptr;
};
