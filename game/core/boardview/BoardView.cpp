/*
 * Draws the board's state on nodes found in a layout: blocks, touch areas, marks, sounds and the
 * animations of a synthesis or a blast. bind must succeed before the cells are used, because the
 * other methods use the nodes it stores without testing the blocks again. Each cell keeps its own
 * block node for good; a slide only moves it for a moment, and arrive puts it back. Animations
 * report through callbacks, so game steps can follow the picture. Short-lived effects are tracked
 * for stopEffects, while perch bars, vacancy markers and failure marks have lists and removal
 * methods of their own.
 */
#include "game/core/boardview/BoardView.h"

#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/boardview/BoardGeometry.h"
#include "game/core/boardview/SlideEffects.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/EffectActions.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/Shake.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/progress/UserData.h"

#include <algorithm>

namespace {

// Drawing order among the board's children: perch bars lie under the vacancy markers, those under
// the blocks, and the bands and effects above the touch areas.
constexpr int kPerchBarZ = 0;
constexpr int kMarkerZ = 9;
constexpr int kBlockZ = 10;
constexpr int kTouchAreaZ = 11;
constexpr int kBandZ = 12;
constexpr int kRippleZ = 100;
constexpr int kEffectZ = 1000;
// Action tags let one animation be stopped without ending the others on the same node.
constexpr int kBlockGrowTag = 7201;
constexpr int kShakeActionTag = 7002;
constexpr float kGrowSeconds = 1.5f;
constexpr float kEliminationGrowSeconds = 0.5f;
constexpr const char* kBlastAnimation = "blast";
constexpr const char* kShakeAnimation = "shake";

void playEffect(const std::string& path) {
    SoundMgr::getInstance()->playEffect(path, false);
}

} // namespace

BoardView::BoardView(const BoardViewStyle& style, const BoardState& state) : style_(style), state_(state) {}

bool BoardView::bind(engine::ui::ImageView* board) {
    board_ = board;
    if (board_ == nullptr) {
        return false;
    }
    // A missing block or touch area makes the bind fail, but a missing value text does not, so
    // values_ may hold nulls and its users must test for them.
    for (int n = 0; n < kBoardCells; ++n) {
        const auto i = static_cast<size_t>(n);
        const std::string suffix = std::to_string(n);
        blocks_[i] = findLayoutNode<engine::Sprite>(board_, "color_" + suffix);
        touchAreas_[i] = findLayoutNode<engine::ui::Widget>(board_, "touchLayout_" + suffix);
        if (blocks_[i] == nullptr || touchAreas_[i] == nullptr) {
            return false;
        }
        values_[i] = findLayoutNode<engine::ui::Text>(blocks_[i], "value");
    }
    return true;
}

// Gives null for a cell outside the board, so callers can pass an index they have not checked.
engine::Sprite* BoardView::block(int cell) const {
    return cell >= 0 && cell < kBoardCells ? blocks_[static_cast<size_t>(cell)] : nullptr;
}

engine::ui::Widget* BoardView::touchArea(int cell) const {
    return cell >= 0 && cell < kBoardCells ? touchAreas_[static_cast<size_t>(cell)] : nullptr;
}

engine::Vec2 BoardView::cellPosition(int cell) {
    return BoardGeometry::cellCentre(cell);
}

// Shrinks the board on a narrow view but never enlarges it: half the design width gives 0.5, twice
// the design width gives 1.
float BoardView::fittedScale(float visibleWidth) {
    return std::min(1.0f, visibleWidth / engine::Director::kDesignWidth);
}

std::string BoardView::blockImage() {
    return formatText("color_0%d.png", {UserData::getInstance()->getThemesColor()});
}

engine::Color3B BoardView::themeColor() {
    return toColor3B(GameHerlper::getInstance()->getUserThemesColor(0));
}

engine::Color3B BoardView::buttonColor() {
    return toColor3B(GameHerlper::getInstance()->getButtonColor(0));
}

// --- The blocks ----------------------------------------------------------------------------------

