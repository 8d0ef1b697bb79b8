// What the game screen shows of the rules: its board view draws the board; the screen keeps the
// score, the bonus label and the speech bubble.
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/ui/EffectActions.h"
#include "game/core/ui/SpeechBubble.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/progress/UserData.h"

namespace {

// Local alias of the board view's rest scale, so the bonus label starts from the same scale as the
// view uses.
constexpr float kRestScale = BoardView::kRestScale;
constexpr float kGrowSeconds = 1.5f;

void playEffect(const std::string& path) {
    SoundMgr::getInstance()->playEffect(path, false);
}

} // namespace

engine::Vec2 GameRun::cellPosition(int cell) {
    return BoardView::cellPosition(cell);
}

engine::Node* GameRun::boardImage() const {
    return board_;
}

engine::Sprite* GameRun::blockSprite(int cell) const {
    return view_.block(cell);
}

void GameRun::initGameLayout() {
    // Takes the board from the driver's state as it stands at this moment; changeThemes() relies
    // on that to redraw a game already in progress.
    view_.layOutCells(driver_.state().board);
}

void GameRun::updateLayouSprite() {
    view_.showBlocks(&revealQueue_);
}

void GameRun::playTouchAction(engine::Vec2 point, engine::Node* parent) {
    view_.playTouchAction(point, parent);
}

void GameRun::touchRipple(int column, int row) {
    // The ripple becomes a child of the board, so the cell's position is used as it is, in board
    // coordinates.
    playTouchAction(cellPosition(BoardCell{column, row}.index()), board_);
}

void GameRun::addCrushNumLabel(int points) {
    view_.floatingPoints(points);
}

void GameRun::floatingPoints(int points) {
    addCrushNumLabel(points);
}

void GameRun::loadVacancySpr() {
    view_.showVacancyMarkers();
}

void GameRun::loadAnimation() {
    BoardView::registerAnimations();
}

void GameRun::loadBoomAnimation() {
    BoardView::registerBurstAnimation();
}

void GameRun::applyThemeColors() {
    const engine::Color3B color = BoardView::themeColor();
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
    view_.recolour();
}

// Lays out the current board again in the new theme. The initial-fill flag is cleared before the
// layout, and the blocks in the driver's state are not replaced.
void GameRun::changeThemes() {
    driver_.setInitialFill(false);
    initGameLayout();
    applyThemeColors();
    loadBoomAnimation();
}

// --- A merge and a blast -------------------------------------------------------------------------

void GameRun::slideBlock(int column, int row, bool last) {
    // The flag is not lowered here. An arriving slide only reports to the driver, and `last`
    // travels with it so that the driver can tell the final arrival from the others.
    turnUnderWay_ = true;
    view_.slide(BoardCell{column, row}.index(), [this, last] { driver_.slideArrived(last); });
}

void GameRun::synthesisLanded(int cell) {
    view_.landSynthesis(cell);
}

void GameRun::blastBurst(int column, int row) {
    turnUnderWay_ = true;
    view_.blastBurst(BoardCell{column, row}.index(), [this] {
        // Lowered before burstShaken(): if the driver starts slides or another blast from there,
        // they raise the flag again, and lowering it afterwards would undo that.
        turnUnderWay_ = false;
        driver_.burstShaken();
        playEffect("Music/Boom.mp3");
    });
}

void GameRun::cellEliminated(int cell, bool first) {
    view_.eliminateCell(cell, first);
}

void GameRun::eliminationBonus(int count) {
    // Only the text is made here; nothing is added to the score. A count of 3 gives a label ending
    // in "x 3)", and the null callback means no step waits for it.
    showExtraCredit(formatText(" (+%d x %d)", {BoardModel::kPointsPerEliminatedBlock, count}), nullptr);
}

// --- Labels and the bubble -----------------------------------------------------------------------

void GameRun::showScore() {
    if (scoreLabel_ != nullptr) {
        scoreLabel_->setString(std::to_string(driver_.state().score));
    }
}

void GameRun::pulseScore() {
    if (scoreLabel_ != nullptr) {
        // Both scales are absolute, so a pulse settles at 1.0 after 0.2 s whatever scale it
        // started from.
        scoreLabel_->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.1, 1.2f), engine::ScaleTo::create(0.1, 1.0f)));
    }
}

void GameRun::showExtraCredit(const std::string& text, std::function<void()> done) {
    // Without the labels there is nothing to animate, yet `done` still runs, at once, so a caller
    // that chains its next step on it is not left waiting.
    if (extraCredit_ == nullptr || scoreLabel_ == nullptr) {
        if (done) {
            done();
        }
        return;
    }
    // Cuts short a bonus still on show; its closing callback, with that call's own `done`, goes
    // with it.
    extraCredit_->stopAllActions();
    extraCredit_->setString(text);
    // Just right of the score, whatever its anchor.
    const float scoreRight = scoreLabel_->getPositionX() +
                             (1.0f - scoreLabel_->getAnchorPoint().x) * scoreLabel_->getContentSize().width;
    // The text is set earlier because this needs the new width. With the score at x 200, 80 wide
    // and anchored at 0.5, its right edge is 240; a bonus 60 wide goes to 240 + 30 + 10 = 280.
    extraCredit_->setPosition(scoreRight + extraCredit_->getContentSize().width / 2 + 10,
                              scoreLabel_->getPositionY());
    extraCredit_->setVisible(true);
    extraCredit_->setScale(kRestScale);
    // The score label is rewritten only after the bonus has grown and been hidden, so the total
    // changes once the extra points have been seen. `done` comes last.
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
    // The flag is ignored. Reopening the input is handed to the bubble as a callback, not done
    // here.
    popSpeechBubble(*follow_, followBg_, BoardView::themeColor(), [this] { reopenInput(); });
}
