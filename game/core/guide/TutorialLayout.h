/*
 * Ties the paths of the tutorial's layout nodes to typed pointers, so that code using the layout
 * needs no path strings of its own. The pointers start out null, and roles passes each one by
 * reference, with its path, to a callable that can fill it. They must be filled this way before
 * use. Cells are not among them, as their paths are built on demand by touchArea.
 */
#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <string>

// "res/scene/Tutorial.csb", the tutorial's layout.
struct TutorialLayout {
    static constexpr const char* kFile = "res/scene/Tutorial.csb";
    // The board image, which holds the 36 cells the board view binds.
    static constexpr const char* kBoard = "Panel_1/ImageBlockBg";
    // Repeats the kBoard path as its prefix, so moving the board in the layout means changing
    // both.
    static constexpr const char* kBoardBackdrop = "Panel_1/ImageBlockBg/SpriteBg";
    static constexpr const char* kTitle = "Panel_1/center/Title";
    // The step's text: its panel takes the touch that moves a text-only step on.
    static constexpr const char* kTextLayout = "layout";
    static constexpr const char* kTextPanel = "layout/textPanel";
    static constexpr const char* kStepText = "layout/textStep";
    static constexpr const char* kCharacter = "role/producer_3";
    static constexpr const char* kCharacterTouchArea = "role/producer_3/touchLayout";
    static constexpr const char* kExitButton = "Button_Exit";
    static constexpr const char* kExitShade = "Button_Exit/Button_Exit_1";
    static constexpr const char* kExitImage = "Button_Exit/Button_Exit_2";
    static constexpr const char* kExitIcon = "Button_Exit/Button_Exit_Icon";

    // Cell n's touch area on the board image.
    static std::string touchArea(int cell) {
        // Cell 14 gives "Panel_1/ImageBlockBg/touchLayout_14". The number is not checked against
        // the board's size.
        return std::string(kBoard) + "/touchLayout_" + std::to_string(cell);
    }

    // Plain pointers that do not own their nodes, so they must not be used once the loaded layout
    // is gone.
    engine::ui::ImageView* board = nullptr;
    engine::Node* boardBackdrop = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Panel* textLayout = nullptr;
    engine::Node* textPanel = nullptr;
    engine::ui::Text* stepText = nullptr;
    engine::Node* character = nullptr;
    engine::ui::Widget* characterTouchArea = nullptr;
    engine::Node* exitButton = nullptr;
    engine::Node* exitShade = nullptr;
    engine::ui::ImageView* exitImage = nullptr;
    engine::Node* exitIcon = nullptr;

    // `role` is called with several pointer types, so it has to be generic, such as a lambda
    // taking auto&. A field added above also needs its line here, or it stays null.
    template <typename Role> void roles(Role&& role) {
        role(board, kBoard);
        role(boardBackdrop, kBoardBackdrop);
        role(title, kTitle);
        role(textLayout, kTextLayout);
        role(textPanel, kTextPanel);
        role(stepText, kStepText);
        role(character, kCharacter);
        role(characterTouchArea, kCharacterTouchArea);
        role(exitButton, kExitButton);
        role(exitShade, kExitShade);
        role(exitImage, kExitImage);
        role(exitIcon, kExitIcon);
    }
};
