/*
 * Runs the play screen from its fade-in to the hand-over to the game-over screen. init() binds the
 * layout's nodes, subscribes to touches, keys and events, then fades in; only after the fade does
 * the driver start a game and the timed reveal begin. A tap goes to the driver, which reports back
 * through the TurnScreen overrides, and these play sounds, redraw the board and store statistics.
 * A game ends by gameOver(), which marks cells, slides a panel and opens an overlay, or goes on by
 * stuckBoard(), which pays a bonus and refills the board. Work spread over time sits in named
 * schedules and on the turn clock node, so stopTurnEffects() must run before another board is put
 * in play.
 */
#include "game/core/gamerun/GameRun.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/gamerun/CharacterGift.h"
#include "game/core/gamerun/GameLayout.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/Lives.h"
#include "game/progress/LivesRules.h"
#include "game/progress/PlayerMgr.h"
#include "game/progress/UserData.h"
#include "game/services/AdsMgr.h"
#include "game/services/CommunityService.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr engine::Color3B kBackground{241, 242, 237};
constexpr float kFadeInSeconds = 0.8f;
constexpr float kRevealInterval = 0.02f;
constexpr float kShowBlockInterval = 0.1f;
constexpr int kShowBlockPlays = 3;
// Used both for growing the board at a pause and for shrinking it at the resume, so the two
// motions last equally long.
constexpr float kPauseScaleSeconds = 1.0f / 3.0f;
constexpr float kPeekDelay = 10.0f;
constexpr float kGameOverMarkInterval = 0.1f;
constexpr float kGameOverScreenDelay = 0.5f;
constexpr float kPanelMoveSeconds = 0.2f;
constexpr float kBonusPanelStay = 1.0f;
constexpr float kGameOverPanelStay = 2.0f;
constexpr float kGameOverTextDrop = 10.0f;
// Marks the game-over slide of the shared panel. The bonus slide carries no tag, so
// stopTurnEffects() can end the one and let the other run out.
constexpr int kGameOverPanelActionTag = 7001;

// A schedule can be stopped only by the key it was started with, so both calls take the name from
// here.
constexpr const char* kRevealKey = "initGameAction";
constexpr const char* kShowBlockKey = "playShowBlockEffects";
constexpr const char* kGameOverKey = "gameOverAction";
constexpr const char* kPrepareOverlaysKey = "prepareOverlays";
constexpr const char* kPrepareGameOverKey = "prepareGameOver";

void playEffect(const std::string& path) {
    SoundMgr::getInstance()->playEffect(path, false);
}

// Every game's board draws from a generator of its own, seeded from the process's random source
// (which --seed fixes), so the gifts, dialogue and effects never change what the board draws.
GameSeed freshGameSeed() {
    engine::Random& random = engine::random();
    // Two separate statements fix the order of the draws. Inside one expression the compiler could
    // evaluate them either way round, and the same process seed could then give different boards.
    const uint64_t high = random.next();
    const uint64_t low = random.next();
    return GameSeed{(high << 32U) | low, 0};
}

} // namespace

