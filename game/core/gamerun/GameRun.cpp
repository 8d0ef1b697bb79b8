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
#include "engine/render/TransitionFade.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/gamerun/CharacterGift.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/progress/PlayerMgr.h"
#include "game/progress/UserData.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "game/screens/pause/GamePauseUI.h"
#include "game/services/AdsMgr.h"

#include <algorithm>

namespace {

constexpr const char* kLayoutFile = "res/scene/Game.csb";
constexpr engine::Color3B kBackground{241, 242, 237};
constexpr float kFadeInSeconds = 0.8f;
constexpr float kRevealInterval = 0.02f;
constexpr float kShowBlockInterval = 0.1f;
constexpr int kShowBlockPlays = 3;
constexpr float kPauseScaleSeconds = 1.0f / 3.0f;
constexpr float kPeekDelay = 10.0f;
constexpr float kGameOverMarkInterval = 0.1f;
constexpr float kGameOverScreenDelay = 0.5f;
constexpr float kPanelMoveSeconds = 0.2f;
constexpr float kBonusPanelStay = 1.0f;
constexpr float kGameOverPanelStay = 2.0f;
constexpr float kGameOverTextDrop = 10.0f;
constexpr float kMenuFadeSeconds = 0.5f;
constexpr int kGameOverPanelActionTag = 7001;

constexpr const char* kBackGameEvent = "back_game_event";
constexpr const char* kBackInitEvent = "back_init_event";
constexpr const char* kChangeThemesEvent = "change_themes_event";
constexpr const char* kChangeThemesInPauseEvent = "change_themes_int_pause_event";
constexpr const char* kLookAdsEvent = "lookads_msgbox_event";
constexpr const char* kVideoCompleted = "NOTIFICATION_VIDEO_COMPLETED";
constexpr const char* kVideoClose = "NOTIFICATION_VIDEO_CLOSE";

constexpr const char* kRevealKey = "initGameAction";
constexpr const char* kShowBlockKey = "playShowBlockEffects";
constexpr const char* kGameOverKey = "gameOverAction";

void playEffect(const std::string& path) {
    SoundMgr::getInstance()->playEffect(path, false);
}

} // namespace

int GameRun::gameCounter_ = 0;

std::shared_ptr<engine::Scene> GameRun::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<GameRun> GameRun::create() {
    return engine::createNode<GameRun>();
}

GameRun::GameRun() : model_(random_) {
    model_.setHooks(*this);
}

GameRun::~GameRun() {
    if (engine::Director* director = engine::Director::current()) {
        director->notifications().removeAllObservers(this);
    }
}

float GameRun::boardScale() const {
    // Narrow screens shrink the board to their width; wider ones keep it at its size, which leaves
    // room for the characters above it.
    return std::min(1.0f, visible_.width / engine::Director::kDesignWidth);
}

int GameRun::gameCounter() {
    return gameCounter_;
}

bool GameRun::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    engine::Director& director = engine::Director::instance();
    visible_ = director.getVisibleSize();

    GameHerlper::getInstance()->setInGame(true);
    characterTouchAllowed_ = true;
    SoundMgr::getInstance()->pauseAll();
    director.keys().addReleasedHandler(
        [this](engine::KeyEvent& event) {
            if (event.getKeyCode() == engine::KeyCode::Back) {
                event.stopPropagation();
                backGameUIInterface(this);
            }
        },
        this);
    ++gameCounter_;

    addChild(engine::ColorLayer::create(engine::Color4B{kBackground.r, kBackground.g, kBackground.b, 255}),
             -1);
    auto clock = engine::Node::create();
    turnClock_ = clock.get();
    addChild(clock);

    if (!buildLayout()) {
        return false;
    }
    registerEvents();
    initGameLayout();
    if (gameCounter_ % 2 == 0) {
        characterPeekLater();
    }
    root_->runAction(engine::Sequence::create(
        engine::FadeIn::create(kFadeInSeconds), engine::CallFunc::create([this] {
            model_.newGame(true);
            schedule([this](float dt) { initGameAction(dt); }, kRevealInterval, kRevealKey);
        })));

    loadAnimation();
    loadBoomAnimation();

    auto ripple = engine::TouchListener::create();
    ripple->setSwallowTouches(true);
    ripple->setHitTestEnabled(false);
    ripple->onTouchBegan = [this](const engine::Touch& touch) {
        playTouchAction(convertToNodeSpace(touch.location), this);
        return true;
    };
    director.touches().addListener(ripple, this);

    director.notifications().addObserver(this, kVideoCompleted, [this] { videoCompleted(this); });
    director.notifications().addObserver(this, kVideoClose, [this] { videoClosed(this); });
    return true;
}

