// What the tutorial shows of the rules: block sprites, slides, bursts, perch bars and its backdrop.
#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/gamerun/PerchBars.h"
#include "game/core/gamerun/SlideEffects.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/guide/GuideBoards.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/EffectActions.h"
#include "game/core/ui/Shake.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/TextFormat.h"
#include "game/progress/UserData.h"

namespace {

constexpr int kBackdropZ = -10;
constexpr int kDecorationZ = -5;
constexpr int kBlockZ = 10;
constexpr int kTouchAreaZ = 11;
constexpr int kBandZ = 12;
constexpr int kBurstZ = 1000;
constexpr int kBlockGrowTag = 7201;
constexpr int kShakeActionTag = 7202;
constexpr float kRestScale = 0.6f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kRedrawGrowSeconds = 1.5f;
constexpr float kBurstGrowSeconds = 1.0f;
constexpr float kEliminationGrowSeconds = 0.5f;
constexpr int kFirstTarget = 14;
constexpr const char* kBlastAnimation = "blast";
constexpr const char* kShakeAnimation = "shake";
constexpr const char* kRefillKey = "guide_refill";

// The first-time backdrop and its rising dots: four emitters, one per dot size, and 14 loose dots.
constexpr engine::Color4B kBackdropColor{241, 242, 237, 255};
constexpr int kDotKinds = 4;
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
    return BoardGeometry::cellCentre(cell);
}

engine::Node* GameGuideUI::boardImage() const {
    return board_;
}

engine::Sprite* GameGuideUI::blockSprite(int cell) const {
    return cell >= 0 && cell < kBoardCells ? blocks_[static_cast<size_t>(cell)] : nullptr;
}

engine::ui::Widget* GameGuideUI::touchArea(int cell) const {
    return cell >= 0 && cell < kBoardCells ? touchAreas_[static_cast<size_t>(cell)] : nullptr;
}

std::string GameGuideUI::blockImage() const {
    return formatText("color_0%d.png", {UserData::getInstance()->getThemesColor()});
}

engine::Color3B GameGuideUI::themeColor() const {
    return toColor3B(GameHerlper::getInstance()->getUserThemesColor(0));
}

void GameGuideUI::registerAnimations() {
    engine::AnimationCache& cache = engine::Director::instance().animations();
    engine::Animation blast;
    for (int i = 1; i <= 5; ++i) {
        blast.frameNames.push_back(formatText("baozha%d.png", {i}));
    }
    blast.delayPerFrame = 0.05;
    cache.removeAnimation(kBlastAnimation);
    cache.addAnimation(kBlastAnimation, blast);

    const std::string prefix = GameHerlper::getInstance()->getBoomFrameName();
    engine::Animation shake;
    for (int i = 0; i <= 14; ++i) {
        shake.frameNames.push_back(prefix + std::to_string(i) + ".png");
    }
    shake.delayPerFrame = 0.02;
    cache.removeAnimation(kShakeAnimation);
    cache.addAnimation(kShakeAnimation, shake);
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
        if (!emitter) {
            continue;
        }
        const int side = kDotSizes[kind - 1];
        emitter->setTextureRect(0, 0, side, side);
        emitter->setPosition(visible_.width / 2, -20.0f);
        emitter->settings().positionVariance = {visible_.width / 2, 0.0f};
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
        const auto y =
            static_cast<float>(static_cast<int>(static_cast<float>(random.below(height)) * 0.8f) - 200);
        const float top = visible_.height + 20.0f;
        dot->setScale(kDotScale);
        dot->setPosition(x, y);
        dot->runAction(engine::Sequence::create(engine::MoveTo::create((top - y) / kDotRiseSpeed, {x, top}),
                                                engine::RemoveSelf::create()));
        addChild(dot, kDecorationZ);
    }
}

