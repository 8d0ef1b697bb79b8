#include "game/screens/about/GameAboutUI.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/SettingsKeys.h"
#include "game/screens/about/AboutLinks.h"
#include "game/services/bridge/BridgeSettings.h"
#include "game/services/bridge/PackageUtil.h"
#include "game/services/bridge/__Platform.h"
#include "game/services/bridge/__Share.h"

#include <array>

namespace {

constexpr const char* kButtonSound = "Music/Button.mp3";
constexpr const char* kStoreLink = "market://details?id=%s";
constexpr const char* kNoMessagingApp = "抱歉，您没有安装微信。";
constexpr int kFollowZ = 10;
constexpr float kButtonLetterSpacing = 6.0f;
constexpr float kEnglishFollowSize = 22.0f;
constexpr float kEnglishFollowShift = 15.0f;
constexpr float kEnglishFooterSize = 24.0f;
constexpr float kEnglishDialogueSize = 16.0f;

struct Character {
    const char* touch;
    const char* dialogue;
    const char* line;
    const char* talkStart;
    const char* talkEnd;
    const char* idle;
};
constexpr std::array<Character, 4> kCharacters{{
    {"blueTouch", "Dialog_Blue/textBlue", "TID_ABOUTUS_CHARACTER1", "Talk_Blue_Start", "Talk_Blue_Over",
     "Act_Blue"},
    {"orangeTouch", "Dialog_Orange/textOrange", "TID_ABOUTUS_CHARACTER2", "Talk_Orange_Start",
     "Talk_Orange_Over", "Act_Orange"},
    {"yellowTouch", "Dialog_Yellow/textYellow", "TID_ABOUTUS_CHARACTER3", "Talk_Yellow_Start",
     "Talk_Yellow_Over", "Act_Yellow"},
    {"greenTouch", "Dialog_Green/textGreen", "TID_ABOUTUS_CHARACTER4", "Talk_Green_Start", "Talk_Green_Over",
     "Act_Green"},
}};

// The image buttons: the panel, its raised top (theme colour), its shade (button colour), its face,
// the extra node that sinks with the face, and the tag.
struct ButtonParts {
    const char* panel;
    const char* top;
    const char* shade;
    const char* face;
    const char* extra;
    int tag;
};
constexpr std::array<ButtonParts, 4> kButtons{{
    {"Button_Rate", "Button_Rate_2", "Button_Rate_1", "Button_Rate_Text", nullptr, GameAboutUI::kTagRate},
    {"Button_More", "Button_Rate_2", "Button_Rate_1", "Button_Rate_Text", nullptr, GameAboutUI::kTagMore},
    {"Button_FollowA", "Button_FollowA_2", "Button_FollowA_1", "Button_FollowA_Text", "Button_Image",
     GameAboutUI::kTagFollowA},
    {"Button_FollowB", "Button_FollowB_2", "Button_FollowB_1", "Button_FollowB_Text", "Image_14",
     GameAboutUI::kTagFollowB},
}};

bool chinese() {
    return TextMgr::getInstance()->isChinese();
}

std::string child(const char* panel, const char* name) {
    return std::string(panel) + "/" + name;
}

} // namespace

std::shared_ptr<GameAboutUI> GameAboutUI::create() {
    auto screen = std::make_shared<GameAboutUI>();
    return screen->init() ? screen : nullptr;
}

bool GameAboutUI::init() {
    if (!BaseLayer::init() || !loadLayout()) {
        return false;
    }
    if (timeline_) {
        timeline_->setFrameEventListener([this](const std::string& name) { onFrameEvent(name); });
        timeline_->play("In", false);
    }
    setUpTexts();
    recolour();
    bindButtons();
    bindCharacters();
    engine::Director::instance().keys().addReleasedHandler([this](engine::KeyEvent& event) { onBack(event); },
                                                           this);
    return true;
}

bool GameAboutUI::loadLayout() {
    engine::LoadedLayout layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        return false;
    }
    layout_ = layout.root.get();
    timeline_ = layout.timeline;
    layout_->setContentSize(getContentSize());
    engine::LayoutLoader::relayout(layout_);
    addChild(layout.root);
    center_ = findLayoutNode(layout_, "center");
    if (center_ == nullptr) {
        return false;
    }
    follow_ = findLayoutNode(center_, "follow");
    if (follow_ != nullptr) {
        follow_->setVisible(false);
        follow_->setLocalZOrder(kFollowZ);
        followText_ = findLayoutNode<engine::ui::Text>(follow_, "Text");
    }
    return true;
}

