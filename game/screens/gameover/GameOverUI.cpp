/*
 * Runs the screen after a finished game, from building it to the player's choice. prepare() loads
 * the layout and queues the texts as small steps, which prepareNextText() can run one at a time;
 * open() runs what is left, reports the score and starts the opening. The opening's "runLoop"
 * event unlocks the buttons, lists the reached achievements and then stores a new record, in that
 * order. buttonsEnabled_ is the shared lock for return, play again, share and the Back key.
 * Rewards, videos and theme changes come in as events and refresh the lives, the bubble or the
 * colours.
 */
#include "game/screens/gameover/GameOverUI.h"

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
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/BaseUI.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/SpeechBubble.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/AchievementMgr.h"
#include "game/progress/Lives.h"
#include "game/progress/LivesRules.h"
#include "game/progress/SettingsKeys.h"
#include "game/progress/UserData.h"
#include "game/services/AdsMgr.h"
#include "game/services/LBMgr.h"

#include <algorithm>

namespace {

constexpr int kLayoutZ = 10;
constexpr int kCenterZ = 2;
constexpr int kFollowZ = 1000;
constexpr int kUnlockPopupZ = 100;
constexpr float kEnglishButtonFontSize = 26.0f;
constexpr float kEnglishDialogueFontSize = 38.0f;
constexpr float kEnglishRecordFontSize = 26.0f;
constexpr const char* kButtonSound = "Music/Button.mp3";
constexpr const char* kOpeningSound = "Music/Throw.mp3";
constexpr const char* kRecordSound = "Music/NewRecord.mp3";
constexpr const char* kLifeSound = "Music/ThemesTurn.mp3";

// The picture follows the theme's number: theme 3 uses "character_3.png".
std::string characterPicture() {
    return "character_" + std::to_string(UserData::getInstance()->getThemesColor()) + ".png";
}

} // namespace

// Builds and opens in one go; createPrepared() leaves the call of open() to its caller.
bool GameOverUI::initWithScore(int score) {
    if (!prepare(score)) {
        return false;
    }
    open();
    return true;
}

std::shared_ptr<GameOverUI> GameOverUI::createPrepared(int score) {
    auto screen = std::make_shared<GameOverUI>();
    return screen->prepare(score) ? screen : nullptr;
}

bool GameOverUI::prepare(int score) {
    if (!BaseLayer::init()) {
        return false;
    }
    // score_ is unsigned, so a negative score is raised to 0 first; -5 would otherwise turn into a
    // huge number.
    score_ = static_cast<unsigned>(std::max(score, 0));
    if (!loadLayout()) {
        return false;
    }
    // Has to follow loadLayout(), because the steps capture the label pointers it binds.
    queueTexts();
    recolour();
    bindButtons();
    return true;
}

bool GameOverUI::prepareNextText() {
    // Also false after open() has emptied the list, since the counter is not set back and 0 steps
    // are never more than those done.
    if (textStepsDone_ >= textSteps_.size()) {
        return false;
    }
    // The counter moves on before the step runs, so no step runs twice.
    textSteps_[textStepsDone_++]();
    return true;
}

void GameOverUI::open() {
    // Finishes whatever the caller has not prepared, from no step at all to every one.
    while (prepareNextText()) {
    }
    textSteps_.clear();
    GameHerlper::getInstance()->setInGame(false);
    if (GameSettings::read(GameSettings::kIsMusicOn)) {
        SoundMgr::getInstance()->resumeAll();
    }
    // Lives, best score and colours were first set in prepare(). They are set again because they
    // may have changed before the screen opened.
    showLives(UserData::getInstance()->getHP());
    if (nodes_.best != nullptr) {
        nodes_.best->setString(bestText());
    }
    showCharacterLine();
    recolour();
    if (nodes_.leaderboardButton != nullptr) {
        // One beat takes 0.4 seconds of scaling and 0.8 seconds of rest, so the button pulses
        // every 1.2 seconds.
        nodes_.leaderboardButton->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.1, 1.1f), engine::ScaleTo::create(0.1, 0.9f),
                                     engine::ScaleTo::create(0.1, 1.1f), engine::ScaleTo::create(0.1, 1.0f),
                                     engine::DelayTime::create(0.8))));
    }
    LBMgr::getInstance()->reportScore(score_, kLeaderboardId);
    SoundMgr::getInstance()->playEffect(kOpeningSound);
    if (timeline_) {
        // Set before the timeline plays, so that the opening's events find their listener.
        timeline_->setFrameEventListener([this](const std::string& name) { onFrameEvent(name); });
        timeline_->play("LineOnce", false);
    }
    // Listening starts here and not in prepare(), so a screen that is merely prepared does not
    // react to events or keys.
    listen();
}

