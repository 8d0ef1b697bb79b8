/*
 * Shows one list item per achievement chain, with its progress, its next reward and a claim
 * button, and pays rewards on touch. Items are cloned from a hidden template and first filled by
 * fillItem(); after a claim redrawItem() turns the card and shows the chain's next level. Both go
 * through showBars() and showGoal(), then let showFinished() override the result for a completed
 * chain. A chain's kind runs from 1, its index in items_ is kind - 1, and the claim button's tag
 * carries that index back to claim(). A theme change recolours the open screen and decides which
 * event leave() sends.
 */
#include "game/screens/achievements/GameAchievementUI.h"

#include "engine/actions/CompositeActions.h"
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
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ScreenLayout.h"
#include "game/core/ui/SpeechBubble.h"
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
// This colour also marks a card as missed: onThemeChanged() compares against it to tell which
// cards must stay grey.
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

// Any language other than Chinese counts as English here and gets the English font sizes.
bool english() {
    return !TextMgr::getInstance()->isChinese();
}

std::string kindFrame(int kind) {
    return "cj_0" + std::to_string(kind) + ".png";
}

// Gives a percentage: 30 of 120 is 25. A whole of zero or less gives 0 instead of a division by
// zero, and a value above the whole gives more than 100, as nothing is clamped here.
float share(int value, int whole) {
    return whole > 0 ? static_cast<float>(value) * 100.0f / static_cast<float>(whole) : 0.0f;
}

} // namespace

std::shared_ptr<GameAchievementUI> GameAchievementUI::create() {
    auto screen = std::make_shared<GameAchievementUI>();
    return screen->init() ? screen : nullptr;
}

// The order matters: loadLayout() guarantees the list and the template, setUpHeader() hides the
// template, and addItems() clones it.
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
    engine::LoadedLayout layout = addScreenLayout(*this, AchievementLayout::kFile, 0);
    if (!layout) {
        return false;
    }
    if (layout.timeline) {
        layout.timeline->play("In", false);
    }
    nodes_ = bindLayout<AchievementLayout>(layout.root.get());
    return nodes_.list != nullptr && nodes_.itemTemplate != nullptr;
}

void GameAchievementUI::setUpHeader() {
    if (nodes_.title != nullptr) {
        if (english()) {
            nodes_.title->setFontSize(kEnglishTitleSize);
        }
        nodes_.title->setString(TextMgr::VALUE("TID_ACHIEVEMENT_TITLE"));
    }
    if (nodes_.bubble != nullptr) {
        nodes_.bubble->setVisible(false);
        nodes_.bubble->setLocalZOrder(kFollowZ);
    }
    recolourHeader();
    if (auto exit = ImageViewToButton::create(nodes_.exitButton, nodes_.exitIcon)) {
        exit->setTag(kTagExit);
        exit->setButtonIsMayTouch(false);
        exit->addTouchEventListener([this](engine::Node*) { leave(); });
    }
    nodes_.itemTemplate->setVisible(false);
}

void GameAchievementUI::recolourHeader() {
    const engine::Color3B theme = themeColour();
    if (nodes_.title != nullptr) {
        nodes_.title->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
    }
    if (nodes_.exitButton != nullptr) {
        nodes_.exitButton->setColor(theme);
    }
    if (nodes_.exitShade != nullptr) {
        nodes_.exitShade->setColor(toColor3B(GameHerlper::getInstance()->getButtonColor()));
    }
}

