#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"

// "res/scene/HP.csb", the lives screen's layout (root "HP").
struct LivesLayout {
    static constexpr const char* kFile = "res/scene/HP.csb";
    static constexpr const char* kCountdown = "Panel_1/center/Time_Refill";
    static constexpr const char* kLivesText = "Panel_1/center/Text";
    // The heart outline and the gauge that fills it.
    static constexpr const char* kHeart = "Panel_1/center/Lives_Heart";
    static constexpr const char* kGauge = "Panel_1/center/Lives_Heart/Lives_Loading";
    // The video button: its raised top (theme colour), its shade (button colour) and its label.
    static constexpr const char* kVideoButton = "Panel_1/center/Button_Ads/Button_Ads_1";
    static constexpr const char* kVideoShade = "Panel_1/center/Button_Ads/Button_Ads_2";
    static constexpr const char* kVideoText = "Panel_1/center/Button_Ads/Button_Ads_Text";
    // The close button: top, shade and icon.
    static constexpr const char* kCloseButton = "Panel_1/Button_Exit/Button_Out_1";
    static constexpr const char* kCloseShade = "Panel_1/Button_Exit/Button_Out_2";
    static constexpr const char* kCloseIcon = "Panel_1/Button_Exit/Button_Out_Icon";

    engine::ui::Text* countdown = nullptr;
    engine::ui::Text* livesText = nullptr;
    engine::ui::ImageView* heart = nullptr;
    engine::ui::ProgressBar* gauge = nullptr;
    engine::ui::ImageView* videoButton = nullptr;
    engine::Node* videoShade = nullptr;
    engine::ui::Text* videoText = nullptr;
    engine::ui::ImageView* closeButton = nullptr;
    engine::Node* closeShade = nullptr;
    engine::Node* closeIcon = nullptr;

    template <typename Role> void roles(Role&& role) {
        role(countdown, kCountdown);
        role(livesText, kLivesText);
        role(heart, kHeart);
        role(gauge, kGauge);
        role(videoButton, kVideoButton);
        role(videoShade, kVideoShade);
        role(videoText, kVideoText);
        role(closeButton, kCloseButton);
        role(closeShade, kCloseShade);
        role(closeIcon, kCloseIcon);
    }
};