bool GameOverUI::loadLayout() {
    // The root and the column are required because the leaderboard code uses them without a null
    // test. Other nodes may be absent.
    if (!addBoundLayout(nodes_, kLayoutZ) || nodes_.root == nullptr || nodes_.column == nullptr) {
        return false;
    }
    // The screen covers the finished board: like the pause screen's, its whole-screen panel takes
    // every touch, so neither a tap nor the keyboard's focus reaches the board or its pause button.
    nodes_.root->setTouchEnabled(true);
    nodes_.column->setLocalZOrder(kCenterZ);
    if (nodes_.bubble != nullptr) {
        nodes_.bubble->setVisible(false);
        nodes_.bubble->setLocalZOrder(kFollowZ);
    }
    return true;
}

void GameOverUI::queueTexts() {
    const bool english = !TextMgr::getInstance()->isChinese();
    // In the order and the steps a screen built at once takes, which places them in the text atlas
    // where it would.
    const auto setText = [this](engine::ui::Text* label, const std::string& text, float englishSize) {
        if (label == nullptr) {
            return;
        }
        // Label, text and size are copied into the step, so a text holds the values of the moment
        // it was queued, not of the moment it is drawn.
        textSteps_.emplace_back([label, text, englishSize] {
            // A size of 0 keeps the font size of the layout, as Chinese texts do.
            if (englishSize > 0.0f) {
                label->setFontSize(englishSize);
            }
            label->setString(text);
        });
    };
    setText(nodes_.returnLabel, TextMgr::VALUE("TID_SCORE_RETURN"), english ? kEnglishButtonFontSize : 0.0f);
    setText(nodes_.playAgainLabel, TextMgr::VALUE("TID_SCORE_CONTINUE"),
            english ? kEnglishButtonFontSize : 0.0f);
    setText(nodes_.videoLabel, TextMgr::VALUE("TID_SCORE_ADS"), 0.0f);
    setText(nodes_.score, std::to_string(score_), 0.0f);
    // Only the size is set ahead; the text itself comes in celebrateRecord(), when there is a
    // record.
    if (english && nodes_.newRecordText != nullptr) {
        textSteps_.emplace_back([this] { nodes_.newRecordText->setFontSize(kEnglishRecordFontSize); });
    }
    setText(nodes_.livesCount, std::to_string(UserData::getInstance()->getHP()), 0.0f);
    // The best score before this game can change it.
    setText(nodes_.best, bestText(), 0.0f);
}

std::string GameOverUI::bestText() const {
    return TextMgr::VALUE("TID_SCORE_BEST") + std::to_string(UserData::getInstance()->getHighScore(1));
}

// An equal score is no record: 100 against a best of 100 gives false. Both sides are widened so
// that a signed and an unsigned number are not compared directly.
bool GameOverUI::beatsBest() const {
    return static_cast<long long>(UserData::getInstance()->getHighScore(1)) < static_cast<long long>(score_);
}

void GameOverUI::showCharacterLine() {
    const int line = beatsBest() ? 1 : 2 + static_cast<int>(engine::random().below(2));
    engine::ui::Text* label = nodes_.characterLine;
    if (label == nullptr) {
        return;
    }
    if (!TextMgr::getInstance()->isChinese()) {
        label->setFontSize(kEnglishDialogueFontSize);
    }
    label->setString(GameHerlper::getInstance()->getScoreDialogue(line));
}

// Reads the current theme on every call, so it can be repeated after any theme change.
void GameOverUI::recolour() {
    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    const engine::Color3B button = toColor3B(themes->getButtonColor());
    if (nodes_.character != nullptr) {
        nodes_.character->loadTexture(characterPicture());
    }
    // The casts give the list a single element type, as the buttons and the plain nodes have
    // different pointer types.
    for (engine::Node* node :
         {static_cast<engine::Node*>(nodes_.returnButton), static_cast<engine::Node*>(nodes_.playAgainButton),
          static_cast<engine::Node*>(nodes_.shareButton), nodes_.lines[0], nodes_.lines[1], nodes_.livesIcon,
          nodes_.leaderboardIcon}) {
        if (node != nullptr) {
            node->setColor(theme);
        }
    }
    for (engine::Node* node : {nodes_.returnShade, nodes_.playAgainShade, nodes_.shareShade}) {
        if (node != nullptr) {
            node->setColor(button);
        }
    }
    // Panels are coloured through their background, unlike the nodes above.
    for (engine::ui::Panel* panel : {nodes_.scoreCard, nodes_.videoButton}) {
        if (panel != nullptr) {
            panel->setBackgroundColor(theme);
        }
    }
}

