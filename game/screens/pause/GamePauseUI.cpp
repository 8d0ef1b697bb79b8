/*
 * Runs the pause screen over a game: it shows the lives and how the score compares with the best
 * one, and offers resume, replay, themes and home. initWithScore() loads the layout first, since
 * the later steps work on its nodes, and plays the opening animation last. Resume and replay
 * dispatch an event and play the closing animation; the screen removes itself when the timeline
 * reports the frame event "moveEnd". buttonsEnabled_ keeps a second button tap from starting
 * another action while one is under way.
 */
#include "game/screens/pause/GamePauseUI.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/RippleLayout.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/Lives.h"
#include "game/progress/UserData.h"

#include <string>

namespace {

// Out of 255, so the black layer is about 70 percent opaque and the game stays faintly visible.
constexpr int kBackgroundOpacity = 180;
constexpr int kLayoutZ = 10;
constexpr int kRippleZ = 10;
constexpr float kRippleHeightShare = 0.15f;
constexpr float kEnglishHintFontSize = 38.0f;
constexpr const char* kButtonSound = "Music/Button.mp3";

} // namespace

bool GamePauseUI::initWithScore(int score) {
    if (!BaseLayer::init()) {
        return false;
    }
    // A negative score counts as 0, because converting it straight to unsigned would turn it into
    // a huge number.
    score_ = static_cast<unsigned>(score < 0 ? 0 : score);
    addChild(engine::ColorLayer::create(engine::Color4B{0, 0, 0, kBackgroundOpacity}), 0);
    if (!loadLayout()) {
        return false;
    }
    addRipple();
    showScoreHint();
    recolour();
    bindButtons();
    listen();
    if (timeline_) {
        timeline_->play("Pause_B", false);
    }
    return true;
}

// Succeeds only if the layout has a background node. addRipple(), bindButtons(), resume() and
// replay() use that node without testing it; the other nodes may be missing.
bool GamePauseUI::loadLayout() {
    if (!addBoundLayout(nodes_, kLayoutZ)) {
        return false;
    }
    if (nodes_.livesCount != nullptr) {
        nodes_.livesCount->setString(std::to_string(UserData::getInstance()->getHP()));
    }
    return nodes_.background != nullptr;
}

// The ripple is decoration: if its layout does not load, the pause screen goes on without it.
void GamePauseUI::addRipple() {
    engine::LoadedLayout ripple = engine::LayoutLoader::load(RippleLayout::kFile);
    if (!ripple) {
        return;
    }
    // Laid out at the pause screen's size, under its background.
    ripple.root->setContentSize(getContentSize());
    engine::LayoutLoader::relayout(ripple.root.get());
    ripple_ = bindLayout<RippleLayout>(ripple.root.get());
    // The panel sits at 15 percent of the screen height, for example y = 150 on a height of 1000.
    if (ripple_.panel != nullptr) {
        ripple_.panel->setPositionY(getContentSize().height * kRippleHeightShare);
    }
    if (ripple.timeline) {
        ripple.timeline->play("Action", true);
    }
    nodes_.background->addChild(ripple.root, kRippleZ);
}

// Chooses one of three texts. With no best score yet, it shows the one without a number. With a
// best of 50, a score of 30 shows the 20 points still missing, a score of 62 shows 12 points
// above, and a score of exactly 50 shows 0.
void GamePauseUI::showScoreHint() {
    engine::ui::Text* hint = nodes_.scoreHint;
    if (hint == nullptr) {
        return;
    }
    const int best = UserData::getInstance()->getHighScore(1);
    // The unsigned score is widened to a signed type, so comparing it with the int best score and
    // subtracting the two cannot wrap around.
    const long long score = score_;
    if (!TextMgr::getInstance()->isChinese()) {
        hint->setFontSize(kEnglishHintFontSize);
    }
    if (best == 0) {
        hint->setString(TextMgr::VALUE("TID_PAUSE_TEXT_2"));
    } else if (score < best) {
        hint->setString(formatText(TextMgr::VALUE("TID_PAUSE_TEXT_1"), {best - score}));
    } else {
        hint->setString(formatText(TextMgr::VALUE("TID_PAUSE_TEXT_3"), {score - best}));
    }
}

// Runs once during setup and again after the themes screen closes, so every colour that depends on
// the theme belongs here. Missing nodes and ripples are skipped.
void GamePauseUI::recolour() {
    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    if (nodes_.buttonsPanel != nullptr) {
        nodes_.buttonsPanel->setBackgroundColor(theme);
    }
    if (nodes_.scorePanel != nullptr) {
        nodes_.scorePanel->setBackgroundColor(toColor3B(themes->getButtonColor()));
    }
    // The button faces and the lives count are drawn in the theme colour on white.
    for (engine::Node* icon : {nodes_.replayIcon, nodes_.themesIcon, nodes_.homeIcon}) {
        if (icon != nullptr) {
            icon->setColor(theme);
        }
    }
    if (nodes_.livesCount != nullptr) {
        nodes_.livesCount->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
    }
    for (engine::Node* ripple : ripple_.ripples) {
        if (ripple != nullptr) {
            ripple->setColor(theme);
        }
    }
}

