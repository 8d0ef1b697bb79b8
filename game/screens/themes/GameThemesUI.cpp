/*
 * Runs the theme screen, where a tap on a panel switches to an unlocked theme or starts the way to
 * unlock a locked one. Panels carry their theme number as a tag, and touchedTheme_ remembers the
 * last one touched, so that the later video and share notifications know which theme to credit.
 * refreshPanels redraws the panels from UserData and PlayerMgr after such a change. touchEnabled_
 * holds back panel taps, the exit button and the back key during a switch. Leaving plays the
 * closing animation, and a frame event then removes the screen.
 */
#include "game/screens/themes/GameThemesUI.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/BaseUI.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/SpeechBubble.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/PlayerMgr.h"
#include "game/progress/SettingsKeys.h"
#include "game/progress/UserData.h"
#include "game/services/AdsMgr.h"
#include "game/services/bridge/__Share.h"

namespace {

constexpr const char* kButtonSound = "Music/Button.mp3";
constexpr const char* kThemesTurnSound = "Music/ThemesTurn.mp3";
constexpr const char* kSelectedMark = "selected_2.png";

// Fully opaque, so nothing of the screen below shows through; the loading shade, at 125 of 255, is
// about half transparent.
constexpr engine::Color4B kPauseBackground{241, 242, 237, 255};
constexpr engine::Color4B kLoadingShade{0, 0, 0, 125};
constexpr float kNameFontSize = 32.0f;
// An unlocked theme's frame sits this share of the visible height above its panel's foot, twice.
constexpr float kUnlockedFrameHeightShare = 0.13f * 0.5f;
constexpr float kCharacterHop = 20.0f;

// The themes' names, by theme index - 1.
constexpr std::array<const char*, 6> kNameTids{"TID_THEMES_RED",  "TID_THEMES_ORANGE", "TID_THEMES_YELLOW",
                                               "TID_THEMES_BLUE", "TID_THEMES_PURPLE", "TID_THEMES_GREEN"};

engine::Color3B themeColor() {
    return toColor3B(GameHerlper::getInstance()->getUserThemesColor());
}

engine::Color3B buttonColor() {
    return toColor3B(GameHerlper::getInstance()->getButtonColor());
}

// Gives 0 for a theme that PlayerMgr has no entry for, so callers can switch on the result without
// a null check.
int unlockTypeOf(int theme) {
    const PlayerMgr::PlayerInfo* info = PlayerMgr::getInstance()->getInfo(theme);
    return info != nullptr ? info->unlockType : 0;
}

// Both conditions must hold: with music turned off, or while a game is under way, sound paused by
// this screen is left paused when a video or a theme switch ends.
bool mayResumeSound() {
    return GameSettings::read(GameSettings::kIsMusicOn) && !GameHerlper::getInstance()->isInGame();
}

} // namespace

// Opened this way the screen has no backdrop of its own, starts the new theme's music after a
// switch, and sends no closing event to a pause screen.
std::shared_ptr<GameThemesUI> GameThemesUI::create() {
    return create(false);
}

std::shared_ptr<GameThemesUI> GameThemesUI::create(bool fromPause) {
    return engine::createNode<GameThemesUI>(fromPause);
}

GameThemesUI::GameThemesUI(bool fromPause) : fromPause_(fromPause) {}

bool GameThemesUI::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    // Done before the panels are first drawn, so the default theme already counts as unlocked in
    // refreshPanels.
    PlayerMgr::getInstance()->unlockDefaultTheme();
    engine::Director::instance().customEvents().addListener(
        ScreenEvents::kThemeChanged,
        [this] {
            // The new-theme box switched themes: its theme is the current one now, and the one
            // left becomes a theme to switch back to.
            currentTheme_ = UserData::getInstance()->getThemesColor();
            recolour();
            refreshPanels();
        },
        this);
    // Added before the layout so that it lies behind it.
    if (fromPause_) {
        addChild(
            engine::ColorLayer::create(kPauseBackground, getContentSize().width, getContentSize().height));
    }
    if (!loadLayout()) {
        return false;
    }
    timeline_->play("In", false);
    recolour();
    bindThemePanels();
    refreshPanels();
    listen();
    // The theme in use on opening; a tap on its own panel then does not start a switch.
    currentTheme_ = UserData::getInstance()->getThemesColor();
    return true;
}

