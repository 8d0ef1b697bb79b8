#pragma once

#include "game/progress/Achievement.h"
#include "game/progress/PlayerMgr.h"

#include <memory>
#include <string>
#include <vector>

// The six achievement chains of "Achievement.csv". Each row is one level of a chain (a kind); the
// player claims the levels of a chain one after the other once their goal is reached, and each
// claim pays a reward: lives, a higher lives cap, or a theme.
//
// Progress tag of a chain: the level number of its next level to claim, kept in the player document
// (1 at the start; past the chain's level count when it is finished). Kind 6, the unlocked-themes
// chain, has a single level, claimed once and recorded by "IsReceiveAllThemes".
class AchievementMgr {
public:
    struct AchievementInfo {
        int ID = 0;
        int goal = 0;         // "GoalNumber"
        int kind = 0;         // "Type", 1..6
        int levelCount = 0;   // "Max": levels of this kind's chain
        int rewardKind = 0;   // "RewardType", one of RewardKind
        int rewardNumber = 0; // "RewardNumber": lives, cap increase or theme index
        int level = 0;        // "Level", 1 = first of its chain
        std::string text;     // "Text_CN" or "Text_EN"
        std::string title;    // "Title_CN" or "Title_EN"
        std::string maxNumber;
    };

    enum Kind {
        kScore = 1,
        kClearUpTwo = 2,
        kClearUpThree = 3,
        kClearUpFour = 4,
        kAccumulativeSynthesis = 5,
        kAllThemes = 6,
    };
    enum RewardKind { kAddLives = 1, kRaiseCap = 2, kUnlockTheme = 3 };

    static constexpr const char* kTable = "Achievement.csv";

    // Loads the table at the first call, with the texts of the device language (see TextMgr).
    static AchievementMgr* getInstance();

    // The first level of that level number and kind, in file order; nullptr when there is none.
    const AchievementInfo* getInfo(int level, int kind) const;
    // The first level with that ID; nullptr when there is none.
    const AchievementInfo* getInfo(int id) const;
    // The text of the first level with that ID and kind; empty when there is none.
    std::string getAchievementText(int id, int kind) const;
    const std::vector<AchievementInfo>& levels() const { return levels_; }

    // The condition line of the achievements screen: text and max number, filled with the value.
    static std::string conditionLine(const AchievementInfo& info, int value);

    // The stored progress tag of kinds 1 to 5 (0 for any other kind) and its setter, which saves.
    static int progressTag(int kind);
    static void setProgressTag(int kind, int tag);
    // The progress value a chain is measured by on the achievements screen: the best score for kind
    // 1, the stored counters for 2 to 5, the unlocked-themes count for 6.
    static int progressValue(int kind);

    // Appends every consecutive level of the chain from `level` on whose goal `value` reaches, in
    // level order; stops at the first level missed, at a gap in the level numbers or past the end.
    void collectReached(int level, int kind, int value, std::vector<Achievement>& reached) const;
    // The levels reached at the end of a game: kind 1 with the game's score, then kinds 2 to 5 with
    // their stored values, each from its progress tag. Writes nothing.
    std::vector<Achievement> gameOverCheck(int finalScore) const;

    // Pays the reward of a level once: lives through the cap, a higher cap, or the unlock step for
    // the theme named by the reward number (with its box over the claiming screen).
    void payReward(const AchievementInfo& info, const PlayerMgr::NewThemeBox& showNewThemeBox) const;
    // The achievements screen's claim of the current level of chain `kind`: the tag moves on by
    // one and the level's reward is paid (kind 6: "IsReceiveAllThemes" is stored first). Answers
    // the level paid; nullptr, with nothing stored, when the chain has no level at its tag (a gap
    // or a finished chain) or kind 6 was already received.
    const AchievementInfo* claimOnScreen(int kind, const PlayerMgr::NewThemeBox& showNewThemeBox) const;
    // The unlock popup's claim of one listed level: the last claimed id is set,
    // ScreenEvents::kAchievementRewardTaken is posted, the reward is paid and the chain's tag grows by
    // one (ScreenEvents::kAchievementLivesReceived is posted first for kind 1). False, with nothing done, for
    // a level that is not in the table.
    bool claimInPopup(const Achievement& shown, const PlayerMgr::NewThemeBox& showNewThemeBox) const;

private:
    AchievementMgr();

    std::vector<AchievementInfo> levels_;
};
