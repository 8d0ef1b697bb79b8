#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The game's leaderboards ("csv/lb.csv": "ID", the game's name; "KTID", the community's id;
// "NameTID", the text id of the display name) and the last results the community sent for each.
// Requests go through KTPlayMgr; results come back in its callbacks, later, on the main thread.
// Made at start-up, it starts opening the local leaderboard store on a thread of its own.
class LBMgr {
public:
    static constexpr const char* kTable = "csv/lb.csv";
    // The board the game reports its score to.
    static constexpr const char* kRankingList = "Ranking_list";

    struct Player {
        std::string name;
        std::string score;
        int64_t rank = 0; // 0 or less: not ranked
    };

    struct Leaderboard {
        std::string id;
        std::string ktid;
        std::string nameTid;
        Player own;
        Player behind;
        std::vector<Player> top;
        int64_t total = 0;
        bool loaded = false;

        // The display name in the device language.
        std::string getName() const;
    };

    static LBMgr* getInstance();

    Leaderboard* getLB(const std::string& id);
    Leaderboard* getLBWithPid(const std::string& ktid);
    // The first board whose top list has not arrived; nullptr when all have.
    Leaderboard* getUnDataLB();
    std::vector<Leaderboard> getLeaderboards() const { return boards_; }
    // Every board with that community id (normally one).
    std::vector<Leaderboard*> boardsWithPid(const std::string& ktid);

    // Each request with an id that is not in the table sends nothing.
    void reportScore(long long score, const std::string& id);
    void retrieveGlobalLeaderboard(const std::string& id);
    // Asks for every board's top list, one after the other: each arrival asks for the next board.
    void retrieveAllGlobalLeaderboard();
    void retrieveMyRank(const std::string& id);
    void retrieveBehindMeRank(const std::string& id);

    // Stores the rank under "KEY_LAST_MY_RANK" + name and flushes the settings store.
    void setMyRank(const std::string& name, int64_t rank);
    // Whether the player climbed since the rank was last compared (ranked boards only).
    bool isRankUp(const std::string& id);

private:
    LBMgr();

    std::vector<Leaderboard> boards_;
};
