#pragma once

#include "engine/scene/Geometry.h"
#include "game/core/board/BoardState.h"
#include "game/core/boardview/PerchBars.h"
#include "game/core/boardview/SlideGeometry.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
namespace ui {
class ImageView;
class Text;
class Widget;
} // namespace ui
} // namespace engine

// Where the game screen's board and the tutorial's really differ.
struct BoardViewStyle {
    SlideStyle slide;
    // The ring pulsing at the tapped cell while blocks slide in: its tag, and the scale it pulses
    // down to from 1.0.
    int ringTag;
    float ringPulseLow;
    // How long the blast's burst takes to grow before it shakes.
    float burstGrowSeconds;
    // Keep at most four perch bars per row and column tag (the game), or every bar (the tutorial).
    bool trimPerchBars;
    // Every redraw grows every block from 0.6 (the tutorial); otherwise only the tapped cell's block
    // starts small, and the blocks of a fresh board wait hidden for the reveal.
    bool regrowEveryBlock;
};
inline constexpr BoardViewStyle kGameBoardView{kGameSlide, 12345, 0.9f, 0.5f, true, false};
inline constexpr BoardViewStyle kTutorialBoardView{kTutorialSlide, 1235, 0.8f, 1.0f, false, true};

// The board as the game screen and the tutorial draw it: the 36 block sprites and touch areas of
// the board image, and every effect the rules ask for on it (slides, the blast's burst, the
// elimination, perch bars, ripples, floating points, vacancy and failure marks). It reads the
// board from the rules' state and never changes it; the screen tells it what happened.
class BoardView {
public:
    static constexpr int kBlockTagBase = 255;
    static constexpr int kTrailTag = 2256;
    static constexpr float kRestScale = 0.6f;
    static constexpr float kSlideSeconds = 0.3f;

    BoardView(const BoardViewStyle& style, const BoardState& state);

    // Finds the block sprites "color_%d" (with their "value" labels) and the touch areas
    // "touchLayout_%d" on the board image; false when one is missing.
    bool bind(engine::ui::ImageView* board);
    engine::ui::ImageView* board() const { return board_; }
    engine::Sprite* block(int cell) const;
    engine::ui::Widget* touchArea(int cell) const;
    const std::array<engine::ui::Widget*, kBoardCells>& touchAreas() const { return touchAreas_; }
    const PerchBars& perchBars() const { return perchBars_; }

    // Board position of cell n's sprite.
    static engine::Vec2 cellPosition(int cell);
    // The board's scale on a screen this wide: a narrow screen shrinks it to its width, a wider one
    // keeps it at its size, which leaves room for what is above and below it.
    static float fittedScale(float visibleWidth);
    // The current theme's block image and colours.
    static std::string blockImage();
    static engine::Color3B themeColor();
    static engine::Color3B buttonColor();

    // --- The blocks ----------------------------------------------------------------------------
    // Every sprite takes the block image; the sprite and touch area of each cell empty in `cells`
    // go back to their place, hidden at rest scale. With `onlyTouchable` at a cell, that cell's
    // touch area is the only one enabled; otherwise the empty cells' areas are enabled.
    void layOutCells(const BoardCells& cells, int onlyTouchable = -1);
    // Shows the board's blocks with their levels. With `revealQueue`, the blocks of a fresh board
    // are hidden and queued there for the screen's reveal.
    void showBlocks(std::vector<int>* revealQueue = nullptr);
    // The "blast" frames and the current theme's "shake" burst frames.
    static void registerAnimations();
    static void registerBurstAnimation();
    // Stops every effect still running on the board and puts the blocks back as they rest.
    void stopEffects();

    // --- A synthesis ---------------------------------------------------------------------------
    // Slides the block of `cell` into the tapped cell in 0.3 s, with its trail, band and ring;
    // `arrived` runs when it is there and the block is back home.
    void slide(int cell, std::function<void()> arrived);
    // The last block arrived with no blast: the combine sound and the perch bars of the tapped cell.
    void landSynthesis(int cell);
    void addPerchBars(int cell);
    void removePerchBars();
    // Level 6 at `cell`: the burst grows and shakes; `shaken` runs when the shake ends.
    void blastBurst(int cell, std::function<void()> shaken);
    // A cell emptied by the elimination bursts. With `boom` its burst plays "Music/Boom.mp3" and
    // shakes the board, and `atBoom` runs then.
    void eliminateCell(int cell, bool boom, std::function<void()> atBoom = nullptr);

    // --- Marks and labels ----------------------------------------------------------------------
    // The touch ripple at `point` in `parent` (the board, or the whole screen).
    void playTouchAction(engine::Vec2 point, engine::Node* parent);
    // "+%d" floating up from the tapped cell.
    void floatingPoints(int points);
    void showVacancyMarkers();
    void removeVacancyMarkers();
    void addFailureMark(int cell);
    void removeFailureMarks();
    // The theme changed: the bars take its colour.
    void recolour();

private:
    void trackEffect(const std::shared_ptr<engine::Node>& effect);
    void arrive(int cell, const std::function<void()>& arrived);

    const BoardViewStyle style_;
    const BoardState& state_;
    engine::ui::ImageView* board_ = nullptr;
    std::array<engine::Sprite*, kBoardCells> blocks_{};
    std::array<engine::ui::Text*, kBoardCells> values_{};
    std::array<engine::ui::Widget*, kBoardCells> touchAreas_{};
    PerchBars perchBars_;
    std::vector<engine::Node*> vacancyMarkers_;
    std::vector<engine::Node*> failureMarks_;
    std::vector<std::weak_ptr<engine::Node>> effects_;
};
