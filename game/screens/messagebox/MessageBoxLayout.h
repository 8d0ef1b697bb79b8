/*
 * Ties the node paths of the message box's layout to typed pointers. A binder passes a visitor to
 * roles(), which hands it each pointer together with its path; MessageBoxUI::init gets the filled
 * struct from bindLayout and copies the pointers it needs later.
 */
#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// "res/scene/Huodezhuti.csb", the message box's layout.
struct MessageBoxLayout {
    static constexpr const char* kFile = "res/scene/Huodezhuti.csb";
    // The box itself: it grows with the message.
    static constexpr const char* kBox = "Panel/imageBg";
    // The shade, image and icon below are children of this button node, so MessageBoxUI can
    // address the whole button by this one path when it hides it.
    static constexpr const char* kCloseButton = "Panel/imageBg/Button_Exit";
    static constexpr const char* kCloseShade = "Panel/imageBg/Button_Exit/Button_Exit_1";
    static constexpr const char* kCloseImage = "Panel/imageBg/Button_Exit/Button_Exit_2";
    static constexpr const char* kCloseIcon = "Panel/imageBg/Button_Exit/Button_Exit_3";
    static constexpr const char* kMessage = "Panel/imageBg/xinzhuti";
    static constexpr const char* kConfirmLabel = "Panel/imageBg/kaishi";
    static constexpr const char* kConfirmImage = "Panel/imageBg/anniu1";
    static constexpr const char* kConfirmShade = "Panel/imageBg/anniu2";
    // The character or the heart beside the message.
    static constexpr const char* kPicture = "Panel/imageBg/yellow";
    // The layout's two titles, which the box never shows.
    static constexpr const char* kTitle = "Panel/imageBg/title";
    static constexpr const char* kTitleUp = "Panel/imageBg/titleUp";

    // Every pointer starts as null and can still be null after binding. MessageBoxUI::init gives
    // up only when `box` is missing; the other nodes are treated as optional.
    engine::ui::ImageView* box = nullptr;
    engine::Node* closeButton = nullptr;
    engine::Node* closeShade = nullptr;
    engine::ui::ImageView* closeImage = nullptr;
    engine::Node* closeIcon = nullptr;
    engine::ui::Text* message = nullptr;
    engine::ui::Text* confirmLabel = nullptr;
    engine::ui::ImageView* confirmImage = nullptr;
    engine::Node* confirmShade = nullptr;
    engine::Sprite* picture = nullptr;
    engine::Node* title = nullptr;
    engine::Node* titleUp = nullptr;

    // Each pointer is passed by name, so a visitor taking it by reference can assign it. The
    // pointer types differ, so the visitor has to accept all of them, as a generic lambda does. A
    // new node needs a path, a field and a line here; without the line its pointer stays null.
    template <typename Role> void roles(Role&& role) {
        role(box, kBox);
        role(closeButton, kCloseButton);
        role(closeShade, kCloseShade);
        role(closeImage, kCloseImage);
        role(closeIcon, kCloseIcon);
        role(message, kMessage);
        role(confirmLabel, kConfirmLabel);
        role(confirmImage, kConfirmImage);
        role(confirmShade, kConfirmShade);
        role(picture, kPicture);
        role(title, kTitle);
        role(titleUp, kTitleUp);
    }
};
