#include "game/data/GameSingletons.h"

#include <vector>

namespace {

std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> registered;
    return registered;
}

} // namespace

void GameSingletons::registerReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void GameSingletons::resetForTesting() {
    // A manager's destructor may reach another manager; take the list first so that nothing is
    // registered into it while it is being emptied.
    std::vector<std::function<void()>> pending;
    pending.swap(resets());
    for (auto reset = pending.rbegin(); reset != pending.rend(); ++reset) {
        (*reset)();
    }
}
