#pragma once

#include "game/core/gamerun/GameRun.h"
#include "game/screens/mainmenu/GameStart.h"
#include "tests/support/ScreenTestFixture.h"

#include <string>

namespace overlaytest {

// The screen fixture for the overlays (pause, game over, the share card): an empty running scene
// stands in for the game screen they are laid over, and nothing may be missing at the end.
class OverlayTest : public testsupport::ScreenTest {
protected:
    OverlayTest() { expectNothingMissing = true; }

    // The main menu when it is the running scene's screen, else null.
    GameStart* runningMenu() const { return find<GameStart>(); }
    // Runs the game screen as the running scene and lets its board appear.
    GameRun* runGameScreen();
    // The animation the running menu opened with: "MainOut" when it was built in lives mode (it
    // leaves for the lives screen at once), "StartFallIn" otherwise; empty without a menu.
    std::string menuOpening() const;
};

} // namespace overlaytest
