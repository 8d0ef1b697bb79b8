/*
 * Ties the scene's node paths to typed pointers, so that the game-over screen can reach its nodes
 * through members instead of looking paths up by hand. Each path constant has a pointer of
 * matching role, and roles() passes the two together to a callable supplied by the caller, which
 * does the actual binding. Until that has run, every pointer is null. They are plain pointers, so
 * holding this struct does not keep a node alive once the layout is gone.
 */
#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

#include <array>

// "res/scene/Score.csb", the game-over screen's layout (root "Score"). Everything but the root
// panel lies in its column "Panel_1/center".
struct ScoreLayout {
    static constexpr const char* kFile = "res/scene/Score.csb";
    // The panel the single-page leaderboard is laid on.
    static constexpr const char* kRoot = "Panel_1";
    // The paths below spell this prefix out instead of building on the constant. Renaming a node
    // in the scene therefore means editing each path that runs through it: a new name for
    // "RedPanel" touches kScoreCard and the seven paths under it.
    static constexpr const char* kColumn = "Panel_1/center";
    // The speech bubble and its text.
    static constexpr const char* kBubble = "Panel_1/center/follow";
    static constexpr const char* kBubbleBackground = "Panel_1/center/follow/Follow_Bg";
    static constexpr const char* kBubbleText = "Panel_1/center/follow/Text";
    static constexpr const char* kCharacter = "Panel_1/center/centerBig/BigFace";
    // The theme-coloured card with the score, the best score and the character's line.
    static constexpr const char* kScoreCard = "Panel_1/center/RedPanel";
    // The second "center" is a child of the card itself, not the column of the same name further
    // up, so a lookup by bare name could not tell them apart.
    static constexpr const char* kScore = "Panel_1/center/RedPanel/center/Score_Mine";
    static constexpr const char* kBest = "Panel_1/center/RedPanel/center/RedPanel_Text_Best";
    static constexpr const char* kNewRecord = "Panel_1/center/RedPanel/center/new_record";
    // The bubble's text node is also called "Text"; only the full path separates the two.
    static constexpr const char* kNewRecordText = "Panel_1/center/RedPanel/center/new_record/Text";
    static constexpr const char* kCharacterLine = "Panel_1/center/RedPanel/center/RedPanel_Text_Dsb";
    static constexpr const char* kLeaderboardButton = "Panel_1/center/RedPanel/center/Button_RankList";
    static constexpr const char* kLeaderboardIcon = "Panel_1/center/RedPanel/center/Button_RankList/Icon";
    // Return to the menu: its top, its shade, its icon and its label.
    static constexpr const char* kReturnButton = "Panel_1/center/Button_Return/Button_Return_2";
    static constexpr const char* kReturnShade = "Panel_1/center/Button_Return/Button_Return_1";
    static constexpr const char* kReturnIcon = "Panel_1/center/Button_Return/Button_Return_Icon";
    static constexpr const char* kReturnLabel = "Panel_1/center/Button_Return/Button_Return_Text";
    // Play again, with the lives it costs.
    static constexpr const char* kPlayAgainButton = "Panel_1/center/Button_Resume/Button_Resume_2";
    static constexpr const char* kPlayAgainShade = "Panel_1/center/Button_Resume/Button_Resume_1";
    static constexpr const char* kPlayAgainIcon = "Panel_1/center/Button_Resume/Button_Resume_Icon";
    static constexpr const char* kPlayAgainLabel = "Panel_1/center/Button_Resume/Button_Resume_Text";
    static constexpr const char* kLivesIcon = "Panel_1/center/Button_Resume/Lives_Icon";
    static constexpr const char* kLivesCount = "Panel_1/center/Button_Resume/Lives_Number";
    // Share the score card.
    static constexpr const char* kShareButton = "Panel_1/center/ButtonShare/Button_Share_1";
    // The numbering is reversed here: the return and play again buttons have their top at _2 and
    // their shade at _1, while share has its top at _1 and its shade at _2.
    static constexpr const char* kShareShade = "Panel_1/center/ButtonShare/Button_Share_2";
    static constexpr const char* kShareIcon = "Panel_1/center/ButtonShare/Button_Share_Icon";
    // A video for a life.
    static constexpr const char* kVideoButton = "Panel_1/center/Button_Ads";
    static constexpr const char* kVideoLabel = "Panel_1/center/Button_Ads/Ads_Text";
    // Kept in step with the lines member by index and by length, because roles() counts up to
    // lines.size() and reads this array with the same index.
    static constexpr std::array<const char*, 2> kLines = {"Panel_1/center/Line_1", "Panel_1/center/Line_2"};

