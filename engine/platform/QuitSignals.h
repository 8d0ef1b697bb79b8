#pragma once

namespace engine {

// SIGTERM and SIGINT as a request to end the frame loop, so that a run stopped by a test harness,
// `timeout` or Ctrl-C still ends its session the ordinary way. Installed before SDL starts, these
// handlers stay: SDL only sets its own where none is set.
class QuitSignals {
public:
    static void install();
    // The signal that asked to quit, or 0.
    static int requested();
    // Tests only: forget a request.
    static void clearForTesting();
};

} // namespace engine
