#pragma once

#include <cstdint>

namespace engine {

class Application;
class Director;
class ManualClock;

// Runs an application without a window or input: the frame loop steps the director by its frame
// interval and, when given a manual clock, moves the wall clock on with it. Rendering is added by
// whoever draws (the offscreen renderer calls Director::drawScene between frames).
class HeadlessPlatform {
public:
    HeadlessPlatform(Application& application, Director& director, ManualClock* clock = nullptr);

    // Calls the application's didFinishLaunching once; later calls return the first answer.
    bool launch();
    bool isLaunched() const { return launched_; }

    // Steps `frames` frames of the director's frame interval.
    void runFrames(uint64_t frames);
    // Steps whole frames until at least `seconds` have passed.
    void runFor(double seconds);

    // Touches in progress are cancelled and timers and actions stop while in the background.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }

private:
    Application& application_;
    Director& director_;
    ManualClock* clock_;
    bool launched_ = false;
    bool launchResult_ = false;
    bool inBackground_ = false;
};

} // namespace engine