std::shared_ptr<engine::Scene> GameRun::createScene() {
    auto scene = engine::Scene::create();
    // If the layer can't be made, the scene is still returned, only empty.
    if (auto layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<GameRun> GameRun::create() {
    return engine::createNode<GameRun>();
}

// view_ is built from driver_'s state, so driver_ must stay declared before view_ in the class:
// members are initialised in the order of their declaration.
GameRun::GameRun() : driver_(static_cast<TurnScreen&>(*this)), view_(kGameBoardView, driver_.state()) {
    // Without recording there would be no full record for openGameOverScreen() to hand on with the
    // score.
    driver_.setRecording(true);
}

GameRun::~GameRun() {
    // The observers' lambdas hold a bare pointer to this screen, so they must go before it does.
    // current() can be null, in which case there is nothing left to unsubscribe from.
    if (engine::Director* director = engine::Director::current()) {
        director->notifications().removeAllObservers(this);
    }
}

float GameRun::boardScale() const {
    // Depends on visible_ alone, so a call before and one after that field changes give the old
    // and the new scale.
    return BoardView::fittedScale(visible_.width);
}

void GameRun::onVisibleSizeChanged(engine::Size visible) {
    // Both old values must be read before visible_ is overwritten; afterwards the old scale and
    // the panel's relative place could no longer be worked out.
    const float previousScale = boardScale();
    const float previousWidth = visible_.width;
    visible_ = visible;
    // While the pause holds the board at full size, or a scale runs, the board keeps its scale.
    if (board_ != nullptr && board_->getNumberOfRunningActions() == 0 &&
        std::fabs(board_->getScale() - previousScale) < 1e-3f) {
        // Reached only when no action runs on the board and its scale still equals the old fitted
        // one. In the other cases the resume animation brings it to the fitted scale later.
        board_->setScale(boardScale());
    }
    // A game-over screen built ahead for the old size is built again at its opening.
    dropPreparedGameOver();
    // The game-over panel keeps its place across the width: at rest off the right edge, centred, or
    // gone to the left.
    if (movePanel_ != nullptr && previousWidth > 0.0f) {
        movePanel_->setScale(boardScale());
        // The place is kept as a share of the width. At rest on a width of 640 the panel is at x
        // 960, a share of 1.5; on a width of 800 that becomes 1200, again half a width past the
        // right edge.
        const float across = movePanel_->getPosition().x / previousWidth;
        movePanel_->setPosition(across * visible_.width, visible_.height / 2);
    }
}

bool GameRun::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    engine::Director& director = engine::Director::instance();
    // Must come before buildLayout(), which sizes the root, the effects and the sliding panel from
    // it.
    visible_ = director.getVisibleSize();

    GameHerlper::getInstance()->setInGame(true);
    characterTouchAllowed_ = true;
    SoundMgr::getInstance()->pauseAll();
    director.keys().addReleasedHandler(
        [this](engine::KeyEvent& event) {
            if (event.getKeyCode() == engine::KeyCode::Back) {
                // Stops the Back key here, so that handlers further along don't act on it as well.
                event.stopPropagation();
                backGameUIInterface(this);
            }
        },
        this);
    // The number returned decides below whether a character peeks: with even numbers it does, with
    // odd ones it doesn't.
    const int games = Navigator::instance().beginGame();

    // Depth -1 keeps the backdrop behind the layout root, which is added at 10.
    addChild(engine::ColorLayer::create(engine::Color4B{kBackground.r, kBackground.g, kBackground.b, 255}),
             -1);
    // An empty node that only carries delayed steps. Stopping its actions cancels them together
    // without touching the animations of visible nodes.
    auto clock = engine::Node::create();
    turnClock_ = clock.get();
    addChild(clock);

    if (!buildLayout()) {
        return false;
    }
    registerEvents();
    initGameLayout();
    if (games % 2 == 0) {
        characterPeekLater();
    }
    // The root starts at opacity 0, set in buildLayout(). The game is created and its reveal
    // scheduled only when the fade has ended, so no block pops up while the screen is still
    // see-through.
    root_->runAction(engine::Sequence::create(
        engine::FadeIn::create(kFadeInSeconds), engine::CallFunc::create([this] {
            driver_.newGame(freshGameSeed());
            schedule([this](float dt) { initGameAction(dt); }, kRevealInterval, kRevealKey);
        })));

    prepareOverlays();
    loadAnimation();
    loadBoomAnimation();

    auto ripple = engine::TouchListener::create();
    ripple->setSwallowTouches(true);
    ripple->setHitTestEnabled(false);
    ripple->onTouchBegan = [this](const engine::Touch& touch) {
        // The ripple is parented to this layer, so the touch location has to be turned into the
        // layer's own coordinates first.
        playTouchAction(convertToNodeSpace(touch.location), this);
        return true;
    };
    director.touches().addListener(ripple, this);

    // Completion and closing arrive as two notifications: the first only sets a flag, the second
    // pays the life. The destructor removes both observers.
    director.notifications().addObserver(this, Notifications::kVideoCompleted,
                                         [this] { videoCompleted(this); });
    director.notifications().addObserver(this, Notifications::kVideoClosed, [this] { videoClosed(this); });
    return true;
}

bool GameRun::buildLayout() {
    engine::LoadedLayout layout = engine::LayoutLoader::load(GameLayout::kFile);
    if (!layout) {
        engine::errorLog("missing layout %s", GameLayout::kFile);
        return false;
    }
    // root_ is a plain pointer. The layout object dies at the end of this method, and it is the
    // addChild() below that keeps the node alive.
    root_ = layout.root.get();
    timeline_ = layout.timeline;
    root_->setContentSize(visible_);
    // The children are placed again for the new size; setting the size alone would leave them
    // where the layout file put them.
    engine::LayoutLoader::relayout(root_);
    root_->setOpacity(0);
    addChild(layout.root, 10);
    if (timeline_) {
        timeline_->play("Action", true);
        // The peeks and the resume play once; the idle loop goes on after them.
        timeline_->setFinishedListener([this](const std::string& animation) {
            // After Pause_A the idle loop must not start, so the pause pose stays until Resume_A
            // is played; the end of Resume_A then brings the loop back.
            if (animation != "Pause_A") {
                timeline_->play("Action", true);
            }
        });
    }

    // Apart from the board, the nodes bound here may be missing: they are checked for null where
    // they are used. A board that can't be bound makes the whole screen fail.
    const GameLayout nodes = bindLayout<GameLayout>(root_);
    for (engine::Node* effect : nodes.effects) {
        if (effect != nullptr) {
            effect->setContentSize(visible_);
            engine::LayoutLoader::relayout(effect);
            if (auto effectTimeline = engine::LayoutLoader::timelineOf(effect)) {
                effectTimeline->play("Action", true);
            }
        }
    }
    ripples_ = nodes.ripples;

    // The cells are the board view's: it binds them from the board itself.
    board_ = nodes.board;
    if (!view_.bind(board_)) {
        return false;
    }
    board_->setScale(boardScale());
    blockBackdrop_ = nodes.boardBackdrop;
    for (engine::ui::Widget* area : view_.touchAreas()) {
        area->addTouchEventListener([this](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
            touchLayoutCallBack(sender, type);
        });
    }

    movePanel_ = nodes.slidingPanel;
    movePanelBg_ = nodes.slidingPanelCharacter;
    textTips_ = nodes.slidingPanelTitle;
    textContent_ = nodes.slidingPanelText;
    if (movePanel_ != nullptr) {
        movePanel_->setLocalZOrder(100);
        movePanel_->setScale(boardScale());
        // Waiting place off the right edge: with a width of 640 this is x 960. The slides start
        // from here and return here.
        movePanel_->setPosition(1.5f * visible_.width, visible_.height / 2);
    }
    if (textTips_ != nullptr) {
        // Taken while the texts are still where the layout put them. The game-over sequence lowers
        // them and needs these values to put them back.
        tipsHome_ = textTips_->getPosition();
    }
    if (textContent_ != nullptr) {
        contentHome_ = textContent_->getPosition();
    }

    topPanel_ = nodes.topPanel;
    if (topPanel_ != nullptr) {
        topPanel_->setLocalZOrder(100);
    }
    producers_ = nodes.characters;
    for (size_t i = 0; i < nodes.characterTouchAreas.size(); ++i) {
        if (engine::ui::Widget* area = nodes.characterTouchAreas[i]) {
            area->setTag(static_cast<int>(i));
            area->setTouchEnabled(true);
            area->addTouchEventListener([this](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
                roleTouchCallBack(sender, type);
            });
        }
    }
    follow_ = nodes.bubble;
    followBg_ = nodes.bubbleBackground;
    followText_ = nodes.bubbleText;
    if (followText_ != nullptr) {
        // Keeps the layout's own size, because setBubbleText() may set another one for a single
        // message.
        bubbleFontSize_ = followText_->getFontSize();
    }
    upPanel_ = nodes.scorePanel;
    scoreLabel_ = nodes.score;
    extraCredit_ = nodes.bonusLabel;
    if (engine::ui::Widget* pause = nodes.pauseButton) {
        pause->setLocalZOrder(2000);
        pause->setTouchEnabled(true);
        pause->addClickEventListener([this](engine::ui::Widget* sender) { backGameUIInterface(sender); });
    }
    if (scoreLabel_ != nullptr) {
        scoreLabel_->setLocalZOrder(2000);
        scoreLabel_->setString("0");
    }
    if (extraCredit_ != nullptr) {
        extraCredit_->setLocalZOrder(2000);
        extraCredit_->setVisible(false);
    }

    auto note = engine::Sprite::create("res/note_B1.png");
    if (note) {
        // Scaled to nothing, so the sprite is never seen. It is there to carry the delay before a
        // character peeks.
        note->setScale(0.0f);
        peekCarrier_ = note.get();
        board_->addChild(note, 1000);
    }
    // Comes last because the colours go to nodes that are bound above.
    applyThemeColors();
    return true;
}

void GameRun::registerEvents() {
    // Resume and replay reach the screen as events, while Home comes back through the callback
    // given to openPause(). Both theme events lead to the same refresh.
    engine::CustomEventDispatcher& events = engine::Director::instance().customEvents();
    events.addListener(
        ScreenEvents::kPauseResumed, [this] { resumeFromPause(false); }, this);
    events.addListener(
        ScreenEvents::kPauseReplayed, [this] { resumeFromPause(true); }, this);
    events.addListener(
        ScreenEvents::kThemeChanged, [this] { changeThemes(); }, this);
    events.addListener(
        ScreenEvents::kThemeChangedUnderOverlay, [this] { changeThemes(); }, this);
    events.addListener(
        ScreenEvents::kVideoLifeAccepted, [this] { askForVideo(); }, this);
}

void GameRun::resumeGame(bool resetScore) {
    const int games = Navigator::instance().beginGame();
    GameHerlper::getInstance()->setInGame(true);
    characterTouchAllowed_ = true;
    // Comes before the driver gets a new board, so that a delayed step or a game-over mark left
    // from the old one can't land on the new one.
    stopTurnEffects();
    SoundMgr::getInstance()->pauseAll();
    gameOverCount_ = 0;
    gameOverList_.clear();
    view_.removePerchBars();
    // Lays out an empty set of cells, so the old blocks are gone before the reveal brings in the
    // new ones.
    view_.layOutCells(BoardCells{});
    if (resetScore) {
        // A new game takes a new seed. freshBoard() in the other branch goes on with the running
        // game, which is how the score survives a stuck board.
        driver_.newGame(freshGameSeed());
    } else {
        driver_.freshBoard();
    }
    schedule([this](float dt) { initGameAction(dt); }, kRevealInterval, kRevealKey);
    showScore();
    if (peekCarrier_ != nullptr) {
        // Cancels a peek still waiting from the last game; otherwise it could fire in this one,
        // even when its number is odd.
        peekCarrier_->stopAllActions();
    }
    if (games % 2 == 0) {
        characterPeekLater();
    }
}

void GameRun::stopTurnEffects() {
    // Once the turn's steps are cancelled, nothing would be left to clear this flag, and
    // reopenInput() would go on refusing taps.
    turnUnderWay_ = false;
    // This also cancels a game-over screen waiting to open, as loadGameOverUI() puts its delay on
    // this clock.
    turnClock_->stopAllActions();
    unschedule(kGameOverKey);
    dropPreparedGameOver();
    view_.removeFailureMarks();
    view_.stopEffects();
    // Moves the panel only if the game-over slide is running. During the bonus slide it stays in
    // motion, since the fresh board is started while that panel may still be on its way.
    if (movePanel_ != nullptr && movePanel_->getActionByTag(kGameOverPanelActionTag) != nullptr) {
        movePanel_->stopActionByTag(kGameOverPanelActionTag);
        movePanel_->setPosition(1.5f * visible_.width, visible_.height / 2);
    }
    // The slide may have been stopped before its own step put the texts back. Without this, the
    // next game over would lower them by another 10.
    if (textTips_ != nullptr) {
        textTips_->setPosition(tipsHome_);
    }
    if (textContent_ != nullptr) {
        textContent_->setPosition(contentHome_);
    }
}

void GameRun::after(float seconds, std::function<void()> step) {
    // A call starts a sequence of its own, so several delays can wait side by side without holding
    // each other up.
    turnClock_->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                                   engine::CallFunc::create(std::move(step))));
}

