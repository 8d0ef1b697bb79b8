/*
 * Loads the achievement levels from the table and turns a player's progress into paid rewards. The
 * link between calls is the progress tag kept in UserData: gameOverCheck starts from it and lists
 * the reached levels without writing, while claimOnScreen and claimInPopup pay a level and move
 * the tag on. The tag and value switches translate a kind into the matching UserData field, so the
 * other methods work with kind numbers alone. Both claims end in payReward, which passes the
 * reward to Lives, UserData or PlayerMgr.
 */
#include "game/progress/AchievementMgr.h"

#include "engine/events/CustomEventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/CatalogueNumber.h"
#include "game/progress/Lives.h"
#include "game/progress/UserData.h"

AchievementMgr* AchievementMgr::getInstance() {
    static std::unique_ptr<AchievementMgr> instance;
    // The constructor is private, so the lambda, which has a member's access, calls new itself;
    // std::make_unique could not reach it.
    return GameSingletons::instance(instance,
                                    [] { return std::unique_ptr<AchievementMgr>(new AchievementMgr()); });
}

// Row 0 holds the column names, so the levels start at row 1. The language picks the two text
// columns once, and the stored texts keep that language for the life of the instance. Nothing
// changes levels_ afterwards, which is why getInfo can hand out pointers into it.
AchievementMgr::AchievementMgr() {
    const Csv table = EncryptUtil::loadCsv(kTable, true, false);
    const bool chinese = TextMgr::getInstance()->isChinese();
    const char* textColumn = chinese ? "Text_CN" : "Text_EN";
    const char* titleColumn = chinese ? "Title_CN" : "Title_EN";
    for (size_t row = 1; row < table.size(); ++row) {
        const Row& cells = table[row];
        AchievementInfo info;
        info.ID = catalogueNumber(cells["ID"]);
        info.goal = catalogueNumber(cells["GoalNumber"]);
        info.text = cells[textColumn];
        info.title = cells[titleColumn];
        info.level = catalogueNumber(cells["Level"]);
        info.kind = catalogueNumber(cells["Type"]);
        info.levelCount = catalogueNumber(cells["Max"]);
        info.rewardKind = catalogueNumber(cells["RewardType"]);
        info.rewardNumber = catalogueNumber(cells["RewardNumber"]);
        info.maxNumber = cells["MaxNumber"];
        levels_.push_back(std::move(info));
    }
}

const AchievementMgr::AchievementInfo* AchievementMgr::getInfo(int level, int kind) const {
    for (const AchievementInfo& info : levels_) {
        if (info.level == level && info.kind == kind) {
            return &info;
        }
    }
    return nullptr;
}

const AchievementMgr::AchievementInfo* AchievementMgr::getInfo(int id) const {
    for (const AchievementInfo& info : levels_) {
        if (info.ID == id) {
            return &info;
        }
    }
    return nullptr;
}

std::string AchievementMgr::getAchievementText(int id, int kind) const {
    for (const AchievementInfo& info : levels_) {
        if (info.ID == id && info.kind == kind) {
            return info.text;
        }
    }
    return {};
}

std::string AchievementMgr::conditionLine(const AchievementInfo& info, int value) {
    // The two cells are joined before formatting, so the value is filled into the combined line
    // and not into the text alone.
    return formatText(info.text + info.maxNumber, {value});
}

int AchievementMgr::progressTag(int kind) {
    const UserData& data = *UserData::getInstance();
    switch (kind) {
    case kScore:
        return data.getReceiveScoreRewardsTag();
    case kClearUpTwo:
        return data.getClearUpTwoTag();
    case kClearUpThree:
        return data.getClearUpThreeTag();
    case kClearUpFour:
        return data.getClearUpFourTag();
    case kAccumulativeSynthesis:
        return data.getAccumulativeSynthesisTag();
    // Kind 6 ends up here too: its state is a flag, not a tag, and setProgressTag likewise ignores
    // it.
    default:
        return 0;
    }
}

void AchievementMgr::setProgressTag(int kind, int tag) {
    UserData& data = *UserData::getInstance();
    switch (kind) {
    case kScore:
        data.setReceiveScoreRewardsTag(tag);
        break;
    case kClearUpTwo:
        data.setClearUpTwoTag(tag);
        break;
    case kClearUpThree:
        data.setClearUpThreeTag(tag);
        break;
    case kClearUpFour:
        data.setClearUpFourTag(tag);
        break;
    case kAccumulativeSynthesis:
        data.setAccumulativeSynthesisTag(tag);
        break;
    default:
        break;
    }
}

