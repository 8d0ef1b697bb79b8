#include "app/headless/HeadlessRun.h"

#include "app/headless/AutoplayBot.h"
#include "app/headless/FrameStats.h"
#include "app/headless/MonkeyBot.h"
#include "app/headless/TourBot.h"
#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/ResidentMemory.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace {

// A run without a bot shows the logo and the first screen, then ends.
constexpr double kSecondsWithoutBot = 4.0;
// The monkey draws one frame in this many.
constexpr size_t kMonkeyFramesPerDrawing = 8;
// Whatever happens, a run ends after this much game time.
constexpr double kLongestRun = 4.0 * 3600.0;

double milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The CPU time this thread has used: unlike the wall clock, it does not count the time other
// processes of a busy machine took the core.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class ShotTaker {
public:
    ShotTaker(engine::OffscreenGraphics& graphics, std::optional<std::filesystem::path> dir)
        : graphics_(graphics), dir_(std::move(dir)) {
        if (dir_) {
            std::filesystem::create_directories(*dir_);
        }
    }
    // The shots written.
    int saved() const { return saved_; }
    void take(const std::string& what) {
        if (!dir_) {
            return;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%02d-", ++count_);
        const std::filesystem::path path = *dir_ / (name + what + ".png");
        if (graphics_.saveFrame(path.string())) {
            ++saved_;
            std::printf("autoplay: shot %s\n", path.string().c_str());
        }
    }

private:
    engine::OffscreenGraphics& graphics_;
    std::optional<std::filesystem::path> dir_;
    int count_ = 0;
    int saved_ = 0;
};

} // namespace

