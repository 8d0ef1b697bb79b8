/*
 * Plays a fixed lesson as a chain of callbacks. The layout's "runOver" frame event grows the
 * board, and the end of that growth loads the first step. A tap goes to the turn driver, and
 * updateGuideStep() then chooses, by the step being left, the fades or timers that bring in the
 * next one. The handlers share three fields: step_ selects text and board, inputAllowed_ closes on
 * an accepted tap and opens when a board is loaded, and finished_ stops late touches and timers
 * from acting after the end. Controls are bound only after the layout has been built.
 */
#include "game/core/guide/GameGuideUI.h"

#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/guide/GuideBoards.h"
#include "game/core/guide/TutorialLayout.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kLayoutZ = 10;
constexpr int kEffectZ = 5;
// Separate tags let one fade be stopped without touching the other or the board's growth.
constexpr int kLabelFadeTag = 7101;
constexpr int kBoardFadeTag = 7102;
constexpr int kBoardGrowTag = 7103;
constexpr int kExitButtonTag = 1;
constexpr float kStepTextSeconds = 3.5f;
constexpr float kWiggleDelay = 1.5f;
constexpr float kFadeSeconds = 1.0f;
constexpr float kBoardGrowSeconds = 0.5f;
constexpr int kCharacterFrames = 14;
constexpr double kCharacterFrameSeconds = 0.1;
// Each kind of delay has its own key, so replacing the pending advance leaves the timer for the
// end running.
constexpr const char* kAdvanceKey = "guide_advance";
constexpr const char* kWiggleKey = "guide_wiggle";
constexpr const char* kEndKey = "guide_end";
constexpr const char* kClickSound = "Music/Click.mp3";
constexpr const char* kUnlockSound = "Music/Unlock.mp3";
constexpr const char* kButtonSound = "Music/Button.mp3";

} // namespace

// view_ is built from driver_.state(), so driver_ has to stay declared before view_ in the class.
// TurnScreen is a private base, which is why the conversion has to be made inside the class.
GameGuideUI::GameGuideUI(bool firstTime)
    : firstTime_(firstTime), driver_(static_cast<TurnScreen&>(*this), TurnDriver::EndOfTurn::Screen),
      view_(kTutorialBoardView, driver_.state()) {}

GameGuideUI::~GameGuideUI() = default;

std::shared_ptr<GameGuideUI> GameGuideUI::create(bool firstTime) {
    return engine::createNode<GameGuideUI>(firstTime);
}

std::shared_ptr<engine::Scene> GameGuideUI::createScene(bool firstTime) {
    auto screen = create(firstTime);
    if (!screen) {
        return nullptr;
    }
    auto scene = engine::Scene::create();
    scene->addChild(screen);
    return scene;
}

void GameGuideUI::onVisibleSizeChanged(engine::Size visible) {
    visible_ = visible;
    const float scale = BoardView::fittedScale(visible_.width);
    if (textLayout_ != nullptr) {
        textLayout_->setScale(scale);
    }
    // While the growth runs it sets the scale itself, so a value written here would be
    // overwritten; the board is left to the action until it ends.
    if (board_ != nullptr && board_->getActionByTag(kBoardGrowTag) == nullptr) {
        board_->setScale(scale);
    }
}

bool GameGuideUI::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    // The order matters: buildLayout() sizes the root from visible_, bindControls() uses nodes
    // that buildLayout() has checked, and "Act" starts only when the frame listener is in place,
    // since its event opens the lesson.
    visible_ = engine::Director::instance().getVisibleSize();
    registerAnimations();
    addLayerColor();
    if (!buildLayout()) {
        return false;
    }
    initGameLayout();
    bindControls();
    if (timeline_) {
        timeline_->play("Act", false);
    }
    return true;
}

