/*
 * Builds and takes down the surroundings for tests that draw the real assets. SetUp makes a test
 * driver, sets the process-wide log sink, language provider and vibrator, then creates an
 * offscreen renderer that posts its tasks to the driver's main-thread queue. The screenshotter
 * draws a frame and saves it in one call. Some of these hooks capture the fixture, so TearDown
 * must clear them before it is destroyed, and the renderer must go before the driver that owns the
 * queue it posts to.
 */
#include "tests/screens/gamerun/GameScreenFixture.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/data/GameSingletons.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "tests/support/LogFaults.h"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define SIXFOLD_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
// Clang reports the address sanitizer through __has_feature and GCC through the macro tested
// above, so both branches are needed.
#define SIXFOLD_HAS_LSAN 1
#endif
#endif

namespace {

// The GL driver behind the offscreen renderer keeps some memory for the life of the process (its
// option strings, its compiled shaders); the leak checker is told to look away while it runs.
class DriverAllocations {
public:
    DriverAllocations() {
#ifdef SIXFOLD_HAS_LSAN
        // LeakSanitizer ignores what this thread allocates until the matching enable; the calls
        // must stay balanced, which the destructor sees to.
        __lsan_disable();
#endif
    }
    ~DriverAllocations() {
#ifdef SIXFOLD_HAS_LSAN
        __lsan_enable();
#endif
    }
    // A copy would call __lsan_enable twice for one disable.
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

} // namespace

namespace gameruntest {

void GameScreenTest::SetUp() {
    engine::TestDriver::Options options;
    options.assetRoot = std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "assets";
    options.searchPaths = {"csv", "json", "fonts", "sound", "res", "res/common"};
    options.soundsMustExist = true;
    options.frameSize = {frameWidth, 1136.0f};
    driver = std::make_unique<engine::TestDriver>(options);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider([this] { return language; });
    SoundMgr::setVibrator([](double) {});

    engine::MainThreadQueue& queue = driver->director().mainThreadQueue();
    // Stays alive until SetUp returns, so loading the atlases and the first step are covered too.
    DriverAllocations driverAllocations;
    offscreen = engine::OffscreenGraphics::create(
        driver->files(), [&queue](std::function<void()> task) { queue.post(std::move(task)); },
        static_cast<int>(frameWidth), 1136);
    // A failure here returns before any scene runs, and GoogleTest still calls TearDown, which
    // therefore checks the scene for null.
    ASSERT_NE(offscreen, nullptr);
    offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation.plist");
    offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation2.plist");
    driver->setScreenshotter([this](engine::Director& director, const std::filesystem::path& path) {
        DriverAllocations drawing;
        offscreen->drawFrame(director, SDL_Color{241, 242, 237, 255});
        return offscreen->saveFrame(path.string());
    });
    driver->runScene(engine::Scene::create());
    driver->step(0.0);
}

void GameScreenTest::TearDown() {
    // Nodes hold textures of the offscreen renderer: they go first, then the renderer, then the
    // managers and the services.
    if (driver && driver->scene() != nullptr) {
        driver->scene()->removeAllChildren();
        driver->step(0.0);
    }
    {
        // The inner block ends the guard once the renderer is closed, so the leak checker watches
        // the rest of the teardown.
        DriverAllocations closing;
        offscreen.reset();
    }
    driver.reset();
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider({});
    SoundMgr::setVibrator({});
    // Cleared last, so lines logged during the teardown still reach logLines while it exists.
    engine::setLogSink({});
}

std::vector<std::string> GameScreenTest::missingLines() const {
    return testsupport::faultLines(logLines);
}

int GameScreenTest::timesPlayed(const std::string& path) const {
    const std::vector<std::string> played = driver->soundsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), path));
}

void GameScreenTest::saveScreenshot(const std::string& name) {
    EXPECT_TRUE(driver->saveScreenshot(std::filesystem::path("/tmp") / (name + ".png")));
}

} // namespace gameruntest
