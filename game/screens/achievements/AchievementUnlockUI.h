#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/progress/Achievement.h"
#include "game/screens/achievements/UnlockPopupLayout.h"

#include <memory>
#include <vector>

// The popup of the game-over screen that offers the achievement levels the game reached, one after
// the other, each with a button that takes its reward. Closing it pays nothing: the levels are
// offered again after the next game.
class AchievementUnlockUI : public BaseLayer {
public:
    static constexpr int kTagClaim = 11;
    static constexpr int kTagClose = 12;
    static constexpr int kLayoutZ = 100;
    static constexpr int kNewThemeBoxZ = 1000;

    // Null for an empty list.
    static std::shared_ptr<AchievementUnlockUI> create(const std::vector<Achievement>& entries);
    explicit AchievementUnlockUI(std::vector<Achievement> entries);
    bool init() override;

    // What tests read.
    const Achievement& shownEntry() const { return shown_; }
    bool isEveryEntryClaimed() const { return allClaimed_; }

private:
    bool loadLayout();
    void setUpTexts();
    void bindButtons();
    void showEntry();
    void growCard();
    void recolour();
    void claim();
    void onThemeChanged();

    std::vector<Achievement> entries_;
    size_t nextIndex_ = 1;
    Achievement shown_;
    bool allClaimed_ = false;

    UnlockPopupLayout nodes_;
};