void GameOverUI::bindButtons() {
    // One row per button; the last field points to the member that receives the finished button.
    struct ButtonParts {
        engine::ui::ImageView* image;
        engine::Node* face;
        engine::Node* extra;
        int tag;
        ImageViewToButton** button;
    };
    const ButtonParts parts[] = {
        {nodes_.returnButton, nodes_.returnIcon, nodes_.returnLabel, kTagReturn, &returnButton_},
        {nodes_.playAgainButton, nodes_.playAgainIcon, nodes_.playAgainLabel, kTagPlayAgain,
         &playAgainButton_},
        {nodes_.shareButton, nodes_.shareIcon, nullptr, kTagShare, &shareButton_},
    };
    for (const ButtonParts& part : parts) {
        auto button = ImageViewToButton::create(part.image, part.face, part.extra);
        // A button that could not be made is skipped and its member stays unset, which is why
        // later loops test for null.
        if (!button) {
            continue;
        }
        button->setTag(part.tag);
        button->addTouchEventListener([this](engine::Node* sender) { onButton(sender); });
        *part.button = button.get();
    }
    // Return and play again take one press each, and none before the opening has played.
    for (ImageViewToButton* oneShot : {returnButton_, playAgainButton_}) {
        // The share button is left out: it can be pressed again, and buttonsEnabled_ alone holds
        // it back.
        if (oneShot != nullptr) {
            oneShot->setButtonIsMayTouch(false);
            oneShot->setButtonStart(false);
        }
    }
    if (nodes_.leaderboardButton != nullptr) {
        nodes_.leaderboardButton->addClickEventListener([this](engine::ui::Widget*) { openLeaderboard(); });
    }
    if (nodes_.videoButton != nullptr) {
        nodes_.videoButton->setTouchEnabled(true);
        nodes_.videoButton->addTouchEventListener(
            [this](engine::ui::Widget*, engine::ui::TouchEventType type) { onVideoButton(type); });
    }
}

void GameOverUI::listen() {
    engine::Director& director = engine::Director::instance();
    engine::NotificationCenter& notifications = director.notifications();
    notifications.addObserver(this, Notifications::kVideoCompleted, [this] { onVideoCompleted(); });
    notifications.addObserver(this, Notifications::kVideoClosed, [this] { onVideoClosed(); });
    // A successful share ends like a closed video: the sound resumes and the buttons unlock. No
    // life is shown for it unless a video was completed before.
    notifications.addObserver(this, Notifications::kShareSucceeded, [this] { onVideoClosed(); });

    engine::CustomEventDispatcher& events = director.customEvents();
    // Shows the stored number, which replaces the one onRewardTaken() worked out in advance.
    events.addListener(
        ScreenEvents::kAchievementLivesReceived, [this] { showLives(UserData::getInstance()->getHP()); },
        this);
    events.addListener(
        ScreenEvents::kAchievementRewardTaken, [this] { onRewardTaken(); }, this);
    events.addListener(
        ScreenEvents::kThemeChanged, [this] { onThemeChanged(); }, this);
    events.addListener(
        ScreenEvents::kLeaderboardClosedOverGameOver, [this] { onLeaderboardClosed(); }, this);
    director.keys().addReleasedHandler([this](engine::KeyEvent& event) { onBack(event); }, this);
}

void GameOverUI::onFrameEvent(const std::string& name) {
    // "runLoop" ends the opening, and "return" ends the stay on this screen once the return
    // animation has got that far.
    if (name == "runLoop") {
        onOpeningEnded();
    } else if (name == "return") {
        handBack(GameOverChoice::Home);
    }
}

void GameOverUI::onOpeningEnded() {
    buttonsEnabled_ = true;
    for (ImageViewToButton* oneShot : {returnButton_, playAgainButton_}) {
        if (oneShot != nullptr) {
            oneShot->setButtonStart(true);
        }
    }
    if (timeline_) {
        timeline_->play("LineLoop", true);
    }
    // The reached levels are listed here, before this game's score can become the best.
    checkIsUnlockAchievement();
    // The popup receives the list that checkIsUnlockAchievement() has just filled, so the two
    // calls must keep their order.
    if (nodes_.root != nullptr) {
        Navigator::instance().openAchievementUnlock(*nodes_.root, kUnlockPopupZ, achievements_);
    }
    // Comes last because celebrateRecord() overwrites the best score that the achievement check
    // above still needs.
    if (UserData::getInstance()->getHighScore(1) < static_cast<long long>(score_)) {
        celebrateRecord();
    }
}

