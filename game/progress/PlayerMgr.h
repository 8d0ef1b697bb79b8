#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The catalogue of the six themes ("player.csv") and the rules by which they become unlocked.
// Theme index 1..6 = Red, Orange, Yellow, Blue, Purple, Green; the catalogue's "ID" is that index.
class PlayerMgr {
public:
    struct PlayerInfo {
        int ID = 0;
        int unlockType = 0;    // "UnlcokType", one of UnlockType
        int watchedVideos = 0; // "WatchedVideos": videos needed for kWatchVideos
        int songID = 0;        // "SongID", kept, unused
        int score = 0;         // "Score", kept, unused
        std::string shopTID;   // "ShopTID", kept, unused
    };

    enum UnlockType {
        kFree = 1,
        kShare = 2,
        kFromTheStart = 3,
        kWatchVideos = 4,
        kAchievement = 5,
        kLottery = 6,
        kFollow = 7,
    };

    // Shows the new-theme box for a theme over the screen that ran the unlock step. The screens pass
    // one that adds the box to themselves at their z-order; an empty one shows nothing.
    using NewThemeBox = std::function<void(int theme)>;
    // The game screen's lottery path plays its own effects instead of the unlock sound.
    enum class UnlockSound { kPlay, kOwnEffects };

    static constexpr const char* kCatalogue = "player.csv";
    static constexpr const char* kUnlockSound = "Music/Unlock.mp3";
    // The default theme, unlocked whenever the themes screen is built.
    static constexpr int kDefaultTheme = 2;
    // Unlocked by the 50th character tap on the game screen.
    static constexpr int kLotteryTheme = 6;

    // Loads the catalogue at the first call, stores the themes of types 1 and 3 as unlocked and
    // saves the player document.
    static PlayerMgr* getInstance();

    // The first entry with that ID, in file order; nullptr when there is none.
    const PlayerInfo* getInfo(int id) const;
    // False for an id not in the catalogue; true for type 3; else the stored flag.
    bool isUnlock(int id) const;
    int getWatchedVideos(int id) const;
    // One more watched video for the theme, in memory (the caller saves).
    void watchedVideos(int id);
    int getCheckedID() const;
    // Stores the chosen character and saves.
    void setCheckdID(int id);
    int getFirstUnlockWithSong(int) const { return 0; }

    // Rows of the parsed table, the header included (7 with six themes): screens walk the themes
    // from index 1 to getRowCount() - 1.
    int getRowCount() const { return rowCount_; }
    const std::vector<PlayerInfo>& entries() const { return entries_; }

    // The unlock step, run whenever a theme becomes unlocked: the theme is stored as unlocked, the
    // unlocked-themes count grows by one (saved), the new-theme box is shown and the unlock sound
    // plays. It runs again for a theme already unlocked (a share or a reward may repeat it). A theme
    // that is not in the catalogue is not stored: the step does nothing and answers false.
    bool unlockStep(int theme, const NewThemeBox& showNewThemeBox, UnlockSound sound = UnlockSound::kPlay);

    // A completed video credited to the theme touched on the themes screen (0 = none): only a theme
    // of type 4 counts it, and the video that makes the count equal to the videos required unlocks
    // it. The document is saved. True when the theme was unlocked.
    bool videoCompleted(int touchedTheme, const NewThemeBox& showNewThemeBox);
    // A share that succeeded from the themes screen unlocks the touched theme (0 = none, which is
    // in no catalogue), whatever its type or state.
    void shareSucceeded(int touchedTheme, const NewThemeBox& showNewThemeBox);
    // The themes screen keeps the default theme selectable; this does not count as an unlock.
    void unlockDefaultTheme();

private:
    PlayerMgr();

    std::vector<PlayerInfo> entries_;
    int rowCount_ = 0;
};
