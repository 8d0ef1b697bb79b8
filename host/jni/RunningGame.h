#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace jni_host {

// What Java threads may reach of the running game: its main-thread queue and its writable
// directory. The composition root that runs the game attaches them and detaches them before the
// game goes; an entry point that arrives while no game runs is dropped with a log line.
class RunningGame {
public:
    static void attach(engine::MainThreadQueue& queue, std::string writablePath);
    static void detach();

    // Hands `work` to the game's thread, after everything handed over before it; false when no game
    // runs. `what` names the caller in the log line.
    static bool post(const char* what, std::function<void()> work);
    // The writable directory; empty when no game runs.
    static std::optional<std::string> writablePath();
};

} // namespace jni_host
