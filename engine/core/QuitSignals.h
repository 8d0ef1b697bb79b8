#pragma once

namespace engine {

// SIGTERM and SIGINT as a request to quit: the handler only notes the signal, and the frame loop
// that polls quitSignalReceived() ends the game the way its close button does (progress saved, the
// sound stopped) instead of the process dying mid-frame.
void installQuitSignals();
bool quitSignalReceived();
// The signal received, 0 before one arrives.
int quitSignalNumber();

} // namespace engine