// Builds the chains in order of kind, so that items_[kind - 1], the list position and the button
// tag agree. The themes chain has no level tag: it asks for level 1 and passes the number of
// unlocked themes as both value and level. The others pass their progress tag, the level now being
// worked on.
void GameAchievementUI::addItems() {
    AchievementMgr& achievements = *AchievementMgr::getInstance();
    for (int kind = 1; kind <= kChains; ++kind) {
        const int index = kind - 1;
        auto clone = nodes_.itemTemplate->clone();
        // The template was hidden in setUpHeader(), so the copy has to be shown explicitly.
        clone->setVisible(true);
        Item& item = items_[static_cast<size_t>(index)];
        item.root = clone.get();
        item.nodes = bindLayout<AchievementItemLayout>(clone.get());
        if (item.nodes.reward != nullptr) {
            // The layout's badge height is kept before showGoal() can move the badge to the middle
            // of a missed card; showReached() puts it back from here.
            item.badgeY = item.nodes.reward->getPositionY();
        }
        if (item.nodes.claimButton != nullptr) {
            item.nodes.claimButton->addTouchEventListener(
                [this](engine::ui::Widget* button, engine::ui::TouchEventType type) {
                    onClaimTouch(button, type);
                });
        }
        // The item keeps plain pointers into the clone, while the local shared pointer ends with
        // this pass of the loop. The list is what keeps the nodes alive.
        nodes_.list->pushBackCustomItem(clone);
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

// The two callers mean different levels. fillItem() passes the current tag, which must be past the
// last level: with 5 levels, tag 5 is still open and tag 6 is finished. redrawItem() passes the
// level just paid, so there 5 of 5 is already finished. The themes chain ignores the level and
// asks the user data whether its reward was received.
bool GameAchievementUI::isFinished(const AchievementMgr::AchievementInfo& info, int level,
                                   bool strictlyPast) const {
    if (info.kind == AchievementMgr::kAllThemes) {
        return UserData::getInstance()->getIsReceiveAllThemes();
    }
    return strictlyPast ? info.levelCount < level : info.levelCount <= level;
}

// Fills a new item from scratch. For a finished chain of 5 levels the tag is 6, the lookup gives
// null, and level 5 is shown instead; if that is missing too, the item is left as cloned.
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
    if (item.nodes.background != nullptr) {
        // The card goes behind its sibling nodes, which would otherwise risk being covered by it.
        item.nodes.background->setLocalZOrder(-1);
    }
    if (item.nodes.claimButton != nullptr) {
        item.nodes.claimButton->setTouchEnabled(false);
    }
    if (item.nodes.kindIcon != nullptr) {
        item.nodes.kindIcon->loadTexture(kindFrame(kind));
    }
    if (item.nodes.chainBar != nullptr) {
        item.nodes.chainBar->loadTexture(kindFrame(kind));
    }
    showBars(item, *info);
    if (item.nodes.name != nullptr) {
        item.nodes.name->setString(info->title);
    }
    if (item.nodes.condition != nullptr) {
        // The size before the string, so that the line is rendered once.
        if (english()) {
            item.nodes.condition->setFontSize(kEnglishConditionSize);
        }
        item.nodes.condition->setString(AchievementMgr::conditionLine(*info, value));
    }
    showGoal(item, *info, value, true, index);
    // This comes after showGoal(), which may have just enabled the claim button of a chain whose
    // last goal is met; showFinished() disables it again.
    if (isFinished(*info, level, true)) {
        showFinished(item);
    }
}

// The goal bar measures progress toward the given level, the chain bar the levels already behind
// the player. On tag 3 of 5 levels two are done, so the chain bar stands at 40 percent. The themes
// chain has no such steps and keeps it at 0.
void GameAchievementUI::showBars(Item& item, const AchievementMgr::AchievementInfo& info) {
    if (item.nodes.rewardNumber != nullptr) {
        item.nodes.rewardNumber->setString(formatText("%d", {info.rewardNumber}));
    }
    const engine::Color3B theme = themeColour();
    if (item.nodes.goalBar != nullptr) {
        item.nodes.goalBar->setPercent(share(AchievementMgr::progressValue(info.kind), info.goal));
        item.nodes.goalBar->setColor(theme);
    }
    if (item.nodes.chainBar != nullptr) {
        const bool themesChain = info.kind == AchievementMgr::kAllThemes;
        item.nodes.chainBar->setPercent(
            themesChain ? 0.0f : share(AchievementMgr::progressTag(info.kind) - 1, info.levelCount));
        item.nodes.chainBar->setColor(theme);
    }
}

// Switches the item between missed and claimable; a value equal to the goal already counts as
// reached. Each branch sets the button, card colour and badge height in full, since after a claim
// the same item can go from claimable back to missed.
void GameAchievementUI::showGoal(Item& item, const AchievementMgr::AchievementInfo& info, int value,
                                 bool bindClaim, int index) {
    const bool claimable = value >= info.goal;
    if (!claimable) {
        if (item.nodes.claimButton != nullptr) {
            item.nodes.claimButton->setTouchEnabled(false);
            item.nodes.claimButton->setVisible(false);
        }
        if (item.nodes.background != nullptr) {
            item.nodes.background->setColor(kMissedGrey);
        }
        if (item.nodes.reward != nullptr && item.root != nullptr) {
            // Without the button below it the badge is centred: on an item 120 high it stands at
            // 60.
            item.nodes.reward->setPositionY(item.root->getContentSize().height * 0.5f);
        }
    } else {
        if (item.nodes.claimButton != nullptr) {
            item.nodes.claimButton->setTouchEnabled(true);
            item.nodes.claimButton->setVisible(true);
            // A redraw follows a claim, which found its chain through this very tag, so the tag
            // needs setting just on the first fill.
            if (bindClaim) {
                item.nodes.claimButton->setTag(kTagFirstClaim + index);
            }
        }
        showReached(item, "TID_ACHIEVEMENT_RECEIVE");
    }
    showRewardIcon(item, info, claimable);
}

void GameAchievementUI::showReached(Item& item, const char* claimTextId) {
    if (item.nodes.background != nullptr) {
        item.nodes.background->setColor(themeColour());
    }
    if (item.nodes.reward != nullptr) {
        item.nodes.reward->setPositionY(item.badgeY);
    }
    if (item.nodes.claimText != nullptr) {
        if (english()) {
            item.nodes.claimText->setFontSize(kEnglishClaimSize);
        }
        item.nodes.claimText->setString(TextMgr::VALUE(claimTextId));
    }
}

// The button stays visible but takes no touches, serving as a label for the finished state. The
// bars, their track and the decoration are hidden, and nothing on this screen shows them again.
void GameAchievementUI::showFinished(Item& item) {
    if (item.nodes.claimButton != nullptr) {
        item.nodes.claimButton->setTouchEnabled(false);
        item.nodes.claimButton->setVisible(true);
    }
    showReached(item, "TID_EARN_FINISHED");
    for (engine::Node* node :
         {static_cast<engine::Node*>(item.nodes.chainBar), static_cast<engine::Node*>(item.nodes.goalBar),
          item.nodes.decoration, item.nodes.goalTrack}) {
        if (node != nullptr) {
            node->setVisible(false);
        }
    }
}

// Picks the badge picture by reward kind. A theme reward has two pictures, "cj_hp_05.png" when
// claimable and "cj_hp_07.png" when not; an unknown kind keeps the picture it has.
void GameAchievementUI::showRewardIcon(Item& item, const AchievementMgr::AchievementInfo& info,
                                       bool claimable) {
    if (item.nodes.rewardIcon == nullptr) {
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
    item.nodes.rewardIcon->loadTexture("cj_hp_0" + std::to_string(number) + ".png");
    item.nodes.rewardIcon->setContentSize(size);
}

// The reward is paid as the finger goes down, so sliding off the button doesn't cancel it. Release
// and cancel merely undo the enlargement.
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

// Turns the tag back into a kind: the third chain's button has kTagFirstClaim + 2, which gives
// kind 3. The range check also protects the index into items_ used by the redraw.
void GameAchievementUI::claim(int tag) {
    const int kind = tag - kTagFirstClaim + 1;
    if (kind < 1 || kind > kChains) {
        return;
    }
    AchievementMgr& achievements = *AchievementMgr::getInstance();
    // The level is read before paying, so that it names the level being claimed even if the claim
    // moves the tag on.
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
    // After level 2 of 5 the item goes on to level 3; after level 5 there is no next one and the
    // paid level stays on show as finished.
    const AchievementMgr::AchievementInfo* next =
        oldLevel < paid->levelCount ? achievements.getInfo(oldLevel + 1, kind) : nullptr;
    redrawItem(next != nullptr ? *next : *paid, AchievementMgr::progressValue(kind), kind - 1, oldLevel);
}

// Extra lives and a raised cap are told in the bubble. A theme reward has no line here, as claim()
// passes a callback that opens the new-theme box for it.
void GameAchievementUI::showPaid(const AchievementMgr::AchievementInfo& info) {
    const char* format = nullptr;
    if (info.rewardKind == AchievementMgr::kAddLives) {
        format = "TID_EARN_REFILL";
    } else if (info.rewardKind == AchievementMgr::kRaiseCap) {
        format = "TID_EARN_LIVEUP";
    }
    if (format == nullptr || nodes_.bubble == nullptr) {
        return;
    }
    if (nodes_.bubbleText != nullptr) {
        nodes_.bubbleText->setString(formatText(TextMgr::VALUE(format), {info.rewardNumber}));
    }
    popSpeechBubble(*nodes_.bubble, nodes_.bubbleBackground, themeColour());
}

std::array<engine::Node*, 7> GameAchievementUI::turningParts(const Item& item) {
    return {item.nodes.condition,    item.nodes.name,        item.nodes.kindIcon, item.nodes.rewardIcon,
            item.nodes.rewardNumber, item.nodes.claimButton, item.nodes.claimText};
}

// Plays a half turn of the card while its parts fade out for 0.5 s, then swaps the name and
// condition and fades the parts in for another 0.5 s. The bars, reward badge and button state
// don't wait for the turn: they change at once below.
void GameAchievementUI::redrawItem(const AchievementMgr::AchievementInfo& info, int value, int index,
                                   int oldLevel) {
    Item& item = items_[index];
    SoundMgr::getInstance()->playEffect(kTurnSound);
    // The strings are built now and copied into the callback, which runs after this call has
    // returned and so can't rely on the info reference.
    const std::string title = info.title;
    const std::string condition = AchievementMgr::conditionLine(info, value);
    for (engine::Node* node : turningParts(item)) {
        if (node != nullptr) {
            node->stopAllActions();
            // An earlier turn may have been stopped halfway through a fade, so each part starts
            // again from full opacity.
            node->setOpacity(255);
            node->runAction(engine::FadeOut::create(kTurnSeconds));
        }
    }
    if (item.nodes.background != nullptr) {
        item.nodes.background->stopAllActions();
        item.nodes.background->runAction(
            engine::Sequence::create(engine::RotateBy::create(kTurnSeconds, 180.0f),
                                     engine::CallFunc::create([this, index, title, condition] {
                                         Item& turned = items_[index];
                                         if (turned.nodes.condition != nullptr) {
                                             turned.nodes.condition->setString(condition);
                                         }
                                         if (turned.nodes.name != nullptr) {
                                             turned.nodes.name->setString(title);
                                         }
                                         for (engine::Node* node : turningParts(turned)) {
                                             if (node != nullptr) {
                                                 node->runAction(engine::FadeIn::create(kTurnSeconds));
                                             }
                                         }
                                     })));
    }
    showBars(item, info);
    if (item.nodes.condition != nullptr && english()) {
        item.nodes.condition->setFontSize(kEnglishConditionSize);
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
        // Cards of missed goals keep their grey; the card's present colour is the record of that
        // state.
        if (item.nodes.background != nullptr && !(item.nodes.background->getColor() == kMissedGrey)) {
            item.nodes.background->setColor(theme);
        }
        for (engine::ui::ProgressBar* bar : {item.nodes.goalBar, item.nodes.chainBar}) {
            if (bar != nullptr) {
                bar->setColor(theme);
            }
        }
    }
    recolourHeader();
}

// The exit button and the back key both end here, and leaving_ lets the menu event go out once.
// The event is sent before the screen removes itself.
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
    // The back key is used up here, even when the screen is already leaving, so that handlers
    // further along don't act on the same press.
    event.stopPropagation();
    if (!leaving_) {
        SoundMgr::getInstance()->playEffect(kButtonSound);
    }
    leave();
}
