// What the tutorial shows of the rules: its board view draws the board; the tutorial adds its own
// two new blocks, the wiggle and its first-time backdrop.
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/guide/GuideBoards.h"
#include "game/core/theme/GameHerlper.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"

namespace {

// The dots at -5 draw over the backdrop at -10, and both stay beneath children added at z 0 or
// above.
constexpr int kBackdropZ = -10;
constexpr int kDecorationZ = -5;
// Cell 14 is column 2, row 2 (2 x 6 + 2). It has to stay equal to the merge target that steps 1 to
// 3 use in GuideBoards.cpp.
constexpr int kFirstTarget = 14;
constexpr const char* kRefillKey = "guide_refill";

// The first-time backdrop and its rising dots: four emitters, one per dot size, and 14 loose dots.
constexpr engine::Color4B kBackdropColor{241, 242, 237, 255};
constexpr int kDotKinds = 4;
// Side of the square picture in pixels, indexed by kind - 1 because the picture names count from
// 1: kind 3 is dian3.png with side 27.
constexpr int kDotSizes[kDotKinds] = {33, 30, 27, 20};
constexpr int kParticlesPerEmitter = 10;
constexpr int kRisingDots = 14;
constexpr float kDotScale = 0.7f;
constexpr float kDotRiseSpeed = 50.0f;

std::string dotPicture(int kind) {
    return formatText("ParticleEffect/dian%d.png", {kind});
}

} // namespace

engine::Vec2 GameGuideUI::cellPosition(int cell) {
    return BoardView::cellPosition(cell);
}

engine::Node* GameGuideUI::boardImage() const {
    return board_;
}

engine::Sprite* GameGuideUI::blockSprite(int cell) const {
    return view_.block(cell);
}

engine::ui::Widget* GameGuideUI::touchArea(int cell) const {
    return view_.touchArea(cell);
}

void GameGuideUI::registerAnimations() {
    BoardView::registerAnimations();
}

void GameGuideUI::addLayerColor() {
    // Over the menu in help mode the backdrop hides the menu as well; only the first time do the
    // dots rise.
    addChild(engine::ColorLayer::create(kBackdropColor, visible_.width, visible_.height), kBackdropZ);
    if (!firstTime_) {
        return;
    }
    engine::Random& random = engine::random();
    for (int kind = 1; kind <= kDotKinds; ++kind) {
        auto emitter = engine::ParticleEmitter::createSnow(dotPicture(kind));
        // A dot picture that gives no emitter costs only that size; the other sizes still appear.
        if (!emitter) {
            continue;
        }
        const int side = kDotSizes[kind - 1];
        emitter->setTextureRect(0, 0, side, side);
        // The emitter sits 20 px below the bottom edge at mid-width, and a variance of half the
        // width to each side spreads its dots along the whole edge, so they are born out of sight.
        emitter->setPosition(visible_.width / 2, -20.0f);
        emitter->settings().positionVariance = {visible_.width / 2, 0.0f};
        // Positive y points up, so this gravity speeds the dots upwards instead of letting them
        // fall like snow.
        emitter->settings().gravity = {0.0f, 9.8f};
        emitter->settings().speed = 10.0f;
        emitter->settings().speedVariance = 3.0f;
        emitter->setTotalParticles(kParticlesPerEmitter);
        emitter->setRandomSeed(random.next());
        emitter->setAutoRemoveOnFinish(true);
        addChild(emitter, kDecorationZ);
    }
    const auto width = static_cast<uint32_t>(visible_.width);
    const auto height = static_cast<uint32_t>(visible_.height);
    for (int i = 0; i < kRisingDots; ++i) {
        const int kind = static_cast<int>(random.below(kDotKinds)) + 1;
        auto dot = engine::Sprite::create(dotPicture(kind));
        if (!dot) {
            continue;
        }
        const auto x = static_cast<float>(random.below(width) + 50);
        // Start heights run from -200 to a little under 0.8 x height - 200. With a height of 1000
        // that is -200 to 599, so some dots begin below the screen and enter later, and each one
        // starts below `top`.
        const auto y =
            static_cast<float>(static_cast<int>(static_cast<float>(random.below(height)) * 0.8f) - 200);
        const float top = visible_.height + 20.0f;
        dot->setScale(kDotScale);
        dot->setPosition(x, y);
        // Dividing the way left by the speed gives all loose dots the same pace wherever they
        // start: from y = 20 to top = 1020 takes 1000 / 50 = 20 s. The dot then removes itself, so
        // none pile up above the screen.
        dot->runAction(engine::Sequence::create(engine::MoveTo::create((top - y) / kDotRiseSpeed, {x, top}),
                                                engine::RemoveSelf::create()));
        addChild(dot, kDecorationZ);
    }
}

