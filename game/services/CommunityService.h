#pragma once

#include "game/services/KTTypes.h"
#include "game/services/LeaderboardStore.h"
#include "game/services/LocalServiceConfig.h"
#include "game/services/online/OnlineCommunity.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <json/value.h>
#include <memory>
#include <optional>
#include <set>
#include <string>

// Our own community service behind KTPlayC, KTAccountManagerC and KTLeaderboardC: the leaderboards
// of a LeaderboardStore in the writable directory ("leaderboard.db"), the player's identity from
// the settings store, and the notices of LocalServiceConfig.
//
// The store is opened on a thread of its own, started at start-up (openStoreInBackground), so that
// SQLite's set-up never runs on the game's thread; a request made before it is open waits for it.
// A damaged file is moved aside and a fresh board starts.
//
// Every callback is posted to the main thread (by default the engine director's main-thread
// queue), so it runs in a later frame, never inside the call that asked.
//
// With a server configured (setServerUrl, from the flag --server, else the settings value
// "leaderboard_url"), the leaderboards, the notices and the online parameters come from
// sixfold-server instead (OnlineCommunity), and the parameters it sends are kept in
// "online_config.json" for the next start. A score is sent with the record of the game that made it,
// which the game screen hands over when the game ends.
//
// The player: a nickname under "KT_NICKNAME" (default "Player"), always logged in on the desktop,
// and a random player id under "KT_PLAYER_ID", made and stored at the first use. Scores are stored
// by player id, so a new nickname keeps the player's entry.
class CommunityService {
public:
    static constexpr const char* kDatabase = "leaderboard.db";
    static constexpr const char* kNicknameKey = "KT_NICKNAME";
    static constexpr const char* kPlayerIdKey = "KT_PLAYER_ID";
    static constexpr const char* kDefaultNickname = "Player";
    // In characters.
    static constexpr size_t kLongestNickname = 12;

    enum class NicknameCheck { kFine, kEmpty, kTooLong };
    // How long after a failed opening of the database the next request tries again.
    static constexpr double kReopenSeconds = 30.0;
    static constexpr const char* kServerUrlKey = "leaderboard_url";
    // Records kept for the reports to come; a game's score is reported as it ends.
    static constexpr size_t kKeptRecords = 8;

    using Poster = std::function<void(std::function<void()>)>;
    // Shows the community window; calls `closed` when the player leaves it.
    using WindowPresenter = std::function<void(std::function<void()> closed)>;
    using NoticePresenter =
        std::function<void(const LocalServiceConfig::Notice& notice, std::function<void()> closed)>;

    using StoreOpener = std::function<std::unique_ptr<LeaderboardStore>(const std::filesystem::path& file,
                                                                        double wallSeconds)>;

    // Replaces where callbacks are posted (empty: the director's main-thread queue).
    static void setPoster(Poster poster);
    // Replaces how the store is opened, on its thread (empty: LeaderboardStore::openMendingDamage).
    static void setStoreOpener(StoreOpener opener);
    // The app shows the window and the notices; with none installed, each is written to the log and
    // counts as closed at once.
    static void setWindowPresenter(WindowPresenter presenter);
    static void setNoticePresenter(NoticePresenter presenter);
    // The server to talk to, over the settings value; empty: the settings value decides.
    static void setServerUrl(std::string url);

    static CommunityService& instance();

    void post(std::function<void()> call) const;

    // Starts opening the local store on its thread, unless it is open or opening, the boards come
    // from a server, or a failed open is less than kReopenSeconds old.
    void openStoreInBackground();
    // The store, waiting for an open in progress; nullptr (and every leaderboard request fails)
    // while the database cannot be opened. Tried again kReopenSeconds after a failure.
    LeaderboardStore* store();
    // Whether an open has finished (successfully or not) and nothing would wait.
    bool storeSettled();
    std::string nickname() const;
    // A name as it would be stored: the blanks at either end dropped.
    static std::string tidyNickname(const std::string& name);
    static NicknameCheck checkNickname(const std::string& name);
    // Stores the tidied name when it passes the check; the player's scores keep their entries.
    NicknameCheck setNickname(const std::string& name);
    std::string playerId();

    // The server's side of the community; nullptr when the game keeps its boards locally.
    OnlineCommunity* online() { return online_.get(); }
    // The record of a game that ended with `score` (JSON text), for its report; kept only with a
    // server.
    void keepGameRecord(long long score, std::string record);
    // The record kept for `score` (the latest game with that score), taken out; none when no game
    // ended with it.
    std::optional<std::string> takeGameRecord(long long score);

    void showWindow();
    void setActivityStatusChangedCallback(KTActivityStatusChangedCallback callback);
    void setViewDidDisappearCallback(KTViewDidDisappearCallback callback);

    // A notice becomes available once requested, when the configuration has it; the first one that
    // does reports new activity.
    void requestNotice(const std::string& id);
    bool hasNotice(const std::string& id) const;
    void showNotice(const std::string& id, KTNoticeClosedCallback closed);
    // The title and text of a notice of the configuration; none when it has no such notice.
    std::optional<LocalServiceConfig::Notice> notice(const std::string& id) const;

private:
    CommunityService();
    void configArrived(const Json::Value& config);
    bool openDue() const;
    void startOpening();

    LocalServiceConfig config_;
    std::unique_ptr<LeaderboardStore> store_;
    std::future<std::unique_ptr<LeaderboardStore>> opening_;
    std::optional<double> lastOpenAttempt_;
    std::set<std::string> available_;
    bool reportedActivity_ = false;
    KTActivityStatusChangedCallback activityChanged_;
    KTViewDidDisappearCallback viewDidDisappear_;
    std::set<std::string> requested_;
    std::deque<std::pair<long long, std::string>> records_;
    // Last: its thread stops before the rest goes.
    std::unique_ptr<OnlineCommunity> online_;
};