void BoardView::layOutCells(const BoardCells& cells, int onlyTouchable) {
    const std::string image = blockImage();
    for (int n = 0; n < kBoardCells; ++n) {
        engine::Sprite* block = blocks_[static_cast<size_t>(n)];
        engine::ui::Widget* area = touchAreas_[static_cast<size_t>(n)];
        block->setSpriteFrame(image);
        if (onlyTouchable >= 0) {
            area->setTouchEnabled(n == onlyTouchable);
        }
        if (cells[static_cast<size_t>(n)] != 0) {
            continue;
        }
        // The blocks sit in the board's wells: each is centred in its tile of the 91 px pitch.
        block->setPosition(cellPosition(n));
        block->setTag(kBlockTagBase + n);
        block->setScale(kRestScale);
        block->setLocalZOrder(kBlockZ);
        block->setVisible(false);
        const engine::Size size = area->getContentSize();
        const BoardCell cell = BoardCell::fromIndex(n);
        // Half the area's own size is added to the tile's corner, so areas of another size than
        // the tile still start at that corner. At column 2 an area 91 wide is placed at 182 + 45.5
        // = 227.5.
        area->setPosition(static_cast<float>(cell.column) * BoardGeometry::kCellPitch + size.width / 2,
                          static_cast<float>(cell.row) * BoardGeometry::kCellPitch + size.height / 2);
        if (onlyTouchable < 0) {
            area->setTouchEnabled(true);
        }
        // The area carries the plain cell number, while the block's tag is offset by
        // kBlockTagBase.
        area->setTag(n);
        area->setLocalZOrder(kTouchAreaZ);
    }
}

// Brings the blocks in line with the state. Empty cells go back to the rest scale, so a block that
// appears there later grows from small. During the initial fill, blocks are hidden and their cells
// queued in ascending order for the caller to reveal, if it gave a queue; otherwise they grow at
// once. The style that regrows every block does not use the queue.
void BoardView::showBlocks(std::vector<int>* revealQueue) {
    // -1 matches no cell, so with no tap on the board no block is singled out below.
    const int tapped = state_.tappedCell.onBoard() ? state_.tappedCell.index() : -1;
    for (int n = 0; n < kBoardCells; ++n) {
        engine::Sprite* block = blocks_[static_cast<size_t>(n)];
        const int level = state_.board[static_cast<size_t>(n)];
        if (style_.regrowEveryBlock) {
            block->stopActionByTag(kBlockGrowTag);
        }
        if (level == 0) {
            block->setScale(kRestScale);
            block->setVisible(false);
            continue;
        }
        block->setVisible(true);
        if (engine::ui::Text* value = values_[static_cast<size_t>(n)]) {
            // Needed because eliminateCell leaves the text hidden when its fade ends.
            value->setVisible(true);
            value->setString(std::to_string(level));
        }
        if (style_.regrowEveryBlock) {
            block->setScale(kRestScale);
            engine::ActionPtr growing = elasticGrow(kGrowSeconds);
            growing->setTag(kBlockGrowTag);
            block->runAction(growing);
            continue;
        }
        // The tapped block already stands at its grown size, so it is shrunk first to make its new
        // level grow into view.
        if (n == tapped) {
            block->setScale(kRestScale);
        }
        if (state_.initialFill && revealQueue != nullptr) {
            block->setVisible(false);
            revealQueue->push_back(n);
        } else {
            block->runAction(elasticGrow(kGrowSeconds));
        }
    }
}

// Must run before a blast is shown, since blastBurst and eliminateCell ask for these animations by
// name. The blast has 5 frames of 0.05 s, 0.25 s in all.
void BoardView::registerAnimations() {
    engine::Animation blast;
    for (int i = 1; i <= 5; ++i) {
        blast.frameNames.push_back(formatText("baozha%d.png", {i}));
    }
    blast.delayPerFrame = 0.05;
    engine::Director::instance().animations().addAnimation(kBlastAnimation, blast);
    registerBurstAnimation();
}

// Kept apart from the blast because the frame names depend on the prefix GameHerlper gives, so
// this part can be registered again alone. Its 15 frames of 0.02 s make the 0.3 s shake that the
// driver's timing counts on.
void BoardView::registerBurstAnimation() {
    const std::string prefix = GameHerlper::getInstance()->getBoomFrameName();
    engine::Animation shake;
    for (int i = 0; i <= 14; ++i) {
        shake.frameNames.push_back(prefix + std::to_string(i) + ".png");
    }
    shake.delayPerFrame = 0.02;
    engine::Director::instance().animations().addAnimation(kShakeAnimation, shake);
}

// Stopping a block's actions also drops the callback at the end of its slide, so arrive does not
// run for it. That is why the trail, colour and opacity are put right here; the position is not,
// and layOutCells restores it for empty cells.
void BoardView::stopEffects() {
    for (const auto& weak : effects_) {
        if (auto effect = weak.lock()) {
            effect->removeFromParent();
        }
    }
    effects_.clear();
    for (engine::Sprite* block : blocks_) {
        block->stopAllActions();
        block->removeChildByTag(kTrailTag);
        block->setColor(engine::Color3B::kWhite);
        block->setOpacity(255);
    }
    for (engine::ui::Text* value : values_) {
        if (value != nullptr) {
            value->stopAllActions();
            value->setColor(engine::Color3B::kWhite);
        }
    }
}

