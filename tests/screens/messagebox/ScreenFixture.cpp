/*
 * Sets up and takes down what a screen test runs in: the test driver, fresh singletons, a
 * recording host and an offscreen renderer for screenshots. start() begins with TearDown(), so a
 * test may call it again to change the language. Several services are given callbacks that capture
 * the fixture, and TearDown() has to replace them before the fixture goes away. The query helpers
 * read the driver, so they need a start() before them.
 */
#include "tests/screens/messagebox/ScreenFixture.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/data/GameSingletons.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "tests/support/LogFaults.h"

#include <algorithm>
#include <dlfcn.h>
#include <link.h>

// The offscreen renderer's OpenGL driver keeps allocations of its own until the process ends and is
// unloaded at exit, so the leak checker can no longer name it. Keeping the driver's libraries
// loaded lets the suppressions below name them; the game's own leaks are still reported.
extern "C" const char* __lsan_default_suppressions() {
    // The names are the same as in keepGraphicsDriversLoaded(). A library added to one list
    // belongs in the other as well, since a suppression can only match a library that is still
    // loaded at exit.
    return "leak:_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libGLX_mesa\nleak:libEGL_mesa\nleak:libglapi\n";
}

namespace {

void keepGraphicsDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            for (const char* driver :
                 {"_dri.so", "libgallium", "libLLVM", "libGLX_mesa", "libEGL_mesa", "libglapi"}) {
                if (name.find(driver) != std::string::npos) {
                    // RTLD_NOLOAD loads nothing new and only finds a library that is already
                    // there; RTLD_NODELETE then keeps it from being unloaded. The handle is not
                    // needed, because the flag stays in force without it.
                    dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                }
            }
            // Any other value would end the walk through the libraries at this one.
            return 0;
        },
        nullptr);
}

} // namespace

namespace screentest {

void ScreenTest::start(const std::string& language) {
    TearDown();
    language_ = language;
    engine::TestDriver::Options options;
    options.assetRoot = std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "assets";
    options.searchPaths = {"csv", "json", "fonts", "sound", "res", "res/common"};
    options.soundsMustExist = true;
    driver = std::make_unique<engine::TestDriver>(options);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    GameSingletons::resetForTesting();
    engine::LayoutLoader::clearCache();
    TextMgr::setLanguageProvider([this] { return language_; });
    SoundMgr::setVibrator([](double) {});
    host = std::make_shared<RecordingHost>();
    Host::install(host);

    engine::MainThreadQueue& queue = driver->director().mainThreadQueue();
    // The renderer posts its tasks to a queue that belongs to the driver's director, so the driver
    // has to outlive it. TearDown() resets them in that order.
    offscreen = engine::OffscreenGraphics::create(
        driver->files(), [&queue](std::function<void()> task) { queue.post(std::move(task)); });
    ASSERT_NE(offscreen, nullptr);
    // Works only after the renderer has been created, as the OpenGL driver's libraries are not
    // sure to be loaded before.
    keepGraphicsDriversLoaded();
    offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation.plist");
    offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation2.plist");
    driver->setScreenshotter([this](engine::Director& director, const std::filesystem::path& path) {
        offscreen->drawFrame(director, SDL_Color{241, 242, 237, 255});
        return offscreen->saveFrame(path.string());
    });
    // Ends with an empty running scene, so that tests have something to add their nodes to.
    driver->runScene(engine::Scene::create());
    driver->step(0.0);
}

void ScreenTest::TearDown() {
    // Nodes hold textures of the offscreen renderer: they go first, then the renderer, then the
    // managers and the services.
    if (driver && driver->scene() != nullptr) {
        driver->scene()->removeAllChildren();
        // A zero step lets the removal take effect while the renderer still exists, without moving
        // time on.
        driver->step(0.0);
    }
    offscreen.reset();
    driver.reset();
    GameSingletons::resetForTesting();
    // Empty functions replace the ones that captured this fixture, which would otherwise be called
    // on an object that is gone.
    TextMgr::setLanguageProvider({});
    SoundMgr::setVibrator({});
    Host::install(nullptr);
    host.reset();
    engine::setLogSink({});
}

std::vector<std::string> ScreenTest::missingLines() const {
    return testsupport::faultLines(logLines);
}

int ScreenTest::timesPlayed(const std::string& path) const {
    const std::vector<std::string> played = driver->soundsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), path));
}

int ScreenTest::timesPosted(const std::string& event) const {
    const std::vector<std::string>& posted = driver->customEventsPosted();
    return static_cast<int>(std::count(posted.begin(), posted.end(), event));
}

// Returns the fallback for a key that was never stored, so a test should pass the opposite of what
// it expects.
bool ScreenTest::setting(const char* key, bool fallback) const {
    return driver->settings().getBool(key, fallback);
}

void ScreenTest::saveScreenshot(const std::string& name) {
    EXPECT_TRUE(driver->saveScreenshot(std::filesystem::path("/tmp") / (name + ".png")));
}

} // namespace screentest
