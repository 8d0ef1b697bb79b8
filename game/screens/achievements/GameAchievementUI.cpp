#include "game/screens/achievements/GameAchievementUI.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"

#include <string>

namespace {

constexpr const char* kButtonSound = "Music/Button.mp3";
constexpr const char* kClaimSound = "Music/ThemesTurn.mp3";
constexpr const char* kTurnSound = "Music/Block_Turn.mp3";
constexpr engine::Color3B kMissedGrey{196, 196, 196};
constexpr int kFollowZ = 10;
constexpr int kNewThemeBoxZ = 1000;
constexpr float kEnglishTitleSize = 36.0f;
constexpr float kEnglishConditionSize = 20.0f;
constexpr float kEnglishClaimSize = 22.0f;
constexpr float kTurnSeconds = 0.5f;

engine::Color3B themeColour() {
    return toColor3B(GameHerlper::getInstance()->getUserThemesColor());
}

bool english() {
    return !TextMgr::getInstance()->isChinese();
}

std::string kindFrame(int kind) {
    return "cj_0" + std::to_string(kind) + ".png";
}

float share(int value, int whole) {
    return whole > 0 ? static_cast<float>(value) * 100.0f / static_cast<float>(whole) : 0.0f;
}

} // namespace

std::shared_ptr<GameAchievementUI> GameAchievementUI::create() {
    auto screen = std::make_shared<GameAchievementUI>();
    return screen->init() ? screen : nullptr;
}

bool GameAchievementUI::init() {
    if (!BaseLayer::init() || !loadLayout()) {
        return false;
    }
    setUpHeader();
    addItems();
    listen();
    return true;
}

bool GameAchievementUI::loadLayout() {
    engine::LoadedLayout layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        return false;
    }
    layout_ = layout.root.get();
    layout_->setContentSize(getContentSize());
    engine::LayoutLoader::relayout(layout_);
    addChild(layout.root);
    if (layout.timeline) {
        layout.timeline->play("In", false);
    }
    panel_ = findLayoutNode(layout_, "Panel");
    list_ = findLayoutNode<engine::ui::ListView>(layout_, "Panel/listView");
    template_ = findLayoutNode<engine::ui::Widget>(layout_, "Panel/Panel_ex");
    return panel_ != nullptr && list_ != nullptr && template_ != nullptr;
}

void GameAchievementUI::setUpHeader() {
    const GameHerlper* themes = GameHerlper::getInstance();
    title_ = findLayoutNode<engine::ui::Text>(panel_, "Panel_1/Text_Achivement");
    if (title_ != nullptr) {
        title_->setString(TextMgr::VALUE("TID_ACHIEVEMENT_TITLE"));
        const engine::Color3B theme = themeColour();
        title_->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
        if (english()) {
            title_->setFontSize(kEnglishTitleSize);
        }
    }
    follow_ = findLayoutNode(panel_, "follow");
    if (follow_ != nullptr) {
        follow_->setVisible(false);
        follow_->setLocalZOrder(kFollowZ);
    }
    if (engine::Node* top = findLayoutNode(panel_, "Button_Exit/Button_Exit_2")) {
        top->setColor(themeColour());
    }
    if (engine::Node* shade = findLayoutNode(panel_, "Button_Exit/Button_Exit_1")) {
        shade->setColor(toColor3B(themes->getButtonColor()));
    }
    if (auto exit = ImageViewToButton::create(
            findLayoutNode<engine::ui::ImageView>(panel_, "Button_Exit/Button_Exit_2"),
            findLayoutNode(panel_, "Button_Exit/Button_Exit_Icon"))) {
        exit->setTag(kTagExit);
        exit->setButtonIsMayTouch(false);
        exit->addTouchEventListener([this](engine::Node*) { leave(); });
    }
    template_->setVisible(false);
}