// Holds effects weakly, so the list does not keep a finished node alive.
void BoardView::trackEffect(const std::shared_ptr<engine::Node>& effect) {
    // Finished effects remove themselves; forget them now and then so the list stays short.
    if (effects_.size() > 64) {
        std::erase_if(effects_, [](const std::weak_ptr<engine::Node>& weak) {
            auto node = weak.lock();
            return !node || node->getParent() == nullptr;
        });
    }
    effects_.push_back(effect);
}

// --- A synthesis ---------------------------------------------------------------------------------

void BoardView::slide(int cell, std::function<void()> arrived) {
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    const engine::Vec2 target = cellPosition(state_.tappedCell.index());
    const SlideGeometry geometry = SlideGeometry::between(cellPosition(cell), target, style_.slide);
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
            engine::ScaleTo::create(0.1, 1.0f), engine::ScaleTo::create(0.1, style_.ringPulseLow))));
        // Each slide of a synthesis puts its own ring on the target under the same tag, and arrive
        // removes by that tag.
        board_->addChild(ring, kBandZ, style_.ringTag);
        trackEffect(ring);
    }
    block->runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideSeconds, target),
        engine::CallFunc::create([this, cell, arrived = std::move(arrived)] { arrive(cell, arrived); })));
}

void BoardView::arrive(int cell, const std::function<void()>& arrived) {
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    // The node belongs to the cell it left, so it goes home; the merged block is shown by the
    // tapped cell's own node.
    block->setPosition(cellPosition(cell));
    // A new block may already stand on the cell this one left.
    block->setVisible(state_.board[static_cast<size_t>(cell)] != 0);
    block->setOpacity(255);
    block->removeChildByTag(kTrailTag);
    board_->removeChildByTag(style_.ringTag);
    // Called last, when the block is home and its trail gone, because the callback may go on to
    // change the board.
    if (arrived) {
        arrived();
    }
}

void BoardView::landSynthesis(int cell) {
    // The level is the one the cell has now, after the merge: level 3 plays Music/combine_3.mp3.
    // Call it before a later step changes that cell.
    const int level = state_.board[static_cast<size_t>(cell)];
    playEffect(formatText("Music/combine_%d.mp3", {level}));
    addPerchBars(cell);
}

void BoardView::addPerchBars(int cell) {
    const RgbaColor layout = GameHerlper::getInstance()->getLayoutColor();
    const engine::Color4B color{layout.r, layout.g, layout.b, layout.a};
    for (const auto& bar : createPerchBars(cell, cellPosition(cell), color)) {
        // The list keeps plain pointers and the board owns the bars, so a bar must leave the list
        // when it leaves the board.
        perchBars_.append(bar.get(), bar->getTag());
        board_->addChild(bar, kPerchBarZ);
    }
    if (!style_.trimPerchBars) {
        return;
    }
    // Runs after the new bars are in the list, so they count when the list decides which bars to
    // give up.
    for (engine::Node* old : perchBars_.deletePerches(cell)) {
        old->removeFromParent();
    }
}

void BoardView::removePerchBars() {
    for (engine::Node* bar : perchBars_.takeAll()) {
        bar->removeFromParent();
    }
}

// A separate sprite plays the burst in place of the hidden block. With a grow of 0.5 s, shaken is
// called after 0.2 + 0.5 + 0.3 = 1.0 s, the same as the driver's kBurstSeconds; a change to one
// needs the other. The blast frames play after the callback, tinted in the theme colour.
void BoardView::blastBurst(int cell, std::function<void()> shaken) {
    blocks_[static_cast<size_t>(cell)]->setVisible(false);
    auto burst =
        engine::Sprite::createWithSpriteFrameName(GameHerlper::getInstance()->getBoomFrameName() + "0.png");
    if (!burst) {
        // Without its picture the burst still runs its course, so the elimination comes.
        burst = engine::Sprite::create();
    }
    burst->setPosition(cellPosition(cell));
    burst->setVisible(false);
    burst->setScale(kRestScale);
    // A plain pointer, because a shared one held by the sprite's own action would keep the sprite
    // alive in a circle.
    engine::Sprite* self = burst.get();
    burst->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2), engine::Show::create(), elasticGrow(style_.burstGrowSeconds),
        frameAnimation(kShakeAnimation), engine::CallFunc::create([self, shaken = std::move(shaken)] {
            shaken();
            self->setColor(themeColor());
        }),
        frameAnimation(kBlastAnimation), engine::RemoveSelf::create()));
    board_->addChild(burst, kEffectZ);
    trackEffect(burst);
}