int runHeadless(engine::Application& application, engine::Director& director,
                engine::OffscreenGraphics& graphics, engine::ManualClock& clock, engine::Random& random,
                const HeadlessRunOptions& options, const bool& quitRequested) {
    using SteadyClock = std::chrono::steady_clock;
    if (!application.didFinishLaunching()) {
        std::fprintf(stderr, "sixfold: the game did not start\n");
        return 1;
    }
    AutoplayBot bot(director, random, options.taps);
    std::optional<MonkeyBot> monkey;
    if (options.monkeyEvents > 0) {
        monkey.emplace(director, random, options.monkeyEvents);
    }
    TourBot tour(director, random);
    ShotTaker shots(graphics, options.shotsDir);
    // The tour counts what the game lacked on the way; the lines still go to stderr.
    int faultLines = 0;
    if (options.tour) {
        engine::setLogSink([&faultLines](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            faultLines += engine::isFaultLine(line) ? 1 : 0;
        });
    }
    FrameStats all;
    FrameStats gameScreen;
    FrameStats gameUpdate;
    FrameStats gameUpdateCpu;
    FrameStats gameDraw;
    FrameStats gameDrawCalls;
    FrameStats gameQuads;
    double firstFrameMs = -1.0;
    std::string shotScreen;
    double screenSince = 0.0;
    bool screenShot = true;
    const auto dt = static_cast<float>(director.getAnimationInterval());
    double now = 0.0;
    // The monkey's run is as long as its events; the others end in game time.
    while (!quitRequested && engine::QuitSignals::requested() == 0 && (monkey || now < kLongestRun)) {
        if (monkey             ? monkey->finished()
            : options.tour     ? tour.finished()
            : options.taps > 0 ? bot.finished()
                               : now >= kSecondsWithoutBot) {
            break;
        }
        if (monkey) {
            monkey->beforeFrame(now);
        } else if (options.tour) {
            tour.beforeFrame(now);
        } else if (options.taps > 0) {
            bot.beforeFrame(now);
        }
        const std::string& topScreen = monkey         ? monkey->topScreen()
                                       : options.tour ? tour.topScreen()
                                                      : bot.topScreen();
        clock.advance(dt);
        const SteadyClock::time_point start = SteadyClock::now();
        const double cpuAtStart = threadCpuMilliseconds();
        director.step(dt);
        const double updateCpu = threadCpuMilliseconds() - cpuAtStart;
        const SteadyClock::time_point updated = SteadyClock::now();
        // The monkey's input goes through every frame, but only some are drawn: drawing offscreen
        // costs most of a frame, and the monkey's runs are long. A tour draws only the frames it
        // shoots: the games in between would take minutes drawn.
        const bool drawn =
            monkey ? all.count() % kMonkeyFramesPerDrawing == 0 : !options.tour || tour.shotDue();
        if (drawn) {
            graphics.drawFrame(director);
        }
        const SteadyClock::time_point end = SteadyClock::now();
        // Outside the measured time: the measure is update and submission, as on a real screen.
        if (drawn) {
            graphics.finishFrame();
        }
        now += dt;
        if (firstFrameMs < 0.0) {
            firstFrameMs = milliseconds(end - options.processStart);
        }
        all.add(milliseconds(end - start));
        if (topScreen == "GameRun") {
            gameScreen.add(milliseconds(end - start));
            gameUpdate.add(milliseconds(updated - start));
            gameUpdateCpu.add(updateCpu);
            gameDraw.add(milliseconds(end - updated));
            if (drawn) {
                gameDrawCalls.add(graphics.renderer().stats().drawCalls);
                gameQuads.add(graphics.renderer().stats().quads);
            }
        }
        if (options.tour) {
            if (const std::string shot = tour.takeShot(); !shot.empty()) {
                shots.take(shot);
            }
            continue;
        }
        // A new screen is shot once it has settled; the bot's moments at once.
        if (topScreen != shotScreen) {
            shotScreen = topScreen;
            screenSince = now;
            screenShot = shotScreen.empty();
        }
        if (!screenShot && now - screenSince >= 0.7) {
            screenShot = true;
            shots.take(shotScreen);
        }
        const std::string moment = bot.takeMoment();
        if (!moment.empty()) {
            shots.take(moment);
        }
    }
    // Ended by a signal, the run ends as a quit does.
    const int signal = engine::QuitSignals::requested();
    if (signal != 0) {
        std::printf("sixfold: ended by signal %d\n", signal);
    }
    if (monkey) {
        const MonkeyBot::Counts& counts = monkey->counts();
        std::string screens;
        for (const std::string& screen : monkey->screensSeen()) {
            screens += (screens.empty() ? "" : " ") + screen;
        }
        std::printf("monkey: events %lld, taps %lld, drags %lld, two-finger %lld, backs %lld, frames %zu, "
                    "screens %zu (%s), stuck %s, peak memory %.1f MB\n",
                    counts.total(), counts.taps, counts.drags, counts.twoFinger, counts.backs, all.count(),
                    monkey->screensSeen().size(), screens.c_str(),
                    monkey->stuckScreen() ? monkey->stuckScreen()->c_str() : "none",
                    engine::peakResidentMegabytes());
        return monkey->stuckScreen() ? 3 : 0;
    }
    if (options.tour) {
        engine::setLogSink({});
        const int faults = faultLines + tour.faults() + (tour.finished() ? 0 : 1);
        std::printf("tour: screens %d, shots %d, faults %d\n", tour.screensSeen(), shots.saved(), faults);
        return faults == 0 && signal == 0 ? 0 : 1;
    }
    std::printf(
        "autoplay: game screen: update p99 %.3f ms, max %.3f ms; draw submission p99 %.3f ms, max %.3f ms; "
        "both p99 %.3f ms, max %.3f ms\n",
        gameUpdate.percentile(0.99), gameUpdate.max(), gameDraw.percentile(0.99), gameDraw.max(),
        gameScreen.percentile(0.99), gameScreen.max());
    std::printf(
        "autoplay: game screen: frames %zu, draw calls median %.0f, max %.0f; quads median %.0f, max %.0f; "
        "update median %.3f ms; draw submission median %.3f ms; update on the main thread's CPU max %.3f "
        "ms\n",
        gameDraw.count(), gameDrawCalls.percentile(0.5), gameDrawCalls.max(), gameQuads.percentile(0.5),
        gameQuads.max(), gameUpdate.percentile(0.5), gameDraw.percentile(0.5), gameUpdateCpu.max());
    if (const std::optional<engine::ResidentMemory> resident = engine::residentMemoryNow()) {
        std::printf("autoplay: resident at the end: data %.1f MB, mapped files %.1f MB\n", resident->data,
                    resident->mappedFiles);
    }
    std::printf(
        "autoplay: taps %d, games %d, score %d, frames %zu, mean %.3f ms, p99 %.3f ms, first frame %.0f ms, "
        "peak memory %.1f MB\n",
        bot.tapsMade(), bot.games(), bot.bestScore(), all.count(), all.mean(), all.percentile(0.99),
        firstFrameMs, engine::peakResidentMegabytes());
    return options.taps > 0 && !bot.finished() && signal == 0 ? 1 : 0;
}
