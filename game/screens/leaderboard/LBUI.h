#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/screens/leaderboard/RanklistLayout.h"

#include <memory>

namespace engine {
class Timeline;
namespace ui {
class Text;
}
} // namespace engine
class RankPage;

// The online leaderboard over the screen that opened it: a dimmed spinner for a moment, then the
// board's top entries in a scrolling list with the player's own rank and score on a line at the top
// and the player's row in the theme colour. It takes every touch, and any key leaves it. Opened
// from the main menu, or in single-page mode from the game-over screen, which then removes it.
class LBUI : public BaseLayer {
public:
    static constexpr const char* kLoadingPicture = "res/common/loading_bar_00.png";
    static constexpr int kLoadingTag = 25;

    static std::shared_ptr<LBUI> create();
    bool init() override;

    void setIsSinglePage() { singlePage_ = true; }
    bool isSinglePage() const { return singlePage_; }
    void back(engine::Node* sender);

    // The row templates: rank 1 to 3 (a medal) and rank 4 on (the number).
    engine::Node* topRowTemplate() const { return nodes_.medalRow; }
    engine::Node* rowTemplate() const { return nodes_.numberRow; }
    RankPage* page() const { return page_; }

private:
    void addSpinner();
    void reveal();

    bool singlePage_ = false;
    engine::Node* layout_ = nullptr;
    std::shared_ptr<engine::Timeline> timeline_;
    RanklistLayout nodes_;
    RankPage* page_ = nullptr;
};
