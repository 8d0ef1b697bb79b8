/*
 * Ties the nodes of the notice window's layout file to typed pointers. roles() passes each pointer
 * with its path to a callback, through which bindLayout fills the struct for NoticeWindow.
 */
#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// "res/scene/Notice.csb", the community notice window's layout (root "Notice").
struct NoticeLayout {
    static constexpr const char* kFile = "res/scene/Notice.csb";
    static constexpr const char* kIcon = "Panel/imageBg/Icon";
    static constexpr const char* kTitle = "Panel/imageBg/Title";
    static constexpr const char* kText = "Panel/imageBg/Text";
    static constexpr const char* kOkButton = "Panel/imageBg/Button_Ok/Button_Ok_2";
    // The shade is number 1 here but number 3 for the close button, so the number does not tell a
    // node's part.
    static constexpr const char* kOkShade = "Panel/imageBg/Button_Ok/Button_Ok_1";
    static constexpr const char* kOkLabel = "Panel/imageBg/Button_Ok/Button_Ok_Text";
    static constexpr const char* kCloseButton = "Panel/imageBg/Button_Exit/Button_Exit_2";
    static constexpr const char* kCloseIcon = "Panel/imageBg/Button_Exit/Button_Exit_1";
    static constexpr const char* kCloseShade = "Panel/imageBg/Button_Exit/Button_Exit_3";

    // Null until bound; NoticeWindow tests the icon and texts itself and leaves the buttons' null
    // checks to bindButton().
    engine::Node* icon = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* text = nullptr;
    engine::ui::ImageView* okButton = nullptr;
    engine::Node* okShade = nullptr;
    engine::ui::Text* okLabel = nullptr;
    engine::ui::ImageView* closeButton = nullptr;
    engine::Node* closeIcon = nullptr;
    engine::Node* closeShade = nullptr;

    // A pointer left out here would never be bound, even with its path declared above.
    template <typename Role> void roles(Role&& role) {
        role(icon, kIcon);
        role(title, kTitle);
        role(text, kText);
        role(okButton, kOkButton);
        role(okShade, kOkShade);
        role(okLabel, kOkLabel);
        role(closeButton, kCloseButton);
        role(closeIcon, kCloseIcon);
        role(closeShade, kCloseShade);
    }
};
