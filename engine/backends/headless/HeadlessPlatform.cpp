/*
 * Drives an application by explicit calls instead of a real-time loop. runFor turns seconds into a
 * frame count for runFrames, which advances the optional clock and then the director by the same
 * fixed interval, so a run does not depend on how fast the machine is.
 */
#include "engine/backends/headless/HeadlessPlatform.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"

#include <cmath>

namespace engine {

HeadlessPlatform::HeadlessPlatform(Application& application, Director& director, ManualClock* clock)
    : application_(application), director_(director), clock_(clock) {}

bool HeadlessPlatform::launch() {
    if (!launched_) {
        launched_ = true;
        launchResult_ = application_.didFinishLaunching();
    }
    return launchResult_;
}

void HeadlessPlatform::runFrames(uint64_t frames) {
    // Read once, so a change of interval during the run takes effect at the next call.
    const double interval = director_.getAnimationInterval();
    for (uint64_t frame = 0; frame < frames; ++frame) {
        if (clock_ != nullptr) {
            // The clock moves first, so code run by the step already reads this frame's time.
            clock_->advance(interval);
        }
        director_.step(static_cast<float>(interval));
    }
}

void HeadlessPlatform::runFor(double seconds) {
    const double interval = director_.getAnimationInterval();
    // Rounds up to whole frames. At an interval of 0.1, 0.25 seconds make 2.5 and so 3 frames; the
    // small subtraction keeps a quotient such as 3.0000000000000004 at 3 instead of 4.
    runFrames(static_cast<uint64_t>(std::ceil(seconds / interval - 1e-9)));
}

void HeadlessPlatform::enterBackground() {
    if (inBackground_) {
        return;
    }
    inBackground_ = true;
    director_.touches().cancelAll();
    application_.didEnterBackground();
    director_.pause();
}

void HeadlessPlatform::enterForeground() {
    if (!inBackground_) {
        return;
    }
    inBackground_ = false;
    // The reverse of enterBackground: the director runs again before the application is told.
    director_.resume();
    application_.willEnterForeground();
}

} // namespace engine