void GameAchievementUI::addItems() {
    AchievementMgr& achievements = *AchievementMgr::getInstance();
    for (int kind = 1; kind <= kChains; ++kind) {
        const int index = kind - 1;
        auto clone = template_->clone();
        clone->setVisible(true);
        Item& item = items_[index];
        item.root = clone.get();
        item.background = findLayoutNode<engine::ui::ImageView>(clone.get(), "Image_16");
        item.icon = findLayoutNode(clone.get(), "Pic_Number");
        item.chainBar = findLayoutNode<engine::ui::ProgressBar>(clone.get(), "LoadingBar_1");
        item.goalBar = findLayoutNode<engine::ui::ProgressBar>(clone.get(), "LoadingBar_3");
        item.name = findLayoutNode<engine::ui::Text>(clone.get(), "Text_Name");
        item.condition = findLayoutNode<engine::ui::Text>(clone.get(), "Text_Condition");
        item.badge = findLayoutNode(clone.get(), "hpBg");
        item.rewardIcon = findLayoutNode<engine::ui::ImageView>(clone.get(), "hpBg/Pic_hp");
        item.rewardNumber = findLayoutNode<engine::ui::Text>(clone.get(), "hpBg/Hp_Number");
        item.claim = findLayoutNode<engine::ui::ImageView>(clone.get(), "But_Get");
        item.claimText = findLayoutNode<engine::ui::Text>(clone.get(), "But_Get/Text_43");
        item.decoration = findLayoutNode(clone.get(), "Image_5");
        if (item.badge != nullptr) {
            item.badgeY = item.badge->getPositionY();
        }
        if (item.claim != nullptr) {
            item.claim->addTouchEventListener(
                [this](engine::ui::Widget* button, engine::ui::TouchEventType type) {
                    onClaimTouch(button, type);
                });
        }
        list_->pushBackCustomItem(clone);
        if (kind == AchievementMgr::kAllThemes) {
            const int themes = UserData::getInstance()->getUserUnlockThemesNum();
            fillItem(achievements.getInfo(1, kind), themes, index, themes);
        } else {
            const int tag = AchievementMgr::progressTag(kind);
            fillItem(achievements.getInfo(tag, kind), AchievementMgr::progressValue(kind), index, tag);
        }
    }
}

void GameAchievementUI::listen() {
    engine::Director& director = engine::Director::instance();
    director.customEvents().addListener(
        ScreenEvents::kThemeChanged, [this] { onThemeChanged(); }, this);
    director.keys().addReleasedHandler([this](engine::KeyEvent& event) { onBack(event); }, this);
}

bool GameAchievementUI::isFinished(const AchievementMgr::AchievementInfo& info, int level,
                                   bool strictlyPast) const {
    if (info.kind == AchievementMgr::kAllThemes) {
        return UserData::getInstance()->getIsReceiveAllThemes();
    }
    return strictlyPast ? info.levelCount < level : info.levelCount <= level;
}

void GameAchievementUI::fillItem(const AchievementMgr::AchievementInfo* info, int value, int index,
                                 int level) {
    const int kind = index + 1;
    if (info == nullptr) {
        // A finished chain's tag is one past its last level, which it goes on showing.
        info = AchievementMgr::getInstance()->getInfo(level - 1, kind);
        if (info == nullptr) {
            return;
        }
    }
    Item& item = items_[index];
    if (item.background != nullptr) {
        item.background->setLocalZOrder(-1);
    }
    if (item.claim != nullptr) {
        item.claim->setTouchEnabled(false);
    }
    if (auto* icon = dynamic_cast<engine::ui::ImageView*>(item.icon)) {
        icon->loadTexture(kindFrame(kind));
    }
    if (item.chainBar != nullptr) {
        item.chainBar->loadTexture(kindFrame(kind));
    }
    showBars(item, *info);
    if (item.name != nullptr) {
        item.name->setString(info->title);
    }
    if (item.condition != nullptr) {
        item.condition->setString(AchievementMgr::conditionLine(*info, value));
        if (english()) {
            item.condition->setFontSize(kEnglishConditionSize);
        }
    }
    showGoal(item, *info, value, true, index);
    if (isFinished(*info, level, true)) {
        showFinished(item);
    }
}

void GameAchievementUI::showBars(Item& item, const AchievementMgr::AchievementInfo& info) {
    if (item.rewardNumber != nullptr) {
        item.rewardNumber->setString(formatText("%d", {info.rewardNumber}));
    }
    const engine::Color3B theme = themeColour();
    if (item.goalBar != nullptr) {
        item.goalBar->setPercent(share(AchievementMgr::progressValue(info.kind), info.goal));
        item.goalBar->setColor(theme);
    }
    if (item.chainBar != nullptr) {
        const bool themesChain = info.kind == AchievementMgr::kAllThemes;
        item.chainBar->setPercent(
            themesChain ? 0.0f : share(AchievementMgr::progressTag(info.kind) - 1, info.levelCount));
        item.chainBar->setColor(theme);
    }
}

