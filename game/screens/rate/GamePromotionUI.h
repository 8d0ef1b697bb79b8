#pragma once

#include "engine/ui/ImageView.h"
#include "game/core/ui/BaseLayer.h"

#include <memory>

namespace engine {
class Node;
class Scene;
} // namespace engine

// The promotion dialog that stands in for the main menu when the rate prompt is due: it asks
// whether the player is happy with the game, then offers the store page, the maker's other games,
// or going on to the menu.
class GamePromotionUI : public BaseLayer {
public:
    static constexpr const char* kStoreLink = "market://details?id=%s";
    enum ButtonTag { kHappy = 10, kUnhappy = 11, kExit = 12, kRate = 13, kOtherGames = 14, kNoThanks = 15 };

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<GamePromotionUI> create();
    bool init() override;

private:
    void addRisingGrains();
    void addSnow();
    bool addQuestionPanel();
    void addRatePanel();
    // Colours and texts a row of the two panels (button image, its shade, its face).
    void setUpButton(engine::ui::ImageView* image, engine::Node* shade, engine::Node* face,
                     const char* textId, int tag, bool onePress = false);
    void onButton(engine::Node* button);

    engine::Node* questionBg_ = nullptr;
    bool ratePanelShown_ = false;
};
