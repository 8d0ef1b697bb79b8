/*
 * Runs leaderboard requests one after another on a worker thread and hands their answers to the
 * poster. The public methods only append a task and return at once; loop() takes the tasks in
 * order, so a slow request delays those behind it. The client and the score queue are used by
 * tasks alone once the constructor is done, so they need no lock, and the mutex guards just the
 * task list and the stop flag.
 */
#include "game/services/online/OnlineCommunity.h"

#include "engine/core/Log.h"

namespace {

const KTError kUnavailable{1, "the leaderboard cannot be reached"};

KTError refusal(const LeaderboardClient::Result& result) {
    // Code 2 stands for a final refusal, code 1 for a fault that may pass.
    return {result.outcome == LeaderboardClient::Outcome::Refused ? 2 : 1, result.reason};
}

// Tolerates gaps in the answer: a missing "entries" gives no users, an entry with a missing or
// mistyped field is skipped, and without a valid "me" the player's rank and score keep their
// defaults.
KTLeaderboardPaginator pageOf(const std::string& board, const Json::Value& body) {
    KTLeaderboardPaginator page;
    page.leaderboardId = board;
    page.total = body["total"].isInt64() ? body["total"].asInt64() : 0;
    for (const Json::Value& entry : body["entries"]) {
        if (entry.isObject() && entry["nickname"].isString() && entry["score"].isInt64() &&
            entry["rank"].isInt64()) {
            page.users.push_back({entry["nickname"].asString(), std::to_string(entry["score"].asInt64()),
                                  entry["rank"].asInt64()});
        }
    }
    const Json::Value& me = body["me"];
    if (me.isObject() && me["rank"].isInt64() && me["score"].isInt64()) {
        page.myRank = me["rank"].asInt64();
        page.myScore = std::to_string(me["score"].asInt64());
    }
    return page;
}

} // namespace

// thread_ is declared last, so the members that loop() uses exist before the thread starts. Keep
// it last when adding members.
OnlineCommunity::OnlineCommunity(const std::string& url, const std::filesystem::path& writableDir,
                                 const std::string& nickname, Poster post)
    : post_(std::move(post)), client_(url, writableDir / LeaderboardClient::kAccountFile),
      queue_(writableDir / ScoreQueue::kFileName), thread_([this] { loop(); }) {
    run([this, nickname] {
        if (!queue_.scores().empty()) {
            sendQueued(nickname, 0);
        }
    });
}

OnlineCommunity::~OnlineCommunity() {
    {
        // The flag is set under the mutex so that the worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void OnlineCommunity::run(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void OnlineCommunity::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Tested before the tasks, so that stopping wins over work still in the list.
            if (stopping_) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Called without the lock, so other threads can add tasks while a request blocks.
        task();
    }
}

void OnlineCommunity::whenIdle(std::function<void()> call) {
    run(std::move(call));
}

// Id 0 matches no score that add() numbered, since those ids start at 1; callers pass it when they
// only want the queue sent.
LeaderboardClient::Result OnlineCommunity::sendQueued(const std::string& nickname, int64_t id) {
    LeaderboardClient::Result mine;
    mine.reason = "the score waits to be sent";
    // A copy: the queue changes while it is sent.
    const std::deque<ScoreQueue::Score> waiting = queue_.scores();
    for (const ScoreQueue::Score& queued : waiting) {
        LeaderboardClient::Result result = client_.reportScore(nickname, queued.board, queued.record);
        if (result.outcome == LeaderboardClient::Outcome::Unavailable) {
            engine::warningLog("online: scores stay queued: %s", result.reason.c_str());
            // One fault ends the round, as the later scores would likely meet it too and must keep
            // their order. With scores 4 and 5 queued and id 5 asked for, a fault at 4 returns the
            // prepared "waits to be sent" answer.
            return queued.id == id ? result : mine;
        }
        if (result.outcome == LeaderboardClient::Outcome::Refused) {
            engine::warningLog("online: the server refused a score of %lld: %s",
                               static_cast<long long>(queued.score), result.reason.c_str());
        }
        queue_.remove(queued.id);
        if (queued.id == id) {
            mine = result;
        }
    }
    return mine;
}

void OnlineCommunity::reportScore(const std::string& nickname, const std::string& board, long long score,
                                  std::string record, KTReportScoreCallback callback) {
    run([=, this, record = std::move(record)] {
        // Stored on disk before the first attempt to send, so a crash during the request does not
        // lose the score.
        const int64_t id = queue_.add(board, score, record);
        const LeaderboardClient::Result result = sendQueued(nickname, id);
        if (callback) {
            const bool ok = result.outcome == LeaderboardClient::Outcome::Done;
            // Everything is captured by value, because the posted call may run after this task and
            // its locals are gone.
            post_([=] { callback(ok, board, score, ok ? KTError{} : refusal(result)); });
        }
    });
}

void OnlineCommunity::globalLeaderboard(const std::string& nickname, const std::string& board, int startIndex,
                                        int count, KTLeaderboardCallback callback) {
    run([=, this] {
        // Queued scores go first, so that the page shows them.
        if (!queue_.scores().empty()) {
            sendQueued(nickname, 0);
        }
        // The page is asked for even when the scores above could not be sent.
        const LeaderboardClient::Result result = client_.page(nickname, board, startIndex, count);
        if (!callback) {
            return;
        }
        if (result.outcome == LeaderboardClient::Outcome::Done) {
            const KTLeaderboardPaginator page = pageOf(board, result.body);
            post_([=] { callback(true, board, page, KTError{}); });
        } else {
            KTLeaderboardPaginator empty;
            empty.leaderboardId = board;
            const KTError error = result.reason.empty() ? kUnavailable : refusal(result);
            post_([=] { callback(false, board, empty, error); });
        }
    });
}

void OnlineCommunity::fetchConfig(const std::string& nickname, ConfigCallback arrived) {
    run([=, this] {
        const LeaderboardClient::Result result = client_.onlineConfig(nickname);
        if (result.outcome == LeaderboardClient::Outcome::Done && arrived) {
            post_([arrived, config = result.body] { arrived(config); });
        } else if (result.outcome != LeaderboardClient::Outcome::Done) {
            engine::warningLog("online: the online configuration did not arrive: %s", result.reason.c_str());
        }
    });
}