// The timeline is as necessary as the nodes: it plays the entry and the exit, and its frame events
// are what remove the screen.
bool GameThemesUI::loadLayout() {
    engine::LoadedLayout layout = engine::LayoutLoader::load(ThemesLayout::kFile);
    if (!layout || layout.timeline == nullptr) {
        return false;
    }
    // The raw pointers here and in nodes_ stay valid because the layout's root becomes a child of
    // this screen below.
    layout_ = layout.root.get();
    timeline_ = layout.timeline;
    const engine::Size visible = getContentSize();
    layout_->setContentSize(visible);
    engine::LayoutLoader::relayout(layout_);
    layout_->setAnchorPoint({0.5f, 0.5f});
    layout_->setPosition(visible.width / 2, visible.height / 2);
    addChild(layout.root);
    nodes_ = bindLayout<ThemesLayout>(layout_);

    if (nodes_.title != nullptr) {
        nodes_.title->setString(TextMgr::VALUE("TID_THEMES_TITLE"));
    }
    if (auto button = ImageViewToButton::create(nodes_.exitButton, nodes_.exitIcon)) {
        button->setTag(kTagExit);
        button->addTouchEventListener([this](engine::Node*) {
            // Touches are turned off before leaving, so a second tap during the closing animation
            // does not start it again.
            if (touchEnabled_) {
                touchEnabled_ = false;
                leave();
            }
        });
    }
    return true;
}

// Gives every panel and unlock button its theme number as a tag, index 0 becoming theme 1, which
// the touch handlers read back. The names come from a table of six, so there must not be more
// panels than that.
void GameThemesUI::bindThemePanels() {
    for (size_t i = 0; i < nodes_.panels.size(); ++i) {
        const int theme = static_cast<int>(i) + 1;
        ThemePanel& panel = nodes_.panels[i];
        if (panel.panel != nullptr) {
            panel.panel->setTag(theme);
            panel.panel->setTouchEnabled(true);
            panel.panel->addTouchEventListener(
                [this](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
                    onPanelTouch(sender, type);
                });
        }
        if (panel.unlockButton != nullptr) {
            panel.unlockButton->setTag(theme);
            panel.unlockButton->setTouchEnabled(true);
            panel.unlockButton->addTouchEventListener(
                [this](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
                    onUnlockTouch(sender, type);
                });
        }
        if (panel.name != nullptr) {
            panel.name->setFontSize(kNameFontSize);
            panel.name->setString(TextMgr::VALUE(kNameTids[i]));
        }
        if (panel.unlockLabel != nullptr) {
            panel.unlockLabel->setString(TextMgr::VALUE("TID_THEMES_UNLOCK"));
        }
    }
}

// Connects the screen to events that arrive from outside its panels: animation frames, the back
// key, and the outcome of a video or a share.
void GameThemesUI::listen() {
    engine::Director& director = engine::Director::instance();
    timeline_->setFrameEventListener([this](const std::string& name) { onFrameEvent(name); });
    director.keys().addReleasedHandler([this](engine::KeyEvent& event) { onBack(event); }, this);
    engine::NotificationCenter& notifications = director.notifications();
    notifications.addObserver(this, Notifications::kVideoCompleted,
                              std::function<void()>([this] { onVideoCompleted(); }));
    notifications.addObserver(this, Notifications::kVideoClosed,
                              std::function<void()>([this] { onVideoClosed(); }));
    notifications.addObserver(this, Notifications::kShareSucceeded,
                              std::function<void()>([this] { onShareSucceeded(); }));
}

// Colours the title and exit button from the current theme. It has to run again whenever the theme
// changes, since the colours are copied into the nodes.
void GameThemesUI::recolour() {
    const engine::Color3B theme = themeColor();
    if (nodes_.title != nullptr) {
        nodes_.title->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
    }
    if (nodes_.exitButton != nullptr) {
        nodes_.exitButton->setColor(theme);
    }
    if (nodes_.exitShade != nullptr) {
        nodes_.exitShade->setColor(buttonColor());
    }
}

// Turns a theme number, counted from 1, into its panel; theme 6 is index 5. Anything outside the
// panels gives null, so callers have to check.
GameThemesUI::ThemePanel* GameThemesUI::panelOf(int theme) {
    if (theme < 1 || theme > static_cast<int>(nodes_.panels.size())) {
        return nullptr;
    }
    return &nodes_.panels[static_cast<size_t>(theme - 1)];
}

