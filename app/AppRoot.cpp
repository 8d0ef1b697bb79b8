/*
 * Builds every long-lived part of the app in one constructor, runs the game in a window or
 * offscreen, and takes the parts down again. The constructor hands raw pointers and callbacks to
 * global installers, so the destructor clears those globals before the objects behind them go.
 * Between the two, run() picks one of two loops by the headless flag and then stores the session
 * whatever the loop returned. Both loops share a pattern: open the graphics, register what ends
 * the main loop, run the app, then empty the scenes while the renderer still exists.
 */
#include "app/AppRoot.h"

#include "app/headless/HeadlessRun.h"
#include "app/headless/TourBot.h"
#include "app/host/DesktopAds.h"
#include "app/host/DesktopHost.h"
#include "app/host/IconTooltips.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/device/Device.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SaveWorker.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/startup/AppDelegate.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "game/services/AdsBridge.h"
#include "game/services/CommunityService.h"
#include "game/services/bridge/Host.h"
#include "game/services/bridge/NativeEntryPoints.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <system_error>

namespace {

constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kWindowIcon = "res/common/icon.png";
// The desktop's own setting, beside the game's: whether the window was left in full screen.
constexpr const char* kFullscreenSetting = "DESKTOP_FULLSCREEN";
constexpr const char* kTooltipFont = "Yuanti.ttf";
// CommandLine::usage() writes the default size out as 640x1136, so a change here must be made
// there too.
constexpr int kHeadlessWidth = 640;
constexpr int kHeadlessHeight = 1136;

std::filesystem::path defaultWritableDir() {
    // The two names decide where the player's progress lives; with others the game would look in a
    // different folder and start afresh. The string belongs to SDL, so it is copied into the path
    // before SDL_free, which also accepts the null of a failed call.
    char* prefPath = SDL_GetPrefPath("sixfold", "sixfold");
    // Without a per-user folder (no HOME), a folder in the working directory; made absolute below.
    std::filesystem::path path = prefPath != nullptr ? prefPath : "sixfold-data";
    SDL_free(prefPath);
    return path;
}

std::filesystem::path executableDir() {
    std::error_code error;
    // The error_code overload returns instead of throwing, so a system without /proc yields an
    // empty path, which findAssetDir() checks for.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// Scenes hold textures of the renderer: they go before it.
void dropScenes(engine::Director& director) {
    // The director still owns the scene itself; only the nodes below it are removed. The step of
    // zero seconds afterwards runs the director once more without moving game time.
    if (engine::Scene* running = director.getRunningScene()) {
        running->removeAllChildren();
    }
    director.step(0.0f);
}

} // namespace

std::filesystem::path findAssetDir() {
    const std::filesystem::path exe = executableDir();
    for (const std::filesystem::path& candidate :
         {exe / ".." / "share" / "sixfold" / "assets", exe / "assets",
          std::filesystem::path(SIXFOLD_INSTALLED_ASSET_DIR)}) {
        // texts.csv marks a real content folder, so an empty assets directory is passed over. An
        // empty exe would turn the first two candidates into paths relative to the working
        // directory, hence the check.
        if (!exe.empty() && std::filesystem::exists(candidate / "texts.csv")) {
            // Resolves the ".." of the first candidate: for /opt/game/bin/sixfold it gives
            // /opt/game/share/sixfold/assets.
            return std::filesystem::weakly_canonical(candidate);
        }
    }
    engine::warningLog("sixfold: no content beside the binary; using the source tree's %s",
                       SIXFOLD_ASSET_DIR);
    return SIXFOLD_ASSET_DIR;
}

AppRoot::AppRoot(const CommandLine& options, std::chrono::steady_clock::time_point processStart)
    : options_(options), processStart_(processStart) {
    if (options_.tour && !options_.dataDir) {
        // A tour unlocks and renames: it never touches the player's own progress.
        std::string pattern = (std::filesystem::temp_directory_path() / "sixfold-tour-XXXXXX").string();
        // mkdtemp creates the folder and replaces the X's in the string itself, so pattern holds
        // the real name afterwards.
        if (mkdtemp(pattern.data()) != nullptr) {
            tourDir_ = pattern;
        }
    }
    // A folder given with --data-dir wins, even for a tour. tourDir_ then stays empty, which keeps
    // the destructor from deleting the user's folder.
    const std::filesystem::path writable =
        options_.dataDir    ? *options_.dataDir
        : !tourDir_.empty() ? tourDir_
                            : engine::FileUtils::chooseWritableDir(std::nullopt, defaultWritableDir());
    files_ = std::make_unique<engine::FileUtils>(findAssetDir(), writable);
    const std::filesystem::path& dataDir = files_->writablePath();
    engine::infoLog("sixfold: content from %s, progress in %s", files_->assetRoot().c_str(), dataDir.c_str());
    // Must run before the save worker and the settings store exist, so that no temporary of this
    // session can be among those removed.
    engine::removeStaleTemporaries(dataDir);
    // Saves are committed once a frame, at the start of the next one, and written off the main thread.
    saves_ = std::make_unique<engine::SaveWorker>(&engine::Director::postToNextFrame);
    engine::installSaveWorker(saves_.get());
    settings_ = std::make_unique<engine::SettingsStore>(dataDir / kSettingsFile);
    if (options_.headless) {
        // Headless time is game time: every frame moves the wall clock by one frame interval.
        auto manual = std::make_unique<engine::ManualClock>();
        manual->set(engine::SystemClock().wallSeconds());
        // clock_ takes ownership on the next line; this plain pointer keeps the ManualClock type
        // for the headless loop, which has to advance it. It stays null in a window.
        manualClock_ = manual.get();
        clock_ = std::move(manual);
        // Nothing is heard headless, but a sound the game asks for must still exist.
        engine::FileUtils& files = *files_;
        // The reference stays valid because files_ is declared before audio_ and is therefore
        // destroyed after it.
        audio_ = std::make_unique<engine::RecordingAudioEngine>([&files](const std::string& path) {
            const bool found = files.isFileExist(path);
            if (!found) {
                engine::warningLog("missing sound %s", path.c_str());
            }
            return found;
        });
    } else {
        clock_ = std::make_unique<engine::SystemClock>();
        audio_ = engine::createAudioEngine(*files_);
    }
    // Tests whether a seed was given, not its value, so --seed 0 is a fixed seed like any other.
    random_ = std::make_unique<engine::SeededRandom>(options_.seed ? *options_.seed : std::random_device{}());
    device_ = std::make_unique<engine::Device>(options_.headless, options_.language);
    // Only raw pointers are passed: all five objects must exist by now and must outlive the
    // installation, which the destructor ends with an empty set.
    engine::installServices({files_.get(), settings_.get(), clock_.get(), random_.get(), audio_.get()});

    engine::Device& device = *device_;
    TextMgr::setLanguageProvider([&device] { return device.languageCode(); });
    SoundMgr::setVibrator([&device](double seconds) { device.vibrate(static_cast<float>(seconds)); });
    host_ = std::make_shared<DesktopHost>(device, SIXFOLD_VERSION);
    ads_ = std::make_shared<DesktopAds>();
    Host::install(host_);
    AdsBridge::install(ads_);
    CommunityService::setServerUrl(options_.serverUrl.value_or(""));
    director_ = std::make_unique<engine::Director>();
    app_ = std::make_unique<AppDelegate>();
}

AppRoot::~AppRoot() {
    // A headless run leaves a handler that captures this object.
    setMainLoopEnd(nullptr);
    AdsBridge::install(nullptr);
    Host::install(nullptr);
    // Reset by hand because the member destructors run only after this body, when the save worker
    // and the services are no longer installed. The app goes before the director it was made
    // after.
    app_.reset();
    director_.reset();
    // Uninstalled first, so the global pointer never refers to a destroyed worker.
    engine::installSaveWorker(nullptr);
    saves_.reset();
    engine::installServices({});
    if (!tourDir_.empty()) {
        // With an error_code a failed removal is ignored instead of throwing out of a destructor.
        std::error_code error;
        std::filesystem::remove_all(tourDir_, error);
    }
}

int AppRoot::run() {
    // A loop that could not open its graphics returns 1 and still passes through finishSession().
    const int code = options_.headless ? runHeadless() : runWindow();
    finishSession();
    return code;
}

void AppRoot::finishSession() {
    // Every saving change is saved already; this saves what waits for the next save, and waits until
    // all of it is on disk.
    if (UserData::hasInstance()) {
        // Goes first, so that the two flushes below cover what it changes. The worker is flushed
        // last because it has to wait for any write the earlier calls handed to it.
        UserData::getInstance()->record();
    }
    settings_->flush();
    saves_->flush();
    audio_->stopAll();
}

int AppRoot::runWindow() {
    const std::optional<std::filesystem::path> icon = files_->fullPathForFilename(kWindowIcon);
    engine::SettingsStore& settings = *settings_;
    // Flushes at once, so the choice does not depend on the session reaching finishSession().
    const auto rememberFullscreen = [&settings](bool fullscreen) {
        settings.setBool(kFullscreenSetting, fullscreen);
        settings.flush();
    };
    auto desktop = engine::SdlDesktop::create(
        *files_, *director_, {"Sixfold", options_.height, icon ? icon->string() : "", rememberFullscreen});
    if (!desktop) {
        // Names the variable that most likely chose the display; an unset DISPLAY is printed as
        // empty, since %s must not get a null.
        const char* display = std::getenv("WAYLAND_DISPLAY") != nullptr ? "WAYLAND_DISPLAY" : "DISPLAY";
        const char* value = std::getenv(display);
        std::fprintf(stderr,
                     "sixfold: cannot open a window on %s=%s: %s (check that the display server runs, or run "
                     "offscreen with --headless)\n",
                     display, value != nullptr ? value : "", SDL_GetError());
        return 1;
    }
    // create() receives only the height, so the width of --size is applied here. The parser sets
    // both or neither: 720x1280 opens with height 1280 and is then resized, while 0 leaves the
    // size to the backend.
    if (options_.width > 0) {
        SDL_SetWindowSize(desktop->window(), options_.width, options_.height);
    }
    // The flag can only add full screen; without it the remembered setting still counts.
    if (options_.fullscreen || settings.getBool(kFullscreenSetting, false)) {
        desktop->setFullscreen(true);
    }
    desktop->focusRing().setTooltipProvider(iconTooltip);
    desktop->focusRing().setTooltipFont(kTooltipFont);
    engine::SdlDesktop* window = desktop.get();
    setMainLoopEnd([window] { window->quit(); });
    const int code = desktop->run(*app_);
    // Has to happen before the return, which destroys desktop while director_ lives on.
    dropScenes(*director_);
    return code;
}

int AppRoot::runHeadless() {
    // Before SDL starts, which then leaves these handlers in place.
    engine::QuitSignals::install();
    engine::Director& director = *director_;
    // 0 means that no --size was given.
    const int width = options_.width > 0 ? options_.width : kHeadlessWidth;
    const int height = options_.height > 0 ? options_.height : kHeadlessHeight;
    // Work meant for the main thread goes through the director's queue. Capturing the director by
    // reference holds because it outlives this local object.
    auto graphics = engine::OffscreenGraphics::create(
        *files_,
        [&director](std::function<void()> task) { director.mainThreadQueue().post(std::move(task)); }, width,
        height);
    if (!graphics) {
        std::fprintf(stderr, "sixfold: cannot draw offscreen: %s\n", SDL_GetError());
        return 1;
    }
    // Must match the size the offscreen graphics were created with.
    director.setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    setMainLoopEnd([this] {
        // A monkey run is measured in events, so the game's own request to end is logged and
        // dropped; otherwise it sets the flag handed to the loop below.
        if (options_.monkeyEvents > 0) {
            engine::debugLog("monkey: the exit box ends the game; the monkey plays on");
        } else {
            quitRequested_ = true;
        }
    });
    if (options_.tour) {
        // Comes before the app is handed to the loop. With --data-dir this works on the folder the
        // user named.
        TourBot::prepareDataDir(files_->writablePath());
    }
    // The leading :: reaches the free function, which this method's own name would hide.
    // manualClock_ is set here because the constructor took the headless branch.
    const int code = ::runHeadless(
        *app_, director, *graphics, *manualClock_, *random_,
        {options_.autoplayTaps, options_.monkeyEvents, options_.tour, options_.shotsDir, processStart_},
        quitRequested_);
    dropScenes(director);
    return code;
}