void GameRun::initGameAction(float) {
    // One cell is shown per call. With 36 cells queued, calls 1 to 36 show a block and call 37
    // empties the queue and ends the schedule.
    if (revealIndex_ < static_cast<int>(revealQueue_.size())) {
        engine::Sprite* block = view_.block(revealQueue_[static_cast<size_t>(revealIndex_)]);
        ++revealIndex_;
        block->setScale(0.8f);
        block->setVisible(true);
        block->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(1.5, 1.0f)));
        // The counter stays 0 until the first sound, 0.1 s later, and about five blocks appear in
        // that time. The flag keeps them from scheduling the sound again.
        if (showBlockCount_ == 0 && !showBlockScheduled_) {
            showBlockScheduled_ = true;
            schedule([this](float dt) { playShowBlockEffects(dt); }, kShowBlockInterval, kShowBlockKey);
        }
        return;
    }
    revealQueue_.clear();
    revealIndex_ = 0;
    unschedule(kRevealKey);
}

void GameRun::playShowBlockEffects(float) {
    // Calls 1 to 3 play the sound. Call 4 resets the counter and the flag, so that a later reveal
    // can start a new round.
    if (showBlockCount_ >= kShowBlockPlays) {
        showBlockCount_ = 0;
        showBlockScheduled_ = false;
        unschedule(kShowBlockKey);
        return;
    }
    playEffect("Music/showBlock.mp3");
    ++showBlockCount_;
}