bool GameRun::buildLayout() {
    engine::LoadedLayout layout = engine::LayoutLoader::load(kLayoutFile);
    if (!layout) {
        engine::errorLog("missing layout %s", kLayoutFile);
        return false;
    }
    root_ = layout.root.get();
    timeline_ = layout.timeline;
    root_->setContentSize(visible_);
    engine::LayoutLoader::relayout(root_);
    root_->setOpacity(0);
    addChild(layout.root, 10);
    if (timeline_) {
        timeline_->play("Action", true);
        // The peeks and the resume play once; the idle loop goes on after them.
        timeline_->setFinishedListener([this](const std::string& animation) {
            if (animation != "Pause_A") {
                timeline_->play("Action", true);
            }
        });
    }

    for (const char* effect : {"EffectC", "EffectA"}) {
        if (engine::Node* node = findLayoutNode(root_, effect)) {
            node->setContentSize(visible_);
            engine::LayoutLoader::relayout(node);
            if (auto effectTimeline = engine::LayoutLoader::timelineOf(node)) {
                effectTimeline->play("Action", true);
            }
        }
    }
    const char* rippleNames[] = {"EffectC/Panel_1/game_ripple_1", "EffectC/Panel_1/game_ripple_1_0",
                                 "EffectC/Panel_1/game_ripple_1_0_0"};
    for (size_t i = 0; i < ripples_.size(); ++i) {
        ripples_[i] = findLayoutNode(root_, rippleNames[i]);
    }

    board_ = findLayoutNode<engine::ui::ImageView>(root_, "Panel_1/ImageBlockBg");
    if (board_ == nullptr) {
        return false;
    }
    board_->setScale(boardScale());
    blockBackdrop_ = findLayoutNode(board_, "spriteBlockBg");
    for (int n = 0; n < kBoardCells; ++n) {
        const std::string suffix = std::to_string(n);
        blocks_[static_cast<size_t>(n)] = findLayoutNode<engine::Sprite>(board_, "color_" + suffix);
        touchAreas_[static_cast<size_t>(n)] =
            findLayoutNode<engine::ui::Widget>(board_, "touchLayout_" + suffix);
        if (blocks_[static_cast<size_t>(n)] == nullptr || touchAreas_[static_cast<size_t>(n)] == nullptr) {
            return false;
        }
        values_[static_cast<size_t>(n)] =
            findLayoutNode<engine::ui::Text>(blocks_[static_cast<size_t>(n)], "value");
        touchAreas_[static_cast<size_t>(n)]->addTouchEventListener(
            [this](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
                touchLayoutCallBack(sender, type);
            });
    }

    movePanel_ = findLayoutNode(root_, "Panel_1/movePanel");
    if (movePanel_ != nullptr) {
        movePanel_->setLocalZOrder(100);
        movePanel_->setScale(boardScale());
        movePanel_->setPosition(1.5f * visible_.width, visible_.height / 2);
        movePanelBg_ = findLayoutNode(movePanel_, "spriteBg_1");
        textTips_ = findLayoutNode<engine::ui::Text>(movePanel_, "textTips");
        textContent_ = findLayoutNode<engine::ui::Text>(movePanel_, "textContent");
    }
    if (textTips_ != nullptr) {
        tipsHome_ = textTips_->getPosition();
    }
    if (textContent_ != nullptr) {
        contentHome_ = textContent_->getPosition();
    }

    topPanel_ = findLayoutNode(root_, "Panel_4");
    if (topPanel_ != nullptr) {
        topPanel_->setLocalZOrder(100);
        for (size_t i = 0; i < producers_.size(); ++i) {
            producers_[i] = findLayoutNode(topPanel_, "producer_" + std::to_string(i + 1));
            if (producers_[i] == nullptr) {
                continue;
            }
            if (auto* area = findLayoutNode<engine::ui::Widget>(producers_[i], "touchLayer")) {
                area->setTag(static_cast<int>(i));
                area->setTouchEnabled(true);
                area->addTouchEventListener(
                    [this](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
                        roleTouchCallBack(sender, type);
                    });
            }
        }
        follow_ = findLayoutNode(topPanel_, "follow");
        if (follow_ != nullptr) {
            followBg_ = findLayoutNode(follow_, "Follow_Bg");
            followText_ = findLayoutNode<engine::ui::Text>(follow_, "Text");
            if (followText_ != nullptr) {
                bubbleFontSize_ = followText_->getFontSize();
            }
        }
        upPanel_ = findLayoutNode<engine::ui::Panel>(topPanel_, "upPanel");
        scoreLabel_ = findLayoutNode<engine::ui::Text>(topPanel_, "Text_score");
        extraCredit_ = findLayoutNode<engine::ui::Text>(topPanel_, "extraCredit");
        if (auto* pause = findLayoutNode<engine::ui::Widget>(topPanel_, "Button_stop")) {
            pause->setLocalZOrder(2000);
            pause->setTouchEnabled(true);
            pause->addClickEventListener([this](engine::ui::Widget* sender) { backGameUIInterface(sender); });
        }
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
        note->setScale(0.0f);
        peekCarrier_ = note.get();
        board_->addChild(note, 1000);
    }
    applyThemeColors();
    return true;
}

