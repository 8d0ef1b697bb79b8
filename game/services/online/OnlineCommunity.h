#pragma once

#include "game/services/KTTypes.h"
#include "game/services/online/LeaderboardClient.h"
#include "game/services/online/ScoreQueue.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <json/value.h>
#include <mutex>
#include <string>
#include <thread>

// The community layer's side of sixfold-server: every request runs on one thread of its own, in
// the order asked, and its callback is handed to `post` (the main thread) with the answer.
//
// A reported score joins the ScoreQueue first; the queue is then sent oldest first, each score
// leaving it once the server acknowledges it or refuses it for good (its record does not replay to
// it). A score that meets a network fault stays queued and goes again with the next report or at
// the next start, so none is lost.
class OnlineCommunity {
public:
    using Poster = std::function<void(std::function<void()>)>;
    using ConfigCallback = std::function<void(const Json::Value& config)>;

    // `writableDir` holds the queue and the account; the scores queued there are sent at once, by
    // the player of `nickname`.
    OnlineCommunity(const std::string& url, const std::filesystem::path& writableDir,
                    const std::string& nickname, Poster post);
    // Waits for the request under way (bounded by the client's timeouts); the rest stays queued.
    ~OnlineCommunity();
    OnlineCommunity(const OnlineCommunity&) = delete;
    OnlineCommunity& operator=(const OnlineCommunity&) = delete;

    // `record` is the record of the game that made `score` (JSON text).
    void reportScore(const std::string& nickname, const std::string& board, long long score,
                     std::string record, KTReportScoreCallback callback);
    void globalLeaderboard(const std::string& nickname, const std::string& board, int startIndex, int count,
                           KTLeaderboardCallback callback);
    // Asks for the online parameters and notices; `arrived` is posted only when they came.
    void fetchConfig(const std::string& nickname, ConfigCallback arrived);

    // Runs on the request thread after every request before it: tests wait on it.
    void whenIdle(std::function<void()> call);

private:
    void run(std::function<void()> task);
    void loop();
    // Sends the queued scores, oldest first; the outcome of the score of `id` (Done, Refused, or
    // Unavailable when it is still queued).
    LeaderboardClient::Result sendQueued(const std::string& nickname, int64_t id);

    Poster post_;
    LeaderboardClient client_;
    ScoreQueue queue_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};
