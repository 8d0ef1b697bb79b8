/*
 * Shows one modal box whose purpose is fixed at construction and kept in use_, which decides both
 * what fill() displays and what confirm() does. init() loads the layout, colours it, wires the two
 * buttons and the Back key, and starts the opening animation. Button taps arrive in onButton(),
 * which goes by the button's tag, so the confirm button can take on a second meaning by changing
 * its tag. Most paths end in close(), which takes the box off its parent; accepting a new theme
 * first passes through a loading overlay, and finishLoading() closes the box.
 */
#include "game/screens/messagebox/MessageBoxUI.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Clock.h"
#include "engine/core/Services.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/progress/SettingsKeys.h"
#include "game/progress/UserData.h"
#include "game/screens/messagebox/MessageBoxLayout.h"
#include "game/screens/messagebox/OfficialAccount.h"
#include "game/services/bridge/__Platform.h"
#include "game/services/bridge/__Share.h"

#include <cstdio>

namespace {

constexpr const char* kClickSound = "Music/Button.mp3";
constexpr const char* kThemesTurnSound = "Music/ThemesTurn.mp3";
constexpr const char* kLoadingPicture = "res/common/loading_bar_00.png";
constexpr float kOpenScale = 0.8f;
constexpr double kGrowSeconds = 1.5;
// The message of the exit, look-ads and follow boxes sits low in the box, above the confirm button.
constexpr float kLowMessageHeight = 0.18f;
constexpr float kNewThemeMessageSize = 58.0f;
constexpr float kLookAdsLabelSize = 32.0f;
constexpr float kPortraitScale = 0.6f;
constexpr float kHeartRotation = -107.0f;
constexpr float kHeartScale = 2.0f;

// Theme 2 gives "character_2.png"; the buffer has room for any int.
std::string characterFrame(int theme) {
    char name[32];
    std::snprintf(name, sizeof name, "character_%d.png", theme);
    return name;
}

// Accepts null, so init() can pass on layout nodes without testing each one.
void tint(engine::Node* node, RgbColor color) {
    if (node != nullptr) {
        node->setColor(toColor3B(color));
    }
}

} // namespace

std::shared_ptr<MessageBoxUI> MessageBoxUI::create(int theme, int /*value*/, bool lookAds,
                                                   std::string /*text*/, bool exit) {
    return engine::createNode<MessageBoxUI>(theme, lookAds, exit);
}

std::shared_ptr<MessageBoxUI> MessageBoxUI::create() {
    return create(0, 0, false, "", false);
}

// The returned function keeps the bare `screen` pointer, so the screen has to outlive it. The null
// test covers only a screen that was null from the start.
PlayerMgr::NewThemeBox MessageBoxUI::newThemeBoxOver(engine::Node* screen, int z) {
    return [screen, z](int theme) {
        if (screen != nullptr) {
            screen->addChild(create(theme, 0, false, "", false), z);
        }
    };
}

// The first match wins: exit, then a non-zero theme, then lookAds. For example, theme 3 with
// lookAds set is still a new-theme box, and adding exit makes it an exit box. With theme 0 and
// both flags false, the follow box is left.
MessageBoxUI::MessageBoxUI(int theme, bool lookAds, bool exit)
    : theme_(theme), use_(exit         ? Use::Exit
                          : theme != 0 ? Use::NewTheme
                          : lookAds    ? Use::LookAds
                                       : Use::Follow) {}

// Returns false when the base layer, the layout or the box node is missing. The box node is
// required because growBox() and fill() use it without a test.
bool MessageBoxUI::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    engine::LoadedLayout layout = engine::LayoutLoader::load(MessageBoxLayout::kFile);
    if (!layout) {
        return false;
    }
    // The root takes this layer's size first, so that relayout places its children for that size.
    layout.root->setContentSize(getContentSize());
    engine::LayoutLoader::relayout(layout.root.get());
    addChild(layout.root, 100);
    engine::Node* root = layout.root.get();

    const auto nodes = bindLayout<MessageBoxLayout>(root);
    box_ = nodes.box;
    if (box_ == nullptr) {
        return false;
    }
    closeButton_ = nodes.closeButton;
    message_ = nodes.message;
    confirmLabel_ = nodes.confirmLabel;
    picture_ = nodes.picture;
    for (engine::Node* hidden : {nodes.titleUp, nodes.title}) {
        if (hidden != nullptr) {
            hidden->setVisible(false);
        }
    }

    GameHerlper* theme = GameHerlper::getInstance();
    const RgbColor themeColor = theme->getUserThemesColor(0);
    const RgbColor buttonColor = theme->getButtonColor(0);
    tint(nodes.closeImage, themeColor);
    tint(nodes.closeIcon, buttonColor);
    tint(nodes.confirmImage, themeColor);
    tint(nodes.confirmShade, buttonColor);

    // The wrapper may come back null, in which case this button simply gets no listener. The tag
    // set here is what onButton() reads to tell the buttons apart.
    if (auto close = ImageViewToButton::create(nodes.closeImage, nodes.closeShade)) {
        close->setTag(kCloseTag);
        close->addTouchEventListener([this](engine::Node* button) { onButton(button); });
    }
    if (auto confirmButton = ImageViewToButton::create(nodes.confirmImage, confirmLabel_)) {
        confirmButton->setTag(kConfirmTag);
        confirmButton->addTouchEventListener([this](engine::Node* button) { onButton(button); });
        // Kept so that askToFollow() can change the tag of this button later.
        confirmButton_ = confirmButton.get();
    }

    growBox();
    fill();

    engine::Director::instance().keys().addReleasedHandler(
        [this](engine::KeyEvent& event) {
            // Back is ignored while the loading overlay runs: closing then would remove the box
            // before finishLoading() has switched the music and announced the theme.
            if (event.getKeyCode() != engine::KeyCode::Back || loading_) {
                return;
            }
            // Not stopped: the screen below hears the same key.
            SoundMgr::getInstance()->playEffect(kClickSound);
            close();
        },
        this);
    return true;
}

