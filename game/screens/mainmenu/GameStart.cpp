/*
 * Builds the main menu and drives it by the frame events of its timeline. init() loads and colours
 * the layout; the "openGame" event then wires the buttons and starts the character. A press that
 * leaves the menu stores the wanted screen in pendingChild_ and plays "MainOut", whose end event
 * opens that screen; its return plays "MainIn", and "moveIn" brings the menu's parts back. Start
 * takes a life from menuLives_, the menu's own count, and "gameStart" passes that count on.
 * buttonsEnabled_ and starting_ hold back presses while things move.
 */
#include "game/screens/mainmenu/GameStart.h"

#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/BaseUI.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ScreenLayout.h"
#include "game/core/ui/SpeechBubble.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/progress/Lives.h"
#include "game/progress/LivesRules.h"
#include "game/progress/SettingsKeys.h"
#include "game/progress/UserData.h"
#include "game/screens/mainmenu/MenuAmbience.h"
#include "game/services/ChannelMgr.h"
#include "game/services/KTPlayMgr.h"
#include "game/services/bridge/__Notification.h"
#include "game/services/bridge/__Platform.h"

#include <array>
#include <cstdio>

namespace {

constexpr const char* kClickSound = "Music/Button.mp3";
constexpr const char* kUnlockSound = "Music/Unlock.mp3";
constexpr const char* kFollowTimerKey = "followTimer";
constexpr const char* kLivesLabelKey = "livesLabel";

constexpr engine::Color4B kBackgroundColor{241, 242, 237, 255};
// Frames run from 0 to 13, so one pass takes 1.4 seconds standing by and 0.7 seconds at the start
// of a game.
constexpr int kCharacterFrames = 14;
constexpr double kStandbyFrameSeconds = 0.1;
constexpr double kStartFrameSeconds = 0.05;
constexpr float kDialogueSeconds = 10.0f;
constexpr float kShakeSeconds = 5.0f;
constexpr float kPanelMoveSeconds = 0.2f;
// The panel moves by this relative distance both ways. bottomPanelClosed_ decides the direction,
// so it has to match where the panel really is, or the panel drifts.
constexpr float kBottomPanelTravel = 104.0f;
constexpr float kButUpTravel = 50.0f;

// Where the speech bubble pops up, by the line drawn (0 to 3): above the character's head, to its
// right or its left, the tail pointing down at it. Below the character there is no room: the bubble
// is wider than the space beside it and taller than the gap between its feet and Start, so it would
// hide its body or most of the Start button.
struct BubblePlacement {
    engine::Vec2 bubble;
    bool flipX;
};
constexpr std::array<BubblePlacement, 4> kBubblePlacements{{
    {{218.0f, 139.85f}, true},
    {{-12.93f, 139.85f}, false},
    {{-7.09f, 139.85f}, false},
    {{216.53f, 139.85f}, true},
}};
// The tags of the settings panel's square buttons, in the order of MenuLayout::kSquares.
constexpr std::array<int, 6> kSquareTags{GameStart::kTagAbout,        GameStart::kTagThemes,
                                         GameStart::kTagAchievements, GameStart::kTagHelp,
                                         GameStart::kTagShare,        GameStart::kTagSound};
engine::Color3B themeColor() {
    return toColor3B(GameHerlper::getInstance()->getUserThemesColor(0));
}

std::string frameName(const std::string& prefix, int k) {
    // Sixteen characters just fit the longest int: 11 for -2147483648, 4 for the ending and the
    // closing zero.
    char number[16];
    std::snprintf(number, sizeof number, "%d.png", k);
    return prefix + number;
}

engine::Animation characterAnimation(const std::string& prefix, double secondsPerFrame) {
    engine::Animation animation;
    for (int k = 0; k < kCharacterFrames; ++k) {
        animation.frameNames.push_back(frameName(prefix, k));
    }
    animation.delayPerFrame = secondsPerFrame;
    // One pass per run: standing by is repeated by the callers with RepeatForever, while the start
    // animation has to end so that the game can follow.
    animation.loops = 1;
    return animation;
}

// Gives null for a name that isn't in the cache, so cacheCharacterAnimations() has to run first.
std::shared_ptr<engine::Action> animate(const char* name) {
    const engine::Animation* animation = engine::Director::instance().animations().getAnimation(name);
    return animation != nullptr ? engine::Animate::create(*animation) : nullptr;
}

// A picture of a settings-panel button: the frame and the picture swap white and the theme colour
// while it is held.
void paintSquare(engine::Node* frame, engine::Node* picture, bool pressed) {
    const engine::Color3B theme = themeColor();
    if (frame != nullptr) {
        frame->setColor(pressed ? engine::Color3B::kWhite : theme);
    }
    if (picture != nullptr) {
        picture->setColor(pressed ? theme : engine::Color3B::kWhite);
    }
}

} // namespace