void GameGuideUI::initGameLayout() {
    const std::string image = blockImage();
    const auto& cells = driver_.state().board;
    for (int n = 0; n < kBoardCells; ++n) {
        engine::Sprite* block = blocks_[static_cast<size_t>(n)];
        block->setSpriteFrame(image);
        engine::ui::Widget* area = touchAreas_[static_cast<size_t>(n)];
        area->setTouchEnabled(n == kFirstTarget);
        if (cells[static_cast<size_t>(n)] != 0) {
            continue;
        }
        block->setPosition(cellPosition(n));
        block->setTag(kBlockTagBase + n);
        block->setScale(kRestScale);
        block->setLocalZOrder(kBlockZ);
        block->setVisible(false);
        const engine::Size size = area->getContentSize();
        const BoardCell cell = BoardCell::fromIndex(n);
        area->setPosition(static_cast<float>(cell.column) * kCellPitch + size.width / 2,
                          static_cast<float>(cell.row) * kCellPitch + size.height / 2);
        area->setTag(n);
        area->setLocalZOrder(kTouchAreaZ);
    }
}

void GameGuideUI::updateLayouSprite() {
    const BoardState& state = driver_.state();
    for (int n = 0; n < kBoardCells; ++n) {
        engine::Sprite* block = blocks_[static_cast<size_t>(n)];
        const int level = state.board[static_cast<size_t>(n)];
        block->stopActionByTag(kBlockGrowTag);
        block->setScale(kRestScale);
        if (level == 0) {
            block->setVisible(false);
            continue;
        }
        block->setVisible(true);
        if (engine::ui::Text* value = values_[static_cast<size_t>(n)]) {
            value->setVisible(true);
            value->setString(std::to_string(level));
        }
        engine::ActionPtr growing = elasticGrow(kRedrawGrowSeconds);
        growing->setTag(kBlockGrowTag);
        block->runAction(growing);
    }
}

void GameGuideUI::randomAddBlock() {
    addBlock();
    addBlock();
    updateLayouSprite();
}

void GameGuideUI::addBlock() {
    const EmptyCellList empty = driver_.model().getMapEmptySeat();
    if (empty.empty()) {
        return;
    }
    engine::Random& random = engine::random();
    const int cell = empty[static_cast<int>(random.below(static_cast<uint32_t>(empty.size())))];
    const int roll = static_cast<int>(random.below(100)) + 1;
    BoardState state = driver_.state();
    state.board[static_cast<size_t>(cell)] = guide::blockLevelForRoll(roll);
    driver_.setState(state);
}

void GameGuideUI::addBlockAction() {
    const BoardState& state = driver_.state();
    const int tapped = state.tappedCell.onBoard() ? state.tappedCell.index() : -1;
    for (int n = 0; n < kBoardCells; ++n) {
        if (n == tapped || state.board[static_cast<size_t>(n)] == 0) {
            continue;
        }
        blocks_[static_cast<size_t>(n)]->runAction(engine::Sequence::create(
            engine::RotateTo::create(0.5, 20.0f), engine::RotateTo::create(0.5, -20.0f),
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

void GameGuideUI::slideBlock(int column, int row, bool last) {
    const int cell = BoardCell{column, row}.index();
    const BoardCell tapped = driver_.state().tappedCell;
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    const engine::Vec2 target = cellPosition(tapped.index());
    const SlideGeometry slide = SlideGeometry::between(cellPosition(cell), target, kTutorialSlide);
    const engine::Color3B color = themeColor();

    if (auto trail = createSlideTrail(slide, color, kSlideSeconds)) {
        block->addChild(trail, 0, kTrailTag);
    }

    if (auto band = createSlideBand(slide, color)) {
        board_->addChild(band, kBandZ);
    }

    if (auto ring = engine::Sprite::create("res/touchAnima/click_1.png")) {
        ring->setColor(color);
        ring->setPosition(target);
        ring->setScale(0.8f);
        ring->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.1, 1.0f), engine::ScaleTo::create(0.1, 0.8f))));
        board_->addChild(ring, kBandZ, kRingTag);
    }

    block->runAction(
        engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, target),
                                 engine::CallFunc::create([this, cell, last] { slideArrived(cell, last); })));
}

