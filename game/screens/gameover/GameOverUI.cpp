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
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/ScreenLayout.h"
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
constexpr float kEnglishButtonFontSize = 26.0f;
constexpr float kEnglishDialogueFontSize = 38.0f;
constexpr float kEnglishRecordFontSize = 26.0f;
constexpr const char* kButtonSound = "Music/Button.mp3";
constexpr const char* kOpeningSound = "Music/Throw.mp3";
constexpr const char* kRecordSound = "Music/NewRecord.mp3";
constexpr const char* kLifeSound = "Music/ThemesTurn.mp3";

constexpr const char* kCenter = "Panel_1/center";
constexpr const char* kScorePanel = "Panel_1/center/RedPanel/center";

std::string characterPicture() {
    return "character_" + std::to_string(UserData::getInstance()->getThemesColor()) + ".png";
}

} // namespace

bool GameOverUI::initWithScore(int score) {
    if (!BaseLayer::init()) {
        return false;
    }
    score_ = static_cast<unsigned>(std::max(score, 0));
    GameHerlper::getInstance()->setInGame(false);
    if (GameSettings::read(GameSettings::kIsMusicOn)) {
        SoundMgr::getInstance()->resumeAll();
    }
    if (!loadLayout()) {
        return false;
    }
    fill();
    recolour();
    bindButtons();
    LBMgr::getInstance()->reportScore(score_, kLeaderboardId);
    SoundMgr::getInstance()->playEffect(kOpeningSound);
    if (timeline_) {
        timeline_->setFrameEventListener([this](const std::string& name) { onFrameEvent(name); });
        timeline_->play("LineOnce", false);
    }
    listen();
    return true;
}

bool GameOverUI::loadLayout() {
    engine::LoadedLayout layout = addScreenLayout(*this, kLayout, kLayoutZ);
    if (!layout) {
        return false;
    }
    layout_ = layout.root.get();
    timeline_ = layout.timeline;

    root_ = findLayoutNode(layout_, "Panel_1");
    center_ = findLayoutNode(layout_, kCenter);
    if (root_ == nullptr || center_ == nullptr) {
        return false;
    }
    center_->setLocalZOrder(kCenterZ);
    follow_ = findLayoutNode(center_, "follow");
    if (follow_ != nullptr) {
        follow_->setVisible(false);
        follow_->setLocalZOrder(kFollowZ);
        followText_ = findLayoutNode<engine::ui::Text>(follow_, "Text");
    }
    livesNumber_ = findLayoutNode<engine::ui::Text>(center_, "Button_Resume/Lives_Number");
    best_ = findLayoutNode<engine::ui::Text>(layout_, std::string(kScorePanel) + "/RedPanel_Text_Best");
    newRecord_ = findLayoutNode(layout_, std::string(kScorePanel) + "/new_record");
    videoButton_ = findLayoutNode<engine::ui::Widget>(center_, "Button_Ads");
    return true;
}