void GameRun::registerEvents() {
    engine::CustomEventDispatcher& events = engine::Director::instance().customEvents();
    events.addListener(
        kBackGameEvent, [this] { resumeFromPause(false); }, this);
    events.addListener(
        kBackInitEvent, [this] { resumeFromPause(true); }, this);
    events.addListener(
        kChangeThemesEvent, [this] { changeThemes(); }, this);
    events.addListener(
        kChangeThemesInPauseEvent, [this] { changeThemes(); }, this);
    events.addListener(
        kLookAdsEvent, [this] { askForVideo(); }, this);
}

void GameRun::resumeGame(bool resetScore) {
    ++gameCounter_;
    GameHerlper::getInstance()->setInGame(true);
    characterTouchAllowed_ = true;
    stopTurnEffects();
    BoardState cleared = model_.state();
    cleared.board.fill(0);
    model_.setState(cleared);
    SoundMgr::getInstance()->pauseAll();
    gameOverCount_ = 0;
    gameOverList_.clear();
    removePerchBars();
    initGameLayout();
    model_.newGame(resetScore);
    schedule([this](float dt) { initGameAction(dt); }, kRevealInterval, kRevealKey);
    showScore();
    if (peekCarrier_ != nullptr) {
        peekCarrier_->stopAllActions();
    }
    if (gameCounter_ % 2 == 0) {
        characterPeekLater();
    }
}

void GameRun::stopTurnEffects() {
    turnClock_->stopAllActions();
    unschedule(kGameOverKey);
    removeFailureMarks();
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
    if (movePanel_ != nullptr && movePanel_->getActionByTag(kGameOverPanelActionTag) != nullptr) {
        movePanel_->stopActionByTag(kGameOverPanelActionTag);
        movePanel_->setPosition(1.5f * visible_.width, visible_.height / 2);
    }
    if (textTips_ != nullptr) {
        textTips_->setPosition(tipsHome_);
    }
    if (textContent_ != nullptr) {
        textContent_->setPosition(contentHome_);
    }
}

void GameRun::after(float seconds, std::function<void()> step) {
    turnClock_->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                                   engine::CallFunc::create(std::move(step))));
}

void GameRun::trackEffect(const std::shared_ptr<engine::Node>& effect) {
    // Finished effects remove themselves; forget them now and then so the list stays short.
    if (effects_.size() > 64) {
        std::erase_if(effects_, [](const std::weak_ptr<engine::Node>& weak) {
            auto node = weak.lock();
            return !node || node->getParent() == nullptr;
        });
    }
    effects_.push_back(effect);
}

void GameRun::initGameAction(float) {
    if (revealIndex_ < static_cast<int>(revealQueue_.size())) {
        engine::Sprite* block = blocks_[static_cast<size_t>(revealQueue_[static_cast<size_t>(revealIndex_)])];
        ++revealIndex_;
        block->setScale(0.8f);
        block->setVisible(true);
        block->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(1.5, 1.0f)));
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
    model_.setInputEnabled(false);
    board_->runAction(engine::ScaleTo::create(kPauseScaleSeconds, 1.0f));
    if (auto pause = GamePauseUI::create(model_.state().score)) {
        pause->setCallBack(bindDialogCallback(this, &GameRun::gamePauseCallBack));
        addChild(pause, kOverlayZ);
    }
}

void GameRun::resumeFromPause(bool newGame) {
    playTimelineOnce("Resume_A");
    board_->runAction(engine::Sequence::create(engine::ScaleTo::create(kPauseScaleSeconds, boardScale()),
                                               engine::CallFunc::create([this, newGame] {
                                                   model_.setInputEnabled(true);
                                                   if (newGame) {
                                                       resumeGame(true);
                                                   }
                                               })));
    const engine::Color3B color = themeColor();
    if (blockBackdrop_ != nullptr) {
        blockBackdrop_->setColor(color);
    }
    if (upPanel_ != nullptr) {
        upPanel_->setBackgroundColor(color);
    }
}

