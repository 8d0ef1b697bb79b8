#pragma once

namespace engine {

// The game as the backends see it.
//
// What every backend (desktop window, headless) does, in this order:
//   1. installs the services (engine/core/Services.h) and creates the Director, with
//      Director::setFrameSize(window pixels) and the frame interval;
//   2. calls didFinishLaunching once; false ends the app;
//   3. each frame: hands input to the director's dispatchers (TouchDispatcher in world coordinates,
//      see Director::windowToWorld; KeyDispatcher with KeyCode::Back for the Back key), then
//      Director::step(frame time), then draws with Director::drawScene;
//   4. when the app is hidden: cancels the touches, calls didEnterBackground, Director::pause();
//      when it shows again: Director::resume(), then willEnterForeground.
class Application {
public:
    virtual ~Application() = default;
    // Builds the first scene; false stops the app.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
};

} // namespace engine
