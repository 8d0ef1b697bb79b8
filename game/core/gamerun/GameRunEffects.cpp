// What the game screen shows of the rules: block sprites, slides, bursts, bars, labels and markers.
#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/gamerun/SlideEffects.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/EffectActions.h"
#include "game/core/ui/Shake.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/progress/UserData.h"

namespace {

constexpr int kBlockZ = 10;
constexpr int kTouchAreaZ = 11;
constexpr int kBandZ = 12;
constexpr int kMarkerZ = 9;
constexpr int kEffectZ = 1000;
constexpr int kRippleZ = 100;
constexpr int kShakeActionTag = 7002;
constexpr float kRestScale = 0.6f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kGrowSeconds = 1.5f;
constexpr const char* kBlastAnimation = "blast";
constexpr const char* kShakeAnimation = "shake";

void playEffect(const std::string& path) {
    SoundMgr::getInstance()->playEffect(path, false);
}

} // namespace

engine::Vec2 GameRun::cellPosition(int cell) {
    return BoardGeometry::cellCentre(cell);
}

engine::Node* GameRun::boardImage() const {
    return board_;
}

engine::Sprite* GameRun::blockSprite(int cell) const {
    return cell >= 0 && cell < kBoardCells ? blocks_[static_cast<size_t>(cell)] : nullptr;
}

std::string GameRun::blockImage() const {
    return formatText("color_0%d.png", {UserData::getInstance()->getThemesColor()});
}

engine::Color3B GameRun::themeColor() const {
    return toColor3B(GameHerlper::getInstance()->getUserThemesColor(0));
}

engine::Color3B GameRun::buttonColor() const {
    return toColor3B(GameHerlper::getInstance()->getButtonColor(0));
}

void GameRun::initGameLayout() {
    layOutCells(driver_.state().board);
}

void GameRun::layOutCells(const BoardCells& cells) {
    const std::string image = blockImage();
    for (int n = 0; n < kBoardCells; ++n) {
        engine::Sprite* block = blocks_[static_cast<size_t>(n)];
        block->setSpriteFrame(image);
        if (cells[static_cast<size_t>(n)] != 0) {
            continue;
        }
        // The blocks sit in the board's wells: each is centred in its tile of the 91 px pitch.
        block->setPosition(cellPosition(n));
        block->setTag(kBlockTagBase + n);
        block->setScale(kRestScale);
        block->setLocalZOrder(kBlockZ);
        block->setVisible(false);
        engine::ui::Widget* area = touchAreas_[static_cast<size_t>(n)];
        const engine::Size size = area->getContentSize();
        const BoardCell cell = BoardCell::fromIndex(n);
        area->setPosition(static_cast<float>(cell.column) * kCellPitch + size.width / 2,
                          static_cast<float>(cell.row) * kCellPitch + size.height / 2);
        area->setTouchEnabled(true);
        area->setTag(n);
        area->setLocalZOrder(kTouchAreaZ);
    }
}

void GameRun::updateLayouSprite() {
    const BoardState& state = driver_.state();
    const int tapped = state.tappedCell.onBoard() ? state.tappedCell.index() : -1;
    for (int n = 0; n < kBoardCells; ++n) {
        engine::Sprite* block = blocks_[static_cast<size_t>(n)];
        const int level = state.board[static_cast<size_t>(n)];
        if (level == 0) {
            block->setScale(kRestScale);
            block->setVisible(false);
            continue;
        }
        block->setVisible(true);
        if (engine::ui::Text* value = values_[static_cast<size_t>(n)]) {
            value->setVisible(true);
            value->setString(std::to_string(level));
        }
        if (n == tapped) {
            block->setScale(kRestScale);
        }
        if (state.initialFill) {
            block->setVisible(false);
            revealQueue_.push_back(n);
        } else {
            block->runAction(elasticGrow(kGrowSeconds));
        }
    }
}

void GameRun::playTouchAction(engine::Vec2 point, engine::Node* parent) {
    if (parent == nullptr) {
        return;
    }
    struct Ring {
        const char* picture;
        engine::Color3B color;
        float half;
    };
    for (const Ring& ring : {Ring{"res/touchAnima/click_1.png", themeColor(), 0.1f},
                             Ring{"res/touchAnima/click_2.png", buttonColor(), 0.2f}}) {
        auto sprite = engine::Sprite::create(ring.picture);
        if (!sprite) {
            continue;
        }
        sprite->setPosition(point);
        sprite->setColor(ring.color);
        sprite->setScale(0.1f);
        sprite->runAction(engine::Sequence::create(engine::ScaleTo::create(ring.half, 1.0f),
                                                   engine::ScaleTo::create(ring.half, 0.1f),
                                                   engine::RemoveSelf::create()));
        parent->addChild(sprite, kRippleZ);
        trackEffect(sprite);
    }
}

void GameRun::touchRipple(int column, int row) {
    playTouchAction(cellPosition(BoardCell{column, row}.index()), board_);
}

