/*
 * Runs the lives screen as a chain of timeline events and timers. init() binds the layout and
 * plays "Out"; its "outOver" event starts a timer that drains the gauge from full to the real
 * share, and the per-frame update() then keeps gauge, text and countdown current. A completed
 * video starts a second timer that fills the gauge by one life. Both timers work on gaugePercent_,
 * and animating_ keeps update() from drawing over the fill. Closing plays "In", whose "hpIn" event
 * tells the menu and removes the screen.
 */
#include "game/screens/lives/GameHpUI.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ScreenLayout.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/Lives.h"
#include "game/progress/UserData.h"
#include "game/services/AdsMgr.h"

namespace {

constexpr const char* kButtonSound = "Music/Button.mp3";
constexpr const char* kPlusOneSound = "Music/ThemesTurn.mp3";
constexpr const char* kLifeAddedSound = "Music/addhp.mp3";
constexpr const char* kDrainTimer = "drain";
constexpr const char* kFillTimer = "fill";
// The gauge drains by 1 percent and fills by 0.2 percent every 0.01 s.
constexpr float kGaugeStepSeconds = 0.01f;
constexpr float kDrainStep = 1.0f;
constexpr float kFillStep = 0.2f;
constexpr float kEnglishVideoFontSize = 26.0f;
constexpr float kButtonLetterSpacing = 6.0f;
constexpr int kPlusOneZ = 1000;

// Gives a percentage for the gauge: 3 lives of 5 are 60. It isn't clamped, so 6 of 5 give 120, and
// a cap of 0 gives 0 instead of a division by zero.
float livesShare(int lives, int cap) {
    return cap > 0 ? static_cast<float>(lives) * 100.0f / static_cast<float>(cap) : 0.0f;
}

} // namespace

std::shared_ptr<GameHpUI> GameHpUI::create() {
    auto screen = std::make_shared<GameHpUI>();
    return screen->init() ? screen : nullptr;
}

// The layout is loaded first because the steps after it work on the nodes it binds. A failure here
// makes create() return null.
bool GameHpUI::init() {
    if (!BaseLayer::init() || !loadLayout()) {
        return false;
    }
    fill();
    recolour();
    bindButtons();
    listen();
    if (timeline_) {
        timeline_->play("Out", false);
    }
    return true;
}

bool GameHpUI::loadLayout() {
    engine::LoadedLayout layout = addScreenLayout(*this, LivesLayout::kFile, 0);
    if (!layout) {
        return false;
    }
    timeline_ = layout.timeline;
    nodes_ = bindLayout<LivesLayout>(layout.root.get());
    return true;
}

// Both texts start hidden: the lives text appears with the "outOver" event, the countdown once
// update() finds the lives below the cap. The gauge starts at the initial 100 percent, from which
// drainStep() counts down.
void GameHpUI::fill() {
    livesFormat_ = TextMgr::VALUE("TID_HP_HP");
    if (nodes_.countdown != nullptr) {
        nodes_.countdown->setVisible(false);
    }
    if (nodes_.livesText != nullptr) {
        nodes_.livesText->setVisible(false);
    }
    showGauge(gaugePercent_);
    if (nodes_.videoText != nullptr) {
        if (TextMgr::getInstance()->isChinese()) {
            nodes_.videoText->setLetterSpacing(kButtonLetterSpacing);
        } else {
            nodes_.videoText->setFontSize(kEnglishVideoFontSize);
        }
        nodes_.videoText->setString(TextMgr::VALUE("TID_HP_WATCHINGADS"));
    }
}

void GameHpUI::recolour() {
    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    const engine::Color3B button = toColor3B(themes->getButtonColor());
    for (engine::ui::Text* text : {nodes_.countdown, nodes_.livesText}) {
        if (text != nullptr) {
            text->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
        }
    }
    // The casts give the list one element type, since the nodes are of different classes.
    for (engine::Node* node :
         {static_cast<engine::Node*>(nodes_.heart), static_cast<engine::Node*>(nodes_.gauge),
          static_cast<engine::Node*>(nodes_.videoButton), static_cast<engine::Node*>(nodes_.closeButton)}) {
        if (node != nullptr) {
            node->setColor(theme);
        }
    }
    for (engine::Node* node : {nodes_.videoShade, nodes_.closeShade}) {
        if (node != nullptr) {
            node->setColor(button);
        }
    }
}

void GameHpUI::bindButtons() {
    // One handler serves both buttons and tells them apart by tag, so each needs its tag set.
    const auto onClick = [this](engine::Node* button) {
        onButton(button);
    };
    if (auto video = ImageViewToButton::create(nodes_.videoButton, nodes_.videoText)) {
        video->setTag(kTagVideo);
        video->addTouchEventListener(onClick);
    }
    if (auto close = ImageViewToButton::create(nodes_.closeButton, nodes_.closeIcon)) {
        close->setTag(kTagClose);
        close->setButtonIsMayTouch(false);
        close->addTouchEventListener(onClick);
        closeButton_ = close.get();
    }
}