std::shared_ptr<engine::Scene> GameStart::createScene() {
    return createScene(false);
}

// A menu that fails to build leaves an empty scene, not a null one.
std::shared_ptr<engine::Scene> GameStart::createScene(bool livesMode) {
    auto scene = engine::Scene::create();
    if (auto menu = create(livesMode)) {
        scene->addChild(menu);
    }
    return scene;
}

std::shared_ptr<GameStart> GameStart::create(bool livesMode) {
    return engine::createNode<GameStart>(livesMode);
}

GameStart::GameStart(bool livesMode) : livesMode_(livesMode) {}

bool GameStart::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    engine::Director& director = engine::Director::instance();
    director.keys().addReleasedHandler(
        [this](engine::KeyEvent& event) {
            if (event.getKeyCode() == engine::KeyCode::Back) {
                event.stopPropagation();
                openExitBox();
            }
        },
        this);
    GameHerlper::getInstance()->setInGame(false);
    addChild(engine::ColorLayer::create(kBackgroundColor, getContentSize().width, getContentSize().height),
             -10);
    GameSettings::write(GameSettings::kIsFollowing, false);
    // The sound switch shows what is stored: a player who switched sound off finds it off.
    soundOn_ = GameSettings::read(GameSettings::kIsSoundOn);

    cacheCharacterAnimations();
    MenuAmbience::addRisingDots(this, -5);
    MenuAmbience::addSnow(this, -5);

    if (!loadLayouts()) {
        return false;
    }
    // The hint is added before colourWithTheme(), which also paints its background. A player who
    // already follows gets neither the hint nor its timer, and so no second gift.
    if (!UserData::getInstance()->getIsConcernWechat()) {
        addFollowHint();
    }
    // From here on the code works on nodes_, which stays empty until the layout is bound.
    findNodes();
    colourWithTheme();
    moveButUp();

    menuLives_ = UserData::getInstance()->getHP();
    refreshLivesLabel();
    if (nodes_.communityBadge != nullptr) {
        nodes_.communityBadge->setVisible(false);
    }
    const std::string standbyFrame = frameName(GameHerlper::getInstance()->getStandByFrameName(), 0);
    if (nodes_.stillCharacter != nullptr) {
        nodes_.stillCharacter->loadTexture(standbyFrame);
    }

    // The listener is in place before the first animation plays, so none of its events is missed.
    timeline_->setFrameEventListener([this](const std::string& name) { onFrameEvent(name); });

    if (!livesMode_) {
        timeline_->play("StartFallIn", false);
    } else {
        // Lives mode skips the fall-in, so the buttons are set up here and not by "openGame".
        // leaveForLivesScreen() comes last because it hides the character and the bubble that the
        // setup shows, and names the screen to open.
        setupButtons(false);
        timeline_->play("MainOut", false);
        leaveForLivesScreen();
    }

    __Notification::registerUserNotificationSettings();
    if (ChannelMgr::getInstance()->isKTEnabled()) {
        KTPlayMgr::getInstance()->showInterstitialNotification();
    }
    engine::CustomEventDispatcher& events = director.customEvents();
    events.addListener(
        ScreenEvents::kBackToMenu, [this] { onBackStart(); }, this);
    // This return plays "MainIn" and also repaints the menu, while kThemeChanged below repaints it
    // without moving the arrow.
    events.addListener(
        ScreenEvents::kBackToMenuAfterThemeChange,
        [this] {
            timeline_->play("MainIn", false);
            applyThemeChange(true);
        },
        this);
    events.addListener(
        ScreenEvents::kThemeChanged, [this] { applyThemeChange(false); }, this);
    events.addListener(
        ScreenEvents::kMessagingAppFailed, [this] { showFollowMessage(TextMgr::VALUE("打开微信失败！")); },
        this);
    engine::NotificationCenter& notifications = director.notifications();
    // Undoes what the community button did when it paused the sound and the dialogue. A successful
    // share uses it too.
    auto dialogueBack = [this] {
        dialogueAllowed_ = true;
        SoundMgr::getInstance()->resumeAll();
    };
    notifications.addObserver(this, Notifications::kCommunityViewClosed, std::function<void()>(dialogueBack));
    notifications.addObserver(this, Notifications::kShareSucceeded, std::function<void()>(dialogueBack));
    // The badge stays hidden until news arrives, and pressing the community button hides it again.
    notifications.addObserver(this, Notifications::kCommunityHasNews, std::function<void()>([this] {
                                  if (nodes_.communityBadge != nullptr) {
                                      nodes_.communityBadge->setVisible(true);
                                  }
                              }));
    return true;
}

