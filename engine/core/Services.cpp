/*
 * Keeps one process-wide set of service pointers in a function-local static and returns references
 * to what it holds. The typed accessors pass their pointer through a null check that logs the
 * service's name and aborts, while services() returns the set unchecked, so its pointers may be
 * null.
 */
#include "engine/core/Services.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace engine {
namespace {

Services& installed() {
    static Services current;
    return current;
}

template <typename T> T& require(T* service, const char* name) {
    if (service == nullptr) {
        errorLog("engine: the %s service was used before it was installed", name);
        std::abort();
    }
    return *service;
}

} // namespace

const Services& services() { return installed(); }
FileUtils& files() { return require(installed().files, "files"); }
SettingsStore& settings() { return require(installed().settings, "settings"); }
Clock& clock() { return require(installed().clock, "clock"); }
Random& random() { return require(installed().random, "random"); }
AudioEngine& audio() { return require(installed().audio, "audio"); }

// Copies the pointers alone, so the objects behind them must outlive their use through the
// accessors.
void installServices(const Services& services) { installed() = services; }

} // namespace engine
