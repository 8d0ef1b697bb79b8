/*
 * Keeps one process-wide record of the running game behind a mutex, so that other threads can hand
 * it work. A queue that is not null means that a game runs: attach sets queue and path together,
 * detach clears both, and the readers test the queue under the same lock.
 */
#include "host/jni/RunningGame.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

#include <mutex>

namespace jni_host {
namespace {

struct Attached {
    std::mutex mutex;
    // Not owned: the queue must live until detach has returned.
    engine::MainThreadQueue* queue = nullptr;
    std::string writablePath;
};

Attached& attached() {
    static Attached game;
    return game;
}

} // namespace

void RunningGame::attach(engine::MainThreadQueue& queue, std::string writablePath) {
    Attached& game = attached();
    const std::lock_guard lock(game.mutex);
    game.queue = &queue;
    game.writablePath = std::move(writablePath);
}

void RunningGame::detach() {
    Attached& game = attached();
    const std::lock_guard lock(game.mutex);
    game.queue = nullptr;
    game.writablePath.clear();
}

bool RunningGame::post(const char* what, std::function<void()> work) {
    Attached& game = attached();
    {
        const std::lock_guard lock(game.mutex);
        if (game.queue != nullptr) {
            // Posting under the lock makes detach wait for it, so the queue cannot be detached
            // halfway through a post.
            game.queue->post(std::move(work));
            return true;
        }
    }
    engine::debugLog("jni: %s arrived while no game runs; dropped", what);
    return false;
}

std::optional<std::string> RunningGame::writablePath() {
    Attached& game = attached();
    const std::lock_guard lock(game.mutex);
    return game.queue != nullptr ? std::optional<std::string>(game.writablePath) : std::nullopt;
}

} // namespace jni_host
