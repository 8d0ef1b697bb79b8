#include "game/screens/achievements/AchievementUnlockUI.h"

#include "engine/actions/Easing.h"
#include "engine/actions/Tweens.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/progress/AchievementMgr.h"

#include <string>

namespace {

constexpr const char* kClaimSound = "Music/ThemesTurn.mp3";
constexpr float kOpenScale = 0.8f;
constexpr double kGrowSeconds = 1.5;
constexpr float kTitleHeight = 0.4f;
constexpr float kTextHeight = 0.18f;
constexpr float kEnglishTitleUpSize = 26.0f;

} // namespace

std::shared_ptr<AchievementUnlockUI> AchievementUnlockUI::create(const std::vector<Achievement>& entries) {
    if (entries.empty()) {
        return nullptr;
    }
    auto popup = std::make_shared<AchievementUnlockUI>(entries);
    return popup->init() ? popup : nullptr;
}

AchievementUnlockUI::AchievementUnlockUI(std::vector<Achievement> entries) : entries_(std::move(entries)) {
    if (!entries_.empty()) {
        shown_ = entries_.front();
    }
}

bool AchievementUnlockUI::init() {
    if (!BaseLayer::init() || entries_.empty() || !loadLayout()) {
        return false;
    }
    setUpTexts();
    recolour();
    bindButtons();
    showEntry();
    growCard();
    engine::Director::instance().customEvents().addListener(
        ScreenEvents::kThemeChanged, [this] { onThemeChanged(); }, this);
    return true;
}

bool AchievementUnlockUI::loadLayout() {
    engine::LoadedLayout layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        return false;
    }
    layout_ = layout.root.get();
    layout_->setContentSize(getContentSize());
    engine::LayoutLoader::relayout(layout_);
    addChild(layout.root, kLayoutZ);
    card_ = findLayoutNode<engine::ui::ImageView>(layout_, "Panel/imageBg");
    if (card_ == nullptr) {
        return false;
    }
    title_ = findLayoutNode<engine::ui::Text>(card_, "title");
    text_ = findLayoutNode<engine::ui::Text>(card_, "xinzhuti");
    icon_ = findLayoutNode<engine::Sprite>(card_, "yellow");
    return true;
}

void AchievementUnlockUI::setUpTexts() {
    const float cardHeight = card_->getContentSize().height;
    if (auto* kaishi = findLayoutNode<engine::ui::Text>(card_, "kaishi")) {
        kaishi->setString(TextMgr::VALUE("TID_ACHIEVEMENT_REWARD"));
    }
    if (auto* titleUp = findLayoutNode<engine::ui::Text>(card_, "titleUp")) {
        titleUp->setString(TextMgr::VALUE("TID_ACHIEVEMENT_UNLOCK"));
        titleUp->setVisible(true);
        if (!TextMgr::getInstance()->isChinese()) {
            titleUp->setFontSize(kEnglishTitleUpSize);
        }
    }
    if (title_ != nullptr) {
        title_->setVisible(true);
        title_->setPositionY(cardHeight * kTitleHeight);
    }
    if (text_ != nullptr) {
        text_->setPositionY(cardHeight * kTextHeight);
    }
}

void AchievementUnlockUI::recolour() {
    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    const engine::Color3B button = toColor3B(themes->getButtonColor());
    for (const char* path : {"anniu1", "Button_Exit/Button_Exit_2"}) {
        if (engine::Node* node = findLayoutNode(card_, path)) {
            node->setColor(theme);
        }
    }
    for (const char* path : {"anniu2", "Button_Exit/Button_Exit_3"}) {
        if (engine::Node* node = findLayoutNode(card_, path)) {
            node->setColor(button);
        }
    }
    if (icon_ != nullptr) {
        icon_->setColor(theme);
    }
    if (title_ != nullptr) {
        title_->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
    }
}

void AchievementUnlockUI::bindButtons() {
    if (auto claimButton = ImageViewToButton::create(findLayoutNode<engine::ui::ImageView>(card_, "anniu1"),
                                                     findLayoutNode(card_, "kaishi"))) {
        claimButton->setTag(kTagClaim);
        claimButton->addTouchEventListener([this](engine::Node*) { claim(); });
    }
    if (auto close = ImageViewToButton::create(
            findLayoutNode<engine::ui::ImageView>(card_, "Button_Exit/Button_Exit_2"),
            findLayoutNode(card_, "Button_Exit/Button_Exit_1"))) {
        close->setTag(kTagClose);
        close->addTouchEventListener([this](engine::Node*) { removeFromParent(); });
    }
}

void AchievementUnlockUI::showEntry() {
    if (title_ != nullptr) {
        title_->setString(shown_.title);
    }
    if (text_ != nullptr) {
        text_->setString(shown_.text);
    }
    if (icon_ != nullptr) {
        icon_->setSpriteFrame("cj_0" + std::to_string(shown_.kind) + ".png");
    }
}

void AchievementUnlockUI::growCard() {
    card_->stopAllActions();
    card_->setScale(kOpenScale);
    card_->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(kGrowSeconds, 1.0f)));
}

void AchievementUnlockUI::claim() {
    if (allClaimed_) {
        return;
    }
    AchievementMgr& achievements = *AchievementMgr::getInstance();
    const AchievementMgr::AchievementInfo* info = achievements.getInfo(shown_.level, shown_.kind);
    achievements.claimInPopup(
        shown_, [this](int theme) { Navigator::instance().openNewThemeBox(*this, kNewThemeBoxZ, theme); });
    SoundMgr::getInstance()->playEffect(kClaimSound);
    growCard();
    if (nextIndex_ < entries_.size()) {
        shown_ = entries_[nextIndex_];
        showEntry();
    }
    ++nextIndex_;
    if (nextIndex_ > entries_.size()) {
        allClaimed_ = true;
        // A theme reward leaves its new-theme box on this popup: the popup stays under it.
        if (info == nullptr || info->rewardKind != AchievementMgr::kUnlockTheme) {
            removeFromParent();
        }
    }
}

void AchievementUnlockUI::onThemeChanged() {
    if (allClaimed_) {
        removeFromParent();
        return;
    }
    recolour();
}