void GameAchievementUI::showGoal(Item& item, const AchievementMgr::AchievementInfo& info, int value,
                                 bool bindClaim, int index) {
    const bool claimable = value >= info.goal;
    if (!claimable) {
        if (item.claim != nullptr) {
            item.claim->setTouchEnabled(false);
            item.claim->setVisible(false);
        }
        if (item.background != nullptr) {
            item.background->setColor(kMissedGrey);
        }
        if (item.badge != nullptr && item.root != nullptr) {
            item.badge->setPositionY(item.root->getContentSize().height * 0.5f);
        }
    } else {
        if (item.claim != nullptr) {
            item.claim->setTouchEnabled(true);
            item.claim->setVisible(true);
            if (bindClaim) {
                item.claim->setTag(kTagFirstClaim + index);
            }
        }
        if (item.background != nullptr) {
            item.background->setColor(themeColour());
        }
        if (item.badge != nullptr) {
            item.badge->setPositionY(item.badgeY);
        }
        if (item.claimText != nullptr) {
            item.claimText->setString(TextMgr::VALUE("TID_ACHIEVEMENT_RECEIVE"));
            if (english()) {
                item.claimText->setFontSize(kEnglishClaimSize);
            }
        }
    }
    showRewardIcon(item, info, claimable);
}

void GameAchievementUI::showFinished(Item& item) {
    if (item.claim != nullptr) {
        item.claim->setTouchEnabled(false);
        item.claim->setVisible(true);
    }
    if (item.background != nullptr) {
        item.background->setColor(themeColour());
    }
    if (item.badge != nullptr) {
        item.badge->setPositionY(item.badgeY);
    }
    if (item.claimText != nullptr) {
        item.claimText->setString(TextMgr::VALUE("TID_EARN_FINISHED"));
        if (english()) {
            item.claimText->setFontSize(kEnglishClaimSize);
        }
    }
    for (engine::Node* node :
         {static_cast<engine::Node*>(item.chainBar), static_cast<engine::Node*>(item.goalBar),
          item.decoration, findLayoutNode(item.root, "Bar_Track")}) {
        if (node != nullptr) {
            node->setVisible(false);
        }
    }
}

void GameAchievementUI::showRewardIcon(Item& item, const AchievementMgr::AchievementInfo& info,
                                       bool claimable) {
    if (item.rewardIcon == nullptr) {
        return;
    }
    int number = 0;
    engine::Size size{77.0f, 77.0f};
    switch (info.rewardKind) {
    case AchievementMgr::kAddLives:
        number = 1;
        size = engine::Size{71.0f, 63.0f};
        break;
    case AchievementMgr::kRaiseCap:
        number = 3;
        break;
    case AchievementMgr::kUnlockTheme:
        number = claimable ? 5 : 7;
        break;
    default:
        return;
    }
    item.rewardIcon->loadTexture("cj_hp_0" + std::to_string(number) + ".png");
    item.rewardIcon->setContentSize(size);
}

void GameAchievementUI::onClaimTouch(engine::ui::Widget* button, engine::ui::TouchEventType type) {
    switch (type) {
    case engine::ui::TouchEventType::Began:
        SoundMgr::getInstance()->playEffect(kClaimSound);
        button->setScale(1.1f);
        claim(button->getTag());
        break;
    case engine::ui::TouchEventType::Ended:
    case engine::ui::TouchEventType::Canceled:
        button->setScale(1.0f);
        break;
    case engine::ui::TouchEventType::Moved:
        break;
    }
}

void GameAchievementUI::claim(int tag) {
    const int kind = tag - kTagFirstClaim + 1;
    if (kind < 1 || kind > kChains) {
        return;
    }
    AchievementMgr& achievements = *AchievementMgr::getInstance();
    const int oldLevel =
        kind == AchievementMgr::kAllThemes ? AchievementMgr::kAllThemes : AchievementMgr::progressTag(kind);
    const AchievementMgr::AchievementInfo* paid = achievements.claimOnScreen(
        kind, [this](int theme) { Navigator::instance().openNewThemeBox(*this, kNewThemeBoxZ, theme); });
    if (paid == nullptr) {
        return;
    }
    showPaid(*paid);
    if (kind == AchievementMgr::kAllThemes) {
        redrawItem(*paid, UserData::getInstance()->getUserUnlockThemesNum(), kind - 1, oldLevel);
        return;
    }
    const AchievementMgr::AchievementInfo* next =
        oldLevel < paid->levelCount ? achievements.getInfo(oldLevel + 1, kind) : nullptr;
    redrawItem(next != nullptr ? *next : *paid, AchievementMgr::progressValue(kind), kind - 1, oldLevel);
}