    // Bound to "Panel_1", which lies one level below the layout's own root "Score".
    engine::ui::Panel* root = nullptr;
    engine::Node* column = nullptr;
    engine::Node* bubble = nullptr;
    engine::Node* bubbleBackground = nullptr;
    engine::ui::Text* bubbleText = nullptr;
    engine::ui::ImageView* character = nullptr;
    engine::ui::Panel* scoreCard = nullptr;
    engine::ui::Text* score = nullptr;
    engine::ui::Text* best = nullptr;
    engine::Node* newRecord = nullptr;
    engine::ui::Text* newRecordText = nullptr;
    engine::ui::Text* characterLine = nullptr;
    engine::ui::Widget* leaderboardButton = nullptr;
    engine::Node* leaderboardIcon = nullptr;
    engine::ui::ImageView* returnButton = nullptr;
    engine::Node* returnShade = nullptr;
    engine::Node* returnIcon = nullptr;
    engine::ui::Text* returnLabel = nullptr;
    engine::ui::ImageView* playAgainButton = nullptr;
    engine::Node* playAgainShade = nullptr;
    engine::Node* playAgainIcon = nullptr;
    engine::ui::Text* playAgainLabel = nullptr;
    engine::Node* livesIcon = nullptr;
    engine::ui::Text* livesCount = nullptr;
    engine::ui::ImageView* shareButton = nullptr;
    engine::Node* shareShade = nullptr;
    engine::Node* shareIcon = nullptr;
    engine::ui::Panel* videoButton = nullptr;
    engine::ui::Text* videoLabel = nullptr;
    // The empty braces set both entries to null; a std::array of pointers left without an
    // initializer could hold indeterminate values.
    std::array<engine::Node*, 2> lines{};

    // Calls the same callable once for each pointer and path. It has to accept several pointer
    // types, so a generic lambda or a templated call operator fits, and it must take the pointer
    // by reference for its result to land in the struct. A new node needs a path, a member and a
    // call here; without the call its pointer is never offered for binding.
    template <typename Role> void roles(Role&& role) {
        role(root, kRoot);
        role(column, kColumn);
        role(bubble, kBubble);
        role(bubbleBackground, kBubbleBackground);
        role(bubbleText, kBubbleText);
        role(character, kCharacter);
        role(scoreCard, kScoreCard);
        role(score, kScore);
        role(best, kBest);
        role(newRecord, kNewRecord);
        role(newRecordText, kNewRecordText);
        role(characterLine, kCharacterLine);
        role(leaderboardButton, kLeaderboardButton);
        role(leaderboardIcon, kLeaderboardIcon);
        role(returnButton, kReturnButton);
        role(returnShade, kReturnShade);
        role(returnIcon, kReturnIcon);
        role(returnLabel, kReturnLabel);
        role(playAgainButton, kPlayAgainButton);
        role(playAgainShade, kPlayAgainShade);
        role(playAgainIcon, kPlayAgainIcon);
        role(playAgainLabel, kPlayAgainLabel);
        role(livesIcon, kLivesIcon);
        role(livesCount, kLivesCount);
        role(shareButton, kShareButton);
        role(shareShade, kShareShade);
        role(shareIcon, kShareIcon);
        role(videoButton, kVideoButton);
        role(videoLabel, kVideoLabel);
        // Index 0 pairs lines[0] with "Panel_1/center/Line_1" and index 1 pairs lines[1] with
        // "Panel_1/center/Line_2".
        for (size_t i = 0; i < lines.size(); ++i) {
            role(lines[i], kLines[i]);
        }
    }
};