void GameOverUI::checkIsUnlockAchievement() {
    // Replaces the whole list, so nothing from an earlier check remains.
    achievements_ = AchievementMgr::getInstance()->gameOverCheck(static_cast<int>(score_));
}

void GameOverUI::recursionAchievement(int level, int kind, int value) {
    AchievementMgr::getInstance()->collectReached(level, kind, value, achievements_);
}

void GameOverUI::celebrateRecord() {
    if (nodes_.newRecord != nullptr) {
        if (engine::ui::Text* text = nodes_.newRecordText) {
            const RgbColor theme = GameHerlper::getInstance()->getUserThemesColor();
            text->setString(TextMgr::VALUE("TID_SCORE_RECORD"));
            text->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
        }
        if (nodes_.best != nullptr) {
            // The record sign slides to where the best score stands, and the best score is hidden
            // below to make room for it.
            nodes_.newRecord->runAction(engine::MoveTo::create(0.2, nodes_.best->getPosition()));
        }
    }
    if (nodes_.best != nullptr) {
        nodes_.best->setVisible(false);
    }
    SoundMgr::getInstance()->playEffect(kRecordSound);
    // From here on beatsBest() is false for this score, so anything that asks about a record has
    // to run earlier.
    UserData::getInstance()->setHighScore(1, static_cast<int>(score_));
}

void GameOverUI::onButton(engine::Node* button) {
    if (!buttonsEnabled_) {
        return;
    }
    // Locked before the action starts, so a quick second tap does nothing. Sharing unlocks it
    // again through its callback, while return and play again leave this screen.
    buttonsEnabled_ = false;
    switch (button->getTag()) {
    case kTagReturn:
        if (timeline_) {
            // The choice is not handed back here but by the "return" frame event of this
            // animation.
            timeline_->play("Return", false);
        }
        break;
    case kTagPlayAgain:
        playAgain();
        break;
    case kTagShare:
        share();
        break;
    default:
        break;
    }
}

void GameOverUI::playAgain() {
    // Read before paying, because the payment changes the stored number. The display later goes
    // from this value to one less, for example from 5 to 4.
    const int lives = UserData::getInstance()->getHP();
    // If the life cannot be paid, no new game starts and the player is taken to the menu instead.
    if (!Lives::payForNewGame()) {
        Navigator::instance().toMenuForLives();
        return;
    }
    if (engine::Node* icon = nodes_.livesIcon) {
        icon->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1, 0.65f),
                                                 engine::ScaleTo::create(0.1, 0.45f)));
    }
    // The new game is normally started by the end of the label's animation; without a label there
    // is nothing to wait for.
    if (nodes_.livesCount == nullptr) {
        handBack(GameOverChoice::PlayAgain);
        return;
    }
    // The number changes after 0.1 seconds, when the label is largest, and the new game follows
    // after 0.4 seconds in all.
    nodes_.livesCount->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1, 1.2f), engine::CallFunc::create([this, lives] { showLives(lives - 1); }),
        engine::ScaleTo::create(0.1, 1.0f), engine::DelayTime::create(0.2),
        engine::CallFunc::create([this] { handBack(GameOverChoice::PlayAgain); })));
}

void GameOverUI::share() {
    // The callback lifts the lock that onButton() set; without it the buttons would stay dead
    // after sharing.
    BaseUI::shareScoreCard(*this, score_, [this] { buttonsEnabled_ = true; });
}

void GameOverUI::onVideoButton(engine::ui::TouchEventType type) {
    switch (type) {
    case engine::ui::TouchEventType::Began:
        // The button grows while it is held, and both ways of letting go set it back to normal
        // size.
        nodes_.videoButton->setScale(1.05f);
        SoundMgr::getInstance()->playEffect(kButtonSound);
        break;
    case engine::ui::TouchEventType::Canceled:
        nodes_.videoButton->setScale(1.0f);
        break;
    case engine::ui::TouchEventType::Ended:
        nodes_.videoButton->setScale(1.0f);
        // If a video starts, the sound stays paused until onVideoClosed(). If none can be shown,
        // the bubble says so and the sound plays on.
        if (AdsMgr::getInstance()->showVideo()) {
            SoundMgr::getInstance()->pauseAll();
        } else if (nodes_.bubbleText != nullptr) {
            nodes_.bubbleText->setString(TextMgr::VALUE("TID_NO_ADS"));
            showFollowMessage();
        }
        break;
    case engine::ui::TouchEventType::Moved:
        break;
    }
}