void GameRun::backGameUIInterface(engine::Node*) {
    showPauseScreen();
}

void GameRun::showPauseScreen() {
    playEffect("Music/Button.mp3");
    playTimelineOnce("Pause_A");
    // Taps stay off until the board has shrunk back; resumeFromPause() gives them back through
    // reopenInput().
    driver_.setInputEnabled(false);
    board_->runAction(engine::ScaleTo::create(kPauseScaleSeconds, 1.0f));
    // The callback covers only the choices in PauseChoice. overlay_ holds a weak reference, so
    // this screen doesn't keep the overlay alive.
    overlay_ = Navigator::instance().openPause(*this, kOverlayZ, driver_.state().score,
                                               [this](PauseChoice choice) { onPauseChoice(choice); });
}

void GameRun::resumeFromPause(bool newGame) {
    playTimelineOnce("Resume_A");
    board_->runAction(engine::Sequence::create(engine::ScaleTo::create(kPauseScaleSeconds, boardScale()),
                                               engine::CallFunc::create([this, newGame] {
                                                   // Runs after the scaling, so a tap can't hit a board
                                                   // still changing size. With newGame the restart also
                                                   // waits until the board is back at its fitted scale.
                                                   reopenInput();
                                                   if (newGame) {
                                                       resumeGame(true);
                                                   }
                                               })));
    // The theme colour is read anew, so the backdrop and the score panel match the theme in force
    // at the resume.
    const engine::Color3B color = BoardView::themeColor();
    if (blockBackdrop_ != nullptr) {
        blockBackdrop_->setColor(color);
    }
    if (upPanel_ != nullptr) {
        upPanel_->setBackgroundColor(color);
    }
}