void GameOverUI::fill() {
    const bool english = !TextMgr::getInstance()->isChinese();
    const auto setText = [this](const std::string& path, const std::string& text, float englishSize) {
        if (auto* label = findLayoutNode<engine::ui::Text>(center_, path)) {
            label->setString(text);
            if (englishSize > 0.0f) {
                label->setFontSize(englishSize);
            }
        }
    };
    setText("Button_Return/Button_Return_Text", TextMgr::VALUE("TID_SCORE_RETURN"),
            english ? kEnglishButtonFontSize : 0.0f);
    setText("Button_Resume/Button_Resume_Text", TextMgr::VALUE("TID_SCORE_CONTINUE"),
            english ? kEnglishButtonFontSize : 0.0f);
    setText("Button_Ads/Ads_Text", TextMgr::VALUE("TID_SCORE_ADS"), 0.0f);
    setText("RedPanel/center/Score_Mine", std::to_string(score_), 0.0f);
    if (english) {
        if (auto* recordText = findLayoutNode<engine::ui::Text>(newRecord_, "Text")) {
            recordText->setFontSize(kEnglishRecordFontSize);
        }
    }
    showLives(UserData::getInstance()->getHP());

    // The best score before this game can change it.
    const int best = UserData::getInstance()->getHighScore(1);
    if (best_ != nullptr) {
        best_->setString(TextMgr::VALUE("TID_SCORE_BEST") + std::to_string(best));
    }
    const GameHerlper* themes = GameHerlper::getInstance();
    const bool beaten = static_cast<long long>(best) < static_cast<long long>(score_);
    const int line = beaten ? 1 : 2 + static_cast<int>(engine::random().below(2));
    setText("RedPanel/center/RedPanel_Text_Dsb", themes->getScoreDialogue(line),
            english ? kEnglishDialogueFontSize : 0.0f);

    if (auto* rankList = findLayoutNode<engine::ui::Widget>(center_, "RedPanel/center/Button_RankList")) {
        rankList->addClickEventListener([this](engine::ui::Widget*) { openLeaderboard(); });
        rankList->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.1, 1.1f), engine::ScaleTo::create(0.1, 0.9f),
                                     engine::ScaleTo::create(0.1, 1.1f), engine::ScaleTo::create(0.1, 1.0f),
                                     engine::DelayTime::create(0.8))));
    }
}

void GameOverUI::recolour() {
    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    const engine::Color3B button = toColor3B(themes->getButtonColor());
    if (auto* face = findLayoutNode<engine::ui::ImageView>(center_, "centerBig/BigFace")) {
        face->loadTexture(characterPicture());
    }
    for (const char* path :
         {"Button_Return/Button_Return_2", "Button_Resume/Button_Resume_2", "ButtonShare/Button_Share_1",
          "Line_1", "Line_2", "Button_Resume/Lives_Icon", "RedPanel/center/Button_RankList/Icon"}) {
        if (engine::Node* node = findLayoutNode(center_, path)) {
            node->setColor(theme);
        }
    }
    for (const char* path :
         {"Button_Return/Button_Return_1", "Button_Resume/Button_Resume_1", "ButtonShare/Button_Share_2"}) {
        if (engine::Node* node = findLayoutNode(center_, path)) {
            node->setColor(button);
        }
    }
    for (const char* path : {"RedPanel", "Button_Ads"}) {
        if (auto* panel = findLayoutNode<engine::ui::Panel>(center_, path)) {
            panel->setBackgroundColor(theme);
        }
    }
}

void GameOverUI::bindButtons() {
    struct ButtonParts {
        const char* image;
        const char* face;
        const char* extra;
        int tag;
        ImageViewToButton** button;
    };
    const ButtonParts parts[] = {
        {"Button_Return/Button_Return_2", "Button_Return/Button_Return_Icon",
         "Button_Return/Button_Return_Text", kTagReturn, &returnButton_},
        {"Button_Resume/Button_Resume_2", "Button_Resume/Button_Resume_Icon",
         "Button_Resume/Button_Resume_Text", kTagPlayAgain, &playAgainButton_},
        {"ButtonShare/Button_Share_1", "ButtonShare/Button_Share_Icon", nullptr, kTagShare, &shareButton_},
    };
    for (const ButtonParts& part : parts) {
        auto button = ImageViewToButton::create(
            findLayoutNode<engine::ui::ImageView>(center_, part.image), findLayoutNode(center_, part.face),
            part.extra != nullptr ? findLayoutNode(center_, part.extra) : nullptr);
        if (!button) {
            continue;
        }
        button->setTag(part.tag);
        button->addTouchEventListener([this](engine::Node* sender) { onButton(sender); });
        *part.button = button.get();
    }
    // Return and play again take one press each, and none before the opening has played.
    for (ImageViewToButton* oneShot : {returnButton_, playAgainButton_}) {
        if (oneShot != nullptr) {
            oneShot->setButtonIsMayTouch(false);
            oneShot->setButtonStart(false);
        }
    }
    if (videoButton_ != nullptr) {
        videoButton_->setTouchEnabled(true);
        videoButton_->addTouchEventListener(
            [this](engine::ui::Widget*, engine::ui::TouchEventType type) { onVideoButton(type); });
    }
}

