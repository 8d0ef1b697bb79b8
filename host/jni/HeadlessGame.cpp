/*
 * Hosts the whole game without a window and reports to a Java launcher through JNI. start() builds
 * the object in two stages: the constructor creates and installs the services, then launch() sets
 * up drawing, hooks and platform and may fail. After that the caller drives time through step(),
 * which runs frames until the main loop ends or the bot is done. Services, hooks and the log sink
 * are installed globally, so one game at a time can exist, and the destructor takes them down in
 * an order that matters.
 */
#include "host/jni/HeadlessGame.h"

#include "app/headless/AutoplayBot.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/device/Device.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveWorker.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/startup/AppDelegate.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "game/services/bridge/NativeEntryPoints.h"
#include "host/jni/JavaStaticCall.h"
#include "host/jni/JniHost.h"
#include "host/jni/RunningGame.h"

#include <cstdio>
#include <system_error>

namespace {

constexpr const char* kLauncher = "com/sixfold/host/HeadlessGame";
constexpr const char* kSettingsFile = "settings.json";
// Drawing offscreen is what costs: one frame in this many is drawn.
constexpr uint64_t kFramesPerDraw = 30;

// Log lines go to the launcher; one that the hand-over itself logs goes to stderr instead.
void forwardLogLine(const std::string& line) {
    // Kept per thread, so a log line caused by the call to Java is caught here without diverting
    // lines that other threads log meanwhile.
    thread_local bool forwarding = false;
    if (forwarding) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    forwarding = true;
    // The JNI signature stands for one String argument and no result; it must match the launcher's
    // static method.
    jni_host::callVoid({kLauncher, "onLog", "(Ljava/lang/String;)V"}, {line});
    forwarding = false;
}

} // namespace

std::unique_ptr<HeadlessGame> HeadlessGame::start(const Options& options) {
    std::unique_ptr<HeadlessGame> game(new HeadlessGame(options));
    // On failure the unique_ptr destroys the half-started game, so the destructor has to cope with
    // members that launch() never set.
    if (!game->launch()) {
        return nullptr;
    }
    return game;
}

HeadlessGame::HeadlessGame(const Options& options) : options_(options) {
    // Installed first, so that what the rest of the construction logs reaches the launcher too.
    engine::setLogSink(forwardLogLine);
    std::error_code error;
    std::filesystem::create_directories(options_.dataDir, error);
    // Made absolute before use, so that a later change of the working directory does not move the
    // game's files.
    options_.assetDir = std::filesystem::absolute(options_.assetDir, error);
    options_.dataDir = std::filesystem::absolute(options_.dataDir, error);
    files_ = std::make_unique<engine::FileUtils>(options_.assetDir, options_.dataDir);
    settings_ = std::make_unique<engine::SettingsStore>(options_.dataDir / kSettingsFile);
    // Saves are committed once a frame and written off the game's thread; stop() writes what is left.
    saves_ = std::make_unique<engine::SaveWorker>(&engine::Director::postToNextFrame);
    engine::installSaveWorker(saves_.get());
    // Game time: every frame moves the wall clock on by one frame interval.
    clock_ = std::make_unique<engine::ManualClock>(engine::SystemClock().wallSeconds());
    // The same seed gives the same sequence of random numbers; the bot draws from this source as
    // well.
    random_ = std::make_unique<engine::SeededRandom>(options_.seed);
    engine::FileUtils& files = *files_;
    // The lambda holds a reference to the object in files_, which must therefore outlive the audio
    // engine's use of it.
    audio_ = std::make_unique<engine::RecordingAudioEngine>([&files](const std::string& path) {
        const bool found = files.isFileExist(path);
        if (!found) {
            engine::debugLog("missing sound %s", path.c_str());
        }
        return found;
    });
    device_ = std::make_unique<engine::Device>(true, options_.language);
    // Raw pointers are handed over while this object keeps the ownership, so the destructor has to
    // uninstall them before the members go.
    engine::installServices({files_.get(), settings_.get(), clock_.get(), random_.get(), audio_.get()});
    engine::Device& device = *device_;
    TextMgr::setLanguageProvider([&device] { return device.languageCode(); });
    SoundMgr::setVibrator([&device](double seconds) { device.vibrate(static_cast<float>(seconds)); });
    // One host object serves both interfaces, and the destructor uninstalls it from both.
    host_ = std::make_shared<JniHost>();
    Host::install(host_);
    AdsBridge::install(host_);
    director_ = std::make_unique<engine::Director>();
    app_ = std::make_unique<AppDelegate>();
}