void GameRun::reopenInput() {
    if (!turnUnderWay_) {
        driver_.setInputEnabled(true);
    }
}

void GameRun::onPauseChoice(PauseChoice choice) {
    switch (choice) {
    case PauseChoice::Home:
        Navigator::instance().toMenuFromGame();
        break;
    }
    closeOverlay();
}

void GameRun::onGameOverChoice(GameOverChoice choice) {
    switch (choice) {
    case GameOverChoice::PlayAgain:
        // The restart runs before closeOverlay(), so the old board is already cleared when the
        // game-over screen is taken away.
        resumeGame(true);
        break;
    case GameOverChoice::Home:
        Navigator::instance().toMenuFromGame();
        break;
    }
    closeOverlay();
}

void GameRun::closeOverlay() {
    // lock() gives null if the overlay has already gone, and otherwise keeps it alive while it is
    // taken off its parent.
    if (const auto overlay = overlay_.lock()) {
        overlay->removeFromParent();
    }
    overlay_.reset();
}

void GameRun::roleTouchCallBack(engine::Node* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended || !characterTouchAllowed_ || sender == nullptr) {
        return;
    }
    // Cleared before anything else, so a second touch gets nothing. Only resumeGame() and init()
    // set it again.
    characterTouchAllowed_ = false;
    UserData* user = UserData::getInstance();
    // The setter takes no value and must run before the read below, so that the draw sees the
    // number as this touch leaves it.
    user->setUserAdsTime();
    const int touches = user->getUserAdsTime();
    const CharacterGift gift = characterGiftFor(characterGiftDraw(touches, engine::random().next()));
    playEffect("Music/ThemesTurn.mp3");
    if (engine::Node* character = sender->getParent()) {
        character->setVisible(false);
    }
    switch (gift) {
    case CharacterGift::kTheme:
        setBubbleText("TID_ACHIEVEMENT_TEXT2");
        showFollow(false);
        // The box opens from the callback, because the theme number it shows is known only there.
        PlayerMgr::getInstance()->unlockStep(
            PlayerMgr::kLotteryTheme,
            [this](int theme) { Navigator::instance().openNewThemeBox(*this, kMessageBoxZ, theme); },
            PlayerMgr::UnlockSound::kOwnEffects);
        break;
    case CharacterGift::kLife:
        setBubbleText("TID_ACHIEVEMENT_TEXT1");
        showFollow(false);
        giveLife(LivesRules::kCharacterGiftLife);
        break;
    case CharacterGift::kVideoOffer:
        // No life is given yet and no bubble appears: the video is asked for only when the box
        // sends kVideoLifeAccepted.
        Navigator::instance().openVideoLifeBox(*this, kMessageBoxZ);
        break;
    case CharacterGift::kNothing:
        // A size of 0 means the layout's own size, so Chinese keeps that and other languages use
        // 20.
        setBubbleText("TID_ACHIEVEMENT_TEXT4", TextMgr::getInstance()->isChinese() ? 0.0f : 20.0f);
        showFollow(false);
        break;
    }
}

