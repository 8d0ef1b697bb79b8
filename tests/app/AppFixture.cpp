#include "tests/app/AppFixture.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/startup/StartupAtlases.h"
#include "game/data/GameSingletons.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "tests/support/LogFaults.h"

#include <algorithm>
#include <chrono>
#include <thread>

void AppTest::SetUp() {
    options.assetRoot = std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "assets";
    options.soundsMustExist = true;
    driver = std::make_unique<engine::TestDriver>(options);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider([this] { return language; });
    SoundMgr::setVibrator([](double) {});
    Host::install(host);
    engine::MainThreadQueue& queue = driver->director().mainThreadQueue();
    offscreen = engine::OffscreenGraphics::create(
        driver->files(), [&queue](std::function<void()> task) { queue.post(std::move(task)); });
    ASSERT_NE(offscreen, nullptr);
    if (preloadAtlases) {
        offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation.plist");
        offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation2.plist");
    }
    driver->setScreenshotter([this](engine::Director& director, const std::filesystem::path& path) {
        offscreen->drawFrame(director);
        return offscreen->saveFrame(path.string());
    });
}

void AppTest::TearDown() {
    // Nodes hold textures of the offscreen renderer: they go first, then the renderer, then the
    // managers and the services.
    if (driver && driver->scene() != nullptr) {
        driver->scene()->removeAllChildren();
        driver->step(0.0);
    }
    offscreen.reset();
    driver.reset();
    Host::install(nullptr);
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider({});
    SoundMgr::setVibrator({});
    engine::setLogSink({});
}

std::vector<std::string> AppTest::missingLines() const {
    return testsupport::faultLines(logLines);
}

bool AppTest::logHasInOrder(const std::vector<std::string>& lines) const {
    auto at = logLines.begin();
    for (const std::string& line : lines) {
        at = std::find(at, logLines.end(), line);
        if (at == logLines.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

bool AppTest::waitForStartupAtlases() {
    // The pages decode on the texture cache's worker; their frames are added on the main thread.
    for (int attempt = 0; attempt < 10000 && !StartupAtlases::isLoaded(); ++attempt) {
        driver->step(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return StartupAtlases::isLoaded();
}

void AppTest::saveScreenshot(const std::string& name) {
    EXPECT_TRUE(driver->saveScreenshot(std::filesystem::path("/tmp") / (name + ".png")));
}
