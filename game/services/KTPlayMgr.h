#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// The game's side of the community: score reports and leaderboard requests for LBMgr, whose cache
// the callbacks fill before they post their notifications; the community window; and the
// community notices, one per process at most, taken in turns over the runs from the ids of the
// online parameter "KT_INTERSTITIAL_LIST" (a JSON array), the next index kept in the settings store.
class KTPlayMgr {
public:
    static constexpr const char* kNoticeListParameter = "KT_INTERSTITIAL_LIST";

    // Created when the main menu is first built: loads the notice ids and requests the current one.
    static KTPlayMgr* getInstance();

    void reportScore(long long score, const std::string& ktid);
    // The first 100 entries.
    void retrieveGlobalLeaderboard(const std::string& ktid);
    void retrieveMyRank(const std::string& ktid);
    // The entry at position n - 1 (0 = the best), that is rank n for distinct scores.
    void retrieveBehindMeRank(const std::string& ktid, long long n);

    bool isLoggedInKTPlay() const;
    void loginKTPlay();
    void showKTPlay();
    // Registered at start-up; the main menu observes both notifications.
    static void setActivityStatusChangedCallback();
    static void setViewDidDisappearCallback();

    // Shows a notice when none was shown in this process and the current one is available;
    // otherwise the index moves on and the next one is requested for a later time.
    void showInterstitialNotification();
    void requestInterstitialNotification();
    int getCurInterstitialIndex() const;
    std::string getCurInterstitialID() const;
    void nextInterstitial();
    // Appends the ids of the online parameter (an empty or unparsable one adds none).
    void load();
    const std::vector<std::string>& interstitialIds() const { return ids_; }

private:
    KTPlayMgr();

    std::vector<std::string> ids_;
    // The same ids, for finding repeats in one step: the list comes from a server and may be long.
    std::unordered_set<std::string> knownIds_;
    bool shown_ = false;
};