void GameRun::giveLife(int lives) {
    Lives::gain(lives);
}

void GameRun::askForVideo() {
    // Sound is paused only if a video really starts; otherwise the bubble tells the player that
    // there is none.
    if (AdsMgr::getInstance()->showVideo()) {
        SoundMgr::getInstance()->pauseAll();
        return;
    }
    setBubbleText("TID_NO_ADS");
    showFollow(false);
}

void GameRun::videoCompleted(engine::Node*) {
    // Only notes that the video ran to its end. The life follows in videoClosed(), so a video
    // closed early pays nothing.
    videoCompleted_ = true;
}

void GameRun::videoClosed(engine::Node*) {
    if (!videoCompleted_ || driver_.state().gameOver) {
        return;
    }
    // Cleared before paying, so one finished video gives one life even if another close is
    // reported.
    videoCompleted_ = false;
    giveLife(LivesRules::kVideoLife);
    setBubbleText("TID_ACHIEVEMENT_TEXT1");
    showFollow(false);
}

void GameRun::movePanelAction() {
    if (movePanel_ == nullptr) {
        return;
    }
    const engine::Vec2 rest{1.5f * visible_.width, visible_.height / 2};
    // Starting at the right edge's waiting place makes the panel enter from the right, wherever it
    // was left.
    movePanel_->setPosition(rest);
    // The panel is shared with the game-over sequence: it says what this visit is about.
    if (textTips_ != nullptr) {
        textTips_->setString(TextMgr::VALUE("TID_GAME_BONUS_TITLE"));
    }
    if (textContent_ != nullptr) {
        textContent_->setString(TextMgr::VALUE("TID_GAME_BONUS_TEXT"));
    }
    // The panel takes 0.2 s to come in, stays 1 s and leaves to the left in 0.2 s. The final Place
    // jumps it from one hidden side to the other, ready for the next visit.
    movePanel_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kPanelMoveSeconds, {visible_.width / 2, visible_.height / 2}),
        engine::CallFunc::create([this] {
            // The bonus is added first and the board is refilled only when the label has finished,
            // so resumeGame(false) carries a score that already includes it.
            driver_.addStuckBoardBonus();
            showExtraCredit(formatText("+%d", {BoardModel::kStuckBoardBonus}), [this] { resumeGame(false); });
        }),
        engine::DelayTime::create(kBonusPanelStay),
        engine::MoveTo::create(kPanelMoveSeconds, {-visible_.width / 2, visible_.height / 2}),
        engine::Place::create(rest)));
}