void GameGuideUI::initGameLayout() {
    view_.layOutCells(driver_.state().board, kFirstTarget);
}

void GameGuideUI::updateLayouSprite() {
    view_.showBlocks();
}

// The blocks are added one at a time because each call asks the model for its empty cells again
// after the previous block was stored. The sprites are refreshed once, after both.
void GameGuideUI::randomAddBlock() {
    addBlock();
    addBlock();
    updateLayouSprite();
}

// Puts one block on a random empty cell, or does nothing when the board is full. Only the driver's
// state changes here; the caller must refresh the sprites.
void GameGuideUI::addBlock() {
    const EmptyCellList empty = driver_.model().getMapEmptySeat();
    if (empty.empty()) {
        return;
    }
    engine::Random& random = engine::random();
    const int cell = empty[static_cast<int>(random.below(static_cast<uint32_t>(empty.size())))];
    // below(100) gives 0 to 99, so the roll is 1 to 100. By blockLevelForRoll, half the rolls give
    // level 1, 36 give level 2 and 14 give level 3.
    const int roll = static_cast<int>(random.below(100)) + 1;
    BoardState state = driver_.state();
    state.board[static_cast<size_t>(cell)] = guide::blockLevelForRoll(roll);
    driver_.setState(state);
}

void GameGuideUI::addBlockAction() {
    const BoardState& state = driver_.state();
    // -1 matches no cell, so without a tapped cell every block on the board wiggles.
    const int tapped = state.tappedCell.onBoard() ? state.tappedCell.index() : -1;
    for (int n = 0; n < kBoardCells; ++n) {
        if (n == tapped || state.board[static_cast<size_t>(n)] == 0) {
            continue;
        }
        // The last turn goes back to 0 degrees, so a block is left upright after the 1.2 s.
        view_.block(n)->runAction(engine::Sequence::create(engine::RotateTo::create(0.5, 20.0f),
                                                           engine::RotateTo::create(0.5, -20.0f),
                                                           engine::RotateTo::create(0.2, 0.0f)));
    }
}

// --- What the rules report -----------------------------------------------------------------------

void GameGuideUI::moveSound() {
    playEffect("Music/move.mp3");
    playEffect("Music/eliminate.mp3");
}

void GameGuideUI::talkSound() {
    playEffect(GameHerlper::getInstance()->getThemesTalkEffetName());
}

// `last` travels with the callback, so the driver learns from slideArrived whether this was the
// final block of the merge.
void GameGuideUI::slideBlock(int column, int row, bool last) {
    view_.slide(BoardCell{column, row}.index(), [this, last] { driver_.slideArrived(last); });
}

void GameGuideUI::synthesisLanded(int cell) {
    view_.landSynthesis(cell);
}

void GameGuideUI::screenEndOfTurn() {
    randomAddBlock();
}

void GameGuideUI::after(float seconds, std::function<void()> step) {
    after(kRefillKey, seconds, std::move(step));
}

// Input is closed before the burst starts, so no tap can change the board while it plays. Nothing
// here opens it again.
void GameGuideUI::blastBurst(int column, int row) {
    inputAllowed_ = false;
    view_.blastBurst(BoardCell{column, row}.index(), [this] { driver_.burstShaken(); });
}

void GameGuideUI::cellEliminated(int cell, bool first) {
    // The boom, the shake and the step they move on come once in the whole tutorial.
    const bool boom = first && !boomOnce_;
    // The flag is updated only after `boom` has been worked out from its old value; the other way
    // round the boom would never come. A later call with `first` set finds the flag true and gets
    // no boom.
    boomOnce_ = boomOnce_ || boom;
    // Without the boom the callback is empty, so updateGuideStep is not run a second time.
    view_.eliminateCell(cell, boom, boom ? std::function<void()>([this] { updateGuideStep(); }) : nullptr);
}
