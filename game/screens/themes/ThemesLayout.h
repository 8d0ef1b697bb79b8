/*
 * Ties node paths to typed pointers for one screen: constants and two path builders name the
 * nodes, and roles hands each pointer together with its path to a callable supplied by the caller.
 * The struct looks nothing up itself, so the pointers stay null until that callable fills them.
 * Themes count from 1 in the functions but from 0 in the arrays.
 */
#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

// "res/scene/Themes.csb", the themes screen's layout (root "Themes").
struct ThemesLayout {
    static constexpr const char* kFile = "res/scene/Themes.csb";
    static constexpr const char* kTitle = "Panel_1/Text_themes";
    static constexpr const char* kExitButton = "Center/Button_Exit/Button_Exit_2";
    static constexpr const char* kExitIcon = "Center/Button_Exit/Button_Exit_1";
    static constexpr const char* kExitShade = "Center/Button_Exit/Button_Exit_3";
    // The speech bubble of short messages.
    static constexpr const char* kFollow = "Center/follow";
    static constexpr const char* kFollowBackground = "Center/follow/Follow_Bg";
    static constexpr const char* kFollowText = "Center/follow/Text";

    // One panel per theme, by theme index - 1, and its unlock button inside it.
    static constexpr std::array<const char*, 6> kPanels{"Center/Red_Panel",    "Center/Orange_Panel",
                                                        "Center/Yellow_Panel", "Center/Blue_Panel",
                                                        "Center/Purple_Panel", "Center/Green_Panel"};
    // Must follow the order of kPanels: both are read with theme - 1, so a swap here would look
    // for a button inside the wrong panel.
    static constexpr std::array<const char*, 6> kUnlockButtons{"redTouch",  "orangeTouch", "yellowTouch",
                                                               "blueTouch", "purpleTouch", "greenTouch"};
    // Inside a theme panel.
    static constexpr const char* kCharacter = "Character";
    static constexpr const char* kName = "Text_Character";
    static constexpr const char* kHint = "Text_WatchingAds";
    static constexpr const char* kFrame = "ButtonSelected_2";
    // The mark and the unlock label lie below the frame node, so their paths begin with the text
    // of kFrame and must change along with it.
    static constexpr const char* kMark = "ButtonSelected_2/ButtonSelected_1";
    static constexpr const char* kUnlockLabel = "ButtonSelected_2/Unlock";

    // The path of a node of theme `theme`'s panel (`child` empty: the panel itself).
    static std::string inPanel(int theme, const char* child = "") {
        // No range check is made: theme must be 1 to 6, since 0 would wrap to a huge index. Theme
        // 4 with kFrame gives "Center/Blue_Panel/ButtonSelected_2".
        const std::string panel = kPanels[static_cast<size_t>(theme - 1)];
        return *child == '\0' ? panel : panel + "/" + child;
    }
    static std::string unlockButtonOf(int theme) {
        return inPanel(theme, kUnlockButtons[static_cast<size_t>(theme - 1)]);
    }

    struct ThemePanel {
        engine::ui::Panel* panel = nullptr;
        engine::ui::Panel* unlockButton = nullptr;
        engine::Node* character = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::Text* hint = nullptr;
        engine::Sprite* frame = nullptr;
        engine::Sprite* mark = nullptr;
        engine::ui::Text* unlockLabel = nullptr;
    };

    engine::ui::Text* title = nullptr;
    engine::ui::ImageView* exitButton = nullptr;
    engine::Node* exitIcon = nullptr;
    engine::Node* exitShade = nullptr;
    engine::Node* follow = nullptr;
    engine::Node* followBackground = nullptr;
    engine::ui::Text* followText = nullptr;
    std::array<ThemePanel, 6> panels{};

    // The callable receives pointers of several types by reference, and paths as either const
    // char* or std::string, so it has to be generic. The strings built for the panels are
    // temporaries that die after each call; a callable that needs one later must copy it.
    template <typename Role> void roles(Role&& role) {
        role(title, kTitle);
        role(exitButton, kExitButton);
        role(exitIcon, kExitIcon);
        role(exitShade, kExitShade);
        role(follow, kFollow);
        role(followBackground, kFollowBackground);
        role(followText, kFollowText);
        for (int theme = 1; theme <= static_cast<int>(panels.size()); ++theme) {
            ThemePanel& themePanel = panels[static_cast<size_t>(theme - 1)];
            role(themePanel.panel, inPanel(theme));
            role(themePanel.unlockButton, unlockButtonOf(theme));
            role(themePanel.character, inPanel(theme, kCharacter));
            role(themePanel.name, inPanel(theme, kName));
            role(themePanel.hint, inPanel(theme, kHint));
            role(themePanel.frame, inPanel(theme, kFrame));
            role(themePanel.mark, inPanel(theme, kMark));
            role(themePanel.unlockLabel, inPanel(theme, kUnlockLabel));
        }
    }
};