bool GameGuideUI::buildLayout() {
    // Only the layout file, a board the view can bind, the text layout and the step text are
    // required; without one of them init() fails. The other nodes may be absent and are checked
    // where they are used.
    engine::LoadedLayout layout = engine::LayoutLoader::load(TutorialLayout::kFile);
    if (!layout) {
        return false;
    }
    root_ = layout.root.get();
    timeline_ = layout.timeline;
    // The root gets the window's size first, because relayout() places the children against it.
    root_->setContentSize(visible_);
    engine::LayoutLoader::relayout(root_);
    addChild(layout.root, kLayoutZ);

    if (engine::LoadedLayout effect = engine::LayoutLoader::load(kEffectLayout)) {
        effect.root->setContentSize(visible_);
        engine::LayoutLoader::relayout(effect.root.get());
        if (effect.timeline) {
            effect.timeline->play("Action", true);
        }
        addChild(effect.root, kEffectZ);
    }

    const auto nodes = bindLayout<TutorialLayout>(root_);
    board_ = nodes.board;
    if (!view_.bind(board_)) {
        return false;
    }
    const engine::Color3B theme = BoardView::themeColor();
    if (engine::Node* backdrop = nodes.boardBackdrop) {
        backdrop->setColor(theme);
        backdrop->setLocalZOrder(10);
    }
    if (engine::ui::Text* title = nodes.title) {
        title->setString(TextMgr::VALUE("TID_TUTORIAL_TITLE"));
        title->setColor(theme);
        title->setLocalZOrder(kTitleZ);
    }
    textLayout_ = nodes.textLayout;
    textPanel_ = nodes.textPanel;
    textStep_ = nodes.stepText;
    if (textLayout_ == nullptr || textStep_ == nullptr) {
        return false;
    }
    textLayout_->setLocalZOrder(kTextPanelZ);
    // Hidden until initArray() has a board to go with the text.
    textLayout_->setVisible(false);
    // On a narrow screen the text panel shrinks with the board.
    textLayout_->setScale(BoardView::fittedScale(visible_.width));
    if (textPanel_ != nullptr) {
        textPanel_->setColor(theme);
    }
    character_ = nodes.character;
    characterTouchArea_ = nodes.characterTouchArea;
    if (character_ != nullptr) {
        character_->setLocalZOrder(kCharacterZ);
        animateCharacter();
    }

    exitButton_ = nodes.exitButton;
    if (engine::Node* shade = nodes.exitShade) {
        const RgbColor button = GameHerlper::getInstance()->getButtonColor(0);
        shade->setColor({button.r, button.g, button.b});
    }
    engine::ui::ImageView* top = nodes.exitImage;
    if (top != nullptr) {
        top->setColor(theme);
    }
    if (auto button = ImageViewToButton::create(top, nodes.exitIcon)) {
        button->setTag(kExitButtonTag);
        button->setButtonIsMayTouch(false);
        button->addTouchEventListener([this](engine::Node*) { exitClicked(); });
    }
    // In first-time mode there is no way out before the end: the button is hidden and its image
    // takes no touches, and exitClicked() and onBackKey() refuse as well. A change to this rule
    // has to cover all three places.
    if (exitButton_ != nullptr && firstTime_) {
        exitButton_->setVisible(false);
        if (top != nullptr) {
            top->setTouchEnabled(false);
        }
    }
    return true;
}

void GameGuideUI::bindControls() {
    // One handler serves all the cells; the sender's tag tells it which was tapped.
    for (engine::ui::Widget* area : view_.touchAreas()) {
        area->addTouchEventListener([this](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
            touchLayoutCallBack(sender, type);
        });
    }
    textLayout_->addTouchEventListener(
        [this](engine::ui::Widget*, engine::ui::TouchEventType type) { textPanelTouched(type); });
    if (characterTouchArea_ != nullptr) {
        characterTouchArea_->addTouchEventListener(
            [this](engine::ui::Widget*, engine::ui::TouchEventType type) { characterTouched(type); });
    }
    if (timeline_) {
        timeline_->setFrameEventListener([this](const std::string& name) { onFrameEvent(name); });
        // After the character has come in or gone out, the ambient loop goes on.
        timeline_->setFinishedListener([this](const std::string& animation) {
            if (animation == "ActIn" || animation == "ActOut") {
                timeline_->play("LineLoop", true);
            }
        });
    }
    engine::Director::instance().keys().addReleasedHandler(
        [this](engine::KeyEvent& event) { onBackKey(event); }, this);
}