void GameRun::gameOverAction(float) {
    if (gameOverCount_ > 0) {
        // The list is walked from its end. With cells 4, 9 and 20 the calls mark 20, 9 and 4, and
        // the fourth call goes on to the texts.
        const int cell = gameOverList_[static_cast<size_t>(gameOverCount_ - 1)];
        --gameOverCount_;
        view_.addFailureMark(cell);
        return;
    }
    unschedule(kGameOverKey);
    if (textContent_ != nullptr) {
        textContent_->setFontSize(TextMgr::getInstance()->isChinese() ? 36.0f : 32.0f);
        textContent_->setString(TextMgr::VALUE("TID_GAME_OVER"));
        // The shift is relative to the present height, so it relies on the text being at home:
        // from y 50 it goes to 40.
        textContent_->setPositionY(textContent_->getPositionY() - kGameOverTextDrop);
    }
    if (textTips_ != nullptr) {
        textTips_->setString(TextMgr::VALUE("TID_GAME_OVER_TITLE"));
        textTips_->setPositionY(textTips_->getPositionY() - kGameOverTextDrop);
    }
    // Without a panel there is nothing to slide, so the game-over screen is started at once.
    if (movePanel_ == nullptr) {
        loadGameOverUI();
        return;
    }
    const engine::Vec2 rest{1.5f * visible_.width, visible_.height / 2};
    auto sequence = engine::Sequence::create(
        engine::MoveTo::create(kPanelMoveSeconds, {visible_.width / 2, visible_.height / 2}),
        engine::CallFunc::create([] { playEffect("Music/Over.mp3"); }),
        engine::DelayTime::create(kGameOverPanelStay), engine::CallFunc::create([this] {
            // The screen opens 0.5 s from here while the panel needs 0.2 s to leave, so the panel
            // has been gone for about 0.3 s by then.
            loadGameOverUI();
            if (textContent_ != nullptr) {
                textContent_->setPosition(contentHome_);
            }
            if (textTips_ != nullptr) {
                textTips_->setPosition(tipsHome_);
            }
        }),
        engine::MoveTo::create(kPanelMoveSeconds, {-visible_.width / 2, visible_.height / 2}),
        engine::Place::create(rest));
    // Lets stopTurnEffects() find and stop this slide when another game starts.
    sequence->setTag(kGameOverPanelActionTag);
    movePanel_->runAction(sequence);
}

void GameRun::loadGameOverUI() {
    // Building starts now and is spread over the frames of the delay below. The failure marks stay
    // on the board until the screen has opened.
    prepareGameOverScreen();
    after(kGameOverScreenDelay, [this] {
        openGameOverScreen();
        view_.removeFailureMarks();
    });
}

void GameRun::openGameOverScreen() {
    const int score = driver_.state().score;
    // The score goes to the leaderboard with the game's record, so that a server can replay it.
    CommunityService::instance().keepGameRecord(score, writeGameRecord(driver_.record()));
    // A screen built ahead shows the score it was built for, so it is used only if that is still
    // the score. Otherwise null is passed on.
    std::shared_ptr<engine::Node> prepared = preparedScore_ == score ? preparedGameOver_ : nullptr;
    // The local pointer keeps the screen alive while the member lets go of it. This also ends the
    // building schedule, so no later frame works on a screen already handed over.
    dropPreparedGameOver();
    overlay_ = Navigator::instance().openGameOver(
        *this, kOverlayZ, score, [this](GameOverChoice choice) { onGameOverChoice(choice); },
        std::move(prepared));
}

void GameRun::prepareGameOverScreen() {
    dropPreparedGameOver();
    preparedScore_ = driver_.state().score;
    schedule(
        [this](float) {
            bool more = false;
            // The first call builds the screen, and later ones add its texts until
            // prepareGameOverText() reports that none is left. If the screen can't be built, the
            // schedule ends at once.
            if (preparedGameOver_) {
                more = Navigator::instance().prepareGameOverText(*preparedGameOver_);
            } else {
                preparedGameOver_ = Navigator::instance().prepareGameOver(preparedScore_);
                more = preparedGameOver_ != nullptr;
            }
            if (!more) {
                unschedule(kPrepareGameOverKey);
            }
        },
        kPrepareGameOverKey);
}

void GameRun::dropPreparedGameOver() {
    // Both steps are needed: with the schedule still running, the next frame would build the
    // dropped screen again.
    unschedule(kPrepareGameOverKey);
    preparedGameOver_.reset();
}

void GameRun::prepareOverlays() {
    overlaysToPrepare_ = Navigator::instance().gameOverlayLayouts();
    schedule(
        [this](float) {
            // One layout is prepared per call, from the back of the list, where removal is cheap.
            // The call that finds the list empty ends the schedule.
            if (overlaysToPrepare_.empty()) {
                unschedule(kPrepareOverlaysKey);
                return;
            }
            engine::LayoutLoader::prepare(overlaysToPrepare_.back());
            overlaysToPrepare_.pop_back();
        },
        kPrepareOverlaysKey);
}

