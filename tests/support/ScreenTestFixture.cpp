/*
 * Builds and tears down the world a screen test runs in, and answers questions about what happened
 * there. start creates the driver, resets process-wide state, installs its own callbacks and host,
 * then adds the offscreen renderer; stop undoes this in an order set by who uses whom. The queries
 * read the driver and the kept log, so those that use the driver need a start that has not been
 * followed by stop.
 */
#include "tests/support/ScreenTestFixture.h"

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/Navigator.h"
#include "game/data/GameSingletons.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/services/AdsBridge.h"
#include "game/services/CommunityService.h"
#include "tests/support/GraphicsDriverLoaded.h"
#include "tests/support/LogFaults.h"
#include "tests/support/ScreenshotFolder.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace testsupport {

// The empty functions and null pointers also let go of callbacks that start installs; these
// capture the fixture and must not be called once it is gone.
void resetProcessState() {
    GameSingletons::resetForTesting();
    engine::LayoutLoader::clearCache();
    Navigator::instance().reset();
    TextMgr::setLanguageProvider({});
    SoundMgr::setVibrator({});
    Host::install(nullptr);
    AdsBridge::install(nullptr);
    CommunityService::setWindowPresenter({});
    CommunityService::setNoticePresenter({});
    engine::setLogSink({});
}

void ScreenTest::start() {
    stop();
    engine::TestDriver::Options options;
    options.assetRoot = std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "assets";
    if (gameSearchPaths) {
        options.searchPaths = {"csv", "json", "fonts", "sound", "res", "res/common"};
    }
    options.soundsMustExist = true;
    options.frameSize = frameSize;
    driver = std::make_unique<engine::TestDriver>(options);
    // The reset has to come before the lines below, because it would clear the log sink, language
    // provider, vibrator and host they set.
    resetProcessState();
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    // The field is read at each call, so a test can change `language` while the driver runs.
    TextMgr::setLanguageProvider([this] { return language; });
    SoundMgr::setVibrator([](double) {});
    host = std::make_shared<RecordingHost>();
    Host::install(host);

    // The renderer's callback holds a reference to this queue, which is reached through the
    // driver, so stop destroys the renderer before the driver.
    engine::MainThreadQueue& queue = driver->director().mainThreadQueue();
    offscreen = engine::OffscreenGraphics::create(
        driver->files(), [&queue](std::function<void()> task) { queue.post(std::move(task)); },
        static_cast<int>(frameSize.width), static_cast<int>(frameSize.height));
    // On failure this returns from start with a driver but no renderer; stop copes with that, as
    // resetting an empty pointer does nothing.
    ASSERT_NE(offscreen, nullptr);
    keepGraphicsDriversLoaded();
    if (preloadAtlases) {
        offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation.plist");
        offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation2.plist");
    }
    // A frame is drawn for each screenshot, so the picture shows the scene as it is at that moment
    // and not an earlier frame.
    driver->setScreenshotter([this](engine::Director& director, const std::filesystem::path& path) {
        offscreen->drawFrame(director, SDL_Color{241, 242, 237, 255});
        return offscreen->saveFrame(path.string());
    });
    if (runEmptyScene) {
        driver->runScene(engine::Scene::create());
        driver->step(0.0);
    }
}

void ScreenTest::stop() {
    // Makes a second call harmless: start calls stop first, and TearDown calls it again after a
    // test that stopped by itself.
    if (!driver) {
        return;
    }
    // Checked while the driver still exists, since missingLines asks its audio engine. Comparing
    // with an empty list makes a failure print the lines themselves.
    if (expectNothingMissing) {
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
    }
    // Nodes hold textures of the offscreen renderer: they go first, then the renderer, then the
    // managers and the services.
    if (driver->scene() != nullptr) {
        driver->scene()->removeAllChildren();
        driver->step(0.0);
    }
    offscreen.reset();
    driver.reset();
    // Host::install(nullptr) runs in here before the fixture gives up its own reference to the
    // host.
    resetProcessState();
    host.reset();
}

// Sounds follow the log lines as a second group, so the order of the result is not the order in
// which things went missing.
std::vector<std::string> ScreenTest::missingLines() const {
    std::vector<std::string> missing = faultLines(logLines);
    for (const std::string& sound : driver->audio().missingPaths()) {
        missing.push_back("missing sound " + sound);
    }
    return missing;
}

bool ScreenTest::logHasInOrder(const std::vector<std::string>& lines) const {
    return inOrder(logLines, lines);
}

// Counts exact matches of the path as the driver reports it; a part of a path does not match.
int ScreenTest::timesPlayed(const std::string& path) const {
    const std::vector<std::string> played = driver->soundsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), path));
}

int ScreenTest::timesPosted(const std::string& event) const {
    const std::vector<std::string>& posted = driver->customEventsPosted();
    return static_cast<int>(std::count(posted.begin(), posted.end(), event));
}

bool ScreenTest::setting(const char* key, bool fallback) const {
    return driver->settings().getBool(key, fallback);
}

// Keys are paths relative to the writable directory, so a file save/a.json below it has the key
// "save/a.json" wherever the directory lies. Binary mode keeps the bytes unchanged.
std::map<std::string, std::string> ScreenTest::writtenFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(driver->writableDir())) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().lexically_relative(driver->writableDir()).string()] = bytes.str();
        }
    }
    return files;
}

// The drawing and saving are done by the callback given to setScreenshotter in start; "home" is
// saved as home.png.
void ScreenTest::saveScreenshot(const std::string& name) {
    EXPECT_TRUE(driver->saveScreenshot(screenshotFolder() / (name + ".png")));
}

} // namespace testsupport