// Sets picture, texts and message position for the current use. Nodes the layout lacks are skipped
// one by one, so a missing picture does not keep the texts from being set.
void MessageBoxUI::fill() {
    // Measured from the box's own height: a box 500 high puts the message at y = 90.
    const float lowMessageY = box_->getContentSize().height * kLowMessageHeight;
    auto setTexts = [this](const char* messageId, const char* confirmId) {
        if (message_ != nullptr) {
            message_->setString(TextMgr::VALUE(messageId));
        }
        if (confirmLabel_ != nullptr) {
            confirmLabel_->setString(TextMgr::VALUE(confirmId));
        }
    };
    // The exit and follow boxes show the character already in use, while the new-theme box shows
    // the one being offered, theme_.
    const int currentTheme = UserData::getInstance()->getThemesColor();
    switch (use_) {
    case Use::Exit:
        if (picture_ != nullptr) {
            picture_->setSpriteFrame(characterFrame(currentTheme));
        }
        setTexts("TID_MESSAGEBOX_ENDGAME", "TID_MESSAGEBOX_YES");
        if (message_ != nullptr) {
            message_->setPositionY(lowMessageY);
        }
        break;
    case Use::NewTheme:
        if (picture_ != nullptr) {
            picture_->setSpriteFrame(characterFrame(theme_));
            picture_->setScale(kPortraitScale);
        }
        if (message_ != nullptr) {
            message_->setFontSize(kNewThemeMessageSize);
        }
        setTexts("TID_NEWTHEMES_TEXT", "TID_NEWTHEMES_BUTTON");
        break;
    case Use::LookAds:
        if (picture_ != nullptr) {
            picture_->setSpriteFrame("heart_02.png");
            picture_->setRotation(kHeartRotation);
            picture_->setScale(kHeartScale);
            tint(picture_, GameHerlper::getInstance()->getUserThemesColor(0));
        }
        // The smaller label size applies to every language except Chinese, which keeps the size
        // from the layout.
        if (confirmLabel_ != nullptr && !TextMgr::getInstance()->isChinese()) {
            confirmLabel_->setFontSize(kLookAdsLabelSize);
        }
        setTexts("TID_MESSAGEBOX_LOOKADS_DES", "TID_MESSAGEBOX_LOOKADS");
        if (message_ != nullptr) {
            message_->setPositionY(lowMessageY);
        }
        break;
    case Use::Follow:
        if (picture_ != nullptr) {
            picture_->setSpriteFrame(characterFrame(currentTheme));
            picture_->setScale(kPortraitScale);
        }
        setTexts("TID_MESSAGEBOX_TEXT", "TID_MESSAGEBOX_FOLLOW");
        if (message_ != nullptr) {
            message_->setPositionY(lowMessageY);
        }
        break;
    }
}

// Runs when the box opens and again when the follow box moves to its second step. Stopping the old
// actions first keeps two scale animations from working against each other, and each run starts
// from 0.8 and springs to 1.0 over 1.5 seconds.
void MessageBoxUI::growBox() {
    box_->stopAllActions();
    box_->setScale(kOpenScale);
    box_->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(kGrowSeconds, 1.0f)));
}

// Both confirm tags lead to confirm(), which needs the tag to tell the first tap of the Chinese
// follow box from the second.
void MessageBoxUI::onButton(engine::Node* button) {
    switch (button->getTag()) {
    case kCloseTag:
        close();
        break;
    case kConfirmTag:
    case kGoFollowTag:
        confirm(button->getTag());
        break;
    default:
        break;
    }
}

void MessageBoxUI::confirm(int tag) {
    // Checked before use_, because use_ is still Follow in the second step; without this test the
    // second tap would ask again instead of opening the app.
    if (tag == kGoFollowTag) {
        goFollow();
        return;
    }
    switch (use_) {
    case Use::Exit:
        __Platform::exitApp();
        break;
    case Use::Follow:
        askToFollow();
        break;
    case Use::LookAds:
        // The event goes out before close(), while the box is still attached to its parent.
        engine::Director::instance().customEvents().dispatch(ScreenEvents::kVideoLifeAccepted);
        close();
        break;
    case Use::NewTheme:
        // The theme is stored before the overlay starts, so it is already the chosen one when
        // finishLoading() asks for the theme's music. The box stays open until then.
        UserData::getInstance()->setThemesColor(theme_);
        showLoading();
        break;
    }
}