bool HeadlessGame::launch() {
    engine::Director& director = *director_;
    graphics_ = engine::OffscreenGraphics::create(
        *files_,
        [&director](std::function<void()> task) { director.mainThreadQueue().post(std::move(task)); },
        options_.width, options_.height);
    if (!graphics_) {
        engine::debugLog("sixfold: cannot draw offscreen");
        return false;
    }
    director.setFrameSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});
    // Passes the name of a posted notification on to the launcher.
    director.notifications().setPostHook([](const std::string& name) {
        jni_host::callVoid({kLauncher, "onNotification", "(Ljava/lang/String;)V"}, {name});
    });
    // The callback captures this, so the destructor must clear it.
    setMainLoopEnd([this] {
        mainLoopEnded_ = true;
        engine::debugLog("sixfold: main loop ended");
    });
    jni_host::RunningGame::attach(director.mainThreadQueue(), files_->writablePath().string());
    // Shares clock_ with the services, so game time moves with the frames run and not with real
    // time.
    platform_ = std::make_unique<engine::HeadlessPlatform>(*app_, director, clock_.get());
    if (!platform_->launch()) {
        engine::debugLog("sixfold: the game did not start");
        return false;
    }
    // With 0 taps there is no bot, and the game runs until its main loop ends.
    if (options_.autoplayTaps > 0) {
        bot_ = std::make_unique<AutoplayBot>(director, *random_, options_.autoplayTaps);
    }
    return true;
}

HeadlessGame::~HeadlessGame() {
    // Detached first, while the director whose queue it was given still exists.
    jni_host::RunningGame::detach();
    setMainLoopEnd(nullptr);
    bot_.reset();
    platform_.reset();
    // The hook goes before the last step, so notifications posted during it no longer reach the
    // launcher.
    if (director_) {
        director_->notifications().setPostHook(nullptr);
        // Scenes hold textures of the renderer: they go before it.
        if (engine::Scene* running = director_->getRunningScene()) {
            running->removeAllChildren();
        }
        director_->step(0.0f);
    }
    graphics_.reset();
    AdsBridge::install(nullptr);
    Host::install(nullptr);
    app_.reset();
    director_.reset();
    // Uninstalled before it is destroyed, so that no global pointer to a dead worker remains.
    engine::installSaveWorker(nullptr);
    saves_.reset();
    engine::installServices({});
    // Removed last, so that lines logged by the teardown above still reach the launcher.
    engine::setLogSink({});
}

bool HeadlessGame::running() const {
    return !mainLoopEnded_ && !(bot_ && bot_->finished());
}

bool HeadlessGame::step(int frames) {
    const double interval = director_->getAnimationInterval();
    // running() is asked before each frame, so the loop can end early. With 0 or fewer frames
    // nothing runs and the call just reports the state.
    for (int frame = 0; frame < frames && running(); ++frame) {
        if (bot_) {
            bot_->beforeFrame(now_);
        }
        platform_->runFrames(1);
        // The bot's time is the sum of the frame intervals: at 1/60 second, 120 frames bring it to
        // about 2 seconds.
        now_ += interval;
        // Draws at frame counts such as 30, 60 and 90; the frames between update the game without
        // being drawn.
        if (director_->getFrameCount() % kFramesPerDraw == 0) {
            graphics_->drawFrame(*director_);
            graphics_->finishFrame();
        }
    }
    return running();
}

void HeadlessGame::enterBackground() {
    platform_->enterBackground();
}

void HeadlessGame::enterForeground() {
    platform_->enterForeground();
}

bool HeadlessGame::saveFrame(const std::string& path) {
    // Drawn afresh, because the last picture made by step() may be many frames old.
    graphics_->drawFrame(*director_);
    return graphics_->saveFrame(path);
}

// Gives one line of key=value pairs. Without a bot the screen is "-" and the taps, games and score
// are 0. snprintf cuts the text at 255 characters, so a very long screen name would cost the
// fields at the end.
std::string HeadlessGame::status() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "screen=%s lives=%d taps=%d games=%d gamesOver=%d score=%d frames=%llu running=%s",
                  bot_ && !bot_->topScreen().empty() ? bot_->topScreen().c_str() : "-",
                  UserData::getInstance()->getHP(), bot_ ? bot_->tapsMade() : 0, bot_ ? bot_->games() : 0,
                  bot_ ? bot_->gamesOver() : 0, bot_ ? bot_->bestScore() : 0,
                  static_cast<unsigned long long>(director_->getFrameCount()), running() ? "true" : "false");
    return line;
}