void GameRun::characterPeekLater() {
    if (peekCarrier_ == nullptr) {
        return;
    }
    peekCarrier_->runAction(engine::Sequence::create(engine::DelayTime::create(kPeekDelay),
                                                     engine::CallFunc::create([this] { characterPeek(); })));
}

void GameRun::characterPeek() {
    // Picks one of three: 0 shows producers_[2] with "CharacterMove2", 1 shows producers_[3] with
    // "CharacterMove3", and 2 shows movePanelBg_ with "CharacterMove4".
    const int k = static_cast<int>(engine::random().next() % 3U);
    engine::Node* peeking = k == 0 ? producers_[2] : k == 1 ? producers_[3] : movePanelBg_;
    if (peeking != nullptr) {
        // The node may be hidden, and its animation would then play unseen.
        peeking->setVisible(true);
    }
    playTimelineOnce("CharacterMove" + std::to_string(k + 2));
}

void GameRun::playTimelineOnce(const std::string& animation) {
    if (timeline_) {
        // false means no loop; the listener set in buildLayout() decides what follows when the
        // animation ends.
        timeline_->play(animation, false);
    }
}

void GameRun::setBubbleText(const std::string& textId, float fontSize) {
    if (followText_ == nullptr) {
        return;
    }
    // Sets the size for every message, so a special size never carries over to the next one.
    followText_->setFontSize(fontSize > 0.0f ? fontSize : bubbleFontSize_);
    followText_->setString(TextMgr::VALUE(textId));
}

void GameRun::setBoardState(const BoardState& state) {
    stopTurnEffects();
    // Ends a reveal still under way, which would otherwise pop up blocks queued for the previous
    // board.
    revealQueue_.clear();
    revealIndex_ = 0;
    unschedule(kRevealKey);
    // Must precede the drawing calls below, so that they find the new state in the driver.
    driver_.setState(state);
    vacancyMarkersShown(state.vacancies);
    initGameLayout();
    updateLayouSprite();
    showScore();
}

// --- What the rules report -----------------------------------------------------------------------

void GameRun::moveSound() {
    playEffect("Music/move.mp3");
}

void GameRun::talkSound() {
    playEffect(GameHerlper::getInstance()->getThemesTalkEffetName());
}

void GameRun::scoreChanged(int) {
    showScore();
}

void GameRun::blastSizeCounted(int size, int count) {
    UserData* user = UserData::getInstance();
    // Keeps the highest count for blasts of two, three and four; other sizes are ignored. With 5
    // stored, a count of 3 changes nothing and a count of 6 is saved.
    switch (size) {
    case 2:
        if (user->getClearUpTwoNum() < count) {
            user->setClearUpTwoNum(count);
        }
        break;
    case 3:
        if (user->getClearUpThreeNum() < count) {
            user->setClearUpThreeNum(count);
        }
        break;
    case 4:
        if (user->getClearUpFourNum() < count) {
            user->setClearUpFourNum(count);
        }
        break;
    default:
        break;
    }
}

void GameRun::blastCounted() {
    UserData* user = UserData::getInstance();
    // Unlike the highest counts above, this is a running total that grows by one per call.
    user->setAccumulativeSynthesisMax(user->getAccumulativeSynthesisMax() + 1);
}

void GameRun::vacancyMarkersShown(const VacancyList&) {
    loadVacancySpr();
}

void GameRun::vacancyMarkersRemoved() {
    view_.removeVacancyMarkers();
}

void GameRun::boardShown() {
    // The turn is over, so from here reopenInput() may give taps back after a pause or a speech
    // bubble.
    turnUnderWay_ = false;
    updateLayouSprite();
}

void GameRun::gameOver(const EmptyCellList& emptyCells) {
    // The cells are copied because the marks are drawn over later ticks, after this call has
    // returned. With no empty cell, the first tick goes straight to the texts.
    gameOverList_.assign(emptyCells.begin(), emptyCells.end());
    gameOverCount_ = static_cast<int>(gameOverList_.size());
    schedule([this](float dt) { gameOverAction(dt); }, kGameOverMarkInterval, kGameOverKey);
}

void GameRun::stuckBoard() {
    movePanelAction();
}

void GameRun::touchLayoutCallBack(engine::ui::Widget* sender, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended && sender != nullptr) {
        // The touch area's tag is passed on as the tapped cell. Only the end of a touch counts, so
        // one press gives one tap.
        driver_.tap(sender->getTag());
    }
}
