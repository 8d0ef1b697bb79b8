#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// "res/scene/Huodezhuti.csb" as the unlock popup uses it (root "Huodezhuti"): the card shows one
// reached level at a time.
struct UnlockPopupLayout {
    static constexpr const char* kFile = "res/scene/Huodezhuti.csb";
    static constexpr const char* kCard = "Panel/imageBg";
    static constexpr const char* kHeading = "Panel/imageBg/titleUp";
    static constexpr const char* kTitle = "Panel/imageBg/title";
    static constexpr const char* kText = "Panel/imageBg/xinzhuti";
    static constexpr const char* kKindIcon = "Panel/imageBg/yellow";
    // The claim button: top (theme colour), shade (button colour) and label.
    static constexpr const char* kClaimButton = "Panel/imageBg/anniu1";
    static constexpr const char* kClaimShade = "Panel/imageBg/anniu2";
    static constexpr const char* kClaimText = "Panel/imageBg/kaishi";
    // The close button: top (theme colour), face and shade (button colour).
    static constexpr const char* kCloseButton = "Panel/imageBg/Button_Exit/Button_Exit_2";
    static constexpr const char* kCloseFace = "Panel/imageBg/Button_Exit/Button_Exit_1";
    static constexpr const char* kCloseShade = "Panel/imageBg/Button_Exit/Button_Exit_3";

    engine::ui::ImageView* card = nullptr;
    engine::ui::Text* heading = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* text = nullptr;
    engine::Sprite* kindIcon = nullptr;
    engine::ui::ImageView* claimButton = nullptr;
    engine::Node* claimShade = nullptr;
    engine::ui::Text* claimText = nullptr;
    engine::ui::ImageView* closeButton = nullptr;
    engine::Node* closeFace = nullptr;
    engine::Node* closeShade = nullptr;

    template <typename Role> void roles(Role&& role) {
        role(card, kCard);
        role(heading, kHeading);
        role(title, kTitle);
        role(text, kText);
        role(kindIcon, kKindIcon);
        role(claimButton, kClaimButton);
        role(claimShade, kClaimShade);
        role(claimText, kClaimText);
        role(closeButton, kCloseButton);
        role(closeFace, kCloseFace);
        role(closeShade, kCloseShade);
    }
};