bool GameStart::loadLayouts() {
    engine::LoadedLayout main = addScreenLayout(*this, MenuLayout::kFile, 10);
    // The timeline is required because later code uses it without a check. The ambient layout
    // below is optional.
    if (!main || main.timeline == nullptr) {
        return false;
    }
    layout_ = main.root.get();
    timeline_ = main.timeline;

    engine::LoadedLayout ambient = addScreenLayout(*this, kAmbientLayout, 0);
    if (ambient) {
        ambient_ = ambient.root.get();
        if (ambient.timeline != nullptr) {
            ambient.timeline->play("Action", true);
        }
    }
    return true;
}

void GameStart::addFollowHint() {
    engine::LoadedLayout hint = addScreenLayout(*this, FollowHintLayout::kFile, 100);
    if (!hint) {
        return;
    }
    followHint_ = hint.root.get();
    followHintTimeline_ = hint.timeline;
    // The follow flag is polled ten times a second until checkFollowed() sees it set and ends this
    // timer.
    schedule([this](float) { checkFollowed(); }, 0.1f, kFollowTimerKey);
    hintNodes_ = bindLayout<FollowHintLayout>(followHint_);
    if (engine::ui::Text* text = hintNodes_.text) {
        text->setString(TextMgr::VALUE("TID_MAIN_FOLLOW_HINT"));
        text->setColor(themeColor());
    }
    if (engine::ui::Widget* touch = hintNodes_.touchArea) {
        touch->setTouchEnabled(true);
        touch->addTouchEventListener([this](engine::ui::Widget*, engine::ui::TouchEventType type) {
            if (type != engine::ui::TouchEventType::Ended) {
                return;
            }
            SoundMgr::getInstance()->playEffect(kUnlockSound);
            Navigator::instance().openFollowBox(*this, kFollowBoxZ);
        });
    }
}

void GameStart::findNodes() {
    nodes_ = bindLayout<MenuLayout>(layout_);
    // The animated character later takes over this scale, so that it matches the still picture it
    // replaces.
    if (nodes_.stillCharacter != nullptr) {
        characterScale_ = nodes_.stillCharacter->getScale();
    }
    if (nodes_.dialogueBubble != nullptr) {
        // The layout's own flip is kept because playDialogue() works out each new flip against it.
        bubbleFlippedX_ = nodes_.dialogueBubble->isFlippedX();
    }
    if (nodes_.logo != nullptr && !TextMgr::getInstance()->isChinese()) {
        nodes_.logo->setSpriteFrame("title_en.png");
    }
}

// Runs at start and after each theme change, so it sets colours outright and can be repeated. The
// squares go back to their released look.
void GameStart::colourWithTheme() {
    const engine::Color3B theme = themeColor();
    for (engine::Node* node :
         {static_cast<engine::Node*>(nodes_.ring), static_cast<engine::Node*>(nodes_.panelOpenButton),
          nodes_.startPill, nodes_.livesHeart}) {
        if (node != nullptr) {
            node->setColor(theme);
        }
    }
    if (nodes_.dialogueText != nullptr) {
        nodes_.dialogueText->setColor(theme);
    }
    if (nodes_.livesCount != nullptr) {
        nodes_.livesCount->setColor(theme);
    }
    if (nodes_.bottomPanel != nullptr) {
        nodes_.bottomPanel->setBackgroundColor(theme);
    }
    if (nodes_.background != nullptr) {
        nodes_.background->setBackgroundColor(theme);
    }
    for (MenuLayout::Square& square : nodes_.squares) {
        if (square.panel != nullptr) {
            square.panel->setBackgroundColor(theme);
        }
        paintSquare(square.frame, square.picture, false);
    }
    if (hintNodes_.background != nullptr) {
        hintNodes_.background->setColor(theme);
    }
}

void GameStart::cacheCharacterAnimations() {
    engine::AnimationCache& cache = engine::Director::instance().animations();
    GameHerlper* theme = GameHerlper::getInstance();
    // The two names are fixed while their frames depend on the theme, so the old entries are
    // dropped before the new ones go in.
    cache.removeAnimation(kStandbyAnimation);
    cache.removeAnimation(kStartAnimation);
    cache.addAnimation(kStandbyAnimation,
                       characterAnimation(theme->getStandByFrameName(), kStandbyFrameSeconds));
    cache.addAnimation(kStartAnimation, characterAnimation(theme->getStartFrameName(), kStartFrameSeconds));
}

