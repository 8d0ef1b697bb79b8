/*
 * Offers a list of achievement levels one at a time on a single card and pays the shown level when
 * its claim button is pressed. The layout is loaded first, because the texts, colours, buttons and
 * card animation all work on the nodes it binds. Each claim pays the shown entry, replays the
 * card's growth and then either swaps in the next entry or marks the list as done. A theme change
 * recolours the popup while entries are left, and closes it once they have all been claimed.
 */
#include "game/screens/achievements/AchievementUnlockUI.h"

#include "engine/events/CustomEventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/EffectActions.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ScreenLayout.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/progress/AchievementMgr.h"

#include <string>

namespace {

constexpr const char* kClaimSound = "Music/ThemesTurn.mp3";
constexpr float kOpenScale = 0.8f;
constexpr float kGrowSeconds = 1.5f;
// Both heights are fractions of the card's content height: on a card 500 high the title stands at
// 200 and the text at 90.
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

// The first entry is shown from the start, which is why nextIndex_ begins at 1. Calling front() on
// an empty vector is undefined, so an empty list leaves shown_ at its default and init() then
// refuses it.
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

// The card is the one node the popup can't do without: setUpTexts() and growCard() use it
// unchecked. The other nodes may be null and are tested where they are used.
bool AchievementUnlockUI::loadLayout() {
    engine::LoadedLayout layout = addScreenLayout(*this, UnlockPopupLayout::kFile, kLayoutZ);
    if (!layout) {
        return false;
    }
    nodes_ = bindLayout<UnlockPopupLayout>(layout.root.get());
    return nodes_.card != nullptr;
}

void AchievementUnlockUI::setUpTexts() {
    const float cardHeight = nodes_.card->getContentSize().height;
    if (nodes_.claimText != nullptr) {
        nodes_.claimText->setString(TextMgr::VALUE("TID_ACHIEVEMENT_REWARD"));
    }
    if (nodes_.heading != nullptr) {
        if (!TextMgr::getInstance()->isChinese()) {
            nodes_.heading->setFontSize(kEnglishTitleUpSize);
        }
        nodes_.heading->setString(TextMgr::VALUE("TID_ACHIEVEMENT_UNLOCK"));
        nodes_.heading->setVisible(true);
    }
    if (nodes_.title != nullptr) {
        nodes_.title->setVisible(true);
        nodes_.title->setPositionY(cardHeight * kTitleHeight);
    }
    if (nodes_.text != nullptr) {
        nodes_.text->setPositionY(cardHeight * kTextHeight);
    }
}

void AchievementUnlockUI::recolour() {
    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    const engine::Color3B button = toColor3B(themes->getButtonColor());
    // The casts give the list a single element type; a braced list of mixed pointer types would
    // not compile in a range-for.
    for (engine::Node* node :
         {static_cast<engine::Node*>(nodes_.claimButton), static_cast<engine::Node*>(nodes_.closeButton),
          static_cast<engine::Node*>(nodes_.kindIcon)}) {
        if (node != nullptr) {
            node->setColor(theme);
        }
    }
    for (engine::Node* node : {nodes_.claimShade, nodes_.closeShade}) {
        if (node != nullptr) {
            node->setColor(button);
        }
    }
    if (nodes_.title != nullptr) {
        nodes_.title->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
    }
}

void AchievementUnlockUI::bindButtons() {
    if (auto claimButton = ImageViewToButton::create(nodes_.claimButton, nodes_.claimText)) {
        claimButton->setTag(kTagClaim);
        claimButton->addTouchEventListener([this](engine::Node*) { claim(); });
    }
    if (auto close = ImageViewToButton::create(nodes_.closeButton, nodes_.closeFace)) {
        close->setTag(kTagClose);
        close->addTouchEventListener([this](engine::Node*) { removeFromParent(); });
    }
}

void AchievementUnlockUI::showEntry() {
    if (nodes_.title != nullptr) {
        nodes_.title->setString(shown_.title);
    }
    if (nodes_.text != nullptr) {
        nodes_.text->setString(shown_.text);
    }
    if (nodes_.kindIcon != nullptr) {
        // The kind picks the frame by name, so kind 3 shows "cj_03.png". The fixed zero suits
        // one-digit kinds.
        nodes_.kindIcon->setSpriteFrame("cj_0" + std::to_string(shown_.kind) + ".png");
    }
}

void AchievementUnlockUI::growCard() {
    // A claim can come while the card is still growing, so the running action is stopped before
    // the scale goes back to 0.8 and the growth starts anew.
    nodes_.card->stopAllActions();
    nodes_.card->setScale(kOpenScale);
    nodes_.card->runAction(elasticGrow(kGrowSeconds));
}

// nextIndex_ runs one past the list to tell that the last entry was paid. With two entries the
// first claim shows entry 1 and moves the index to 2, which isn't past the size; the second finds
// nothing to show, moves it to 3 and sets allClaimed_. From then on the early return keeps a popup
// that stays open from paying its last entry again.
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

// With everything claimed, the popup is still open just because a new-theme box was left on it, so
// a theme change is the moment to go.
void AchievementUnlockUI::onThemeChanged() {
    if (allClaimed_) {
        removeFromParent();
        return;
    }
    recolour();
}