// Brings the panels in line with the saved progress: an unlocked theme loses its lock parts, a
// locked one shows how to win it, and finally the current theme gets its mark.
void GameThemesUI::refreshPanels() {
    UserData* userData = UserData::getInstance();
    PlayerMgr* players = PlayerMgr::getInstance();
    // The share is 0.13 * 0.5 = 0.065, so a height of 1280 gives 83.2.
    const float unlockedFrameY = getContentSize().height * kUnlockedFrameHeightShare;
    for (int theme = 1; theme < players->getRowCount(); ++theme) {
        ThemePanel* panel = panelOf(theme);
        if (panel == nullptr) {
            continue;
        }
        if (userData->isPlayerUnlocked(theme)) {
            // The casts give the list a single element type, which a loop over a braced list of
            // different node types needs.
            for (engine::Node* node :
                 {static_cast<engine::Node*>(panel->hint), static_cast<engine::Node*>(panel->mark),
                  static_cast<engine::Node*>(panel->unlockLabel)}) {
                if (node != nullptr) {
                    node->setVisible(false);
                }
            }
            // The whole panel still takes taps; with its button off, a tap there is meant for
            // choosing the theme.
            if (panel->unlockButton != nullptr) {
                panel->unlockButton->setTouchEnabled(false);
            }
            if (panel->frame != nullptr) {
                panel->frame->setPositionY(unlockedFrameY);
            }
            continue;
        }
        switch (unlockTypeOf(theme)) {
        case PlayerMgr::kShare:
            if (panel->hint != nullptr) {
                panel->hint->setString(TextMgr::VALUE("TID_THEMES_SHARE"));
            }
            break;
        case PlayerMgr::kWatchVideos:
            updateCounter(theme);
            break;
        case PlayerMgr::kAchievement:
            if (panel->hint != nullptr) {
                panel->hint->setString(TextMgr::VALUE("TID_THEMES_ACHIEVEMENT"));
            }
            break;
        case PlayerMgr::kLottery:
            if (panel->hint != nullptr) {
                panel->hint->setString(TextMgr::VALUE("TID_THEMES_LOTTERY"));
                if (TextMgr::getInstance()->isChinese() && panel->unlockLabel != nullptr &&
                    panel->frame != nullptr) {
                    // With a centred anchor, the x set next is the middle of the hint. It is the
                    // frame's x less half its width plus the label's x: 200 - 120 / 2 + 60 = 200.
                    panel->hint->setAnchorPoint({0.5f, 0.5f});
                    panel->hint->setPositionX(panel->frame->getPositionX() -
                                              panel->frame->getContentSize().width / 2 +
                                              panel->unlockLabel->getPositionX());
                }
            }
            break;
        case PlayerMgr::kFollow:
            __Share::copyMgr(TextMgr::VALUE("TID_ABOUTUS_OFFICEID"));
            showFollowBubble(TextMgr::VALUE("TID_ABOUTUS_WEBCHAT"));
            break;
        default:
            break;
        }
    }
    // Comes after the loop, which hides the mark of every unlocked panel. That is how the theme
    // just left loses its mark: going from 1 to 3 hides both, then shows 3 again.
    if (ThemePanel* current = panelOf(userData->getThemesColor())) {
        if (current->mark != nullptr) {
            current->mark->setSpriteFrame(kSelectedMark);
            current->mark->setColor(engine::Color3B::kWhite);
            current->mark->setVisible(true);
        }
        if (current->frame != nullptr) {
            current->frame->setPositionY(unlockedFrameY);
        }
    }
}

// Writes the videos watched so far and the number needed into the theme's hint. When
// animateCounter_ is set, the change is animated once and the flag is cleared, so later refreshes
// just set the text.
void GameThemesUI::updateCounter(int theme) {
    ThemePanel* panel = panelOf(theme);
    const PlayerMgr::PlayerInfo* info = PlayerMgr::getInstance()->getInfo(theme);
    if (panel == nullptr || panel->hint == nullptr || info == nullptr) {
        return;
    }
    const std::string text =
        formatText(TextMgr::VALUE("TID_THEMES_WATCHINGADS"),
                   {PlayerMgr::getInstance()->getWatchedVideos(theme), info->watchedVideos});
    if (!animateCounter_) {
        panel->hint->setString(text);
        return;
    }
    animateCounter_ = false;
    engine::ui::Text* hint = panel->hint;
    // Ends a count animation still running. The scales below are absolute, so the hint returns to
    // its normal height even if it was stopped while stretched.
    hint->stopAllActions();
    hint->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2, 1.0f, 1.4f),
                                 engine::CallFunc::create([hint, text] { hint->setString(text); }),
                                 engine::ScaleTo::create(0.2, 1.0f, 1.0f)));
    SoundMgr::getInstance()->playEffect(kThemesTurnSound);
}

