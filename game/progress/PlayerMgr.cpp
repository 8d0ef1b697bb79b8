/*
 * Keeps the theme catalogue in memory and the player's unlock flags, video counts and chosen theme
 * in UserData. Videos, shares and rewards go through unlockStep, which sets the flag, raises the
 * unlocked-themes count and shows the result. The constructor and unlockDefaultTheme set the flag
 * directly, so their themes do not raise that count.
 */
#include "game/progress/PlayerMgr.h"

#include "engine/core/Log.h"
#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"
#include "game/data/SoundMgr.h"
#include "game/progress/CatalogueNumber.h"
#include "game/progress/UserData.h"

PlayerMgr* PlayerMgr::getInstance() {
    static std::unique_ptr<PlayerMgr> instance;
    return GameSingletons::instance(instance, [] { return std::unique_ptr<PlayerMgr>(new PlayerMgr()); });
}

PlayerMgr::PlayerMgr() {
    const Csv table = EncryptUtil::loadCsv(kCatalogue, true, false);
    for (size_t row = 1; row < table.size(); ++row) {
        const Row& cells = table[row];
        entries_.push_back({catalogueNumber(cells["ID"]), catalogueNumber(cells["UnlcokType"]),
                            catalogueNumber(cells["WatchedVideos"]), catalogueNumber(cells["SongID"]),
                            catalogueNumber(cells["Score"]), cells["ShopTID"]});
    }
    // Taken from the table and not from entries_, so it is one more than the number of themes when
    // a header is present.
    rowCount_ = static_cast<int>(table.size());
    UserData& data = *UserData::getInstance();
    // Runs at every construction, so a theme that the catalogue makes free later is also unlocked
    // for an existing player.
    for (const PlayerInfo& entry : entries_) {
        if (entry.unlockType == kFree || entry.unlockType == kFromTheStart) {
            data.unlockPlayer(entry.ID);
        }
    }
    data.record();
}

const PlayerMgr::PlayerInfo* PlayerMgr::getInfo(int id) const {
    for (const PlayerInfo& entry : entries_) {
        if (entry.ID == id) {
            return &entry;
        }
    }
    return nullptr;
}

bool PlayerMgr::isUnlock(int id) const {
    const PlayerInfo* info = getInfo(id);
    if (info == nullptr) {
        return false;
    }
    // Type 3 is answered from the catalogue alone; a free theme depends on the flag the
    // constructor stored.
    return info->unlockType == kFromTheStart || UserData::getInstance()->isPlayerUnlocked(id);
}

int PlayerMgr::getWatchedVideos(int id) const {
    return UserData::getInstance()->getPlayerWatchedVideos(id);
}

void PlayerMgr::watchedVideos(int id) {
    UserData::getInstance()->setPlayerWatchedVideos(id, getWatchedVideos(id) + 1);
}

int PlayerMgr::getCheckedID() const {
    return UserData::getInstance()->getCheckedPlayerID(1);
}

void PlayerMgr::setCheckdID(int id) {
    UserData::getInstance()->setCheckedPlayerID(id);
    UserData::getInstance()->record();
}

bool PlayerMgr::unlockStep(int theme, const NewThemeBox& showNewThemeBox, UnlockSound sound) {
    // Checked before any write, so an unknown theme changes neither the flag nor the count that
    // the unlocked-themes achievement is measured by.
    if (getInfo(theme) == nullptr) {
        engine::warningLog("-- theme %d is not in the catalogue: nothing unlocked --", theme);
        return false;
    }
    UserData& data = *UserData::getInstance();
    // Set before the count because storing the count saves the document, and the flag is then
    // saved with it.
    data.unlockPlayer(theme);
    data.setUserUnlockThemesNum(data.getUserUnlockThemesNum() + 1);
    // Calling an empty std::function would throw, so a caller without a box is let through here.
    if (showNewThemeBox) {
        showNewThemeBox(theme);
    }
    if (sound == UnlockSound::kPlay) {
        SoundMgr::getInstance()->playEffect(kUnlockSound);
    }
    return true;
}

bool PlayerMgr::videoCompleted(int touchedTheme, const NewThemeBox& showNewThemeBox) {
    const PlayerInfo* info = getInfo(touchedTheme);
    if (info == nullptr || info->unlockType != kWatchVideos) {
        return false;
    }
    watchedVideos(touchedTheme);
    const bool unlocked =
        getWatchedVideos(touchedTheme) == info->watchedVideos && unlockStep(touchedTheme, showNewThemeBox);
    // Needed for the videos that do not unlock anything, because watchedVideos changes the count
    // in memory only.
    UserData::getInstance()->record();
    return unlocked;
}

void PlayerMgr::shareSucceeded(int touchedTheme, const NewThemeBox& showNewThemeBox) {
    unlockStep(touchedTheme, showNewThemeBox);
}

void PlayerMgr::unlockDefaultTheme() {
    UserData::getInstance()->unlockPlayer(kDefaultTheme);
}