int AchievementMgr::progressValue(int kind) {
    UserData& data = *UserData::getInstance();
    switch (kind) {
    case kScore:
        return data.getHighScore(1);
    case kClearUpTwo:
        return data.getClearUpTwoNum();
    case kClearUpThree:
        return data.getClearUpThreeNum();
    case kClearUpFour:
        return data.getClearUpFourNum();
    case kAccumulativeSynthesis:
        return data.getAccumulativeSynthesisMax();
    case kAllThemes:
        return data.getUserUnlockThemesNum();
    default:
        return 0;
    }
}

// With goals 100, 200 and 300 on levels 1 to 3, a start at level 2 and a value of 250, level 2 is
// appended and level 3 ends the loop because 250 is below 300. A finished chain appends nothing,
// since its tag already lies past the last level.
void AchievementMgr::collectReached(int level, int kind, int value, std::vector<Achievement>& reached) const {
    for (;; ++level) {
        const AchievementInfo* info = getInfo(level, kind);
        // The null test must stay first, as the other two read through the pointer. It also ends
        // the loop when the level numbers run out.
        if (info == nullptr || info->levelCount < level || value < info->goal) {
            return;
        }
        reached.push_back({info->title, info->text, info->kind, info->level, info->ID});
    }
}

std::vector<Achievement> AchievementMgr::gameOverCheck(int finalScore) const {
    std::vector<Achievement> reached;
    // The score of this game is used instead of progressValue(kScore), so a higher best score from
    // an earlier game does not make a level count as reached now.
    collectReached(progressTag(kScore), kScore, finalScore, reached);
    for (int kind : {kClearUpTwo, kClearUpThree, kClearUpFour, kAccumulativeSynthesis}) {
        collectReached(progressTag(kind), kind, progressValue(kind), reached);
    }
    return reached;
}

// Keeps no record of what was paid, so the caller must make sure a level comes here once. A reward
// kind outside the enum pays nothing, although the claim that led here still counts as made.
void AchievementMgr::payReward(const AchievementInfo& info,
                               const PlayerMgr::NewThemeBox& showNewThemeBox) const {
    switch (info.rewardKind) {
    case kAddLives:
        Lives::gain(info.rewardNumber);
        break;
    case kRaiseCap:
        UserData::getInstance()->addMaxHPCap(info.rewardNumber);
        break;
    case kUnlockTheme:
        PlayerMgr::getInstance()->unlockStep(info.rewardNumber, showNewThemeBox);
        break;
    default:
        break;
    }
}

const AchievementMgr::AchievementInfo*
AchievementMgr::claimOnScreen(int kind, const PlayerMgr::NewThemeBox& showNewThemeBox) const {
    UserData& data = *UserData::getInstance();
    if (kind == kAllThemes) {
        const AchievementInfo* info = getInfo(1, kAllThemes);
        if (info == nullptr || data.getIsReceiveAllThemes() || progressValue(kind) < info->goal) {
            return nullptr;
        }
        // Stored before the payment, so that a claim made while the new-theme box is being shown
        // already finds the flag set.
        data.setIsReceiveAllThemes();
        payReward(*info, showNewThemeBox);
        return info;
    }
    const int tag = progressTag(kind);
    const AchievementInfo* info = getInfo(tag, kind);
    if (info == nullptr || progressValue(kind) < info->goal) {
        return nullptr;
    }
    // The tag moves before the payment for the same reason. With tag 1, goal 100 and value 150, 2
    // is stored, level 1 is paid and returned, and the next call is measured against level 2.
    setProgressTag(kind, tag + 1);
    payReward(*info, showNewThemeBox);
    return info;
}

// Checks neither the goal nor the tag again: it relies on `shown` coming from gameOverCheck and on
// each listed level being claimed once.
bool AchievementMgr::claimInPopup(const Achievement& shown,
                                  const PlayerMgr::NewThemeBox& showNewThemeBox) const {
    const AchievementInfo* info = getInfo(shown.level, shown.kind);
    if (info == nullptr) {
        return false;
    }
    UserData::getInstance()->setLastClaimedAchievementID(shown.ID);
    auto& events = engine::Director::instance().customEvents();
    // Sent after the claimed ID is stored, so a listener can already read which achievement was
    // taken.
    events.dispatch(ScreenEvents::kAchievementRewardTaken);
    payReward(*info, showNewThemeBox);
    if (shown.kind == kScore) {
        events.dispatch(ScreenEvents::kAchievementLivesReceived);
    }
    // Counts up from the stored tag instead of deriving it from shown.level. If levels 2 and 3
    // were listed at tag 2, claiming both leaves the tag at 4.
    setProgressTag(shown.kind, progressTag(shown.kind) + 1);
    return true;
}
