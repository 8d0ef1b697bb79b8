#include "engine/core/QuitSignals.h"

#include <csignal>

namespace engine {
namespace {

volatile std::sig_atomic_t receivedSignal = 0;

// A second signal while the first is being handled ends the process at once, as a stuck game must
// still be stoppable.
extern "C" void noteQuitSignal(int signal) {
    if (receivedSignal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    receivedSignal = signal;
}

} // namespace

void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool quitSignalReceived() {
    return receivedSignal != 0;
}

int quitSignalNumber() {
    return receivedSignal;
}

} // namespace engine