void GameAboutUI::setUpTexts() {
    const bool english = !chinese();
    const auto setText = [this](const std::string& path, const char* id) -> engine::ui::Text* {
        auto* text = findLayoutNode<engine::ui::Text>(center_, path);
        if (text != nullptr) {
            text->setString(TextMgr::VALUE(id));
        }
        return text;
    };
    if (followText_ != nullptr) {
        followText_->setString(TextMgr::VALUE("TID_ABOUTUS_WEBCHAT"));
    }
    if (english) {
        if (auto* title = findLayoutNode<engine::Sprite>(center_, "Title")) {
            title->setSpriteFrame("title_en.png");
        }
    }
    if (auto* rate = setText("Button_Rate/Button_Rate_Text", "TID_ABOUTUS_RATE")) {
        rate->setLetterSpacing(kButtonLetterSpacing);
    }
    setText("Button_More/Button_Rate_Text", "TID_ABOUTUS_MORE");
    for (const char* path : {"Button_FollowA/Button_FollowA_Text", "Button_FollowB/Button_FollowB_Text"}) {
        engine::ui::Text* text = setText(path, "TID_ABOUTUS_FOLLOW");
        if (text == nullptr) {
            continue;
        }
        if (english) {
            text->setFontSize(kEnglishFollowSize);
            text->setPositionX(text->getPositionX() - kEnglishFollowShift);
        } else {
            text->setLetterSpacing(kButtonLetterSpacing);
        }
    }
    if (english) {
        if (auto* picture = findLayoutNode<engine::Sprite>(center_, "Button_FollowB/Image_14")) {
            picture->setSpriteFrame("link_4.png");
            picture->setScale(1.0f);
        }
    } else if (auto* picture = findLayoutNode<engine::Sprite>(center_, "Button_FollowA/Button_Image")) {
        picture->setSpriteFrame("link_3.png");
        picture->setScale(1.0f);
    }

    auto* website = setText("Panel_Red/httpText", "TID_ABOUTUS_WWW");
    if (website != nullptr) {
        website->setVisible(!english);
        website->setTouchEnabled(!english);
        website->addTouchEventListener([](engine::ui::Widget*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::Ended) {
                __Platform::openUrl(chinese() ? about_links::kWebsiteChinese : about_links::kWebsite);
            }
        });
    }
    engine::ui::Text* followUs = setText("Panel_Red/Text_1", "TID_ABOUTUS_FOLLOWUS");
    engine::ui::Text* account = setText("Panel_Red/Text_3", "TID_ABOUTUS_OFFICEID");
    engine::ui::Text* websiteTitle = setText("Panel_Red/Text_2_1", "TID_ABOUTUS_WEBSITE");
    if (english) {
        if (followUs != nullptr) {
            followUs->setFontSize(kEnglishFooterSize);
            followUs->setPositionY(followUs->getPositionY() - 20.0f);
        }
        if (account != nullptr) {
            account->setPositionY(account->getPositionY() + 25.0f);
        }
        if (websiteTitle != nullptr) {
            websiteTitle->setFontSize(kEnglishFooterSize);
            websiteTitle->setVisible(false);
        }
    }
    for (const Character& character : kCharacters) {
        if (auto* text = findLayoutNode<engine::ui::Text>(center_, character.dialogue)) {
            text->setString(TextMgr::VALUE(character.line));
            if (english) {
                text->setFontSize(kEnglishDialogueSize);
            }
        }
    }
}

void GameAboutUI::recolour() {
    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    const engine::Color3B button = toColor3B(themes->getButtonColor());
    if (engine::Node* top = findLayoutNode(layout_, "Panel_1/Button_Exit/Button_Exit_2")) {
        top->setColor(theme);
    }
    if (engine::Node* shade = findLayoutNode(layout_, "Panel_1/Button_Exit/Button_Exit_1")) {
        shade->setColor(button);
    }
    for (const ButtonParts& parts : kButtons) {
        if (engine::Node* top = findLayoutNode(center_, child(parts.panel, parts.top))) {
            top->setColor(theme);
        }
        if (engine::Node* shade = findLayoutNode(center_, child(parts.panel, parts.shade))) {
            shade->setColor(button);
        }
    }
    if (auto* band = findLayoutNode<engine::ui::Panel>(center_, "Panel_Red")) {
        band->setBackgroundColor(theme);
    }
    for (const Character& character : kCharacters) {
        if (auto* text = findLayoutNode<engine::ui::Text>(center_, character.dialogue)) {
            text->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
        }
    }
}

void GameAboutUI::bindButtons() {
    const auto onClick = [this](engine::Node* button) {
        onButton(button);
    };
    if (auto exit = ImageViewToButton::create(
            findLayoutNode<engine::ui::ImageView>(layout_, "Panel_1/Button_Exit/Button_Exit_2"),
            findLayoutNode(layout_, "Panel_1/Button_Exit/Button_Exit_Icon"))) {
        exit->setTag(kTagExit);
        exit->setButtonIsMayTouch(false);
        exit->addTouchEventListener(onClick);
    }
    for (const ButtonParts& parts : kButtons) {
        auto button = ImageViewToButton::create(
            findLayoutNode<engine::ui::ImageView>(center_, child(parts.panel, parts.top)),
            findLayoutNode(center_, child(parts.panel, parts.face)),
            parts.extra != nullptr ? findLayoutNode(center_, child(parts.panel, parts.extra)) : nullptr);
        if (button) {
            button->setTag(parts.tag);
            button->addTouchEventListener(onClick);
        }
    }
}

