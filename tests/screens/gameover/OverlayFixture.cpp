#include "tests/screens/gameover/OverlayFixture.h"

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/data/GameSingletons.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "tests/support/LogFaults.h"

namespace overlaytest {

void OverlayTest::SetUp() {
    engine::TestDriver::Options options;
    options.assetRoot = std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "assets";
    options.searchPaths = {"csv", "json", "fonts", "sound", "res", "res/common"};
    options.soundsMustExist = true;
    options.frameSize = frameSize;
    driver = std::make_unique<engine::TestDriver>(options);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider([this] { return language; });
    SoundMgr::setVibrator([](double) {});

    engine::MainThreadQueue& queue = driver->director().mainThreadQueue();
    offscreen = engine::OffscreenGraphics::create(
        driver->files(), [&queue](std::function<void()> task) { queue.post(std::move(task)); },
        static_cast<int>(frameSize.width), static_cast<int>(frameSize.height));
    ASSERT_NE(offscreen, nullptr);
    offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation.plist");
    offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation2.plist");
    driver->setScreenshotter([this](engine::Director& director, const std::filesystem::path& path) {
        offscreen->drawFrame(director, SDL_Color{241, 242, 237, 255});
        return offscreen->saveFrame(path.string());
    });
    driver->runScene(engine::Scene::create());
    driver->step(0.0);
}

void OverlayTest::TearDown() {
    EXPECT_EQ(missingLines(), std::vector<std::string>{});
    // Nodes hold textures of the offscreen renderer: they go first, then the renderer, then the
    // managers and the services.
    if (driver && driver->scene() != nullptr) {
        driver->scene()->removeAllChildren();
        driver->step(0.0);
    }
    offscreen.reset();
    driver.reset();
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider({});
    SoundMgr::setVibrator({});
    engine::setLogSink({});
}

std::vector<std::string> OverlayTest::missingLines() const {
    std::vector<std::string> missing = testsupport::faultLines(logLines);
    for (const std::string& sound : driver->audio().missingPaths()) {
        missing.push_back("missing sound " + sound);
    }
    return missing;
}

GameStart* OverlayTest::runningMenu() const {
    GameStart* menu = nullptr;
    if (engine::Scene* running = driver->scene()) {
        running->forEachInDrawOrder(
            [&menu](engine::Node& node) {
                if (menu == nullptr) {
                    menu = dynamic_cast<GameStart*>(&node);
                }
            },
            false);
    }
    return menu;
}

GameRun* OverlayTest::runGameScreen() {
    driver->runScene(GameRun::createScene());
    driver->advance(3.0);
    GameRun* game = nullptr;
    driver->scene()->forEachInDrawOrder(
        [&game](engine::Node& node) {
            if (game == nullptr) {
                game = dynamic_cast<GameRun*>(&node);
            }
        },
        false);
    return game;
}

std::string OverlayTest::menuOpening() const {
    GameStart* menu = runningMenu();
    if (menu == nullptr) {
        return "";
    }
    for (const auto& child : menu->getChildren()) {
        if (auto timeline = engine::LayoutLoader::timelineOf(child.get());
            timeline && (timeline->hasAnimation("StartFallIn") || timeline->hasAnimation("MainOut"))) {
            return timeline->currentAnimation();
        }
    }
    return "";
}

void OverlayTest::saveScreenshot(const std::string& name) {
    EXPECT_TRUE(driver->saveScreenshot(std::filesystem::path("/tmp") / (name + ".png")));
}

} // namespace overlaytest