void GameHpUI::listen() {
    engine::Director& director = engine::Director::instance();
    engine::NotificationCenter& notifications = director.notifications();
    // Completion only leaves a mark here. The life is given when the video closes, so closing a
    // video that was not completed gives none.
    notifications.addObserver(this, Notifications::kVideoCompleted,
                              std::function<void()>([this] { videoCompleted_ = true; }));
    notifications.addObserver(this, Notifications::kVideoClosed,
                              std::function<void()>([this] { onVideoClosed(); }));
    director.keys().addReleasedHandler([this](engine::KeyEvent& event) { onBack(event); }, this);
    if (timeline_) {
        timeline_->setFrameEventListener([this](const std::string& name) { onFrameEvent(name); });
    }
}

// Events arrive from the timeline by name. close() also calls this directly with "hpIn" when the
// closing animation can't play.
void GameHpUI::onFrameEvent(const std::string& name) {
    if (name == "outOver") {
        if (nodes_.livesText != nullptr) {
            nodes_.livesText->setVisible(true);
        }
        showLivesText();
        schedule([this](float) { drainStep(); }, kGaugeStepSeconds, kDrainTimer);
    } else if (name == "hpIn") {
        engine::Director::instance().customEvents().dispatch(ScreenEvents::kBackToMenu);
        // Removal comes last: it may release the last reference to the screen, so no member may be
        // used after it.
        removeFromParent();
    }
}

// With 3 lives of 5 the gauge goes from 99 down to 61; at 60 it is no longer above the share, the
// timer stops and update() draws the exact value. With full lives the first tick ends the drain.
void GameHpUI::drainStep() {
    const UserData& data = *UserData::getInstance();
    const int lives = data.getHP();
    const int cap = data.getMaxHP();
    if (lives < cap) {
        gaugePercent_ -= kDrainStep;
        if (gaugePercent_ > livesShare(lives, cap)) {
            showGauge(gaugePercent_);
            return;
        }
    }
    unschedule(kDrainTimer);
    // Per-frame updates begin only now, as update() would otherwise set the gauge to its final
    // share at once and hide the drain.
    scheduleUpdate();
}

void GameHpUI::update(float) {
    const UserData& data = *UserData::getInstance();
    const int lives = data.getHP();
    const int cap = data.getMaxHP();
    if (lives < cap) {
        if (nodes_.countdown != nullptr) {
            nodes_.countdown->setVisible(true);
            nodes_.countdown->setString(Lives::countdown());
        }
        showLivesText();
        if (!animating_) {
            showGauge(livesShare(lives, cap));
        }
        return;
    }
    if (nodes_.countdown != nullptr) {
        nodes_.countdown->setVisible(false);
    }
    // A life that reaches the cap, such as 4 to 5 of 5, is stored before the fill ends. Until then
    // the gauge belongs to fillStep() and the text keeps the old number.
    if (animating_) {
        return;
    }
    showGauge(livesShare(lives, cap));
    showLivesText();
    Lives::keepAnchorWhileFull(animating_);
}

void GameHpUI::showGauge(float percent) {
    if (nodes_.gauge != nullptr) {
        nodes_.gauge->setPercent(percent);
    }
}

void GameHpUI::showLivesText() {
    if (nodes_.livesText != nullptr) {
        const UserData& data = *UserData::getInstance();
        nodes_.livesText->setString(formatText(livesFormat_, {data.getHP(), data.getMaxHP()}));
    }
}

void GameHpUI::onButton(engine::Node* button) {
    switch (button->getTag()) {
    case kTagVideo:
        watchVideo();
        break;
    case kTagClose:
        close();
        break;
    default:
        break;
    }
}

void GameHpUI::watchVideo() {
    // Presses are ignored while the no-video message is running.
    if (!videoButtonEnabled_) {
        return;
    }
    if (AdsMgr::getInstance()->showVideo()) {
        SoundMgr::getInstance()->pauseAll();
        return;
    }
    showNoVideo();
}