// Made to bear a second run: updating_ keeps the update from being scheduled twice, an existing
// character is reused, and running actions are stopped before new ones start.
void GameStart::setupButtons(bool withFollowHintAnimation) {
    if (!updating_) {
        updating_ = true;
        scheduleUpdate();
    }
    SoundMgr::getInstance()->playMusic(GameHerlper::getInstance()->getThemesBgmName(), true);
    // Remembers whether music was on when the track was requested. onSoundSwitch() needs this to
    // choose between starting the track and just resuming it.
    musicOnAtBuild_ = GameSettings::read(GameSettings::kIsMusicOn);

    if (nodes_.settingsPanel != nullptr) {
        nodes_.settingsPanel->setVisible(true);
    }
    if (nodes_.stillCharacter != nullptr) {
        nodes_.stillCharacter->setVisible(false);
    }
    // The still picture gives way to an animated sprite. The button's position is copied without
    // conversion, so it relies on the button and the middle node's children sharing one coordinate
    // space.
    if (character_ == nullptr && nodes_.middle != nullptr && nodes_.startButton != nullptr) {
        auto character = engine::Sprite::createWithSpriteFrameName(
            frameName(GameHerlper::getInstance()->getStandByFrameName(), 0));
        if (character != nullptr) {
            character->setPosition(nodes_.startButton->getPosition());
            character->setScale(characterScale_);
            nodes_.middle->addChild(character);
            character_ = character.get();
        }
    }
    if (character_ != nullptr) {
        character_->stopAllActions();
        if (auto standby = animate(kStandbyAnimation)) {
            character_->runAction(engine::RepeatForever::create(standby));
        }
    }
    playDialogue();
    if (nodes_.ring != nullptr) {
        nodes_.ring->stopAllActions();
        // A pulse takes 0.4 seconds and rests for 0.8. The scales are absolute and end at 1.0, so
        // repeating it doesn't make the ring grow or shrink.
        nodes_.ring->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.1, 1.1f), engine::ScaleTo::create(0.1, 0.9f),
                                     engine::ScaleTo::create(0.1, 1.1f), engine::ScaleTo::create(0.1, 1.0f),
                                     engine::DelayTime::create(0.8))));
    }

    if (nodes_.startButton != nullptr) {
        nodes_.startButton->setTouchEnabled(true);
        nodes_.startButton->setLocalZOrder(100);
        nodes_.startButton->addTouchEventListener(
            [this](engine::ui::Widget*, engine::ui::TouchEventType type) {
                if (type == engine::ui::TouchEventType::Ended) {
                    onStart();
                }
            });
    }
    struct Small {
        engine::ui::Button* button;
        int tag;
    };
    // The open and close buttons of the panel share one tag, because togglePanel() picks the
    // direction from its own state.
    for (const Small& small :
         {Small{nodes_.panelCloseButton, kTagPanelToggle}, Small{nodes_.panelOpenButton, kTagPanelToggle},
          Small{nodes_.settingsButton, kTagSettings}, Small{nodes_.communityButton, kTagCommunity},
          Small{nodes_.leaderboardButton, kTagLeaderboard}, Small{nodes_.livesButton, kTagLives}}) {
        if (engine::ui::Button* button = small.button) {
            button->setTag(small.tag);
            button->addClickEventListener([this](engine::ui::Widget* sender) { onPress(sender->getTag()); });
        }
    }
    for (size_t i = 0; i < nodes_.squares.size(); ++i) {
        MenuLayout::Square& square = nodes_.squares[i];
        if (square.panel == nullptr) {
            continue;
        }
        // The same index reads both lists, so kSquareTags has to keep the order of the squares.
        square.panel->setTag(kSquareTags[i]);
        square.panel->setTouchEnabled(true);
        // The captured square is an element of the nodes_ member, not a local copy, so the
        // listener can use it after this method returns.
        square.panel->addTouchEventListener(
            [this, &square](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
                switch (type) {
                case engine::ui::TouchEventType::Began:
                    paintSquare(square.frame, square.picture, true);
                    break;
                case engine::ui::TouchEventType::Canceled:
                    paintSquare(square.frame, square.picture, false);
                    break;
                case engine::ui::TouchEventType::Ended:
                    paintSquare(square.frame, square.picture, false);
                    // The sound switch goes around onPress(), so it also works while the other
                    // buttons are held back, and it plays no click.
                    if (sender->getTag() == kTagSound) {
                        onSoundSwitch();
                    } else {
                        onPress(sender->getTag());
                    }
                    break;
                case engine::ui::TouchEventType::Moved:
                    break;
                }
            });
    }
    // Index 5 is the sound square, the last entry of kSquareTags.
    if (nodes_.squares[5].picture != nullptr) {
        nodes_.squares[5].picture->loadTexture(soundOn_ ? "main_music_01.png" : "main_music_02.png");
    }

    if (withFollowHintAnimation && followHint_ != nullptr && followHintTimeline_ != nullptr &&
        !UserData::getInstance()->getIsConcernWechat()) {
        // The first shake waits 0.5 seconds after the hint's own entrance starts; later ones come
        // from update().
        followHintTimeline_->play("Out", false);
        followHint_->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5),
            engine::CallFunc::create([this] { followHintTimeline_->play("Shake", false); })));
    }
}

