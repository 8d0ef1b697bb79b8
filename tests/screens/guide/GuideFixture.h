#pragma once

#include "tests/support/ScreenTestFixture.h"

#include <string>

class GameGuideUI;

namespace guidetest {

// The screen fixture for the tutorial, which runs as its own scene or over a stand-in for the menu.
class GuideTest : public testsupport::ScreenTest {
protected:
    GuideTest() { runEmptyScene = false; }

    // The first-time tutorial as the running scene.
    GameGuideUI* startFirstTime();
    // The help-mode tutorial over a stand-in for the menu ("Menu").
    GameGuideUI* startHelp();
    // The tutorial on screen now, or null.
    GameGuideUI* guide() const;

    // From the opening to the moment the step 1 board takes taps.
    void passOpening();
    void tapCell(int cell);
    // The text the step label shows, and the text of step n.
    std::string stepLabel() const;
    static std::string stepText(int step);
};

} // namespace guidetest