// Gives feedback when the finger goes down, but acts only when it is lifted on the panel, so a
// touch that slides away changes nothing.
void GameThemesUI::onPanelTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type) {
    const int theme = sender->getTag();
    touchedTheme_ = theme;
    if (!touchEnabled_) {
        return;
    }
    ThemePanel* panel = panelOf(theme);
    switch (type) {
    case engine::ui::TouchEventType::Began:
        SoundMgr::getInstance()->playEffect(kButtonSound);
        if (panel != nullptr && panel->character != nullptr) {
            // The two moves are relative and cancel out, so the character ends where it began even
            // if a second hop starts during the first.
            panel->character->runAction(
                engine::Sequence::create(engine::MoveBy::create(0.3, {0.0f, kCharacterHop}),
                                         engine::MoveBy::create(0.3, {0.0f, -kCharacterHop})));
        }
        if (panel != nullptr && panel->name != nullptr) {
            panel->name->setScale(0.6f);
            panel->name->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(1.0, 1.0f)));
        }
        break;
    case engine::ui::TouchEventType::Ended:
        // A locked theme goes to its unlock step, an unlocked one is switched to, and the current
        // one does nothing.
        if (!UserData::getInstance()->isPlayerUnlocked(theme)) {
            unlockByType(theme);
        } else if (theme != currentTheme_) {
            switchTheme(theme);
        }
        break;
    case engine::ui::TouchEventType::Moved:
    case engine::ui::TouchEventType::Canceled:
        break;
    }
}

// Swells the frame while the button is held and restores it on both release and cancel, so it
// cannot stay enlarged.
void GameThemesUI::onUnlockTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type) {
    const int theme = sender->getTag();
    touchedTheme_ = theme;
    ThemePanel* panel = panelOf(theme);
    engine::Node* frame = panel != nullptr ? panel->frame : nullptr;
    switch (type) {
    case engine::ui::TouchEventType::Began:
        if (frame != nullptr) {
            frame->setScale(1.2f);
        }
        break;
    case engine::ui::TouchEventType::Canceled:
        if (frame != nullptr) {
            frame->setScale(1.0f);
        }
        break;
    case engine::ui::TouchEventType::Ended:
        SoundMgr::getInstance()->playEffect(kButtonSound);
        if (frame != nullptr) {
            frame->setScale(1.0f);
        }
        // A theme won by videos that is already unlocked does not start another video.
        if (unlockTypeOf(theme) != PlayerMgr::kWatchVideos ||
            !UserData::getInstance()->isPlayerUnlocked(theme)) {
            unlockByType(theme);
        }
        break;
    case engine::ui::TouchEventType::Moved:
        break;
    }
}

// Only videos and sharing can be started from here. Themes won in other ways, such as by
// achievement or lottery, do nothing when tapped.
void GameThemesUI::unlockByType(int theme) {
    switch (unlockTypeOf(theme)) {
    case PlayerMgr::kWatchVideos:
        startVideo();
        break;
    case PlayerMgr::kShare:
        share();
        break;
    default:
        break;
    }
}

// Sound is paused only if a video really starts, because it is onVideoClosed that resumes it.
// Otherwise the bubble tells the player there is no video.
void GameThemesUI::startVideo() {
    if (AdsMgr::getInstance()->showVideo()) {
        SoundMgr::getInstance()->pauseAll();
    } else {
        showFollowBubble(TextMgr::VALUE("TID_NO_ADS"));
    }
}

void GameThemesUI::share() {
    const int best = UserData::getInstance()->getHighScore(1);
    // A negative best would turn into a huge number when made unsigned, -1 into 4294967295 with 32
    // bits, so it is raised to 0 first.
    BaseUI::shareScoreCard(*this, static_cast<unsigned>(best > 0 ? best : 0), nullptr);
}

// Shows any short message in the one speech bubble of the layout; the no-video notice uses it as
// well.
void GameThemesUI::showFollowBubble(const std::string& text) {
    if (nodes_.follow == nullptr) {
        return;
    }
    if (nodes_.followText != nullptr) {
        nodes_.followText->setString(text);
    }
    popSpeechBubble(*nodes_.follow, nodes_.followBackground, themeColor(), [this] { touchEnabled_ = true; });
}