void GameRun::gamePauseCallBack(engine::Node* sender) {
    if (sender == nullptr) {
        return;
    }
    if (sender->getTag() == kDialogTagNewGame) {
        // The overlay leaves: the board and the top panel come back as after "continue".
        playTimelineOnce("Resume_A");
        board_->runAction(
            engine::ScaleTo::create(kPauseScaleSeconds, visible_.width / engine::Director::kDesignWidth));
        resumeGame(true);
    } else if (sender->getTag() == kDialogTagMainMenu) {
        engine::Director::instance().replaceScene(
            engine::TransitionFade::create(kMenuFadeSeconds, GameStart::createScene()));
    }
    sender->removeFromParent();
}

void GameRun::gameOverCallBack(engine::Node* sender) {
    if (sender == nullptr) {
        return;
    }
    if (sender->getTag() == kDialogTagNewGame) {
        resumeGame(true);
    } else if (sender->getTag() == kDialogTagMainMenu) {
        engine::Director::instance().replaceScene(
            engine::TransitionFade::create(kMenuFadeSeconds, GameStart::createScene()));
    }
    sender->removeFromParent();
}

void GameRun::roleTouchCallBack(engine::Node* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended || !characterTouchAllowed_ || sender == nullptr) {
        return;
    }
    characterTouchAllowed_ = false;
    UserData* user = UserData::getInstance();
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
        PlayerMgr::getInstance()->unlockStep(
            PlayerMgr::kLotteryTheme,
            [this](int theme) { addChild(MessageBoxUI::create(theme, 0, false, "", false), kMessageBoxZ); },
            PlayerMgr::UnlockSound::kOwnEffects);
        break;
    case CharacterGift::kLife:
        setBubbleText("TID_ACHIEVEMENT_TEXT1");
        showFollow(false);
        giveLife();
        break;
    case CharacterGift::kVideoOffer:
        addChild(MessageBoxUI::create(0, 0, true, "", false), kMessageBoxZ);
        break;
    case CharacterGift::kNothing:
        setBubbleText("TID_ACHIEVEMENT_TEXT4", TextMgr::getInstance()->isChinese() ? 0.0f : 20.0f);
        showFollow(false);
        break;
    }
}

void GameRun::giveLife() {
    UserData* user = UserData::getInstance();
    user->setHP(user->getHP() + 1);
}

void GameRun::askForVideo() {
    if (AdsMgr::getInstance()->showVideo()) {
        SoundMgr::getInstance()->pauseAll();
        return;
    }
    setBubbleText("TID_NO_ADS");
    showFollow(false);
}

void GameRun::videoCompleted(engine::Node*) {
    videoCompleted_ = true;
}

void GameRun::videoClosed(engine::Node*) {
    if (!videoCompleted_ || model_.state().gameOver) {
        return;
    }
    videoCompleted_ = false;
    giveLife();
    setBubbleText("TID_ACHIEVEMENT_TEXT1");
    showFollow(false);
}

void GameRun::movePanelAction() {
    if (movePanel_ == nullptr) {
        return;
    }
    const engine::Vec2 rest{1.5f * visible_.width, visible_.height / 2};
    movePanel_->setPosition(rest);
    // The panel is shared with the game-over sequence: it says what this visit is about.
    if (textTips_ != nullptr) {
        textTips_->setString(TextMgr::VALUE("TID_GAME_BONUS_TITLE"));
    }
    if (textContent_ != nullptr) {
        textContent_->setString(TextMgr::VALUE("TID_GAME_BONUS_TEXT"));
    }
    movePanel_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kPanelMoveSeconds, {visible_.width / 2, visible_.height / 2}),
        engine::CallFunc::create([this] {
            model_.addStuckBoardBonus();
            showExtraCredit("+1000", [this] { resumeGame(false); });
        }),
        engine::DelayTime::create(kBonusPanelStay),
        engine::MoveTo::create(kPanelMoveSeconds, {-visible_.width / 2, visible_.height / 2}),
        engine::Place::create(rest)));
}

