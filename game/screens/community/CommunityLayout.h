/*
 * Ties the nodes of the community window's layout file to typed pointers. Each path constant has a
 * pointer beside it, and roles() hands the pairs one after another to a callback, which decides
 * how a path becomes a node. CommunityWindow fills the struct through bindLayout and then works
 * with the pointers alone. The file's own path and that of the name's text field have no pointer.
 */
#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

// "res/scene/Community.csb", the community window's layout (root "Community").
struct CommunityLayout {
    static constexpr const char* kFile = "res/scene/Community.csb";
    static constexpr const char* kTitle = "Panel/imageBg/Title";
    static constexpr const char* kNameLabel = "Panel/imageBg/Text_NameLabel";
    // Where the name's text field goes, and the field's name in it.
    static constexpr const char* kNameArea = "Panel/imageBg/NameField";
    // Not passed to roles(), because the field is made in code: CommunityWindow takes the part
    // after the last slash, "Field", as the name of the node it creates under kNameArea.
    static constexpr const char* kNameField = "Panel/imageBg/NameField/Field";
    static constexpr const char* kSaveButton = "Panel/imageBg/Button_Save/Button_Save_2";
    // The numbers at the end follow no common order: the save button's shade ends in 1, the close
    // button's in 3.
    static constexpr const char* kSaveShade = "Panel/imageBg/Button_Save/Button_Save_1";
    static constexpr const char* kSaveLabel = "Panel/imageBg/Button_Save/Button_Save_Text";
    // What saving the name said.
    static constexpr const char* kMessage = "Panel/imageBg/Text_Message";
    static constexpr const char* kBest = "Panel/imageBg/Text_Best";
    static constexpr const char* kRank = "Panel/imageBg/Text_Rank";
    static constexpr const char* kLine = "Panel/imageBg/Line";
    static constexpr const char* kNoticesTitle = "Panel/imageBg/Text_NoticesTitle";
    static constexpr const char* kNotices = "Panel/imageBg/Notices";
    static constexpr const char* kNoNotices = "Panel/imageBg/Text_NoNotices";
    static constexpr const char* kCloseButton = "Panel/imageBg/Button_Exit/Button_Exit_2";
    static constexpr const char* kCloseIcon = "Panel/imageBg/Button_Exit/Button_Exit_1";
    static constexpr const char* kCloseShade = "Panel/imageBg/Button_Exit/Button_Exit_3";

    // The pointers start as null, and the window tests them before use, so a pointer may stay
    // null.
    engine::ui::Text* title = nullptr;
    engine::ui::Text* nameLabel = nullptr;
    engine::ui::Panel* nameArea = nullptr;
    engine::ui::ImageView* saveButton = nullptr;
    engine::Node* saveShade = nullptr;
    engine::ui::Text* saveLabel = nullptr;
    engine::ui::Text* message = nullptr;
    engine::ui::Text* best = nullptr;
    engine::ui::Text* rank = nullptr;
    engine::Node* line = nullptr;
    engine::ui::Text* noticesTitle = nullptr;
    engine::ui::ListView* notices = nullptr;
    engine::ui::Text* noNotices = nullptr;
    engine::ui::ImageView* closeButton = nullptr;
    engine::Node* closeIcon = nullptr;
    engine::Node* closeShade = nullptr;

    // A new node needs a path, a pointer and a line here; without the line its pointer stays null.
    template <typename Role> void roles(Role&& role) {
        role(title, kTitle);
        role(nameLabel, kNameLabel);
        role(nameArea, kNameArea);
        role(saveButton, kSaveButton);
        role(saveShade, kSaveShade);
        role(saveLabel, kSaveLabel);
        role(message, kMessage);
        role(best, kBest);
        role(rank, kRank);
        role(line, kLine);
        role(noticesTitle, kNoticesTitle);
        role(notices, kNotices);
        role(noNotices, kNoNotices);
        role(closeButton, kCloseButton);
        role(closeIcon, kCloseIcon);
        role(closeShade, kCloseShade);
    }
};
