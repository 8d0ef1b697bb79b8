/*
 * The handler only stores the signal's number, for the frame loop to poll; a later signal
 * overwrites an earlier one.
 */
#include "engine/platform/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace engine {
namespace {

volatile std::sig_atomic_t requestedBy = 0;

void onQuitSignal(int signal) {
    requestedBy = signal;
}

} // namespace

void QuitSignals::install() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
}

int QuitSignals::requested() {
    return requestedBy;
}

void QuitSignals::clearForTesting() {
    requestedBy = 0;
}

} // namespace engine
