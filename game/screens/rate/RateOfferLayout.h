/*
 * Maps the offer panel's nodes to pointers for GamePromotionUI::addRatePanel. The constants are
 * node paths, and roles pairs each field with its path for bindLayout. The buttons come in sets of
 * three, image, shade and face, which is the form setUpButton takes. Pointers are null until
 * bound.
 */
#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// "res/scene/tuiguang.csb", the rate prompt's second panel: rate the game, try another, or not now.
struct RateOfferLayout {
    static constexpr const char* kFile = "res/scene/tuiguang.csb";
    static constexpr const char* kTitle = "Panel_1/wengzi";
    static constexpr const char* kStar = "Panel_1/Rows/Star";
    // In the three text rows the image ending in _1 is the pressable one and holds the label as
    // its child, while the shade lies beside it as a separate node.
    static constexpr const char* kRateButton = "Panel_1/imageAppraise_1";
    static constexpr const char* kRateShade = "Panel_1/imageAppraise_2";
    static constexpr const char* kRateLabel = "Panel_1/imageAppraise_1/textAppraise";
    static constexpr const char* kOtherGamesButton = "Panel_1/imageChange_1";
    static constexpr const char* kOtherGamesShade = "Panel_1/imageChange_2";
    static constexpr const char* kOtherGamesLabel = "Panel_1/imageChange_1/textChange";
    static constexpr const char* kNoThanksButton = "Panel_1/imageLater_1";
    // This shade has no _2 ending, unlike those of the two rows above.
    static constexpr const char* kNoThanksShade = "Panel_1/imageLater";
    static constexpr const char* kNoThanksLabel = "Panel_1/imageLater_1/textLater";
    // The numbering differs from the rows: _2 is the pressable image, _3 its shade and _1 the
    // icon, which is beside the image and not inside it.
    static constexpr const char* kExitButton = "Panel_1/Button_Exit/Button_Exit_2";
    static constexpr const char* kExitShade = "Panel_1/Button_Exit/Button_Exit_3";
    static constexpr const char* kExitIcon = "Panel_1/Button_Exit/Button_Exit_1";

    engine::ui::Text* title = nullptr;
    engine::Node* star = nullptr;
    // Button images need the ImageView type because ImageViewToButton is created from them; shades
    // and faces are handled as plain nodes.
    engine::ui::ImageView* rateButton = nullptr;
    engine::Node* rateShade = nullptr;
    engine::Node* rateLabel = nullptr;
    engine::ui::ImageView* otherGamesButton = nullptr;
    engine::Node* otherGamesShade = nullptr;
    engine::Node* otherGamesLabel = nullptr;
    engine::ui::ImageView* noThanksButton = nullptr;
    engine::Node* noThanksShade = nullptr;
    engine::Node* noThanksLabel = nullptr;
    engine::ui::ImageView* exitButton = nullptr;
    engine::Node* exitShade = nullptr;
    engine::Node* exitIcon = nullptr;

    // A field left out here would stay null, and setUpButton would silently skip that part.
    template <typename Role> void roles(Role&& role) {
        role(title, kTitle);
        role(star, kStar);
        role(rateButton, kRateButton);
        role(rateShade, kRateShade);
        role(rateLabel, kRateLabel);
        role(otherGamesButton, kOtherGamesButton);
        role(otherGamesShade, kOtherGamesShade);
        role(otherGamesLabel, kOtherGamesLabel);
        role(noThanksButton, kNoThanksButton);
        role(noThanksShade, kNoThanksShade);
        role(noThanksLabel, kNoThanksLabel);
        role(exitButton, kExitButton);
        role(exitShade, kExitShade);
        role(exitIcon, kExitIcon);
    }
};