// Grows the block for 0.5 s, then plays the 0.25 s blast, so the cell is done in about 0.75 s,
// just inside the 0.8 s before the end of turn. Sound, board shake and atBoom come only with boom
// set, so one cell of a group can carry them for the rest; atBoom is not called without it.
void BoardView::eliminateCell(int cell, bool boom, std::function<void()> atBoom) {
    engine::Sprite* block = blocks_[static_cast<size_t>(cell)];
    if (engine::ui::Text* value = values_[static_cast<size_t>(cell)]) {
        // The colour goes back to white once the text is hidden, so the next number shown here
        // does not start out black.
        value->runAction(engine::Sequence::create(
            engine::TintTo::create(0.5, engine::Color3B{0, 0, 0}), engine::Hide::create(),
            engine::CallFunc::create([value] { value->setColor(engine::Color3B::kWhite); })));
    }
    block->stopActionByTag(kBlockGrowTag);
    block->setScale(kRestScale);
    block->runAction(engine::Sequence::create(
        elasticGrow(kEliminationGrowSeconds),
        engine::CallFunc::create([this, block, boom, atBoom = std::move(atBoom)] {
            if (boom) {
                playEffect("Music/Boom.mp3");
                // A shake still running from another blast is stopped first, which puts the board
                // back, so this one starts from the board's true place.
                board_->stopActionByTag(kShakeActionTag);
                auto shake = Shake::create(0.5f, 5.0f, 5.0f);
                shake->setTag(kShakeActionTag);
                board_->runAction(shake);
                if (atBoom) {
                    atBoom();
                }
            }
            block->setSpriteFrame(std::string("baozha1.png"));
            block->setColor(themeColor());
        }),
        frameAnimation(kBlastAnimation), engine::Hide::create(), engine::CallFunc::create([block] {
            // The picture is looked up when the blast ends, so a theme changed meanwhile is
            // respected, and the block is ready for reuse while hidden.
            block->setSpriteFrame(blockImage());
            block->setColor(engine::Color3B::kWhite);
        })));
}

// --- Marks and labels ----------------------------------------------------------------------------

void BoardView::playTouchAction(engine::Vec2 point, engine::Node* parent) {
    if (parent == nullptr) {
        return;
    }
    struct Ring {
        const char* picture;
        engine::Color3B color;
        float half;
    };
    // The two rings open and close at different speeds, 0.2 s in all for the first and 0.4 s for
    // the second. A picture that does not load skips its own ring only.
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

void BoardView::floatingPoints(int points) {
    const BoardCell tapped = state_.tappedCell;
    if (!tapped.onBoard()) {
        return;
    }
    auto label = engine::Label::createWithTTF(formatText("+%d", {points}), "Yuanti.ttf", 24);
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    label->setVisible(false);
    label->setPosition(cellPosition(tapped.index()));
    // The label waits 0.5 s unseen, then rises 50 px while it fades for another 0.5 s, and removes
    // itself after 1 s.
    label->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5), engine::Show::create(),
        engine::Spawn::create(engine::MoveBy::create(0.5, {0, 50}), engine::FadeOut::create(0.5)),
        engine::RemoveSelf::create()));
    board_->addChild(label, kEffectZ);
    trackEffect(label);
}

void BoardView::showVacancyMarkers() {
    // Old markers go first, so calling this twice does not stack two on one cell.
    removeVacancyMarkers();
    for (int cell : state_.vacancies) {
        auto marker = engine::Sprite::create("res/common/black_box.png");
        if (!marker) {
            continue;
        }
        marker->setPosition(cellPosition(cell));
        marker->setScale(0.7f);
        marker->setOpacity(0);
        // Fades in and out over 4 s without end; stopEffects does not know these markers, so
        // removeVacancyMarkers must take them away.
        marker->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(2.0, 255), engine::FadeTo::create(2.0, 0))));
        vacancyMarkers_.push_back(marker.get());
        board_->addChild(marker, kMarkerZ);
    }
}

void BoardView::removeVacancyMarkers() {
    for (engine::Node* marker : vacancyMarkers_) {
        marker->removeFromParent();
    }
    // The pointers do not own their nodes, so they must not be kept once the board has let the
    // nodes go.
    vacancyMarkers_.clear();
}

void BoardView::addFailureMark(int cell) {
    auto mark = engine::Sprite::create("res/common/failure.png");
    if (!mark) {
        return;
    }
    mark->setPosition(cellPosition(cell));
    mark->setScale(0.8f);
    // Springs from 0.8 to full size in 1 s and then stays until removeFailureMarks.
    mark->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(1.0, 1.0f)));
    failureMarks_.push_back(mark.get());
    board_->addChild(mark, kEffectZ);
}

void BoardView::removeFailureMarks() {
    for (engine::Node* mark : failureMarks_) {
        mark->removeFromParent();
    }
    failureMarks_.clear();
}

// Only the bars need this: they keep the colour they were made with, while blocks get the theme's
// picture in layOutCells and new effects read the colour when they start.
void BoardView::recolour() {
    const engine::Color3B color = themeColor();
    for (const PerchBars::Bar& bar : perchBars_.bars()) {
        bar.node->setColor(color);
    }
}
