#pragma once

#include "game/services/online/OnlineCommunity.h"
#include "tests/server/ServerFixture.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace servertest {

// One game on its own machine as the server sees it: a writable folder of its own and the
// community layer's client, whose callbacks are collected here (they run on the client's thread).
class OnlinePlayer {
public:
    OnlinePlayer(std::string url, std::filesystem::path dir, std::string nickname);

    void report(const RecordedGame& game);
    // Waits until every request asked so far has been answered.
    void waitIdle();
    // The game ends and starts again: the scores still queued are sent at the start.
    void restart();

    struct Outcome {
        int64_t score = 0;
        bool acknowledged = false;
    };
    std::vector<Outcome> outcomes() const;
    const std::string& nickname() const { return nickname_; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::string url_;
    std::filesystem::path dir_;
    std::string nickname_;
    mutable std::mutex mutex_;
    std::vector<Outcome> outcomes_;
    std::unique_ptr<OnlineCommunity> online_;
};

} // namespace servertest