void GameGuideUI::animateCharacter() {
    // The player's own character, in its idle loop.
    auto* sprite = dynamic_cast<engine::Sprite*>(character_);
    const std::string prefix = GameHerlper::getInstance()->getStandByFrameName();
    // Needs a sprite and a known frame prefix; otherwise the character stays as the layout drew
    // it. The frames are numbered 0 to 13, so one round takes 14 x 0.1 = 1.4 s.
    if (sprite == nullptr || prefix.empty()) {
        return;
    }
    engine::Animation idle;
    for (int i = 0; i < kCharacterFrames; ++i) {
        idle.frameNames.push_back(prefix + std::to_string(i) + ".png");
    }
    idle.delayPerFrame = kCharacterFrameSeconds;
    sprite->setSpriteFrame(idle.frameNames.front());
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(idle)));
}

// --- Opening -------------------------------------------------------------------------------------

void GameGuideUI::onFrameEvent(const std::string& name) {
    if (name != "runOver") {
        return;
    }
    if (timeline_) {
        timeline_->play("LineLoop", true);
    }
    // As on the game screen, a wide window keeps the board at its size, clear of the text panel.
    const float scale = BoardView::fittedScale(visible_.width);
    board_->setVisible(true);
    board_->stopActionByTag(kBoardGrowTag);
    // Starts 0.2 below the target, so a board meant for 1.0 springs from 0.8 to 1.0 in half a
    // second. The blocks and the text come only when that has ended.
    board_->setScale(scale - 0.2f);
    auto grow = engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(kBoardGrowSeconds, scale)),
        engine::CallFunc::create([this] {
            initArray(step_);
            showStepText();
        }));
    grow->setTag(kBoardGrowTag);
    board_->runAction(grow);
}

// --- Taps ----------------------------------------------------------------------------------------

void GameGuideUI::touchLayoutCallBack(engine::ui::Widget* sender, engine::ui::TouchEventType type) {
    // The press only clicks; the release counts as the tap. Input is closed before the driver is
    // told, so a second release is ignored until initArray() opens it again.
    if (!inputAllowed_ || finished_) {
        return;
    }
    if (type == engine::ui::TouchEventType::Began) {
        playEffect(kClickSound);
        return;
    }
    if (type != engine::ui::TouchEventType::Ended) {
        return;
    }
    inputAllowed_ = false;
    driver_.tap(sender->getTag());
    // Other steps move on as soon as the tap is made. On step 6, the blast, the tap alone does not
    // advance the lesson.
    if (step_ != 6) {
        updateGuideStep();
    }
}

void GameGuideUI::characterTouched(engine::ui::TouchEventType type) {
    // Past the closing text there is nothing left to show, and the end is already on its way.
    if (type != engine::ui::TouchEventType::Ended || finished_ || step_ >= kLastReachableStep) {
        return;
    }
    playEffect(kUnlockSound);
    updateGuideStep();
}

void GameGuideUI::textPanelTouched(engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) {
        return;
    }
    // The panel stays away until initArray() or the step that follows the character shows it
    // again.
    textLayout_->setVisible(false);
    setTextPanelTouch(false);
}

void GameGuideUI::setTextPanelTouch(bool enabled) {
    textLayout_->setTouchEnabled(enabled);
}

// --- Steps ---------------------------------------------------------------------------------------

