/*
 * Shows the about screen, with its buttons and four talking characters. create builds it through
 * init, which loads the layout first because the later steps work on the nodes bound there, and
 * then sets texts, colours and listeners for the current language. From then on one timeline
 * drives it: its frame events start the idle animations, announce the return to the menu and
 * remove the screen. Touches, idling and leaving share that timeline, so the flags talking_,
 * closing_ and leaving_ decide which of them may play.
 */
#include "game/screens/about/GameAboutUI.h"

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
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ScreenLayout.h"
#include "game/core/ui/SpeechBubble.h"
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

// Played for the Back key, in onBack.
constexpr const char* kButtonSound = "Music/Button.mp3";
constexpr const char* kStoreLink = "market://details?id=%s";
constexpr const char* kNoMessagingApp = "抱歉，您没有安装微信。";
constexpr int kFollowZ = 10;
// In setUpTexts the rate label gets this spacing in both languages, the follow labels only in
// Chinese.
constexpr float kButtonLetterSpacing = 6.0f;
constexpr float kEnglishFollowSize = 22.0f;
// The shift, drop and rise below are offsets from the layout's own positions, not absolute
// coordinates.
constexpr float kEnglishFollowShift = 15.0f;
constexpr float kEnglishFooterSize = 24.0f;
constexpr float kEnglishDialogueSize = 16.0f;
constexpr float kEnglishFollowUsDrop = 20.0f;
constexpr float kEnglishAccountRise = 25.0f;

// The characters in the layout's order (AboutLayout::kTouchAreas): the line each says and its
// talk and idle animations.
struct Character {
    // A text id that TextMgr::VALUE turns into the words shown.
    const char* line;
    // The start animation plays when the finger goes down and the end animation when it lifts or
    // the touch is cancelled; each plays once, without looping.
    const char* talkStart;
    const char* talkEnd;
    const char* idle;
};
// The index ties this table to the layout's touch areas and dialogue texts, so a reordering here
// must be made in AboutLayout too, or a touch would play another character's animation.
constexpr std::array<Character, AboutLayout::kCharacters> kCharacters{{
    {"TID_ABOUTUS_CHARACTER1", "Talk_Blue_Start", "Talk_Blue_Over", "Act_Blue"},
    {"TID_ABOUTUS_CHARACTER2", "Talk_Orange_Start", "Talk_Orange_Over", "Act_Orange"},
    {"TID_ABOUTUS_CHARACTER3", "Talk_Yellow_Start", "Talk_Yellow_Over", "Act_Yellow"},
    {"TID_ABOUTUS_CHARACTER4", "Talk_Green_Start", "Talk_Green_Over", "Act_Green"},
}};

// The buttons' tags in the layout's order (AboutLayout::Button).
constexpr std::array<int, AboutLayout::kButtons> kButtonTags{
    GameAboutUI::kTagRate, GameAboutUI::kTagMore, GameAboutUI::kTagFollowA, GameAboutUI::kTagFollowB};

// Asks TextMgr on each call, so the choice of link follows the language at the time of the click,
// while texts and positions keep the one set up in init.
bool chinese() {
    return TextMgr::getInstance()->isChinese();
}

} // namespace

// A screen whose init fails is destroyed here and the caller gets null, so the result has to be
// tested before use.
std::shared_ptr<GameAboutUI> GameAboutUI::create() {
    auto screen = std::make_shared<GameAboutUI>();
    return screen->init() ? screen : nullptr;
}

