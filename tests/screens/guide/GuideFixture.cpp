/*
 * Starts the tutorial either as its own scene or as a child of a node named "Menu", and gives
 * tests short ways to tap cells and read the step label. Both starters run a zero-length step
 * before looking the tutorial up with guide(), which returns null once it has closed.
 */
#include "tests/screens/guide/GuideFixture.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/guide/TutorialLayout.h"
#include "game/data/TextMgr.h"

namespace guidetest {

namespace {

// Must cover the whole opening, since tests expect step 1 to take taps right after it.
constexpr double kOpeningSeconds = 1.5;

} // namespace

GameGuideUI* GuideTest::startFirstTime() {
    auto scene = GameGuideUI::createScene(true);
    EXPECT_NE(scene, nullptr);
    driver->runScene(scene);
    driver->step(0.0);
    return guide();
}

GameGuideUI* GuideTest::startHelp() {
    auto scene = engine::Scene::create();
    auto menu = engine::Node::create();
    menu->setName("Menu");
    scene->addChild(menu);
    driver->runScene(scene);
    auto screen = GameGuideUI::create(false);
    EXPECT_NE(screen, nullptr);
    // Order 10 puts the tutorial above the menu's own children, such as a button added at 0.
    menu->addChild(screen, 10);
    driver->step(0.0);
    return guide();
}

GameGuideUI* GuideTest::guide() const {
    return find<GameGuideUI>();
}

void GuideTest::passOpening() {
    driver->advance(kOpeningSeconds);
}

void GuideTest::tapCell(int cell) {
    driver->tap(TutorialLayout::touchArea(cell));
}

std::string GuideTest::stepLabel() const {
    // A missing label yields a marker text, so a comparison fails readably.
    return driver->textOf(TutorialLayout::kStepText).value_or("<no label>");
}

std::string GuideTest::stepText(int step) {
    return TextMgr::VALUE("TID_TUTORIAL_TEXT_" + std::to_string(step));
}

} // namespace guidetest