// Names are compared letter by letter, "maniOut" included, so they have to stay equal to the event
// names in the layout's timeline.
void GameStart::onFrameEvent(const std::string& name) {
    if (name == "openGame") {
        setupButtons(true);
    } else if (name == "moveIn") {
        if (followHint_ != nullptr && !UserData::getInstance()->getIsConcernWechat()) {
            followHint_->setVisible(true);
        }
        // openPendingScreen() may have hidden the ambient layout for a screen that covers it.
        if (ambient_ != nullptr) {
            ambient_->setVisible(true);
        }
        dialogueAllowed_ = true;
        dialogueTimerAllowed_ = true;
        if (character_ != nullptr) {
            character_->setVisible(true);
        }
        if (nodes_.panelOpenButton != nullptr) {
            nodes_.panelOpenButton->setVisible(true);
        }
        if (nodes_.stillCharacter != nullptr) {
            nodes_.stillCharacter->setVisible(false);
        }
        if (lastPressWasToggle_) {
            lastPressWasToggle_ = false;
            if (!bottomPanelClosed_) {
                togglePanel();
                // togglePanel() sets this mark itself, so it is cleared once more after the call.
                lastPressWasToggle_ = false;
            }
        }
    } else if (name == "moveOver") {
        // toggleSettingsPanel() locks the buttons and has no callback to free them, so they depend
        // on a timeline event such as this one.
        buttonsEnabled_ = true;
    } else if (name == "maniOut") {
        buttonsEnabled_ = true;
        if (followHint_ != nullptr) {
            followHint_->setVisible(false);
        }
        // The menu has moved out by now, so the screen chosen at the press can open.
        openPendingScreen();
    } else if (name == "gameStart") {
        startGame();
    }
}

void GameStart::startGame() {
    // onStart() has already taken the life off menuLives_, so this passes on the reduced count: a
    // start with 3 lives passes 2.
    Lives::startGameWith(menuLives_);
    if (GameSettings::read(GameSettings::kIsOneGame)) {
        // The mark is cleared and flushed before leaving, so that the next start goes to the game
        // and not to the tutorial again.
        GameSettings::write(GameSettings::kIsOneGame, false);
        GameSettings::flush();
        Navigator::instance().toFirstTutorial();
    } else {
        Navigator::instance().toGame();
    }
}

void GameStart::onPress(int tag) {
    // Presses are dropped while a panel or the menu is moving and once a game is starting.
    if (!buttonsEnabled_ || starting_) {
        return;
    }
    SoundMgr::getInstance()->playEffect(kClickSound);
    // Cleared before the switch, because togglePanel() sets it again for its own press.
    lastPressWasToggle_ = false;
    switch (tag) {
    case kTagPanelToggle:
        togglePanel();
        return;
    case kTagSettings:
        toggleSettingsPanel();
        return;
    case kTagLives:
        // leaveForLivesScreen() doesn't check that the screen exists, while leaveFor() does so for
        // the other screens.
        if (Navigator::instance().has(MenuChild::Lives)) {
            leaveForLivesScreen();
        }
        return;
    case kTagThemes:
        leaveFor(MenuChild::Themes);
        return;
    case kTagAchievements:
        leaveFor(MenuChild::Achievements);
        return;
    case kTagAbout:
        leaveFor(MenuChild::About);
        return;
    case kTagLeaderboard:
        // This also holds the dialogue clock; "moveIn" releases it when the menu returns.
        dialogueTimerAllowed_ = false;
        leaveFor(MenuChild::Leaderboard);
        return;
    case kTagCommunity:
        // The community view opens without the menu moving out, so sound and dialogue are paused
        // here and come back through its closing notification.
        SoundMgr::getInstance()->pauseAll();
        KTPlayMgr::getInstance()->showKTPlay();
        dialogueAllowed_ = false;
        if (nodes_.communityBadge != nullptr) {
            nodes_.communityBadge->setVisible(false);
        }
        return;
    case kTagHelp:
        leaveFor(MenuChild::HelpTutorial);
        return;
    case kTagShare:
        // No screen follows a share, so an earlier choice must not remain pending.
        pendingChild_.reset();
        hideCharacterForScreen();
        shareCard();
        return;
    default:
        return;
    }
}

void GameStart::leaveFor(MenuChild child) {
    // A screen the game does not have yet: its button only clicks.
    if (!Navigator::instance().has(child)) {
        return;
    }
    // The choice is stored before the menu moves, since the screen opens later, at the end of
    // "MainOut".
    pendingChild_ = child;
    hideCharacterForScreen();
    leaveMenu();
}

// Swaps the animated character for the still picture and silences the bubble. "moveIn" reverses
// the swap and allows the dialogue again.
void GameStart::hideCharacterForScreen() {
    if (character_ != nullptr) {
        character_->setVisible(false);
    }
    if (nodes_.stillCharacter != nullptr) {
        nodes_.stillCharacter->setVisible(true);
    }
    if (nodes_.dialogueBubble != nullptr) {
        nodes_.dialogueBubble->setVisible(false);
    }
    dialogueAllowed_ = false;
}