void GameAboutUI::bindCharacters() {
    for (size_t index = 0; index < kCharacters.size(); ++index) {
        if (auto* area = findLayoutNode<engine::ui::Widget>(center_, kCharacters[index].touch)) {
            area->setTouchEnabled(true);
            area->addTouchEventListener([this, index](engine::ui::Widget*, engine::ui::TouchEventType type) {
                onCharacterTouch(static_cast<int>(index), type);
            });
        }
    }
}

void GameAboutUI::onFrameEvent(const std::string& name) {
    if (name == "animationOver") {
        if (!idling_) {
            idling_ = true;
            scheduleUpdate();
        }
    } else if (name == "out") {
        engine::Director::instance().customEvents().dispatch(ScreenEvents::kBackToMenu);
    } else if (name == "over") {
        removeFromParent();
    }
}

void GameAboutUI::update(float dt) {
    if (leaving_ || talking_) {
        return;
    }
    idleTime_ += dt;
    if (idleTime_ < kIdleSeconds) {
        return;
    }
    idleTime_ = 0.0f;
    // The timeline plays one animation at a time: an idle one now would cut the leaving animation
    // short, and the screen would never leave.
    if (closing_) {
        return;
    }
    const uint32_t r = engine::random().next();
    if (timeline_) {
        timeline_->play(kCharacters[r % kCharacters.size()].idle, false);
    }
}

void GameAboutUI::onCharacterTouch(int index, engine::ui::TouchEventType type) {
    const Character& character = kCharacters[static_cast<size_t>(index)];
    if (closing_ && type == engine::ui::TouchEventType::Began) {
        return;
    }
    switch (type) {
    case engine::ui::TouchEventType::Began:
        talking_ = true;
        if (auto* text = findLayoutNode<engine::ui::Text>(center_, character.dialogue)) {
            text->setString(TextMgr::VALUE(character.line));
        }
        if (timeline_) {
            timeline_->play(character.talkStart, false);
        }
        break;
    case engine::ui::TouchEventType::Ended:
    case engine::ui::TouchEventType::Canceled:
        talking_ = false;
        if (timeline_ && !closing_) {
            timeline_->play(character.talkEnd, false);
        }
        break;
    case engine::ui::TouchEventType::Moved:
        break;
    }
}

void GameAboutUI::onButton(engine::Node* button) {
    const bool isChinese = chinese();
    switch (button->getTag()) {
    case kTagExit:
        leave(true);
        break;
    case kTagRate:
        __Platform::openUrl(formatText(kStoreLink, {PackageUtil::packageName()}));
        GameSettings::write(GameSettings::kRateEnable, false);
        GameSettings::flush();
        break;
    case kTagMore:
        __Platform::openUrl(isChinese ? bridge_settings::kMakerGamesUrl
                                      : bridge_settings::kMakerDeveloperUrl);
        break;
    case kTagFollowB:
        __Platform::openUrl(isChinese ? about_links::kWeibo : about_links::kTwitter);
        break;
    case kTagFollowA:
        if (!isChinese) {
            __Platform::openUrl(about_links::kFacebook);
        } else {
            follow();
        }
        break;
    default:
        break;
    }
}

void GameAboutUI::follow() {
    if (!followReady_) {
        return;
    }
    followReady_ = false;
    __Share::copyMgr(TextMgr::VALUE("TID_ABOUTUS_OFFICEID"));
    if (follow_ == nullptr) {
        followReady_ = true;
        __Share::openWechat();
        return;
    }
    if (followText_ != nullptr) {
        followText_->setString(TextMgr::VALUE("TID_ABOUTUS_WEBCHAT"));
    }
    showFollowBubble();
    follow_->runAction(
        engine::Sequence::create(engine::EaseElasticOut::create(engine::ScaleTo::create(1.5, 1.0f)),
                                 engine::FadeOut::create(1.5), engine::CallFunc::create([this] {
                                     follow_->setOpacity(255);
                                     follow_->setVisible(false);
                                     followReady_ = true;
                                     if (!__Share::openWechat()) {
                                         if (followText_ != nullptr) {
                                             followText_->setString(kNoMessagingApp);
                                         }
                                         follow_->setOpacity(255);
                                         follow_->setVisible(true);
                                         follow_->setScale(1.0f);
                                     }
                                 })));
}

void GameAboutUI::showFollowBubble() {
    follow_->stopAllActions();
    follow_->setOpacity(255);
    follow_->setVisible(true);
    follow_->setScale(0.8f);
    if (engine::Node* background = findLayoutNode(follow_, "Follow_Bg")) {
        background->setColor(toColor3B(GameHerlper::getInstance()->getUserThemesColor()));
    }
}

void GameAboutUI::leave(bool fromExitButton) {
    if (fromExitButton) {
        leaving_ = true;
    }
    if (closing_) {
        return;
    }
    closing_ = true;
    if (!timeline_ || !timeline_->play("Out", false)) {
        onFrameEvent("out");
        onFrameEvent("over");
    }
}

void GameAboutUI::onBack(engine::KeyEvent& event) {
    if (event.getKeyCode() != engine::KeyCode::Back) {
        return;
    }
    event.stopPropagation();
    SoundMgr::getInstance()->playEffect(kButtonSound);
    leave(false);
}
