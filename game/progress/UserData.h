#pragma once

#include <filesystem>
#include <initializer_list>
#include <json/value.h>
#include <memory>
#include <optional>
#include <string>

// The player's progress: one JSON document, saved protected as "userdata.dt" in the writable
// directory. Every member is optional and reads as its default when absent, null, or of a type that
// does not convert (a foreign or damaged document never stops the game).
//
// The setters marked "saves" save the whole document (atomically: a failed write leaves the previous
// file; through the app's save worker, so a save costs the main thread no disk work); the others
// change the document in memory, and reach the file at the next save. Reads answer from the document
// in memory, whatever the file holds yet.
// Reading a per-character value or a best score creates its parent objects in the document, as the
// JSON library's member access does, and those members are saved with the next save.
//
// A file that exists but cannot be read back as a document (damaged, made with another key, or too
// large) is kept aside, as "userdata.dt.damaged-<UTC date>-<UTC time>" beside it, so the next save
// does not destroy what it may hold; older kept copies are never replaced, and only the newest few
// stay. The game then starts from the defaults and tells the player.
//
// Values read from a document of another version or edited by hand are held to what the game can
// use: lives at least 0, the cap at least 5, theme indices within the six themes (else the default).
class UserData {
public:
    static constexpr const char* kFileName = "userdata.dt";
    // The texts that tell the player that the progress file was damaged (once, in the session that
    // kept it aside), and that progress cannot be saved (at most once a session).
    static constexpr const char* kDamagedNoticeText = "TID_PROGRESS_DAMAGED";
    static constexpr const char* kNotSavedNoticeText = "TID_PROGRESS_NOT_SAVED";

    static UserData* getInstance();
    // Whether the document has been loaded in this process.
    static bool hasInstance() { return slot() != nullptr; }

    // Saves the whole document to "userdata.dt" (engine::saveFile). A write that fails is logged and
    // the player is told (takePlayerNotice).
    void record();

    // The copy of a damaged file kept aside when this session started, if any.
    const std::optional<std::filesystem::path>& keptDamagedCopy() const { return keptDamagedCopy_; }
    // The text id of what the player should be told now about their progress file, each notice
    // given once; empty when there is nothing to tell.
    std::string takePlayerNotice();

    int getHP() const;                              // "hp", default 5
    void setHP(int hp);                             // stores min(hp, max_hp); saves
    int getMaxHP() const;                           // "max_hp", default 5
    void addMaxHPCap(int extra);                    // saves
    double getLastLostHPTime() const;               // "last_lost_hp_time", Unix seconds, default 0
    void setLastLostHPTime(double seconds);         // in memory
    int getCheckedPlayerID(int defaultId) const;    // "player"/"selected_id"
    void setCheckedPlayerID(int id);                // in memory
    int getPlayerWatchedVideos(int id);             // "player"/id/"watched_videos", default 0
    void setPlayerWatchedVideos(int id, int count); // in memory
    bool isPlayerUnlocked(int id);                  // "player"/id/"is_unlocked", default false
    void unlockPlayer(int id);                      // in memory
    int getHighScore(int song);                     // "song"/song/"high_score", default 0
    void setHighScore(int song, int score);         // stores the score passed; saves
    int getThemesColor() const;                     // "color", default 2
    void setThemesColor(int theme);                 // saves

    // Progress tags (default 1) and counters (default 0) of the achievements; the setters save.
    int getReceiveScoreRewardsTag() const;
    void setReceiveScoreRewardsTag(int tag);
    int getClearUpTwoTag() const;
    void setClearUpTwoTag(int tag);
    int getClearUpThreeTag() const;
    void setClearUpThreeTag(int tag);
    int getClearUpFourTag() const;
    void setClearUpFourTag(int tag);
    int getClearUpTwoNum() const;
    void setClearUpTwoNum(int count);
    int getClearUpThreeNum() const;
    void setClearUpThreeNum(int count);
    int getClearUpFourNum() const;
    void setClearUpFourNum(int count);
    int getAccumulativeSynthesisTag() const;
    void setAccumulativeSynthesisTag(int tag);
    int getAccumulativeSynthesisMax() const;
    void setAccumulativeSynthesisMax(int count);
    int getUserUnlockThemesNum() const; // default 1
    void setUserUnlockThemesNum(int count);

    // Flags that only ever become true; the setters save.
    bool getIsReceiveAllThemes() const;
    void setIsReceiveAllThemes();
    bool getIsConcernWechat() const;
    void setIsConcernWechat();

    // Counters that the setter raises by one; the setters save.
    int getUserAdsTime() const;
    void setUserAdsTime();
    int getAccessGameTime() const;
    void setAccessGameTime();

    // The achievement level being paid by the unlock popup; in memory only, 0 until set.
    int getLastClaimedAchievementID() const { return lastClaimedAchievementId_; }
    void setLastClaimedAchievementID(int id) { lastClaimedAchievementId_ = id; }

    const Json::Value& document() const { return document_; }

private:
    UserData();
    static std::unique_ptr<UserData>& slot();

    int readInt(const char* key, int defaultValue) const;
    bool readBool(const char* key, bool defaultValue) const;
    void storeInt(const char* key, int value);
    // The member `last` of the object at `parents`, created along the way like the JSON library's
    // member access; null when a value on the way is of another type.
    const Json::Value* readCreatingParents(std::initializer_list<std::string> parents, const char* last);
    Json::Value& memberForWriting(std::initializer_list<std::string> path);

    void keepDamagedFileAside();

    Json::Value document_;
    int lastClaimedAchievementId_ = 0;
    std::optional<std::filesystem::path> keptDamagedCopy_;
    bool damagedNoticeDue_ = false;
    bool notSavedNoticeDue_ = false;
    bool notSavedNoticeGiven_ = false;
};