// Saves the choice at once, then covers the screen with a loading shade. The visible change of
// colours, marks and music waits for finishSwitch, and touches stay off until then.
void GameThemesUI::switchTheme(int theme) {
    currentTheme_ = theme;
    touchEnabled_ = false;
    UserData::getInstance()->setThemesColor(theme);
    SoundMgr::getInstance()->pauseAll();

    const engine::Size visible = getContentSize();
    auto overlay = engine::ColorLayer::create(kLoadingShade, visible.width, visible.height);
    overlay->setTag(kLoadingTag);
    if (auto spinner = engine::Sprite::create(kLoadingPicture)) {
        spinner->setPosition(visible.width / 2, visible.height / 2);
        spinner->runAction(engine::Sequence::create(
            engine::RotateBy::create(1.0, 360.0f),
            engine::CallFunc::create([] { SoundMgr::getInstance()->playEffect(kThemesTurnSound); }),
            engine::DelayTime::create(0.2), engine::CallFunc::create([this] { finishSwitch(); })));
        overlay->addChild(spinner);
    } else {
        // Without the spinner picture the shade itself runs the wait. Its 1.2 seconds match the
        // 1.0 of rotation plus 0.2 of delay above, and finishSwitch must be reached either way, or
        // the screen would stay locked.
        overlay->runAction(engine::Sequence::create(engine::DelayTime::create(1.2),
                                                    engine::CallFunc::create([this] { finishSwitch(); })));
    }
    addChild(overlay, kOverlayZ);
}

// Undoes what switchTheme set up: sound, shade and touches. Colours and panels are redrawn from
// the theme saved there.
void GameThemesUI::finishSwitch() {
    if (mayResumeSound()) {
        SoundMgr::getInstance()->resumeAll();
    }
    recolour();
    removeChildByTag(kLoadingTag);
    refreshPanels();
    touchEnabled_ = true;
    // Over the pause screen the tune is not changed here.
    if (!fromPause_) {
        SoundMgr::getInstance()->playMusic(GameHerlper::getInstance()->getThemesBgmName(), true);
    }
}

// Only begins the exit: the screen stays until onFrameEvent removes it. The pause screen, if there
// is one below, is told right away and not when the animation ends.
void GameThemesUI::leave() {
    timeline_->play("Out", false);
    if (fromPause_) {
        engine::Director::instance().customEvents().dispatch(ScreenEvents::kThemesClosedOverPause);
    }
}

// Does the same as the exit button for the back key; other keys pass through untouched.
void GameThemesUI::onBack(engine::KeyEvent& event) {
    if (event.getKeyCode() != engine::KeyCode::Back) {
        return;
    }
    // Ignored while busy, but never passed on to the screen below, which would leave it.
    event.stopPropagation();
    if (!touchEnabled_) {
        return;
    }
    SoundMgr::getInstance()->playEffect(kButtonSound);
    leave();
}

// Ends the screen on either of two animation events; "out" also sends the event for going back to
// the menu.
void GameThemesUI::onFrameEvent(const std::string& name) {
    if (name == "themesClose") {
        removeFromParent();
    } else if (name == "out") {
        engine::Director::instance().customEvents().dispatch(ScreenEvents::kBackToMenuAfterThemeChange);
        // Kept last, since removal may release the final reference to this screen and no member
        // may be used after it.
        removeFromParent();
    }
}

void GameThemesUI::showUnlocked() {
    refreshPanels();
}

// Makes the callback handed to PlayerMgr, which opens the new-theme box above this screen. It
// holds a plain pointer to the screen, so it must not be called after the screen is gone.
PlayerMgr::NewThemeBox GameThemesUI::newThemeBox() {
    return [this](int theme) {
        Navigator::instance().openNewThemeBox(*this, kOverlayZ, theme);
    };
}

void GameThemesUI::onVideoCompleted() {
    if (!touchedTheme_) {
        return;
    }
    // Set before the count is drawn again. If the theme is still locked, the panels are not
    // refreshed here, and the animated count appears when onVideoClosed updates the hint.
    animateCounter_ = true;
    if (PlayerMgr::getInstance()->videoCompleted(*touchedTheme_, newThemeBox())) {
        showUnlocked();
    }
}

// Resumes the sound paused by startVideo, whether or not the video was watched to its end.
void GameThemesUI::onVideoClosed() {
    if (mayResumeSound()) {
        SoundMgr::getInstance()->resumeAll();
    }
    // Only a theme won by videos shows a count: the hint of any other keeps its own text.
    if (touchedTheme_ && unlockTypeOf(*touchedTheme_) == PlayerMgr::kWatchVideos) {
        updateCounter(*touchedTheme_);
    }
}

void GameThemesUI::onShareSucceeded() {
    if (!touchedTheme_) {
        return;
    }
    // The share is credited to the last theme touched, and the panels are redrawn whatever the
    // result.
    PlayerMgr::getInstance()->shareSucceeded(*touchedTheme_, newThemeBox());
    showUnlocked();
}