// There are three cases: a lowered panel comes up by 104; a raised one showing the settings only
// slides those away; any other raised one goes down by 104. In the two moving cases the buttons
// stay locked for the 0.2 seconds of the move.
void GameStart::togglePanel() {
    lastPressWasToggle_ = true;
    buttonsEnabled_ = false;
    // Without a panel no move would end and free the buttons, so they are freed at once.
    if (nodes_.bottomPanel == nullptr) {
        buttonsEnabled_ = true;
        return;
    }
    if (bottomPanelClosed_) {
        if (nodes_.panelCloseButton != nullptr) {
            nodes_.panelCloseButton->setVisible(true);
        }
        nodes_.bottomPanel->runAction(
            engine::Sequence::create(engine::MoveBy::create(kPanelMoveSeconds, {0.0f, kBottomPanelTravel}),
                                     engine::CallFunc::create([this] {
                                         settingsShown_ = false;
                                         buttonsEnabled_ = true;
                                     })));
        // The state changes at once, ahead of the move's end, because moveButUp() takes its
        // direction from it.
        bottomPanelClosed_ = false;
        moveButUp();
    } else if (settingsShown_) {
        timeline_->play("MovePanelIn", false);
        settingsShown_ = false;
        buttonsEnabled_ = true;
    } else {
        nodes_.bottomPanel->runAction(
            engine::Sequence::create(engine::MoveBy::create(kPanelMoveSeconds, {0.0f, -kBottomPanelTravel}),
                                     engine::CallFunc::create([this] {
                                         // The close button sits out the move and is hidden once
                                         // the panel is down.
                                         if (nodes_.panelCloseButton != nullptr) {
                                             nodes_.panelCloseButton->setVisible(false);
                                         }
                                         buttonsEnabled_ = true;
                                     })));
        bottomPanelClosed_ = true;
        moveButUp();
    }
}

void GameStart::toggleSettingsPanel() {
    buttonsEnabled_ = false;
    if (settingsShown_) {
        timeline_->play("MovePanelIn", false);
        settingsShown_ = false;
    } else {
        timeline_->play("MovePanelOut", false);
        settingsShown_ = true;
    }
}

// Moves the arrow both ways, despite the name: up by 50 and into view when the panel is closed,
// down by 50 when it is open. The step is relative to where the arrow stands, so a repeated call
// moves it further.
void GameStart::moveButUp() {
    if (nodes_.panelOpenButton == nullptr) {
        return;
    }
    if (bottomPanelClosed_) {
        nodes_.panelOpenButton->runAction(engine::MoveBy::create(kPanelMoveSeconds, {0.0f, kButUpTravel}));
        nodes_.panelOpenButton->setVisible(true);
    } else {
        nodes_.panelOpenButton->runAction(engine::MoveBy::create(kPanelMoveSeconds, {0.0f, -kButUpTravel}));
    }
}

// Presses stay locked until "maniOut" arrives. With the panel already down "MainOut" plays at
// once; otherwise the panel goes down first and its callback starts the animation.
void GameStart::leaveMenu() {
    buttonsEnabled_ = false;
    // The arrow rests just above the bottom edge, where the screens opened over the menu do not all
    // cover it; it comes back with the menu.
    if (nodes_.panelOpenButton != nullptr) {
        nodes_.panelOpenButton->setVisible(false);
    }
    if (bottomPanelClosed_ || nodes_.bottomPanel == nullptr) {
        settingsShown_ = false;
        timeline_->play("MainOut", false);
        return;
    }
    nodes_.bottomPanel->runAction(
        engine::Sequence::create(engine::MoveBy::create(kPanelMoveSeconds, {0.0f, -kBottomPanelTravel}),
                                 engine::CallFunc::create([this] {
                                     if (nodes_.panelCloseButton != nullptr) {
                                         nodes_.panelCloseButton->setVisible(false);
                                     }
                                     settingsShown_ = false;
                                     timeline_->play("MainOut", false);
                                 })));
    // The panel counts as closed from now on, so the menu comes back with it lowered and the arrow
    // is sent up.
    bottomPanelClosed_ = true;
}

void GameStart::openPendingScreen() {
    // An empty choice is caught before it is read. It ends in the same fallback as a screen that
    // fails to open.
    if (pendingChild_ && Navigator::instance().open(*pendingChild_, *this)) {
        // These two screens hide the ambient layout; it shows again with "moveIn".
        const bool coversAmbience =
            *pendingChild_ == MenuChild::HelpTutorial || *pendingChild_ == MenuChild::Leaderboard;
        if (coversAmbience && ambient_ != nullptr) {
            ambient_->setVisible(false);
        }
        return;
    }
    // A screen that could not be built: the menu comes straight back, as when a screen closes.
    onBackStart();
}

