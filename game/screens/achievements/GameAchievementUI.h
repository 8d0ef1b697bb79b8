#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/progress/AchievementMgr.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class KeyEvent;
namespace ui {
class ImageView;
class ListView;
class ProgressBar;
class Text;
class Widget;
enum class TouchEventType;
} // namespace ui
} // namespace engine

// The achievements screen over the main menu: one item per chain with the current level's title,
// condition, progress bars and reward, and a claim button once the goal is reached. A claim pays
// the reward and turns the item over to the chain's next level.
class GameAchievementUI : public BaseLayer {
public:
    static constexpr const char* kLayout = "res/scene/Achievement.csb";
    static constexpr int kTagExit = 10;
    // The claim buttons take 11 to 16, one per kind.
    static constexpr int kTagFirstClaim = 11;
    static constexpr int kChains = 6;

    static std::shared_ptr<GameAchievementUI> create();
    bool init() override;

    // What tests read.
    bool isThemeChanged() const { return themeChanged_; }
    engine::ui::ListView* list() const { return list_; }

private:
    struct Item {
        engine::ui::Widget* root = nullptr;
        engine::ui::ImageView* background = nullptr;
        engine::Node* icon = nullptr;
        engine::ui::ProgressBar* chainBar = nullptr;
        engine::ui::ProgressBar* goalBar = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::Text* condition = nullptr;
        engine::Node* badge = nullptr;
        engine::ui::ImageView* rewardIcon = nullptr;
        engine::ui::Text* rewardNumber = nullptr;
        engine::ui::ImageView* claim = nullptr;
        engine::ui::Text* claimText = nullptr;
        engine::Node* decoration = nullptr;
        float badgeY = 0.0f;
    };

    bool loadLayout();
    void setUpHeader();
    void addItems();
    void listen();

    void fillItem(const AchievementMgr::AchievementInfo* info, int value, int index, int level);
    void redrawItem(const AchievementMgr::AchievementInfo& info, int value, int index, int oldLevel);
    void showGoal(Item& item, const AchievementMgr::AchievementInfo& info, int value, bool bindClaim,
                  int index);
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
    engine::Node* layout_ = nullptr;
    engine::Node* panel_ = nullptr;
    engine::ui::ListView* list_ = nullptr;
    engine::ui::Widget* template_ = nullptr;
    engine::Node* follow_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    std::array<Item, kChains> items_{};
};