bool GameAboutUI::init() {
    if (!BaseLayer::init() || !loadLayout()) {
        return false;
    }
    // The timeline may be missing. The screen still works then, but without frame events update is
    // never scheduled, and leave has to finish on its own.
    if (timeline_) {
        // The listener is set before "In" starts, so that no frame event of the opening animation
        // is missed.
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
    engine::LoadedLayout layout = addScreenLayout(*this, AboutLayout::kFile, 0);
    if (!layout) {
        return false;
    }
    // Keeps the timeline beyond this function; the raw pointers in nodes_ refer to nodes of the
    // layout and may be null, which is why each use below tests them.
    timeline_ = layout.timeline;
    nodes_ = bindLayout<AboutLayout>(layout.root.get());
    if (nodes_.bubble != nullptr) {
        // The bubble stays hidden until follow pops it up, and its raised order draws it above
        // siblings with a lower one.
        nodes_.bubble->setVisible(false);
        nodes_.bubble->setLocalZOrder(kFollowZ);
    }
    return true;
}

// Runs once per loaded layout: the English offsets are subtracted from or added to the current
// positions, so a second run would shift the texts again.
void GameAboutUI::setUpTexts() {
    const bool english = !chinese();
    // The size and spacing before the string, so that each text is rendered once; 0 keeps the
    // layout's.
    const auto setText = [](engine::ui::Text* text, const char* id, float fontSize = 0.0f,
                            float letterSpacing = 0.0f) {
        if (text != nullptr) {
            if (fontSize > 0.0f) {
                text->setFontSize(fontSize);
            }
            if (letterSpacing != 0.0f) {
                text->setLetterSpacing(letterSpacing);
            }
            text->setString(TextMgr::VALUE(id));
        }
        // Returns the pointer it was given, null included, so callers can go on to adjust the text
        // under a single test.
        return text;
    };
    setText(nodes_.bubbleText, "TID_ABOUTUS_WEBCHAT");
    if (english && nodes_.title != nullptr) {
        nodes_.title->setSpriteFrame("title_en.png");
    }
    setText(nodes_.buttonTexts[AboutLayout::kRate], "TID_ABOUTUS_RATE", 0.0f, kButtonLetterSpacing);
    setText(nodes_.buttonTexts[AboutLayout::kMore], "TID_ABOUTUS_MORE");
    for (const AboutLayout::Button button : {AboutLayout::kFollowA, AboutLayout::kFollowB}) {
        // English uses a smaller size with the layout's spacing and moves the label left; Chinese
        // keeps the layout's size and widens the spacing.
        engine::ui::Text* text =
            setText(nodes_.buttonTexts[button], "TID_ABOUTUS_FOLLOW", english ? kEnglishFollowSize : 0.0f,
                    english ? 0.0f : kButtonLetterSpacing);
        if (text != nullptr && english) {
            text->setPositionX(text->getPositionX() - kEnglishFollowShift);
        }
    }
    // Only one of the two pictures is replaced: English changes that of follow B, Chinese that of
    // follow A. The other keeps the layout's image.
    engine::Sprite* picture = english ? nodes_.followBPicture : nodes_.followAPicture;
    if (picture != nullptr) {
        picture->setSpriteFrame(english ? "link_4.png" : "link_3.png");
        picture->setScale(1.0f);
    }

    if (setText(nodes_.website, "TID_ABOUTUS_WWW") != nullptr) {
        // The website line is for Chinese only. In English it is hidden and its touch switched
        // off, and its title is hidden further down.
        nodes_.website->setVisible(!english);
        nodes_.website->setTouchEnabled(!english);
        nodes_.website->addTouchEventListener([](engine::ui::Widget*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::Ended) {
                __Platform::openUrl(chinese() ? about_links::kWebsiteChinese : about_links::kWebsite);
            }
        });
    }
    const float footerSize = english ? kEnglishFooterSize : 0.0f;
    setText(nodes_.followUs, "TID_ABOUTUS_FOLLOWUS", footerSize);
    // The account text gets no footer size, so it keeps the layout's even in English, where it is
    // only moved up.
    setText(nodes_.account, "TID_ABOUTUS_OFFICEID");
    setText(nodes_.websiteTitle, "TID_ABOUTUS_WEBSITE", footerSize);
    if (english) {
        if (nodes_.followUs != nullptr) {
            nodes_.followUs->setPositionY(nodes_.followUs->getPositionY() - kEnglishFollowUsDrop);
        }
        if (nodes_.account != nullptr) {
            nodes_.account->setPositionY(nodes_.account->getPositionY() + kEnglishAccountRise);
        }
        if (nodes_.websiteTitle != nullptr) {
            nodes_.websiteTitle->setVisible(false);
        }
    }
    for (size_t index = 0; index < AboutLayout::kCharacters; ++index) {
        // Fills the dialogues at once, though onCharacterTouch sets the same line again, so that
        // the English size is already in place by the first touch.
        setText(nodes_.dialogues[index], kCharacters[index].line, english ? kEnglishDialogueSize : 0.0f);
    }
}