// With a life left, the count drops on the menu first, say from 3 to 2, and the game begins only
// when "gameStart" arrives. With none, the press leads to the lives screen. starting_ lets a
// second press through only after onBackStart() clears it.
void GameStart::onStart() {
    if (starting_) {
        return;
    }
    SoundMgr::getInstance()->playEffect(GameHerlper::getInstance()->getThemesStartEffetName());
    starting_ = true;
    if (followHint_ != nullptr && !UserData::getInstance()->getIsConcernWechat()) {
        followHint_->setVisible(false);
    }
    if (menuLives_ > 0) {
        --menuLives_;
        if (nodes_.livesCount != nullptr) {
            nodes_.livesCount->setString(std::to_string(menuLives_));
        }
        if (nodes_.startButton != nullptr) {
            nodes_.startButton->setTouchEnabled(false);
        }
        // Chained after the character's 0.7 second animation, so the menu's "Start" waits for it
        // to finish.
        auto playStart = engine::CallFunc::create([this] {
            timeline_->play("Start", false);
            if (bottomPanelClosed_ && nodes_.bottomPanel != nullptr) {
                nodes_.bottomPanel->setVisible(false);
            }
        });
        if (character_ != nullptr) {
            character_->stopAllActions();
            character_->runAction(engine::Sequence::create(animate(kStartAnimation), playStart));
        } else {
            // Without a character the menu itself runs the callback, so the game still starts.
            runAction(playStart);
        }
        return;
    }
    leaveForLivesScreen();
}

// Also used by lives mode and by Start without lives, which don't check that the screen exists. If
// it can't open, openPendingScreen() brings the menu back.
void GameStart::leaveForLivesScreen() {
    hideCharacterForScreen();
    if (nodes_.panelOpenButton != nullptr) {
        // With the panel closed the arrow stands 50 higher. Lowering it here balances the 50 that
        // moveButUp() adds when the menu returns.
        if (bottomPanelClosed_) {
            nodes_.panelOpenButton->runAction(
                engine::MoveBy::create(kPanelMoveSeconds, {0.0f, -kButUpTravel}));
        }
        nodes_.panelOpenButton->setVisible(false);
    }
    pendingChild_ = MenuChild::Lives;
    leaveMenu();
}

// Sound and music are switched together, and both ways end in a flush so that the choice is
// stored.
void GameStart::onSoundSwitch() {
    SoundMgr* sound = SoundMgr::getInstance();
    engine::ui::ImageView* picture = nodes_.squares[5].picture;
    if (soundOn_) {
        if (picture != nullptr) {
            picture->loadTexture("main_music_02.png");
        }
        sound->pauseAll();
        soundOn_ = false;
        GameSettings::write(GameSettings::kIsSoundOn, false);
        GameSettings::write(GameSettings::kIsMusicOn, false);
    } else {
        if (picture != nullptr) {
            picture->loadTexture("main_music_01.png");
        }
        GameSettings::write(GameSettings::kIsSoundOn, true);
        GameSettings::write(GameSettings::kIsMusicOn, true);
        // If music was off when the buttons were set up, the track is requested again here.
        // Otherwise it was requested then, and resuming is enough.
        if (!musicOnAtBuild_) {
            sound->playMusic(GameHerlper::getInstance()->getThemesBgmName(), true);
        }
        sound->resumeAll();
        soundOn_ = true;
    }
    GameSettings::flush();
}

void GameStart::update(float dt) {
    // The label is refreshed only on a reported change, because each refresh restarts its pop
    // animation.
    if (Lives::regenerationStep(menuLives_)) {
        refreshLivesLabel();
    }
    // A damaged progress file kept aside, or progress that cannot be saved.
    if (const std::string notice = UserData::getInstance()->takePlayerNotice(); !notice.empty()) {
        showFollowMessage(TextMgr::VALUE(notice));
    }
    // The clock stands still while dialogue is held back and keeps its value: after 7 seconds and
    // a pause, 3 more bring the next line.
    if (!starting_ && dialogueAllowed_ && dialogueTimerAllowed_) {
        dialogueTime_ += dt;
        if (dialogueTime_ >= kDialogueSeconds) {
            dialogueTime_ = 0.0f;
            playDialogue();
        }
    }
    // Until the player follows, the hint shakes every 5 seconds; the clock runs even when no hint
    // was loaded.
    if (!UserData::getInstance()->getIsConcernWechat()) {
        shakeTime_ += dt;
        if (shakeTime_ >= kShakeSeconds) {
            shakeTime_ = 0.0f;
            if (followHintTimeline_ != nullptr) {
                followHintTimeline_->play("Shake", false);
            }
        }
    }
}

