#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

// "res/scene/Share.csb", the share card's layout (root "Share").
struct ShareCardLayout {
    static constexpr const char* kFile = "res/scene/Share.csb";
    static constexpr const char* kScore = "Panel_1/Text_Score";
    // A line drawn from the theme's score dialogue.
    static constexpr const char* kWords = "Panel_1/Text_Words";
    // The theme's character.
    static constexpr const char* kFace = "Panel_1/Middle/bigFace";

    engine::ui::Text* score = nullptr;
    engine::ui::Text* words = nullptr;
    engine::ui::ImageView* face = nullptr;

    template <typename Role> void roles(Role&& role) {
        role(score, kScore);
        role(words, kWords);
        role(face, kFace);
    }
};
