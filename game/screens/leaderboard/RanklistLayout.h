#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

// "res/scene/Ranklist.csb", the leaderboard's layout (root "Ranklist").
struct RanklistLayout {
    static constexpr const char* kFile = "res/scene/Ranklist.csb";
    // The theme-coloured band on top, with the board's name and the player's own rank.
    static constexpr const char* kBand = "Panel/Panel_Red";
    static constexpr const char* kTitle = "Panel/Panel_Red/Text_Title";
    static constexpr const char* kOwnRank = "Panel/Panel_Red/Text_1";
    static constexpr const char* kExitButton = "Panel/Button_Exit/Button_Exit_2";
    static constexpr const char* kExitIcon = "Panel/Button_Exit/Button_Exit_1";
    static constexpr const char* kExitShade = "Panel/Button_Exit/Button_Exit_3";
    // The row templates: ranks 1 to 3 wear a medal, the others their number.
    static constexpr const char* kMedalRow = "Panel/Rank_1";
    static constexpr const char* kNumberRow = "Panel/Rank_4";
    // Inside a row.
    static constexpr const char* kRowName = "name";
    static constexpr const char* kRowScore = "score";
    static constexpr const char* kRowRank = "RankNumber";
    static constexpr const char* kRowMedal = "pic";

    engine::ui::Panel* band = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* ownRank = nullptr;
    engine::ui::ImageView* exitButton = nullptr;
    engine::Node* exitIcon = nullptr;
    engine::Node* exitShade = nullptr;
    engine::ui::Panel* medalRow = nullptr;
    engine::ui::Panel* numberRow = nullptr;

    template <typename Role> void roles(Role&& role) {
        role(band, kBand);
        role(title, kTitle);
        role(ownRank, kOwnRank);
        role(exitButton, kExitButton);
        role(exitIcon, kExitIcon);
        role(exitShade, kExitShade);
        role(medalRow, kMedalRow);
        role(numberRow, kNumberRow);
    }
};
