/*
 * Maps the question panel's nodes to pointers for GamePromotionUI::addQuestionPanel. Each path
 * constant is paired with its field in roles, which bindLayout uses to fill the struct. The three
 * buttons are sets of image, shade and face, as in RateOfferLayout.
 */
#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// "res/scene/tuiguang_2.csb", the rate prompt's first panel: is the player happy with the game?
struct RateQuestionLayout {
    static constexpr const char* kFile = "res/scene/tuiguang_2.csb";
    // Every other path here lies under this panel, so hiding it takes the question, the gift and
    // all three buttons off the screen together.
    static constexpr const char* kPanel = "Panel_1/uiBg";
    static constexpr const char* kQuestion = "Panel_1/uiBg/wengzi";
    static constexpr const char* kGift = "Panel_1/uiBg/Gift";
    static constexpr const char* kHappyButton = "Panel_1/uiBg/imageHappy_1";
    static constexpr const char* kHappyShade = "Panel_1/uiBg/imageHappy_2";
    static constexpr const char* kHappyLabel = "Panel_1/uiBg/imageHappy_1/textHappy";
    static constexpr const char* kUnhappyButton = "Panel_1/uiBg/imageMope_1";
    static constexpr const char* kUnhappyShade = "Panel_1/uiBg/imageMope_2";
    static constexpr const char* kUnhappyLabel = "Panel_1/uiBg/imageMope_1/textMope";
    // Here _2 is the pressable image, _3 the shade and _1 the icon, while in the answer rows _1 is
    // the pressable image.
    static constexpr const char* kExitButton = "Panel_1/uiBg/Button_Exit/Button_Exit_2";
    static constexpr const char* kExitShade = "Panel_1/uiBg/Button_Exit/Button_Exit_3";
    static constexpr const char* kExitIcon = "Panel_1/uiBg/Button_Exit/Button_Exit_1";

    // Raw pointers into the loaded layout, valid only while that tree lives.
    engine::Node* panel = nullptr;
    engine::ui::Text* question = nullptr;
    engine::Node* gift = nullptr;
    engine::ui::ImageView* happyButton = nullptr;
    engine::Node* happyShade = nullptr;
    engine::Node* happyLabel = nullptr;
    engine::ui::ImageView* unhappyButton = nullptr;
    engine::Node* unhappyShade = nullptr;
    engine::Node* unhappyLabel = nullptr;
    engine::ui::ImageView* exitButton = nullptr;
    engine::Node* exitShade = nullptr;
    engine::Node* exitIcon = nullptr;

    // Keep each field beside its own path: two nodes of the same type swapped here would still
    // compile.
    template <typename Role> void roles(Role&& role) {
        role(panel, kPanel);
        role(question, kQuestion);
        role(gift, kGift);
        role(happyButton, kHappyButton);
        role(happyShade, kHappyShade);
        role(happyLabel, kHappyLabel);
        role(unhappyButton, kUnhappyButton);
        role(unhappyShade, kUnhappyShade);
        role(unhappyLabel, kUnhappyLabel);
        role(exitButton, kExitButton);
        role(exitShade, kExitShade);
        role(exitIcon, kExitIcon);
    }
};