void GamePauseUI::bindButtons() {
    nodes_.background->addTouchEventListener([this](engine::ui::Widget*, engine::ui::TouchEventType type) {
        // Only a touch released on the background resumes the game; its beginning and its movement
        // are ignored.
        if (type == engine::ui::TouchEventType::Ended) {
            resume();
        }
    });
    for (engine::ui::Widget* button : {nodes_.replayButton, nodes_.themesButton, nodes_.homeButton}) {
        if (button != nullptr) {
            button->addClickEventListener([this](engine::ui::Widget* sender) { onButton(sender); });
        }
    }
}

// Passing `this` ties the event listener and the key handler to this screen. The timeline's frame
// events are wired here as well, before the opening animation starts in initWithScore().
void GamePauseUI::listen() {
    engine::Director& director = engine::Director::instance();
    director.customEvents().addListener(
        ScreenEvents::kThemesClosedOverPause, [this] { onThemesClosed(); }, this);
    director.keys().addReleasedHandler([this](engine::KeyEvent& event) { onBack(event); }, this);
    if (timeline_) {
        timeline_->setFrameEventListener([this](const std::string& name) { onFrameEvent(name); });
    }
}

void GamePauseUI::onButton(engine::ui::Widget* sender) {
    if (!buttonsEnabled_) {
        return;
    }
    const int tag = sender->getTag();
    SoundMgr::getInstance()->playEffect(kButtonSound);
    // Locked before the action runs, so a quick second tap is dropped. For home and replay this
    // method does not unlock the buttons again.
    buttonsEnabled_ = false;
    switch (tag) {
    case kTagHome:
        handBack(PauseChoice::Home);
        break;
    case kTagReplay:
        replay();
        break;
    case kTagThemes:
        // The buttons come back when the themes screen leaves, or at once when it cannot open.
        buttonsEnabled_ = !Navigator::instance().openThemesOverPause(*this);
        break;
    default:
        break;
    }
}

// Starts the closing animation and announces the resume at once, without waiting for the animation
// to end. The background stops taking touches, so another tap cannot send the event twice.
void GamePauseUI::resume() {
    if (timeline_) {
        timeline_->play("Resume", false);
    }
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kPauseResumed);
    nodes_.background->setTouchEnabled(false);
}

void GamePauseUI::replay() {
    // Read before the payment so that the label can later show one less: with 5 lives it changes
    // to 4.
    const int lives = UserData::getInstance()->getHP();
    // If the life cannot be paid, the player is sent to the menu and no replay event goes out.
    if (!Lives::payForNewGame()) {
        Navigator::instance().toMenuForLives();
        return;
    }
    // A tap on the background now would resume the old game and let the screen leave before the
    // new one is asked for, losing the life just paid.
    nodes_.background->setTouchEnabled(false);
    if (nodes_.lives != nullptr) {
        // The icon swells to 0.6 and settles at 0.4 within 0.2 seconds. The label below changes
        // after 0.1 seconds, just as the icon is largest.
        nodes_.lives->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.1, 0.6f), engine::ScaleTo::create(0.1, 0.4f)));
    }
    // The new game is requested after 0.3 seconds in total, which leaves time to see the life
    // being spent.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1), engine::CallFunc::create([this, lives] {
            if (nodes_.livesCount != nullptr) {
                nodes_.livesCount->setString(std::to_string(lives - 1));
            }
        }),
        engine::DelayTime::create(0.2), engine::CallFunc::create([this] {
            if (timeline_) {
                timeline_->play("Resume", false);
            }
            engine::Director::instance().customEvents().dispatch(ScreenEvents::kPauseReplayed);
        })));
}

// The event about the changed theme goes out first; then this screen takes on the new colours, and
// only then do its buttons work again.
void GamePauseUI::onThemesClosed() {
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kThemeChangedUnderOverlay);
    recolour();
    buttonsEnabled_ = true;
}

void GamePauseUI::onFrameEvent(const std::string& name) {
    // Other frame events are ignored, so the screen stays until the animation itself reports its
    // end.
    if (name == "moveEnd") {
        removeFromParent();
    }
}

void GamePauseUI::onBack(engine::KeyEvent& event) {
    if (event.getKeyCode() != engine::KeyCode::Back) {
        return;
    }
    SoundMgr::getInstance()->playEffect(kButtonSound);
    // Stopping the key keeps handlers further down from reacting to the same press while this one
    // leads to the menu. Back therefore leaves the game instead of resuming it.
    event.stopPropagation();
    Navigator::instance().toMenu();
}
