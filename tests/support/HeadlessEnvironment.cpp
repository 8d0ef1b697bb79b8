// Linked into every test binary: tests never depend on a display or an audio device, so SDL's
// offscreen video and dummy audio drivers are chosen before any test runs. A value already set in
// the environment wins.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("SIXFOLD_HEADLESS", "1", 0);
    }
};

const HeadlessEnvironment headlessEnvironment;

} // namespace