void GameAchievementUI::showPaid(const AchievementMgr::AchievementInfo& info) {
    const char* format = nullptr;
    if (info.rewardKind == AchievementMgr::kAddLives) {
        format = "TID_EARN_REFILL";
    } else if (info.rewardKind == AchievementMgr::kRaiseCap) {
        format = "TID_EARN_LIVEUP";
    }
    if (format == nullptr || follow_ == nullptr) {
        return;
    }
    if (auto* text = findLayoutNode<engine::ui::Text>(follow_, "Text")) {
        text->setString(formatText(TextMgr::VALUE(format), {info.rewardNumber}));
    }
    if (engine::Node* background = findLayoutNode(follow_, "Follow_Bg")) {
        background->setColor(themeColour());
    }
    follow_->stopAllActions();
    follow_->setOpacity(255);
    follow_->setVisible(true);
    follow_->setScale(0.8f);
    engine::Node* follow = follow_;
    follow_->runAction(
        engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(1.5, 1.0f)),
                                 engine::FadeOut::create(1.5), engine::CallFunc::create([follow] {
                                     follow->setOpacity(255);
                                     follow->setVisible(false);
                                 })));
}

void GameAchievementUI::redrawItem(const AchievementMgr::AchievementInfo& info, int value, int index,
                                   int oldLevel) {
    Item& item = items_[index];
    SoundMgr::getInstance()->playEffect(kTurnSound);
    const std::string title = info.title;
    const std::string condition = AchievementMgr::conditionLine(info, value);
    std::vector<engine::Node*> faded{item.condition,    item.name,  item.icon,     item.rewardIcon,
                                     item.rewardNumber, item.claim, item.claimText};
    for (engine::Node* node : faded) {
        if (node != nullptr) {
            node->stopAllActions();
            node->setOpacity(255);
            node->runAction(engine::FadeOut::create(kTurnSeconds));
        }
    }
    if (item.background != nullptr) {
        item.background->stopAllActions();
        item.background->runAction(engine::Sequence::create(
            engine::RotateBy::create(kTurnSeconds, 180.0f),
            engine::CallFunc::create([this, index, title, condition] {
                Item& turned = items_[index];
                if (turned.condition != nullptr) {
                    turned.condition->setString(condition);
                }
                if (turned.name != nullptr) {
                    turned.name->setString(title);
                }
                for (engine::Node* node :
                     {static_cast<engine::Node*>(turned.condition), static_cast<engine::Node*>(turned.name),
                      turned.icon, static_cast<engine::Node*>(turned.rewardIcon),
                      static_cast<engine::Node*>(turned.rewardNumber),
                      static_cast<engine::Node*>(turned.claim),
                      static_cast<engine::Node*>(turned.claimText)}) {
                    if (node != nullptr) {
                        node->runAction(engine::FadeIn::create(kTurnSeconds));
                    }
                }
            })));
    }
    showBars(item, info);
    if (item.condition != nullptr && english()) {
        item.condition->setFontSize(kEnglishConditionSize);
    }
    showGoal(item, info, value, false, index);
    if (isFinished(info, oldLevel, false)) {
        showFinished(item);
    }
}

void GameAchievementUI::onThemeChanged() {
    // Any theme switched while the screen is open re-themes the menu when it comes back.
    themeChanged_ = true;
    const engine::Color3B theme = themeColour();
    for (Item& item : items_) {
        if (item.background != nullptr && !(item.background->getColor() == kMissedGrey)) {
            item.background->setColor(theme);
        }
        for (engine::ui::ProgressBar* bar : {item.goalBar, item.chainBar}) {
            if (bar != nullptr) {
                bar->setColor(theme);
            }
        }
    }
    if (title_ != nullptr) {
        title_->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
    }
    if (engine::Node* top = findLayoutNode(panel_, "Button_Exit/Button_Exit_2")) {
        top->setColor(theme);
    }
    if (engine::Node* shade = findLayoutNode(panel_, "Button_Exit/Button_Exit_1")) {
        shade->setColor(toColor3B(GameHerlper::getInstance()->getButtonColor()));
    }
}

void GameAchievementUI::leave() {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    engine::CustomEventDispatcher& events = engine::Director::instance().customEvents();
    if (themeChanged_) {
        events.dispatch(ScreenEvents::kBackToMenuAfterThemeChange);
    } else {
        events.dispatch(ScreenEvents::kBackToMenu);
    }
    removeFromParent();
}

void GameAchievementUI::onBack(engine::KeyEvent& event) {
    if (event.getKeyCode() != engine::KeyCode::Back) {
        return;
    }
    event.stopPropagation();
    if (!leaving_) {
        SoundMgr::getInstance()->playEffect(kButtonSound);
    }
    leave();
}
