#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>
#include <string_view>

// "res/scene/GameMain.csb", the main menu's layout: the character in the middle with its speech
// bubbles and Start, the bottom panel of small buttons with the lives, and the settings panel of
// square buttons. The node names are the layout's own: the About square is "But_More" and the
// themes square "But_About".
struct MenuLayout {
    static constexpr const char* kFile = "res/scene/GameMain.csb";
    static constexpr const char* kMiddle = "Center";
    static constexpr const char* kBackground = "Center/Panel_4";
    static constexpr const char* kDialogueBubble = "Center/sprBubble";
    static constexpr const char* kDialogueText = "Center/sprBubble/textBubble";
    static constexpr const char* kFollowBubble = "Center/follow";
    static constexpr const char* kFollowBubbleBackground = "Center/follow/Follow_Bg";
    static constexpr const char* kFollowBubbleText = "Center/follow/Text";
    static constexpr const char* kLogo = "Center/Image_Logo";
    // The still picture of the character, shown while the animated one is away.
    static constexpr const char* kStillCharacter = "Center/ImageStart";
    static constexpr const char* kStartButton = "Center/butStart";
    static constexpr const char* kStartPill = "Center/butStart/startPill";
    static constexpr const char* kRing = "Center/linxkuang";
    // The arrow that opens the bottom panel, and the one on the panel that closes it.
    static constexpr const char* kPanelOpenButton = "bg/But_Up";
    static constexpr const char* kPanelCloseButton = "bg/Panel_1/But_Tail";
    static constexpr const char* kBottomPanel = "bg/Panel_1";
    static constexpr const char* kLivesCount = "bg/Panel_1/Text_1_0";
    static constexpr const char* kLivesHeart = "bg/Panel_1/livesHeart";
    static constexpr const char* kCommunityBadge = "bg/Panel_1/shequ_03_1";
    static constexpr const char* kSettingsButton = "bg/Panel_1/But_Option";
    static constexpr const char* kCommunityButton = "bg/Panel_1/But_Comm";
    static constexpr const char* kLeaderboardButton = "bg/Panel_1/But_Ranklist";
    static constexpr const char* kLivesButton = "bg/Panel_1/But_Lives";
    static constexpr const char* kSettingsPanel = "bg/Panel_3";
    // The square buttons of the settings panel.
    static constexpr const char* kAboutSquare = "bg/Panel_3/MovePanel/But_More";
    static constexpr const char* kThemesSquare = "bg/Panel_3/MovePanel/But_About";
    static constexpr const char* kAchievementsSquare = "bg/Panel_3/MovePanel/But_Achivement";
    static constexpr const char* kHelpSquare = "bg/Panel_3/MovePanel/But_Help";
    static constexpr const char* kShareSquare = "bg/Panel_3/MovePanel/But_Share";
    static constexpr const char* kSoundSquare = "bg/Panel_3/MovePanel/But_Voice";
    static constexpr std::array<const char*, 6> kSquares = {kAboutSquare, kThemesSquare, kAchievementsSquare,
                                                            kHelpSquare,  kShareSquare,  kSoundSquare};

    // A square button: its panel, and the frame and picture that swap colours while it is held.
    struct Square {
        engine::ui::Panel* panel = nullptr;
        engine::Node* frame = nullptr;
        engine::ui::ImageView* picture = nullptr;
    };
    // The frame and the picture of the square at `path` are named after it.
    static std::string squareFrame(std::string_view path) { return squarePart(path, "_Frame"); }
    static std::string squarePicture(std::string_view path) { return squarePart(path, "_Picture"); }

    engine::Node* middle = nullptr;
    engine::ui::Panel* background = nullptr;
    engine::Sprite* dialogueBubble = nullptr;
    engine::ui::Text* dialogueText = nullptr;
    engine::Node* followBubble = nullptr;
    engine::Node* followBubbleBackground = nullptr;
    engine::ui::Text* followBubbleText = nullptr;
    engine::Sprite* logo = nullptr;
    engine::ui::ImageView* stillCharacter = nullptr;
    engine::ui::Panel* startButton = nullptr;
    engine::Node* startPill = nullptr;
    engine::ui::ImageView* ring = nullptr;
    engine::ui::Button* panelOpenButton = nullptr;
    engine::ui::Button* panelCloseButton = nullptr;
    engine::ui::Panel* bottomPanel = nullptr;
    engine::ui::Text* livesCount = nullptr;
    engine::Node* livesHeart = nullptr;
    engine::Node* communityBadge = nullptr;
    engine::ui::Button* settingsButton = nullptr;
    engine::ui::Button* communityButton = nullptr;
    engine::ui::Button* leaderboardButton = nullptr;
    engine::ui::Button* livesButton = nullptr;
    engine::Node* settingsPanel = nullptr;
    // In the order of kSquares.
    std::array<Square, 6> squares{};

    template <typename Role> void roles(Role&& role) {
        role(middle, kMiddle);
        role(background, kBackground);
        role(dialogueBubble, kDialogueBubble);
        role(dialogueText, kDialogueText);
        role(followBubble, kFollowBubble);
        role(followBubbleBackground, kFollowBubbleBackground);
        role(followBubbleText, kFollowBubbleText);
        role(logo, kLogo);
        role(stillCharacter, kStillCharacter);
        role(startButton, kStartButton);
        role(startPill, kStartPill);
        role(ring, kRing);
        role(panelOpenButton, kPanelOpenButton);
        role(panelCloseButton, kPanelCloseButton);
        role(bottomPanel, kBottomPanel);
        role(livesCount, kLivesCount);
        role(livesHeart, kLivesHeart);
        role(communityBadge, kCommunityBadge);
        role(settingsButton, kSettingsButton);
        role(communityButton, kCommunityButton);
        role(leaderboardButton, kLeaderboardButton);
        role(livesButton, kLivesButton);
        role(settingsPanel, kSettingsPanel);
        for (size_t i = 0; i < squares.size(); ++i) {
            role(squares[i].panel, kSquares[i]);
            role(squares[i].frame, squareFrame(kSquares[i]));
            role(squares[i].picture, squarePicture(kSquares[i]));
        }
    }

private:
    static std::string squarePart(std::string_view path, std::string_view suffix) {
        const std::string_view name = path.substr(path.rfind('/') + 1);
        return std::string(path) + "/" + std::string(name) + std::string(suffix);
    }
};

// "res/scene/EffectD.csb", the follow hint over the menu until the player follows the official
// account.
struct FollowHintLayout {
    static constexpr const char* kFile = "res/scene/EffectD.csb";
    static constexpr const char* kText = "Panel_1/producer/hintText";
    static constexpr const char* kTouchArea = "Panel_1/producer/sprTouch";
    static constexpr const char* kBackground = "Panel_1/producer/hintBg";

    engine::ui::Text* text = nullptr;
    engine::ui::Widget* touchArea = nullptr;
    engine::Node* background = nullptr;

    template <typename Role> void roles(Role&& role) {
        role(text, kText);
        role(touchArea, kTouchArea);
        role(background, kBackground);
    }
};