// Uses two colours: the theme colour for raised tops, footer and dialogue text, and the button
// colour for the shades beneath the tops.
void GameAboutUI::recolour() {
    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    const engine::Color3B button = toColor3B(themes->getButtonColor());
    if (nodes_.exitButton != nullptr) {
        nodes_.exitButton->setColor(theme);
    }
    if (nodes_.exitShade != nullptr) {
        nodes_.exitShade->setColor(button);
    }
    for (size_t index = 0; index < AboutLayout::kButtons; ++index) {
        if (nodes_.buttonTops[index] != nullptr) {
            nodes_.buttonTops[index]->setColor(theme);
        }
        if (nodes_.buttonShades[index] != nullptr) {
            nodes_.buttonShades[index]->setColor(button);
        }
    }
    if (nodes_.footer != nullptr) {
        nodes_.footer->setBackgroundColor(theme);
    }
    for (engine::ui::Text* text : nodes_.dialogues) {
        if (text != nullptr) {
            // The theme colour has no alpha channel, so full opacity is added here.
            text->setTextColor(engine::Color4B{theme.r, theme.g, theme.b, 255});
        }
    }
}

void GameAboutUI::bindButtons() {
    // One handler serves all the buttons and tells them apart by tag, so each tag must be set for
    // onButton to recognise the button.
    const auto onClick = [this](engine::Node* button) {
        onButton(button);
    };
    if (auto exit = ImageViewToButton::create(nodes_.exitButton, nodes_.exitIcon)) {
        exit->setTag(kTagExit);
        exit->setButtonIsMayTouch(false);
        exit->addTouchEventListener(onClick);
    }
    for (size_t index = 0; index < AboutLayout::kButtons; ++index) {
        // Only the two follow buttons have a picture that must move with the label; the others
        // pass null.
        engine::Node* extra = index == AboutLayout::kFollowA   ? nodes_.followAPicture
                              : index == AboutLayout::kFollowB ? nodes_.followBPicture
                                                               : nullptr;
        if (auto button =
                ImageViewToButton::create(nodes_.buttonTops[index], nodes_.buttonTexts[index], extra)) {
            button->setTag(kButtonTags[index]);
            button->addTouchEventListener(onClick);
        }
    }
}

void GameAboutUI::bindCharacters() {
    for (size_t index = 0; index < AboutLayout::kCharacters; ++index) {
        if (engine::ui::Widget* area = nodes_.touchAreas[index]) {
            area->setTouchEnabled(true);
            // The index is captured by value because the loop variable is gone when a touch
            // arrives.
            area->addTouchEventListener([this, index](engine::ui::Widget*, engine::ui::TouchEventType type) {
                onCharacterTouch(static_cast<int>(index), type);
            });
        }
    }
}

void GameAboutUI::onFrameEvent(const std::string& name) {
    if (name == "animationOver") {
        // The event may come again with later animations; the flag makes sure update is scheduled
        // only once.
        if (!idling_) {
            idling_ = true;
            scheduleUpdate();
        }
    } else if (name == "out") {
        engine::Director::instance().customEvents().dispatch(ScreenEvents::kBackToMenu);
    } else if (name == "over") {
        // This may release the last reference to the screen, so nothing after it may touch a
        // member.
        removeFromParent();
    }
}

void GameAboutUI::update(float dt) {
    // The idle time is held, not reset, during a talk: with 2 seconds gathered before a touch,
    // counting resumes from 2 when it ends.
    if (leaving_ || talking_) {
        return;
    }
    idleTime_ += dt;
    if (idleTime_ < kIdleSeconds) {
        return;
    }
    // Starts again from zero rather than carrying the excess over, so a single long frame cannot
    // trigger two animations in a row.
    idleTime_ = 0.0f;
    // The timeline plays one animation at a time: an idle one now would cut the leaving animation
    // short, and the screen would never leave.
    if (closing_) {
        return;
    }
    const uint32_t r = engine::random().next();
    if (timeline_) {
        // The remainder picks the character: with four of them, r = 6 gives index 2 and plays
        // "Act_Yellow".
        timeline_->play(kCharacters[r % kCharacters.size()].idle, false);
    }
}

