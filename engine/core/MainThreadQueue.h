#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Calls that arrive on other threads (the host's entry points, the leaderboard service) and must
// run on the main thread. post() may be called from any thread; drain() runs on the main thread at
// the start of every frame and runs the calls posted before it began, in the order posted. A call
// posted while draining runs in the next frame.
class MainThreadQueue {
public:
    void post(std::function<void()> call);
    // Runs the waiting calls; returns how many ran.
    size_t drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

} // namespace engine