void GameGuideUI::showStepText() {
    textStep_->setString(GameHerlper::getInstance()->getGuideStepText(step_));
    // However the closing text was reached (touches on the character can skip steps), the
    // tutorial ends 3.5 s after it first shows.
    if (step_ >= kLastStep && !isScheduled(kEndKey)) {
        // The check for a pending timer matters because a second call with the same key would
        // restart the wait: step 12 starts it, and going on to step 13 must not prolong it.
        after(kEndKey, kStepTextSeconds, [this] { finish(); });
    }
}

void GameGuideUI::nextStep() {
    step_ = std::min(step_ + 1, kLastReachableStep);
}

void GameGuideUI::updateGuideStep() {
    if (finished_) {
        return;
    }
    // The switch goes by the step being left, while the texts below already use the new step_.
    // Leaving 8, for example, shows text 9.
    const int left = step_;
    nextStep();
    switch (left) {
    // One tap leads through three steps: text 4 at once, the wiggle and text 5 after 1.5 s, then
    // the fade, and step 6 with its bars removed and a fresh board.
    case 3:
        showStepText();
        after(kWiggleKey, kWiggleDelay, [this] {
            addBlockAction();
            nextStep();
            showStepText();
            fadeOutStep([this] {
                nextStep();
                view_.removePerchBars();
                clearBoardAndShowNextText();
            });
        });
        break;
    case 6:
    case 7:
        setTextPanelTouch(false);
        showStepText();
        // A touch on the character can move on before this fires. The next wait uses the same key
        // and replaces this one, so a step is not skipped by the old timer.
        after(kAdvanceKey, kStepTextSeconds, [this] { updateGuideStep(); });
        break;
    case 8:
        setTextPanelTouch(false);
        if (timeline_) {
            timeline_->play("ActIn", false);
        }
        showStepText();
        // Only the character moves the tutorial on from here.
        unschedule(kAdvanceKey);
        break;
    case 9:
        // The player may have tapped the panel away on an earlier board, so it is shown again for
        // the remaining texts.
        textLayout_->setVisible(true);
        if (timeline_) {
            timeline_->play("ActOut", false);
        }
        if (textPanel_ != nullptr) {
            textPanel_->setVisible(true);
        }
        setTextPanelTouch(false);
        showStepText();
        after(kAdvanceKey, kStepTextSeconds, [this] { updateGuideStep(); });
        break;
    case 10:
        showStepText();
        after(kAdvanceKey, kStepTextSeconds, [this] { updateGuideStep(); });
        break;
    case 11:
        // No advance is set here: the text is now that of step 12, and showStepText() starts the
        // timer for the end.
        showStepText();
        break;
    default:
        fadeOutStep([this] { clearBoardAndShowNextText(); });
        break;
    }
}

// The text fades during the first second and the board during the next, so `then` runs after 2 s.
// Stopping a board fade already under way drops its `then` too, so two quick advances load one
// board, that of the latest step.
void GameGuideUI::fadeOutStep(std::function<void()> then) {
    textStep_->stopActionByTag(kLabelFadeTag);
    auto label = engine::FadeOut::create(kFadeSeconds);
    label->setTag(kLabelFadeTag);
    textStep_->runAction(label);

    board_->stopActionByTag(kBoardFadeTag);
    auto board = engine::Sequence::create(engine::DelayTime::create(kFadeSeconds),
                                          engine::FadeOut::create(kFadeSeconds),
                                          engine::CallFunc::create(std::move(then)));
    board->setTag(kBoardFadeTag);
    board_->runAction(board);
}

void GameGuideUI::clearBoardAndShowNextText() {
    // The state is copied, changed and set back as a whole; 0 marks an empty cell. The sprites
    // follow only with the redraw after it.
    BoardState state = driver_.state();
    state.board.fill(0);
    state.tappedCell = BoardCell{};
    driver_.setState(state);
    updateLayouSprite();
    updateGuideStepText();
}