void GameOverUI::onVideoCompleted() {
    // The life is added at once, but the flag keeps its sound and the new number back until the
    // video has closed and the screen can be seen.
    videoCompleted_ = true;
    Lives::gain(LivesRules::kVideoLife);
}

void GameOverUI::onVideoClosed() {
    SoundMgr::getInstance()->resumeAll();
    if (videoCompleted_) {
        // Cleared so that the next close, or a successful share, does not announce the same life
        // again.
        videoCompleted_ = false;
        SoundMgr::getInstance()->playEffect(kLifeSound);
        // Reads the lives when the delay of 0.1 seconds is over, not when it is set.
        scheduleOnce([this](float) { showLives(UserData::getInstance()->getHP()); }, 0.1f, "showVideoLife");
    }
    buttonsEnabled_ = true;
}

void GameOverUI::onRewardTaken() {
    const AchievementMgr::AchievementInfo* info =
        AchievementMgr::getInstance()->getInfo(UserData::getInstance()->getLastClaimedAchievementID());
    // Without a known achievement there is no reward to describe, so neither sound nor bubble
    // follows.
    if (info == nullptr) {
        return;
    }
    SoundMgr::getInstance()->playEffect(kLifeSound);
    switch (info->rewardKind) {
    case AchievementMgr::kAddLives:
        if (nodes_.bubbleText != nullptr) {
            nodes_.bubbleText->setString(formatText(TextMgr::VALUE("TID_EARN_REFILL"), {info->rewardNumber}));
        }
        // The lives the popup is about to store.
        showLives(LivesRules::afterGain(UserData::getInstance()->getHP(), info->rewardNumber,
                                        UserData::getInstance()->getMaxHP()));
        showFollowMessage();
        break;
    // A higher cap adds no lives by itself, so the number on display is left alone.
    case AchievementMgr::kRaiseCap:
        if (nodes_.bubbleText != nullptr) {
            nodes_.bubbleText->setString(formatText(TextMgr::VALUE("TID_EARN_LIVEUP"), {info->rewardNumber}));
        }
        showFollowMessage();
        break;
    case AchievementMgr::kUnlockTheme:
        // An unlocked theme has no message here. A bubble from an earlier reward is stopped and
        // hidden, and its opacity is restored in case it was caught while fading.
        if (nodes_.bubble != nullptr) {
            nodes_.bubble->stopAllActions();
            nodes_.bubble->setOpacity(255);
            nodes_.bubble->setVisible(false);
        }
        break;
    default:
        break;
    }
}

void GameOverUI::showFollowMessage() {
    if (nodes_.bubble == nullptr) {
        return;
    }
    popSpeechBubble(*nodes_.bubble, nodes_.bubbleBackground,
                    toColor3B(GameHerlper::getInstance()->getUserThemesColor()));
}

void GameOverUI::onThemeChanged() {
    recolour();
    // Passes the change on under a second event name, for listeners that lie beneath this screen.
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kThemeChangedUnderOverlay);
}

void GameOverUI::openLeaderboard() {
    SoundMgr::getInstance()->playEffect(kButtonSound);
    // The column is hidden only if the leaderboard really opened; otherwise the screen stays as it
    // is.
    if (Navigator::instance().openLeaderboardOverGameOver(*nodes_.root, kTagLeaderboard)) {
        nodes_.column->setVisible(false);
    }
}

void GameOverUI::onLeaderboardClosed() {
    // Undoes openLeaderboard(): the column returns, and the leaderboard is found by the tag it was
    // opened with.
    nodes_.column->setVisible(true);
    nodes_.root->removeChildByTag(kTagLeaderboard);
}

void GameOverUI::onBack(engine::KeyEvent& event) {
    if (event.getKeyCode() != engine::KeyCode::Back) {
        return;
    }
    // Kept from the game screen below even while it is ignored here, which would pause a game
    // that is over.
    event.stopPropagation();
    // During the opening, and while a chosen action runs, Back is swallowed without effect.
    if (!buttonsEnabled_) {
        return;
    }
    SoundMgr::getInstance()->playEffect(kButtonSound);
    // Goes straight to the menu, without the "Return" animation that the return button plays.
    Navigator::instance().toMenuForLives();
}

// Takes the number from the caller instead of reading it, because some callers show a value that
// differs from the stored one, such as a reward not yet stored.
void GameOverUI::showLives(int lives) {
    if (nodes_.livesCount != nullptr) {
        nodes_.livesCount->setString(std::to_string(lives));
    }
}