void GameRun::addCrushNumLabel(int points) {
    const BoardCell tapped = driver_.state().tappedCell;
    if (!tapped.onBoard()) {
        return;
    }
    auto label = engine::Label::createWithTTF(formatText("+%d", {points}), "Yuanti.ttf", 24);
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    label->setVisible(false);
    label->setPosition(cellPosition(tapped.index()));
    label->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5), engine::Show::create(),
        engine::Spawn::create(engine::MoveBy::create(0.5, {0, 50}), engine::FadeOut::create(0.5)),
        engine::RemoveSelf::create()));
    board_->addChild(label, kEffectZ);
    trackEffect(label);
}

void GameRun::floatingPoints(int points) {
    addCrushNumLabel(points);
}

void GameRun::loadVacancySpr() {
    vacancyMarkersRemoved();
    for (int cell : driver_.state().vacancies) {
        auto marker = engine::Sprite::create("res/common/black_box.png");
        if (!marker) {
            continue;
        }
        marker->setPosition(cellPosition(cell));
        marker->setScale(0.7f);
        marker->setOpacity(0);
        marker->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(2.0, 255), engine::FadeTo::create(2.0, 0))));
        vacancyMarkers_.push_back(marker.get());
        board_->addChild(marker, kMarkerZ);
    }
}

void GameRun::loadAnimation() {
    engine::Animation blast;
    for (int i = 1; i <= 5; ++i) {
        blast.frameNames.push_back(formatText("baozha%d.png", {i}));
    }
    blast.delayPerFrame = 0.05;
    engine::Director::instance().animations().addAnimation(kBlastAnimation, blast);
}

void GameRun::loadBoomAnimation() {
    const std::string prefix = GameHerlper::getInstance()->getBoomFrameName();
    engine::Animation shake;
    for (int i = 0; i <= 14; ++i) {
        shake.frameNames.push_back(prefix + std::to_string(i) + ".png");
    }
    shake.delayPerFrame = 0.02;
    engine::AnimationCache& cache = engine::Director::instance().animations();
    cache.removeAnimation(kShakeAnimation);
    cache.addAnimation(kShakeAnimation, shake);
}

void GameRun::applyThemeColors() {
    const engine::Color3B color = themeColor();
    for (engine::Node* node : {blockBackdrop_, movePanelBg_, followBg_}) {
        if (node != nullptr) {
            node->setColor(color);
        }
    }
    for (engine::Node* ripple : ripples_) {
        if (ripple != nullptr) {
            ripple->setColor(color);
        }
    }
    if (upPanel_ != nullptr) {
        upPanel_->setBackgroundColor(color);
    }
    for (const PerchBars::Bar& bar : perchBars_.bars()) {
        bar.node->setColor(color);
    }
}

void GameRun::changeThemes() {
    driver_.setInitialFill(false);
    initGameLayout();
    applyThemeColors();
    loadBoomAnimation();
}

// --- A merge -------------------------------------------------------------------------------------

void GameRun::slideBlock(int column, int row, bool last) {
    const int cell = BoardCell{column, row}.index();
    const BoardCell tapped = driver_.state().tappedCell;
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    const engine::Vec2 home = cellPosition(cell);
    const engine::Vec2 target = cellPosition(tapped.index());
    const SlideGeometry geometry = SlideGeometry::between(home, target);
    const engine::Color3B color = themeColor();

    if (auto trail = createSlideTrail(geometry, color, kSlideSeconds)) {
        block->addChild(trail, 0, kTrailTag);
    }

    if (auto band = createSlideBand(geometry, color)) {
        board_->addChild(band, kBandZ);
        trackEffect(band);
    }

    if (auto ring = engine::Sprite::create("res/touchAnima/click_1.png")) {
        ring->setColor(color);
        ring->setPosition(target);
        ring->setScale(0.8f);
        ring->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.1, 1.0f), engine::ScaleTo::create(0.1, 0.9f))));
        board_->addChild(ring, kBandZ, kRingTag);
        trackEffect(ring);
    }

    block->runAction(
        engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, target),
                                 engine::CallFunc::create([this, cell, last] { slideArrived(cell, last); })));
}

void GameRun::slideArrived(int cell, bool last) {
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    block->setPosition(cellPosition(cell));
    block->setVisible(false);
    block->setOpacity(255);
    block->removeChildByTag(kTrailTag);
    board_->removeChildByTag(kRingTag);
    driver_.slideArrived(last);
}

void GameRun::synthesisLanded(int cell) {
    playEffect(formatText("Music/combine_%d.mp3", {driver_.state().board[static_cast<size_t>(cell)]}));
    addPerchBars(cell);
}

void GameRun::addPerchBars(int cell) {
    const engine::Vec2 t = cellPosition(cell);
    const RgbaColor layout = GameHerlper::getInstance()->getLayoutColor();
    const engine::Color4B color{layout.r, layout.g, layout.b, layout.a};
    for (const auto& bar : createPerchBars(cell, t, color)) {
        perchBars_.append(bar.get(), bar->getTag());
        board_->addChild(bar, 0);
    }
    for (engine::Node* old : perchBars_.deletePerches(cell)) {
        old->removeFromParent();
    }
}