void GameOverUI::listen() {
    engine::Director& director = engine::Director::instance();
    engine::NotificationCenter& notifications = director.notifications();
    notifications.addObserver(this, Notifications::kVideoCompleted, [this] { onVideoCompleted(); });
    notifications.addObserver(this, Notifications::kVideoClosed, [this] { onVideoClosed(); });
    notifications.addObserver(this, Notifications::kShareSucceeded, [this] { onVideoClosed(); });

    engine::CustomEventDispatcher& events = director.customEvents();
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
    // The reached levels are listed here, before this game's score can become the best. Showing
    // them to be claimed is the unlock popup's work, which the game does not have yet.
    checkIsUnlockAchievement();
    if (UserData::getInstance()->getHighScore(1) < static_cast<long long>(score_)) {
        celebrateRecord();
    }
}

void GameOverUI::checkIsUnlockAchievement() {
    achievements_ = AchievementMgr::getInstance()->gameOverCheck(static_cast<int>(score_));
}

void GameOverUI::recursionAchievement(int level, int kind, int value) {
    AchievementMgr::getInstance()->collectReached(level, kind, value, achievements_);
}

void GameOverUI::celebrateRecord() {
    if (newRecord_ != nullptr) {
        if (auto* text = findLayoutNode<engine::ui::Text>(newRecord_, "Text")) {
            const RgbColor theme = GameHerlper::getInstance()->getUserThemesColor();
            text->setString(TextMgr::VALUE("TID_SCORE_RECORD"));
            text->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
        }
        if (best_ != nullptr) {
            newRecord_->runAction(engine::MoveTo::create(0.2, best_->getPosition()));
        }
    }
    if (best_ != nullptr) {
        best_->setVisible(false);
    }
    SoundMgr::getInstance()->playEffect(kRecordSound);
    UserData::getInstance()->setHighScore(1, static_cast<int>(score_));
}

void GameOverUI::onButton(engine::Node* button) {
    if (!buttonsEnabled_) {
        return;
    }
    buttonsEnabled_ = false;
    switch (button->getTag()) {
    case kTagReturn:
        if (timeline_) {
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
    const int lives = UserData::getInstance()->getHP();
    if (!Lives::payForNewGame()) {
        Navigator::instance().toMenuForLives();
        return;
    }
    if (auto* icon = findLayoutNode(center_, "Button_Resume/Lives_Icon")) {
        icon->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1, 0.65f),
                                                 engine::ScaleTo::create(0.1, 0.45f)));
    }
    if (livesNumber_ == nullptr) {
        handBack(GameOverChoice::PlayAgain);
        return;
    }
    livesNumber_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1, 1.2f), engine::CallFunc::create([this, lives] { showLives(lives - 1); }),
        engine::ScaleTo::create(0.1, 1.0f), engine::DelayTime::create(0.2),
        engine::CallFunc::create([this] { handBack(GameOverChoice::PlayAgain); })));
}

void GameOverUI::share() {
    BaseUI::shareScoreCard(*this, score_, [this] { buttonsEnabled_ = true; });
}

void GameOverUI::onVideoButton(engine::ui::TouchEventType type) {
    switch (type) {
    case engine::ui::TouchEventType::Began:
        videoButton_->setScale(1.05f);
        SoundMgr::getInstance()->playEffect(kButtonSound);
        break;
    case engine::ui::TouchEventType::Canceled:
        videoButton_->setScale(1.0f);
        break;
    case engine::ui::TouchEventType::Ended:
        videoButton_->setScale(1.0f);
        if (AdsMgr::getInstance()->showVideo()) {
            SoundMgr::getInstance()->pauseAll();
        } else if (followText_ != nullptr) {
            followText_->setString(TextMgr::VALUE("TID_NO_ADS"));
            showFollowMessage();
        }
        break;
    case engine::ui::TouchEventType::Moved:
        break;
    }
}