// In Chinese this only prepares a second step and leaves the box open; in other languages it opens
// the account's page, records the follow and closes.
void MessageBoxUI::askToFollow() {
    if (TextMgr::getInstance()->isChinese()) {
        // The account is followed inside the messaging app: first say that its name will be copied.
        growBox();
        if (confirmLabel_ != nullptr) {
            confirmLabel_->setString(TextMgr::VALUE("TID_MESSAGEBOX_GOFOLLOW"));
        }
        if (message_ != nullptr) {
            message_->setString(TextMgr::VALUE("TID_MESSAGEBOX_COPIED1"));
        }
        // From now on a tap on confirm reaches goFollow() through the new tag.
        if (confirmButton_ != nullptr) {
            confirmButton_->setTag(kGoFollowTag);
        }
        // The close button is hidden for the second step, though the Back key still closes the
        // box.
        if (closeButton_ != nullptr) {
            closeButton_->setVisible(false);
        }
        return;
    }
    __Platform::openUrl(kOfficialAccountUrl);
    GameSettings::write(GameSettings::kIsFollowing, true);
    // Closing may release the box, so the lines after it use no members.
    close();
    GameSettings::setFollowingTime(engine::clock().wallSeconds());
    GameSettings::flush();
}

// The box closes first, and the rest touches no members. The account name is copied before the app
// opens, so it is ready to paste there.
void MessageBoxUI::goFollow() {
    close();
    __Share::copyMgr(TextMgr::VALUE("TID_ABOUTUS_OFFICEID"));
    // The player counts as following only if the app opened; otherwise an event reports the
    // failure. The following time is stored in both cases.
    if (__Share::openWechat()) {
        GameSettings::write(GameSettings::kIsFollowing, true);
    } else {
        engine::Director::instance().customEvents().dispatch(ScreenEvents::kMessagingAppFailed);
    }
    GameSettings::setFollowingTime(engine::clock().wallSeconds());
    GameSettings::flush();
}

// Covers the screen for about 1.2 seconds and then calls finishLoading(). The flag is set first,
// which shuts out the Back key.
void MessageBoxUI::showLoading() {
    loading_ = true;
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    auto overlay = engine::ColorLayer::create(engine::Color4B{0, 0, 0, 125}, visible.width, visible.height);
    // The overlay takes every touch until the new theme is in place.
    auto blocker = engine::TouchListener::create();
    blocker->setSwallowTouches(true);
    // With the hit test off, the listener also gets touches outside its node. Returning true from
    // onTouchBegan claims the touch, and swallowing keeps it from listeners further down.
    blocker->setHitTestEnabled(false);
    blocker->onTouchBegan = [](const engine::Touch&) {
        return true;
    };
    engine::Director::instance().touches().addListener(blocker, overlay.get());

    auto spinner = engine::Sprite::create(kLoadingPicture);
    if (spinner != nullptr) {
        spinner->setPosition(visible.width / 2, visible.height / 2);
        // One full turn takes 1.0 second, then the sound plays, and 0.2 seconds later the loading
        // ends.
        spinner->runAction(engine::Sequence::create(
            engine::RotateBy::create(1.0, 360.0f),
            engine::CallFunc::create([] { SoundMgr::getInstance()->playEffect(kThemesTurnSound); }),
            engine::DelayTime::create(0.2), engine::CallFunc::create([this] { finishLoading(); })));
        overlay->addChild(spinner);
    } else {
        // Without the spinner picture the same 1.2 seconds pass on the overlay itself, so the box
        // still finishes, only without the theme sound.
        overlay->runAction(engine::Sequence::create(engine::DelayTime::create(1.2),
                                                    engine::CallFunc::create([this] { finishLoading(); })));
    }
    addChild(overlay, 100, kLoadingTag);
}

void MessageBoxUI::finishLoading() {
    // Sounds are resumed only if music is switched on and no game is running.
    if (GameSettings::read(GameSettings::kIsMusicOn) && !GameHerlper::getInstance()->isInGame()) {
        SoundMgr::getInstance()->resumeAll();
    }
    removeChildByTag(kLoadingTag);
    SoundMgr::getInstance()->playMusic(GameHerlper::getInstance()->getThemesBgmName(), true);
    // Sent after the theme's music has been requested and before close(), which comes last because
    // it can release the box.
    engine::Director::instance().customEvents().dispatch(ScreenEvents::kThemeChanged);
    close();
}

// The parent test makes a repeated call harmless: once the box is detached, nothing more happens.
void MessageBoxUI::close() {
    if (getParent() != nullptr) {
        removeFromParent();
    }
}