void GameGuideUI::updateGuideStepText() {
    // The panel cannot be dismissed while its text is still fading in; touches return when the
    // board is ready. The fades carry the same tags as those in fadeOutStep(), so fading in
    // replaces a fade out.
    setTextPanelTouch(false);
    showStepText();
    textStep_->stopActionByTag(kLabelFadeTag);
    auto label = engine::FadeIn::create(kFadeSeconds);
    label->setTag(kLabelFadeTag);
    textStep_->runAction(label);

    board_->stopActionByTag(kBoardFadeTag);
    auto board =
        engine::Sequence::create(engine::FadeIn::create(kFadeSeconds), engine::CallFunc::create([this] {
                                     // The board fades in empty, and its blocks are placed only
                                     // now, a second later.
                                     initArray(step_);
                                     setTextPanelTouch(true);
                                 }));
    board->setTag(kBoardFadeTag);
    board_->runAction(board);
}

void GameGuideUI::initArray(int step) {
    const std::optional<guide::StepBoard> loaded = guide::stepBoard(step);
    // A step without a board returns before input is opened, so cells stay closed if the last tap
    // closed them.
    if (!loaded) {
        return;
    }
    BoardState state = driver_.state();
    state.board = loaded->board;
    // Clears what the previous turn left behind, such as a pending blast, so that the first tap is
    // judged on the loaded board alone.
    state.synthesisSize = 0;
    state.blast = false;
    state.pendingBlastSize = 0;
    state.initialFill = false;
    state.gameOver = false;
    state.inputEnabled = true;
    state.tappedCell = BoardCell{};
    state.vacancies.clear();
    driver_.setState(state);

    if (step == 6) {
        // The blast is played on cell 32 only.
        view_.touchArea(32)->setTouchEnabled(true);
        view_.touchArea(14)->setTouchEnabled(false);
        // A touch on the character during step 5 replaces the fade that would have removed the old
        // bars, so they are cleared here as well before new ones are added.
        view_.removePerchBars();
        view_.addPerchBars(loaded->targetCell);
    }
    updateLayouSprite();
    textLayout_->setVisible(true);
    // Opened last, when state and sprites agree. This is the screen's own gate; the state's
    // inputEnabled, set above, is separate.
    inputAllowed_ = true;
    if (step == 1) {
        // The bars across the empty cell show where to tap.
        view_.addPerchBars(loaded->targetCell);
    }
}

// --- Ending --------------------------------------------------------------------------------------

void GameGuideUI::finish() {
    if (finished_) {
        return;
    }
    // Set before navigating, so that a touch or timer arriving during the change of screen does
    // nothing.
    finished_ = true;
    if (firstTime_) {
        Navigator::instance().toGameAfterTutorial();
        return;
    }
    leave();
}

void GameGuideUI::leave() {
    finished_ = true;
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kBackToMenu);
    // Has to stay last: the parent may hold the final reference, and then this object is gone when
    // the call returns.
    removeFromParent();
}

void GameGuideUI::exitClicked() {
    if (firstTime_ || finished_) {
        return;
    }
    leave();
}

void GameGuideUI::onBackKey(engine::KeyEvent& event) {
    if (event.getKeyCode() != engine::KeyCode::Back || firstTime_ || finished_) {
        return;
    }
    // Keeps handlers further along from acting on the same key press. When the tutorial refuses to
    // leave, the event is passed on untouched.
    event.stopPropagation();
    playEffect(kButtonSound);
    leave();
}

// --- Helpers -------------------------------------------------------------------------------------

void GameGuideUI::after(const std::string& key, float seconds, std::function<void()> step) {
    // Drops the elapsed time the scheduler passes, so steps can be plain callbacks.
    scheduleOnce([step = std::move(step)](float) { step(); }, seconds, key);
}

void GameGuideUI::playEffect(const std::string& path) const {
    SoundMgr::getInstance()->playEffect(path, false);
}