void GameOverUI::onVideoCompleted() {
    videoCompleted_ = true;
    Lives::gain(LivesRules::kVideoLife);
}

void GameOverUI::onVideoClosed() {
    SoundMgr::getInstance()->resumeAll();
    if (videoCompleted_) {
        videoCompleted_ = false;
        SoundMgr::getInstance()->playEffect(kLifeSound);
        scheduleOnce([this](float) { showLives(UserData::getInstance()->getHP()); }, 0.1f, "showVideoLife");
    }
    buttonsEnabled_ = true;
}

void GameOverUI::onRewardTaken() {
    const AchievementMgr::AchievementInfo* info =
        AchievementMgr::getInstance()->getInfo(UserData::getInstance()->getLastClaimedAchievementID());
    if (info == nullptr) {
        return;
    }
    SoundMgr::getInstance()->playEffect(kLifeSound);
    switch (info->rewardKind) {
    case AchievementMgr::kAddLives:
        if (followText_ != nullptr) {
            followText_->setString(formatText(TextMgr::VALUE("TID_EARN_REFILL"), {info->rewardNumber}));
        }
        // The lives the popup is about to store.
        showLives(LivesRules::afterGain(UserData::getInstance()->getHP(), info->rewardNumber,
                                        UserData::getInstance()->getMaxHP()));
        showFollowMessage();
        break;
    case AchievementMgr::kRaiseCap:
        if (followText_ != nullptr) {
            followText_->setString(formatText(TextMgr::VALUE("TID_EARN_LIVEUP"), {info->rewardNumber}));
        }
        showFollowMessage();
        break;
    case AchievementMgr::kUnlockTheme:
        if (follow_ != nullptr) {
            follow_->stopAllActions();
            follow_->setOpacity(255);
            follow_->setVisible(false);
        }
        break;
    default:
        break;
    }
}

void GameOverUI::showFollowMessage() {
    if (follow_ == nullptr) {
        return;
    }
    follow_->stopAllActions();
    follow_->setOpacity(255);
    follow_->setVisible(true);
    follow_->setScale(0.8f);
    if (engine::Node* background = findLayoutNode(follow_, "Follow_Bg")) {
        background->setColor(toColor3B(GameHerlper::getInstance()->getUserThemesColor()));
    }
    engine::Node* bubble = follow_;
    follow_->runAction(
        engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(1.5, 1.0f)),
                                 engine::FadeOut::create(1.5), engine::CallFunc::create([bubble] {
                                     bubble->setOpacity(255);
                                     bubble->setVisible(false);
                                 })));
}

void GameOverUI::onThemeChanged() {
    recolour();
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kThemeChangedUnderOverlay);
}

void GameOverUI::openLeaderboard() {
    SoundMgr::getInstance()->playEffect(kButtonSound);
    if (Navigator::instance().openLeaderboardOverGameOver(*root_, kTagLeaderboard)) {
        center_->setVisible(false);
    }
}

void GameOverUI::onLeaderboardClosed() {
    center_->setVisible(true);
    root_->removeChildByTag(kTagLeaderboard);
}

void GameOverUI::onBack(engine::KeyEvent& event) {
    if (event.getKeyCode() != engine::KeyCode::Back) {
        return;
    }
    // Kept from the game screen below even while it is ignored here, which would pause a game
    // that is over.
    event.stopPropagation();
    if (!buttonsEnabled_) {
        return;
    }
    SoundMgr::getInstance()->playEffect(kButtonSound);
    Navigator::instance().toMenuForLives();
}

void GameOverUI::showLives(int lives) {
    if (livesNumber_ != nullptr) {
        livesNumber_->setString(std::to_string(lives));
    }
}
