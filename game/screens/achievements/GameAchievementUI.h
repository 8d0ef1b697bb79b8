#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/progress/AchievementMgr.h"
#include "game/screens/achievements/AchievementLayout.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class KeyEvent;
namespace ui {
enum class TouchEventType;
} // namespace ui
} // namespace engine

// The achievements screen over the main menu: one item per chain with the current level's title,
// condition, progress bars and reward, and a claim button once the goal is reached. A claim pays
// the reward and turns the item over to the chain's next level.
class GameAchievementUI : public BaseLayer {
public:
    static constexpr int kTagExit = 10;
    // The claim buttons take 11 to 16, one per kind.
    static constexpr int kTagFirstClaim = 11;
    static constexpr int kChains = 6;

    static std::shared_ptr<GameAchievementUI> create();
    bool init() override;

    // What tests read.
    bool isThemeChanged() const { return themeChanged_; }
    engine::ui::ListView* list() const { return nodes_.list; }

private:
    // The nodes of one chain's item, and where its reward badge sits while the claim button shows.
    struct Item {
        engine::ui::Widget* root = nullptr;
        AchievementItemLayout nodes;
        float badgeY = 0.0f;
    };

    bool loadLayout();
    void setUpHeader();
    void recolourHeader();
    void addItems();
    void listen();

    void fillItem(const AchievementMgr::AchievementInfo* info, int value, int index, int level);
    // What fades out while an item turns over and fades in with its new level.
    static std::array<engine::Node*, 7> turningParts(const Item& item);
    void redrawItem(const AchievementMgr::AchievementInfo& info, int value, int index, int oldLevel);
    void showGoal(Item& item, const AchievementMgr::AchievementInfo& info, int value, bool bindClaim,
                  int index);
    // A reached or finished level: the card in the theme colour, the badge up, the claim button's text.
    void showReached(Item& item, const char* claimTextId);
    void showFinished(Item& item);
    bool isFinished(const AchievementMgr::AchievementInfo& info, int level, bool strictlyPast) const;
    void showRewardIcon(Item& item, const AchievementMgr::AchievementInfo& info, bool claimable);
    void showBars(Item& item, const AchievementMgr::AchievementInfo& info);

    void onClaimTouch(engine::ui::Widget* button, engine::ui::TouchEventType type);
    void claim(int tag);
    void showPaid(const AchievementMgr::AchievementInfo& info);
    void onThemeChanged();
    void leave();
    void onBack(engine::KeyEvent& event);

    bool themeChanged_ = false;
    bool leaving_ = false;
    AchievementLayout nodes_;
    std::array<Item, kChains> items_{};
};