void GameRun::gameOverAction(float) {
    if (gameOverCount_ > 0) {
        const int cell = gameOverList_[static_cast<size_t>(gameOverCount_ - 1)];
        --gameOverCount_;
        auto mark = engine::Sprite::create("res/common/failure.png");
        if (mark) {
            mark->setPosition(cellPosition(cell));
            mark->setScale(0.8f);
            mark->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(1.0, 1.0f)));
            failureMarks_.push_back(mark.get());
            board_->addChild(mark, 1000);
        }
        return;
    }
    unschedule(kGameOverKey);
    if (textContent_ != nullptr) {
        textContent_->setString(TextMgr::VALUE("TID_GAME_OVER"));
        textContent_->setPositionY(textContent_->getPositionY() - kGameOverTextDrop);
        textContent_->setFontSize(TextMgr::getInstance()->isChinese() ? 36.0f : 32.0f);
    }
    if (textTips_ != nullptr) {
        textTips_->setString(TextMgr::VALUE("TID_GAME_OVER_TITLE"));
        textTips_->setPositionY(textTips_->getPositionY() - kGameOverTextDrop);
    }
    if (movePanel_ == nullptr) {
        loadGameOverUI();
        return;
    }
    const engine::Vec2 rest{1.5f * visible_.width, visible_.height / 2};
    auto sequence = engine::Sequence::create(
        engine::MoveTo::create(kPanelMoveSeconds, {visible_.width / 2, visible_.height / 2}),
        engine::CallFunc::create([] { playEffect("Music/Over.mp3"); }),
        engine::DelayTime::create(kGameOverPanelStay), engine::CallFunc::create([this] {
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
    sequence->setTag(kGameOverPanelActionTag);
    movePanel_->runAction(sequence);
}

void GameRun::loadGameOverUI() {
    after(kGameOverScreenDelay, [this] {
        if (auto over = GameOverUI::create(model_.state().score)) {
            over->setCallBack(bindDialogCallback(this, &GameRun::gameOverCallBack));
            addChild(over, kOverlayZ);
        }
        removeFailureMarks();
    });
}

void GameRun::removeFailureMarks() {
    for (engine::Node* mark : failureMarks_) {
        mark->removeFromParent();
    }
    failureMarks_.clear();
}

void GameRun::characterPeekLater() {
    if (peekCarrier_ == nullptr) {
        return;
    }
    peekCarrier_->runAction(engine::Sequence::create(engine::DelayTime::create(kPeekDelay),
                                                     engine::CallFunc::create([this] { characterPeek(); })));
}

void GameRun::characterPeek() {
    const int k = static_cast<int>(engine::random().next() % 3U);
    engine::Node* peeking = k == 0 ? producers_[2] : k == 1 ? producers_[3] : movePanelBg_;
    if (peeking != nullptr) {
        peeking->setVisible(true);
    }
    playTimelineOnce("CharacterMove" + std::to_string(k + 2));
}

void GameRun::playTimelineOnce(const std::string& animation) {
    if (timeline_) {
        timeline_->play(animation, false);
    }
}

void GameRun::setBubbleText(const std::string& textId, float fontSize) {
    if (followText_ == nullptr) {
        return;
    }
    followText_->setString(TextMgr::VALUE(textId));
    followText_->setFontSize(fontSize > 0.0f ? fontSize : bubbleFontSize_);
}

void GameRun::setBoardState(const BoardState& state) {
    stopTurnEffects();
    revealQueue_.clear();
    revealIndex_ = 0;
    unschedule(kRevealKey);
    model_.setState(state);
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
    user->setAccumulativeSynthesisMax(user->getAccumulativeSynthesisMax() + 1);
}

void GameRun::vacancyMarksRequested() {
    after(0.1f, [this] { model_.markVacancies(); });
}

void GameRun::vacancyMarkersShown(const VacancyList&) {
    loadVacancySpr();
}

void GameRun::vacancyMarkersRemoved() {
    for (engine::Node* marker : vacancyMarkers_) {
        marker->removeFromParent();
    }
    vacancyMarkers_.clear();
}

void GameRun::boardShown() {
    updateLayouSprite();
}

void GameRun::gameOver(const EmptyCellList& emptyCells) {
    gameOverList_.assign(emptyCells.begin(), emptyCells.end());
    gameOverCount_ = static_cast<int>(gameOverList_.size());
    schedule([this](float dt) { gameOverAction(dt); }, kGameOverMarkInterval, kGameOverKey);
}

void GameRun::stuckBoard() {
    movePanelAction();
}

void GameRun::touchLayoutCallBack(engine::ui::Widget* sender, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended && sender != nullptr) {
        model_.touchLayoutCallBack(sender->getTag());
    }
}