void GameAboutUI::onCharacterTouch(int index, engine::ui::TouchEventType type) {
    const Character& character = kCharacters[static_cast<size_t>(index)];
    engine::ui::Text* dialogue = nodes_.dialogues[static_cast<size_t>(index)];
    // Only new touches are refused while closing. The end of a touch begun earlier must still get
    // through to clear talking_.
    if (closing_ && type == engine::ui::TouchEventType::Began) {
        return;
    }
    switch (type) {
    case engine::ui::TouchEventType::Began:
        talking_ = true;
        if (dialogue != nullptr) {
            dialogue->setString(TextMgr::VALUE(character.line));
        }
        if (timeline_) {
            timeline_->play(character.talkStart, false);
        }
        break;
    case engine::ui::TouchEventType::Ended:
    case engine::ui::TouchEventType::Canceled:
        talking_ = false;
        if (timeline_ && !closing_) {
            // Skipped while closing, because it would replace the "Out" animation whose frame
            // events finish the screen.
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
        // The setting is cleared by the press itself, not by a completed rating, and flushed at
        // once rather than left for a later write.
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
        // In Chinese this button runs the follow sequence with the bubble; otherwise it simply
        // opens a page, as follow B does in both languages.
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

// Copies the account's name to the clipboard, pops the bubble and opens WeChat from the bubble's
// callback. followReady_ stays false in between, so repeated presses start neither a second bubble
// nor a second launch.
void GameAboutUI::follow() {
    if (!followReady_) {
        return;
    }
    followReady_ = false;
    __Share::copyMgr(TextMgr::VALUE("TID_ABOUTUS_OFFICEID"));
    if (nodes_.bubble == nullptr) {
        // With no bubble there is no callback to set the flag again, so it is restored here;
        // otherwise the button would work only once.
        followReady_ = true;
        __Share::openWechat();
        return;
    }
    if (nodes_.bubbleText != nullptr) {
        // An earlier attempt may have left the message about the missing app in the bubble, so the
        // normal text is put back first.
        nodes_.bubbleText->setString(TextMgr::VALUE("TID_ABOUTUS_WEBCHAT"));
    }
    popSpeechBubble(*nodes_.bubble, nodes_.bubbleBackground,
                    toColor3B(GameHerlper::getInstance()->getUserThemesColor()), [this] {
                        followReady_ = true;
                        if (!__Share::openWechat()) {
                            // The bubble says so and stays until the next follow.
                            if (nodes_.bubbleText != nullptr) {
                                nodes_.bubbleText->setString(kNoMessagingApp);
                            }
                            nodes_.bubble->setVisible(true);
                            nodes_.bubble->setScale(1.0f);
                        }
                    });
}

// closing_ lets the leaving start only once, by button or by key. leaving_ marks the exit button
// alone and is set even when Back has already begun the closing; update then stops counting at
// once.
void GameAboutUI::leave(bool fromExitButton) {
    if (fromExitButton) {
        leaving_ = true;
    }
    if (closing_) {
        return;
    }
    closing_ = true;
    // If "Out" cannot play, its frame events will not come, so both are raised by hand. The order
    // matters: the menu is told first, because "over" removes the screen.
    if (!timeline_ || !timeline_->play("Out", false)) {
        onFrameEvent("out");
        onFrameEvent("over");
    }
}

void GameAboutUI::onBack(engine::KeyEvent& event) {
    // Other keys pass through untouched for whichever handler wants them.
    if (event.getKeyCode() != engine::KeyCode::Back) {
        return;
    }
    // Consumes the press so that handlers further along do not act on it too. This also holds for
    // a second press while closing, which sounds again but changes nothing in leave.
    event.stopPropagation();
    SoundMgr::getInstance()->playEffect(kButtonSound);
    leave(false);
}
