#pragma once

namespace engine {

// The game as the backends see it. A backend calls didFinishLaunching once, after the window (or
// the headless stand-in) and the director exist, and the other two as the app goes to the
// background and comes back.
class Application {
public:
    virtual ~Application() = default;
    // Builds the first scene; false stops the app.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
};

} // namespace engine
