#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> call) {
    if (!call) {
        return;
    }
    const std::lock_guard lock(mutex_);
    pending_.push_back(std::move(call));
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> calls;
    {
        const std::lock_guard lock(mutex_);
        calls.swap(pending_);
    }
    // Run outside the lock: a call may post more (they wait for the next drain).
    for (const auto& call : calls) {
        call();
    }
    return calls.size();
}

bool MainThreadQueue::empty() const {
    const std::lock_guard lock(mutex_);
    return pending_.empty();
}

} // namespace engine