void GameStart::playDialogue() {
    if (nodes_.dialogueBubble == nullptr) {
        return;
    }
    GameHerlper* theme = GameHerlper::getInstance();
    // One draw from 0 to 3 picks both the line, numbered 1 to 4, and the place of the bubble, so r
    // stays inside the four placements.
    const uint32_t r = engine::random().below(4);
    if (nodes_.dialogueText != nullptr) {
        nodes_.dialogueText->setString(theme->getThemesDialogue(static_cast<int>(r) + 1));
    }
    SoundMgr::getInstance()->playEffect(theme->getThemesTalkEffetName());
    const BubblePlacement& placement = kBubblePlacements[r];
    nodes_.dialogueBubble->setPosition(placement.bubble);
    // The wanted flip is taken relative to the layout's own: if the layout already flips the
    // bubble, a placement that asks for a flip gives false.
    nodes_.dialogueBubble->setFlippedX(placement.flipX != bubbleFlippedX_);
    // An earlier bubble may still have its hiding step to come, which would cut the new one short.
    nodes_.dialogueBubble->stopAllActions();
    nodes_.dialogueBubble->setVisible(true);
    nodes_.dialogueBubble->setScale(0.6f);
    // The bubble is gone after 1.8 seconds, well before the 10 second clock can bring the next.
    nodes_.dialogueBubble->runAction(
        engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(0.5, 1.0f)),
                                 engine::DelayTime::create(1.3), engine::Hide::create()));
}

// Waits 0.1 seconds and reads menuLives_ then, not at the call, so a change in between is shown
// too.
void GameStart::refreshLivesLabel() {
    scheduleOnce(
        [this](float) {
            if (nodes_.livesCount == nullptr) {
                return;
            }
            nodes_.livesCount->stopAllActions();
            nodes_.livesCount->setScale(0.8f);
            nodes_.livesCount->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(1.0, 1.0f)));
            nodes_.livesCount->setString(std::to_string(menuLives_));
        },
        0.1f, kLivesLabelKey);
}

void GameStart::checkFollowed() {
    UserData* userData = UserData::getInstance();
    if (!userData->getIsConcernWechat()) {
        return;
    }
    // The timer ends before the gift is given, so the next tick can't give it again.
    unschedule(kFollowTimerKey);
    if (followHint_ != nullptr) {
        followHint_->setVisible(false);
    }
    Lives::gain(LivesRules::kFollowGift);
    // The count is read back after the gain, so the menu shows what was really stored.
    menuLives_ = userData->getHP();
    if (nodes_.livesCount != nullptr) {
        nodes_.livesCount->setString(std::to_string(menuLives_));
    }
    showFollowMessage(TextMgr::VALUE("TID_MESSAGEBOX_HPMAX"));
}

void GameStart::showFollowMessage(const std::string& text) {
    if (nodes_.followBubble == nullptr) {
        return;
    }
    if (nodes_.followBubbleText != nullptr) {
        nodes_.followBubbleText->setString(text);
    }
    popSpeechBubble(*nodes_.followBubble, nodes_.followBubbleBackground, themeColor());
}

// Runs when a screen closes and also when one couldn't be opened. It clears starting_, so Start
// works again after a trip to the lives screen.
void GameStart::onBackStart() {
    timeline_->play("MainIn", false);
    // The screen may have changed the stored lives, as the lives screen does after a video, so the
    // menu's copy is renewed.
    menuLives_ = UserData::getInstance()->getHP();
    refreshLivesLabel();
    moveButUp();
    starting_ = false;
}

void GameStart::applyThemeChange(bool moveUp) {
    if (moveUp) {
        moveButUp();
    }
    colourWithTheme();
    // The cache is renewed before the character restarts below, or it would go on with the old
    // theme's frames.
    cacheCharacterAnimations();
    const std::string standbyFrame = frameName(GameHerlper::getInstance()->getStandByFrameName(), 0);
    if (nodes_.stillCharacter != nullptr) {
        nodes_.stillCharacter->loadTexture(standbyFrame);
    }
    if (character_ != nullptr) {
        character_->setSpriteFrame(standbyFrame);
        // The running animation still holds the former frames, so it is stopped and a new one
        // built from the cache.
        character_->stopAllActions();
        if (auto standby = animate(kStandbyAnimation)) {
            character_->runAction(engine::RepeatForever::create(standby));
        }
    }
}

void GameStart::openExitBox() {
    Navigator::instance().openExitBox(*this, kExitBoxZ);
}

void GameStart::shareCard() {
    const int best = UserData::getInstance()->getHighScore(1);
    // A negative best is sent as 0, since converting it to unsigned would give a huge score: -1
    // would become 4294967295 with 32 bits. The callback allows the dialogue that
    // hideCharacterForScreen() turned off.
    BaseUI::shareScoreCard(*this, static_cast<unsigned>(best > 0 ? best : 0),
                           [this] { dialogueAllowed_ = true; });
}