void GameRun::removePerchBars() {
    for (engine::Node* bar : perchBars_.takeAll()) {
        bar->removeFromParent();
    }
}

// --- A blast -------------------------------------------------------------------------------------

void GameRun::blastBurst(int column, int row) {
    const int cell = BoardCell{column, row}.index();
    blocks_[static_cast<size_t>(cell)]->setVisible(false);
    auto burst =
        engine::Sprite::createWithSpriteFrameName(GameHerlper::getInstance()->getBoomFrameName() + "0.png");
    if (!burst) {
        burst = engine::Sprite::create();
    }
    burst->setPosition(cellPosition(cell));
    burst->setVisible(false);
    burst->setScale(kRestScale);
    engine::Sprite* self = burst.get();
    burst->runAction(engine::Sequence::create(engine::DelayTime::create(0.2), engine::Show::create(),
                                              elasticGrow(0.5f), frameAnimation(kShakeAnimation),
                                              engine::CallFunc::create([this, self] {
                                                  driver_.burstShaken();
                                                  playEffect("Music/Boom.mp3");
                                                  self->setColor(themeColor());
                                              }),
                                              frameAnimation(kBlastAnimation), engine::RemoveSelf::create()));
    board_->addChild(burst, kEffectZ);
    trackEffect(burst);
}

void GameRun::cellEliminated(int cell, bool first) {
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    if (engine::ui::Text* value = values_[static_cast<size_t>(cell)]) {
        value->runAction(engine::Sequence::create(
            engine::TintTo::create(0.5, engine::Color3B{0, 0, 0}), engine::Hide::create(),
            engine::CallFunc::create([value] { value->setColor(engine::Color3B::kWhite); })));
    }
    block->setScale(kRestScale);
    block->runAction(engine::Sequence::create(
        elasticGrow(0.5f), engine::CallFunc::create([this, block, first] {
            if (first) {
                playEffect("Music/Boom.mp3");
                // A shake still running from another blast is stopped
                // first, which puts the board back, so this one starts
                // from the board's true place.
                board_->stopActionByTag(kShakeActionTag);
                auto shake = Shake::create(0.5f, 5.0f, 5.0f);
                shake->setTag(kShakeActionTag);
                board_->runAction(shake);
            }
            block->setSpriteFrame(std::string("baozha1.png"));
            block->setColor(themeColor());
        }),
        frameAnimation(kBlastAnimation), engine::Hide::create(), engine::CallFunc::create([this, block] {
            block->setSpriteFrame(blockImage());
            block->setColor(engine::Color3B::kWhite);
        })));
}

void GameRun::eliminationBonus(int count) {
    showExtraCredit(formatText(" (+50 x %d)", {count}), nullptr);
}

// --- Labels and the bubble -----------------------------------------------------------------------

void GameRun::showScore() {
    if (scoreLabel_ != nullptr) {
        scoreLabel_->setString(std::to_string(driver_.state().score));
    }
}

void GameRun::pulseScore() {
    if (scoreLabel_ != nullptr) {
        scoreLabel_->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.1, 1.2f), engine::ScaleTo::create(0.1, 1.0f)));
    }
}

void GameRun::showExtraCredit(const std::string& text, std::function<void()> done) {
    if (extraCredit_ == nullptr || scoreLabel_ == nullptr) {
        if (done) {
            done();
        }
        return;
    }
    extraCredit_->stopAllActions();
    extraCredit_->setString(text);
    // Just right of the score, whatever its anchor.
    const float scoreRight = scoreLabel_->getPositionX() +
                             (1.0f - scoreLabel_->getAnchorPoint().x) * scoreLabel_->getContentSize().width;
    extraCredit_->setPosition(scoreRight + extraCredit_->getContentSize().width / 2 + 10,
                              scoreLabel_->getPositionY());
    extraCredit_->setVisible(true);
    extraCredit_->setScale(kRestScale);
    extraCredit_->runAction(engine::Sequence::create(elasticGrow(kGrowSeconds), engine::Hide::create(),
                                                     engine::CallFunc::create([this, done = std::move(done)] {
                                                         showScore();
                                                         pulseScore();
                                                         if (done) {
                                                             done();
                                                         }
                                                     })));
}

void GameRun::showFollow(bool) {
    if (follow_ == nullptr) {
        return;
    }
    follow_->stopAllActions();
    follow_->setOpacity(255);
    follow_->setVisible(true);
    follow_->setScale(0.8f);
    if (followBg_ != nullptr) {
        followBg_->setColor(themeColor());
    }
    follow_->runAction(engine::Sequence::create(elasticGrow(kGrowSeconds), engine::FadeOut::create(1.5),
                                                engine::CallFunc::create([this] {
                                                    follow_->setOpacity(255);
                                                    follow_->setVisible(false);
                                                    driver_.setInputEnabled(true);
                                                })));
}
