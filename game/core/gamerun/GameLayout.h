/*
 * Ties the node paths of the game screen's layout to typed pointers, so that the names are written
 * in one place. The pointers start null, and roles() hands each of them, by reference and with its
 * path, to a callable that can look the node up and fill it in. Until that has run, nothing here
 * may be dereferenced. The struct does not own the nodes, so the pointers are good only while the
 * loaded layout is alive.
 */
#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/board/BoardState.h"

#include <array>
#include <string>

// "res/scene/Game.csb", the game screen's layout: the board with its 36 cells, the panel that
// slides across it (the stuck-board bonus, the game over), and the top panel with the characters,
// their speech bubble, the score and the pause button.
struct GameLayout {
    static constexpr const char* kFile = "res/scene/Game.csb";
    // The two ambient effects laid in the layout, and the ripples of the first.
    static constexpr std::array<const char*, 2> kEffects = {"EffectC", "EffectA"};
    // The ripples are matched to their pointers by index, so the order here decides which node
    // lands in which slot.
    static constexpr std::array<const char*, 3> kRipples = {"EffectC/Panel_1/game_ripple_1",
                                                            "EffectC/Panel_1/game_ripple_1_0",
                                                            "EffectC/Panel_1/game_ripple_1_0_0"};
    // Paths are written out in full from the top of the layout, with the parents' names repeated.
    // Renaming movePanel, for example, means changing all four sliding panel constants, while the
    // cell paths below follow kBoard by themselves.
    static constexpr const char* kBoard = "Panel_1/ImageBlockBg";
    static constexpr const char* kBoardBackdrop = "Panel_1/ImageBlockBg/spriteBlockBg";
    static constexpr const char* kSlidingPanel = "Panel_1/movePanel";
    static constexpr const char* kSlidingPanelCharacter = "Panel_1/movePanel/spriteBg_1";
    static constexpr const char* kSlidingPanelTitle = "Panel_1/movePanel/textTips";
    static constexpr const char* kSlidingPanelText = "Panel_1/movePanel/textContent";
    static constexpr const char* kTopPanel = "Panel_4";
    static constexpr const char* kBubble = "Panel_4/follow";
    static constexpr const char* kBubbleBackground = "Panel_4/follow/Follow_Bg";
    static constexpr const char* kBubbleText = "Panel_4/follow/Text";
    static constexpr const char* kScorePanel = "Panel_4/upPanel";
    static constexpr const char* kScore = "Panel_4/Text_score";
    static constexpr const char* kBonusLabel = "Panel_4/extraCredit";
    static constexpr const char* kPauseButton = "Panel_4/Button_stop";

    // Cell n's block sprite, its level label and its touch area.
    static std::string block(int cell) { return std::string(kBoard) + "/color_" + std::to_string(cell); }
    static std::string blockValue(int cell) { return block(cell) + "/value"; }
    // The touch area is a child of the board, beside the block and not under it, so moving or
    // hiding a block leaves its touch area alone. Cell 8 gives
    // "Panel_1/ImageBlockBg/touchLayout_8".
    static std::string touchArea(int cell) {
        return std::string(kBoard) + "/touchLayout_" + std::to_string(cell);
    }
    // The four characters above the board (0 to 3) and their touch areas.
    static std::string character(int k) {
        // Characters count from 0 in code but from 1 in the layout, so k = 0 gives
        // "Panel_4/producer_1". Cells need no such shift.
        return std::string(kTopPanel) + "/producer_" + std::to_string(k + 1);
    }
    static std::string characterTouchArea(int k) { return character(k) + "/touchLayer"; }

    std::array<engine::Node*, 2> effects{};
    std::array<engine::Node*, 3> ripples{};
    engine::ui::ImageView* board = nullptr;
    engine::Node* boardBackdrop = nullptr;
    std::array<engine::Sprite*, kBoardCells> blocks{};
    std::array<engine::ui::Text*, kBoardCells> blockValues{};
    std::array<engine::ui::Widget*, kBoardCells> touchAreas{};
    engine::Node* slidingPanel = nullptr;
    engine::Node* slidingPanelCharacter = nullptr;
    engine::ui::Text* slidingPanelTitle = nullptr;
    engine::ui::Text* slidingPanelText = nullptr;
    engine::Node* topPanel = nullptr;
    std::array<engine::Node*, 4> characters{};
    std::array<engine::ui::Widget*, 4> characterTouchAreas{};
    engine::Node* bubble = nullptr;
    engine::Node* bubbleBackground = nullptr;
    engine::ui::Text* bubbleText = nullptr;
    engine::ui::Panel* scorePanel = nullptr;
    engine::ui::Text* score = nullptr;
    engine::ui::Text* bonusLabel = nullptr;
    engine::ui::Widget* pauseButton = nullptr;

    // The callable must take several pointer types, and a path that is either a const char* or a
    // std::string, so a generic lambda fits. The built strings are temporaries that die when the
    // call returns; a role that keeps a path must copy it. A new field needs its own line here, or
    // it stays null.
    template <typename Role> void roles(Role&& role) {
        // The loops run over the pointer arrays but index the path arrays as well, so the two must
        // keep the same length.
        for (size_t i = 0; i < effects.size(); ++i) {
            role(effects[i], kEffects[i]);
        }
        for (size_t i = 0; i < ripples.size(); ++i) {
            role(ripples[i], kRipples[i]);
        }
        role(board, kBoard);
        role(boardBackdrop, kBoardBackdrop);
        // The cell number names the node and also picks the slot, so blocks[i], blockValues[i] and
        // touchAreas[i] belong to the same cell.
        for (int n = 0; n < kBoardCells; ++n) {
            const auto i = static_cast<size_t>(n);
            role(blocks[i], block(n));
            role(blockValues[i], blockValue(n));
            role(touchAreas[i], touchArea(n));
        }
        role(slidingPanel, kSlidingPanel);
        role(slidingPanelCharacter, kSlidingPanelCharacter);
        role(slidingPanelTitle, kSlidingPanelTitle);
        role(slidingPanelText, kSlidingPanelText);
        role(topPanel, kTopPanel);
        for (int k = 0; k < 4; ++k) {
            role(characters[static_cast<size_t>(k)], character(k));
            role(characterTouchAreas[static_cast<size_t>(k)], characterTouchArea(k));
        }
        role(bubble, kBubble);
        role(bubbleBackground, kBubbleBackground);
        role(bubbleText, kBubbleText);
        role(scorePanel, kScorePanel);
        role(score, kScore);
        role(bonusLabel, kBonusLabel);
        role(pauseButton, kPauseButton);
    }
};
