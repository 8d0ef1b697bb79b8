/*
 * Names the nodes of the pause layout that code needs and gives each one a typed pointer. The
 * constants hold slash-separated node paths, and roles pairs every pointer with its path, so a
 * binder such as bindLayout can fill the struct in one pass. Until that has run, the pointers are
 * null.
 */
#pragma once

#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

// "res/scene/Pause.csb", the pause screen's layout (root "Pause").
struct PauseLayout {
    static constexpr const char* kFile = "res/scene/Pause.csb";
    // The dark background over the game: a tap resumes.
    static constexpr const char* kBackground = "Panel_1";
    // The theme-coloured panel with the lives and the three buttons.
    static constexpr const char* kButtonsPanel = "Panel_1/Panel_2";
    // The button-coloured panel with how the score stands against the best.
    static constexpr const char* kScorePanel = "Panel_1/Panel_3";
    static constexpr const char* kScoreHint = "Panel_1/Panel_3/Text_1";
    // The lives and the buttons sit inside the buttons panel, itself inside the background, so
    // hiding either panel hides them too.
    static constexpr const char* kLives = "Panel_1/Panel_2/Lives";
    static constexpr const char* kLivesCount = "Panel_1/Panel_2/Lives/Text_Lives";
    static constexpr const char* kReplayButton = "Panel_1/Panel_2/ButtonReplay";
    static constexpr const char* kThemesButton = "Panel_1/Panel_2/ButtonThemes";
    static constexpr const char* kHomeButton = "Panel_1/Panel_2/ButtonHome";
    static constexpr const char* kReplayIcon = "Panel_1/Panel_2/ButtonReplay/Icon";
    static constexpr const char* kThemesIcon = "Panel_1/Panel_2/ButtonThemes/Icon";
    static constexpr const char* kHomeIcon = "Panel_1/Panel_2/ButtonHome/Icon";

    // Borrowed from the loaded node tree: the struct frees nothing and a copy points at the same
    // nodes, so the tree must outlive it.
    engine::ui::Panel* background = nullptr;
    engine::ui::Panel* buttonsPanel = nullptr;
    engine::ui::Panel* scorePanel = nullptr;
    engine::ui::Text* scoreHint = nullptr;
    engine::Node* lives = nullptr;
    engine::ui::Text* livesCount = nullptr;
    engine::ui::Widget* replayButton = nullptr;
    engine::ui::Widget* themesButton = nullptr;
    engine::ui::Widget* homeButton = nullptr;
    engine::Node* replayIcon = nullptr;
    engine::Node* themesIcon = nullptr;
    engine::Node* homeIcon = nullptr;

    // Passes the fields themselves, so a role that takes its first argument by reference can store
    // the node it finds. A new node needs a path, a field and a line here.
    template <typename Role> void roles(Role&& role) {
        role(background, kBackground);
        role(buttonsPanel, kButtonsPanel);
        role(scorePanel, kScorePanel);
        role(scoreHint, kScoreHint);
        role(lives, kLives);
        role(livesCount, kLivesCount);
        role(replayButton, kReplayButton);
        role(themesButton, kThemesButton);
        role(homeButton, kHomeButton);
        role(replayIcon, kReplayIcon);
        role(themesIcon, kThemesIcon);
        role(homeIcon, kHomeIcon);
    }
};