void GameHpUI::showNoVideo() {
    // Without the label no sequence could run to enable the button again, so this leaves before
    // disabling it.
    if (nodes_.videoText == nullptr) {
        return;
    }
    videoButtonEnabled_ = false;
    // The callback runs later and holds only the pointer, so the id has to be a string literal.
    // Opacity goes to 0 along with the new text so that the fade-in starts from nothing.
    const auto showText = [this](const char* id) {
        return engine::CallFunc::create([this, id] {
            nodes_.videoText->setString(TextMgr::VALUE(id));
            nodes_.videoText->setOpacity(0);
        });
    };
    nodes_.videoText->stopAllActions();
    // The button stays disabled for 2 seconds: 0.5 fading in, 1.0 waiting and 0.5 fading the usual
    // label back in.
    nodes_.videoText->runAction(engine::Sequence::create(
        showText("TID_NO_ADS"), engine::FadeIn::create(0.5), engine::DelayTime::create(1.0),
        showText("TID_HP_WATCHINGADS"), engine::FadeIn::create(0.5),
        engine::CallFunc::create([this] { videoButtonEnabled_ = true; })));
}

void GameHpUI::onVideoClosed() {
    if (!videoCompleted_) {
        return;
    }
    // The mark is used up here, so another close gives nothing until another video completes.
    videoCompleted_ = false;
    SoundMgr::getInstance()->resumeAll();
    UserData& data = *UserData::getInstance();
    const int lives = data.getHP();
    const int cap = data.getMaxHP();
    newLives_ = lives + 1;
    // With 3 lives of 5 the gauge goes from 60 to a target of 80. At 5 of 5 the target is 120; the
    // fill still runs briefly, but no life is stored and no "+1" is shown.
    gaugePercent_ = livesShare(lives, cap);
    targetPercent_ = livesShare(lives + 1, cap);
    schedule([this](float) { fillStep(); }, kGaugeStepSeconds, kFillTimer);
    if (newLives_ <= cap) {
        showPlusOne();
        // This is set before the new count is stored, so that an update() ahead of the first fill
        // step can't jump to the new share.
        animating_ = true;
        data.setHP(newLives_);
    }
}

void GameHpUI::showPlusOne() {
    const engine::Size visible = getContentSize();
    auto label = engine::Label::createWithTTF("", "Yuanti.ttf", 38.0f);
    label->setName(kPlusOneName);
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    label->setPosition(visible.width * 0.5f, visible.height * 0.8f);
    label->setVisible(false);
    addChild(label, kPlusOneZ);
    // The callback holds a raw pointer because the label owns the action: a shared pointer inside
    // it would make the label keep itself alive.
    engine::Label* plusOne = label.get();
    plusOne->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1), engine::CallFunc::create([plusOne] { plusOne->setString("+1"); }),
        engine::DelayTime::create(0.5), engine::Show::create(), engine::MoveBy::create(0.5, {0.0f, 50.0f}),
        engine::CallFunc::create([] { SoundMgr::getInstance()->playEffect(kPlusOneSound); }),
        engine::RemoveSelf::create()));
}

// Going from 60 to 80 in steps of 0.2 takes about 100 ticks, or one second. The check against 100
// ends the fill early when the target lies above a full gauge.
void GameHpUI::fillStep() {
    animating_ = true;
    if (gaugePercent_ > 100.0f) {
        fillEnded();
        return;
    }
    gaugePercent_ += kFillStep;
    if (gaugePercent_ <= targetPercent_) {
        showGauge(gaugePercent_);
        return;
    }
    fillEnded();
}

void GameHpUI::fillEnded() {
    unschedule(kFillTimer);
    if (nodes_.heart != nullptr) {
        // The factors multiply to 1 (1.1, then 0.9 / 1.1, then 1 / 0.9), so the heart returns to
        // the scale it had.
        nodes_.heart->runAction(engine::Sequence::create(engine::ScaleBy::create(0.1, 1.1f),
                                                         engine::ScaleBy::create(0.1, 0.9f / 1.1f),
                                                         engine::ScaleBy::create(0.1, 1.0f / 0.9f)));
    }
    SoundMgr::getInstance()->playEffect(kLifeAddedSound);
    // This hands the gauge back to update(), which draws the exact share that the last fill step
    // may have skipped.
    animating_ = false;
}

void GameHpUI::close() {
    if (closing_) {
        return;
    }
    closing_ = true;
    if (closeButton_ != nullptr) {
        closeButton_->setButtonStart(false);
    }
    // A missing timeline or animation must not keep the screen open, so the end of the animation
    // is then played by hand.
    if (!timeline_ || !timeline_->play("In", false)) {
        onFrameEvent("hpIn");
    }
}

void GameHpUI::onBack(engine::KeyEvent& event) {
    if (event.getKeyCode() != engine::KeyCode::Back) {
        return;
    }
    // Back is stopped even while the screen is closing, so a second press doesn't go on to the
    // menu's handler and open the exit box.
    event.stopPropagation();
    if (closing_) {
        return;
    }
    SoundMgr::getInstance()->playEffect(kButtonSound);
    close();
}
