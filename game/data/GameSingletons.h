#pragma once

#include <functional>
#include <memory>

// The game's process-wide managers (UserData, TextMgr, SoundMgr, GameHerlper, ...) are created at
// their first getInstance() and live until the process ends. Each reads the engine services
// (engine/core/Services.h) and its tables when it is created.
//
// Tests start every manager afresh in one place: install fresh services (a fresh writable directory,
// a fresh settings store, a manual clock, a seeded random source, a recording audio engine), then
// call GameSingletons::resetForTesting(). Every manager created so far is destroyed, so the next
// getInstance() of each builds it again from what is installed at that moment.
class GameSingletons {
public:
    // The manager held in `slot`, made by `create` at the first call and registered for
    // resetForTesting(). Every manager's getInstance() goes through here.
    template <typename Manager, typename Create>
    static Manager* instance(std::unique_ptr<Manager>& slot, Create create) {
        if (!slot) {
            slot = create();
            registerReset([&slot] { slot.reset(); });
        }
        return slot.get();
    }

    // Tests only: destroys every manager created so far, the newest first.
    static void resetForTesting();

private:
    static void registerReset(std::function<void()> reset);
};
