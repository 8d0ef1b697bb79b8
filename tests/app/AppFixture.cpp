#include "tests/app/AppFixture.h"

#include "game/core/startup/StartupAtlases.h"

#include <chrono>
#include <thread>

bool AppTest::waitForStartupAtlases() {
    // The pages decode on the texture cache's worker; their frames are added on the main thread.
    for (int attempt = 0; attempt < 10000 && !StartupAtlases::isLoaded(); ++attempt) {
        driver->step(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return StartupAtlases::isLoaded();
}