void GameGuideUI::slideArrived(int cell, bool last) {
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    block->setPosition(cellPosition(cell));
    block->setOpacity(255);
    block->removeChildByTag(kTrailTag);
    // A new block may already stand on the cell this one left.
    block->setVisible(driver_.state().board[static_cast<size_t>(cell)] != 0);
    board_->removeChildByTag(kRingTag);
    driver_.slideArrived(last);
}

void GameGuideUI::synthesisLanded(int cell) {
    playEffect(formatText("Music/combine_%d.mp3", {driver_.state().board[static_cast<size_t>(cell)]}));
    addPerchBars(cell);
}

void GameGuideUI::screenEndOfTurn() {
    randomAddBlock();
}

void GameGuideUI::after(float seconds, std::function<void()> step) {
    after(kRefillKey, seconds, std::move(step));
}

void GameGuideUI::blastBurst(int column, int row) {
    inputAllowed_ = false;
    const int cell = BoardCell{column, row}.index();
    blocks_[static_cast<size_t>(cell)]->setVisible(false);
    auto burst =
        engine::Sprite::createWithSpriteFrameName(GameHerlper::getInstance()->getBoomFrameName() + "0.png");
    if (!burst) {
        return;
    }
    burst->setPosition(cellPosition(cell));
    burst->setVisible(false);
    burst->setScale(kRestScale);
    engine::Sprite* self = burst.get();
    burst->runAction(engine::Sequence::create(engine::DelayTime::create(0.2), engine::Show::create(),
                                              elasticGrow(kBurstGrowSeconds), frameAnimation(kShakeAnimation),
                                              engine::CallFunc::create([this, self] {
                                                  driver_.burstShaken();
                                                  self->setColor(themeColor());
                                              }),
                                              frameAnimation(kBlastAnimation), engine::RemoveSelf::create()));
    board_->addChild(burst, kBurstZ);
}

void GameGuideUI::cellEliminated(int cell, bool first) {
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    if (engine::ui::Text* value = values_[static_cast<size_t>(cell)]) {
        value->runAction(engine::Sequence::create(
            engine::TintTo::create(0.5, engine::Color3B{0, 0, 0}), engine::Hide::create(),
            engine::CallFunc::create([value] { value->setColor(engine::Color3B::kWhite); })));
    }
    block->stopActionByTag(kBlockGrowTag);
    block->setScale(kRestScale);
    block->runAction(engine::Sequence::create(
        elasticGrow(kEliminationGrowSeconds), engine::CallFunc::create([this, block, first] {
            if (first && !boomOnce_) {
                boomOnce_ = true;
                playEffect("Music/Boom.mp3");
                board_->stopActionByTag(kShakeActionTag);
                auto shake = Shake::create(0.5f, 5.0f, 5.0f);
                shake->setTag(kShakeActionTag);
                board_->runAction(shake);
                updateGuideStep();
            }
            block->setSpriteFrame(std::string("baozha1.png"));
            block->setColor(themeColor());
        }),
        frameAnimation(kBlastAnimation), engine::Hide::create(), engine::CallFunc::create([this, block] {
            block->setSpriteFrame(blockImage());
            block->setColor(engine::Color3B::kWhite);
        })));
}

// --- Perch bars ----------------------------------------------------------------------------------

void GameGuideUI::addPerchBars(int cell) {
    const engine::Vec2 t = cellPosition(cell);
    const RgbaColor layout = GameHerlper::getInstance()->getLayoutColor();
    const engine::Color4B color{layout.r, layout.g, layout.b, layout.a};
    for (const auto& bar : createPerchBars(cell, t, color)) {
        perchBars_.push_back(bar.get());
        board_->addChild(bar, 0);
    }
}

void GameGuideUI::removePerchBars() {
    for (engine::Node* bar : perchBars_) {
        bar->removeFromParent();
    }
    perchBars_.clear();
}
