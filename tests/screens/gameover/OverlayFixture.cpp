/*
 * Brings up the game screen for the overlay tests and reads how a running menu opened.
 */
#include "tests/screens/gameover/OverlayFixture.h"

#include "engine/layout/LayoutLoader.h"

namespace overlaytest {

GameRun* OverlayTest::runGameScreen() {
    driver->runScene(GameRun::createScene());
    driver->advance(3.0);
    return find<GameRun>();
}

std::string OverlayTest::menuOpening() const {
    GameStart* menu = runningMenu();
    if (menu == nullptr) {
        return "";
    }
    for (const auto& child : menu->getChildren()) {
        // Children without a timeline, or with one that knows neither opening, are passed over.
        if (auto timeline = engine::LayoutLoader::timelineOf(child.get());
            timeline && (timeline->hasAnimation("StartFallIn") || timeline->hasAnimation("MainOut"))) {
            return timeline->currentAnimation();
        }
    }
    return "";
}

} // namespace overlaytest
