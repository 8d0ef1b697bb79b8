#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstddef>

// "res/scene/AboutUs.csb", the about screen's layout (root "AboutUs").
struct AboutLayout {
    static constexpr const char* kFile = "res/scene/AboutUs.csb";
    // The exit button: top (theme colour), shade (button colour) and icon.
    static constexpr const char* kExitButton = "Panel_1/Button_Exit/Button_Exit_2";
    static constexpr const char* kExitShade = "Panel_1/Button_Exit/Button_Exit_1";
    static constexpr const char* kExitIcon = "Panel_1/Button_Exit/Button_Exit_Icon";
    static constexpr const char* kTitle = "center/Title";
    // The speech bubble of the follow sequence.
    static constexpr const char* kBubble = "center/follow";
    static constexpr const char* kBubbleBackground = "center/follow/Follow_Bg";
    static constexpr const char* kBubbleText = "center/follow/Text";

    // The four buttons, in this order: rate, more games, follow A, follow B. Each has a raised top
    // (theme colour), a shade (button colour) and a label.
    enum Button : size_t { kRate, kMore, kFollowA, kFollowB, kButtons };
    static constexpr std::array<const char*, kButtons> kButtonTops{
        "center/Button_Rate/Button_Rate_2", "center/Button_More/Button_Rate_2",
        "center/Button_FollowA/Button_FollowA_2", "center/Button_FollowB/Button_FollowB_2"};
    static constexpr std::array<const char*, kButtons> kButtonShades{
        "center/Button_Rate/Button_Rate_1", "center/Button_More/Button_Rate_1",
        "center/Button_FollowA/Button_FollowA_1", "center/Button_FollowB/Button_FollowB_1"};
    static constexpr std::array<const char*, kButtons> kButtonTexts{
        "center/Button_Rate/Button_Rate_Text", "center/Button_More/Button_Rate_Text",
        "center/Button_FollowA/Button_FollowA_Text", "center/Button_FollowB/Button_FollowB_Text"};
    // The pictures of the follow buttons, which sink with their labels.
    static constexpr const char* kFollowAPicture = "center/Button_FollowA/Button_Image";
    static constexpr const char* kFollowBPicture = "center/Button_FollowB/Image_14";

    // The band in the theme colour at the foot: the follow line, the account's name, the website.
    static constexpr const char* kFooter = "center/Panel_Red";
    static constexpr const char* kFollowUs = "center/Panel_Red/Text_1";
    static constexpr const char* kAccount = "center/Panel_Red/Text_3";
    static constexpr const char* kWebsiteTitle = "center/Panel_Red/Text_2_1";
    static constexpr const char* kWebsite = "center/Panel_Red/httpText";

    // The four characters, in this order: blue, orange, yellow, green.
    static constexpr size_t kCharacters = 4;
    static constexpr std::array<const char*, kCharacters> kTouchAreas{
        "center/blueTouch", "center/orangeTouch", "center/yellowTouch", "center/greenTouch"};
    static constexpr std::array<const char*, kCharacters> kDialogues{
        "center/Dialog_Blue/textBlue", "center/Dialog_Orange/textOrange", "center/Dialog_Yellow/textYellow",
        "center/Dialog_Green/textGreen"};

    engine::ui::ImageView* exitButton = nullptr;
    engine::Node* exitShade = nullptr;
    engine::Node* exitIcon = nullptr;
    engine::Sprite* title = nullptr;
    engine::Node* bubble = nullptr;
    engine::Node* bubbleBackground = nullptr;
    engine::ui::Text* bubbleText = nullptr;
    std::array<engine::ui::ImageView*, kButtons> buttonTops{};
    std::array<engine::Node*, kButtons> buttonShades{};
    std::array<engine::ui::Text*, kButtons> buttonTexts{};
    engine::Sprite* followAPicture = nullptr;
    engine::Sprite* followBPicture = nullptr;
    engine::ui::Panel* footer = nullptr;
    engine::ui::Text* followUs = nullptr;
    engine::ui::Text* account = nullptr;
    engine::ui::Text* websiteTitle = nullptr;
    engine::ui::Text* website = nullptr;
    std::array<engine::ui::Widget*, kCharacters> touchAreas{};
    std::array<engine::ui::Text*, kCharacters> dialogues{};

    template <typename Role> void roles(Role&& role) {
        role(exitButton, kExitButton);
        role(exitShade, kExitShade);
        role(exitIcon, kExitIcon);
        role(title, kTitle);
        role(bubble, kBubble);
        role(bubbleBackground, kBubbleBackground);
        role(bubbleText, kBubbleText);
        for (size_t button = 0; button < kButtons; ++button) {
            role(buttonTops[button], kButtonTops[button]);
            role(buttonShades[button], kButtonShades[button]);
            role(buttonTexts[button], kButtonTexts[button]);
        }
        role(followAPicture, kFollowAPicture);
        role(followBPicture, kFollowBPicture);
        role(footer, kFooter);
        role(followUs, kFollowUs);
        role(account, kAccount);
        role(websiteTitle, kWebsiteTitle);
        role(website, kWebsite);
        for (size_t character = 0; character < kCharacters; ++character) {
            role(touchAreas[character], kTouchAreas[character]);
            role(dialogues[character], kDialogues[character]);
        }
    }
};
