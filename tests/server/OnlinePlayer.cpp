/*
 * Plays one game installation against a server, collecting the outcome of each reported score
 * under a lock.
 */
#include "tests/server/OnlinePlayer.h"

#include <future>

namespace servertest {

OnlinePlayer::OnlinePlayer(std::string url, std::filesystem::path dir, std::string nickname)
    : url_(std::move(url)), dir_(std::move(dir)), nickname_(std::move(nickname)) {
    std::filesystem::create_directories(dir_);
    restart();
}

void OnlinePlayer::restart() {
    // The old client must be gone before the new one opens the same folder; assigning alone would
    // build the new one first. Callbacks are run directly where the client calls them, hence the
    // mutex.
    online_.reset();
    online_ =
        std::make_unique<OnlineCommunity>(url_, dir_, nickname_, [](std::function<void()> call) { call(); });
}

void OnlinePlayer::report(const RecordedGame& game) {
    online_->reportScore(nickname_, TestClient::kBoard, game.score, game.record,
                         [this](bool ok, const std::string&, long long score, const KTError&) {
                             std::lock_guard lock(mutex_);
                             outcomes_.push_back({score, ok});
                         });
}

void OnlinePlayer::waitIdle() {
    std::promise<void> idle;
    // idle is captured by reference, which holds because this function waits until the callback
    // has set it.
    online_->whenIdle([&idle] { idle.set_value(); });
    idle.get_future().wait();
}

std::vector<OnlinePlayer::Outcome> OnlinePlayer::outcomes() const {
    std::lock_guard lock(mutex_);
    return outcomes_;
}

} // namespace servertest
