#pragma once

#include "tests/support/ScreenTestFixture.h"

// The app launched under the screen fixture: the app sets its own search paths and, for start-up
// tests, loads its own atlases.
class AppTest : public testsupport::ScreenTest {
protected:
    AppTest() {
        gameSearchPaths = false;
        runEmptyScene = false;
    }

    // Runs frames until the atlases the app asked for at launch are in; false if they never come.
    bool waitForStartupAtlases();
};
