/*
 * Opens the game's window and runs its main loop until a quit is asked for. create builds the
 * window, renderer and graphics context in that order and undoes the earlier steps when one fails.
 * run launches the application and then, for each pass, handles events, steps the director by the
 * time that has gone by, and draws and presents the scene. The director is borrowed and must
 * outlive this object, while the window, renderer and context are owned here.
 */
#include "engine/backends/sdl/SdlDesktop.h"

#include "engine/backends/sdl/SdlEventTranslator.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/events/TextInput.h"
#include "engine/platform/QuitSignals.h"
#include "engine/render/ImageFile.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr SDL_Color kBackground{0, 0, 0, 255};
// A long stall (a debugger, a dragged window) is not replayed as one giant step.
constexpr double kLongestStep = 0.25;

// Takes 85 percent of the usable display height, capped at 1136: 1040 usable pixels give 884, and
// 1440 would give 1224 and so 1136. When the display cannot be measured the result is 568.
int defaultWindowHeight() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        return std::min(1136, usable.h * 85 / 100);
    }
    return 1136 / 2;
}

} // namespace

std::unique_ptr<SdlDesktop> SdlDesktop::create(const FileUtils& files, Director& director,
                                               const Options& options) {
    // Keeps SDL from making mouse events out of touches, so one touch does not arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The Android back button then arrives as a key event instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SIGTERM and SIGINT end the loop below as the close button does.
    QuitSignals::install();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        errorLog("desktop: cannot start SDL video (%s)", SDL_GetError());
        return nullptr;
    }
    // With no display server reachable SDL falls back to a driver that shows nothing; a window
    // nobody can see is a failure, unless that driver was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // Set after the shutdown, so that SDL_GetError gives the caller this reason. Unlike the
        // other failures, this one writes no log line.
        SDL_SetError("no display server answers");
        return nullptr;
    }
    const int height = options.windowHeight > 0 ? options.windowHeight : defaultWindowHeight();
    // Keeps the 640 to 1136 shape in whole pixels: a height of 884 gives 498.
    const int width = height * 640 / 1136;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        errorLog("desktop: cannot open a window (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // A quarter of 640 by 1136 in each direction, so the smallest window has the design's shape.
    SDL_SetWindowMinimumSize(window, 160, 284);
    if (!options.iconPath.empty()) {
        if (SurfacePtr icon = loadRgba(options.iconPath)) {
            SDL_SetWindowIcon(window, icon.get());
        } else {
            warningLog("desktop: no window icon (%s)", options.iconPath.c_str());
        }
    }
    // Vertical sync is a request that may not be met, and the software fallback does not ask for
    // it. run checks what it got and paces itself if need be.
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        warningLog("desktop: no accelerated renderer (%s), using the software renderer", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer == nullptr) {
        errorLog("desktop: cannot make a renderer (%s)", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlDesktop> desktop(new SdlDesktop(window, renderer, director, options));
    MainThreadQueue& queue = director.mainThreadQueue();
    // The context's posted tasks go to the director's queue, held by reference, so the queue must
    // still exist whenever one is posted.
    desktop->graphics_ = std::make_unique<GraphicsContext>(
        renderer, files, [&queue](std::function<void()> task) { queue.post(std::move(task)); });
    GraphicsContext::install(desktop->graphics_.get());
    // Comes after the context is made, because it sets the text scale there. It also gives the
    // director its frame size before the application launches.
    desktop->updateFrameSize();
    return desktop;
}

SdlDesktop::SdlDesktop(SDL_Window* window, SDL_Renderer* renderer, Director& director, const Options& options)
    : window_(window), sdl_(renderer), director_(director), focus_(director),
      fullscreenChanged_(options.fullscreenChanged) {}

void SdlDesktop::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) {
        return;
    }
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        warningLog("desktop: cannot switch full screen (%s)", SDL_GetError());
        return;
    }
    // Called at once rather than at the next frame, so whoever asked for the switch finds the
    // director with the new size.
    updateFrameSize();
}

bool SdlDesktop::isFullscreen() const {
    // SDL's desktop full-screen flag contains this bit too, so one test covers both modes.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

SdlDesktop::~SdlDesktop() {
    // The context's textures belong to the renderer and must go before it.
    graphics_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlDesktop::updateFrameSize() {
    int width = 0;
    int height = 0;
    // Asks for the size in pixels, which on a high-density display is larger than the window size
    // in screen units.
    SDL_GetRendererOutputSize(sdl_, &width, &height);
    // An output without area leaves the last good size in place.
    if (width > 0 && height > 0) {
        director_.setFrameSize(Size{static_cast<float>(width), static_cast<float>(height)});
        // Text sharp for the window's size, in half steps, so that a window resized by a little
        // does not render every text again; below 1 the glyphs are simply scaled down.
        const float scale = static_cast<float>(height) / Director::kDesignHeight;
        // A scale of 1.2 becomes 2.4, is rounded up to 3 and gives 1.5; a scale of 0.4 gives 0.5,
        // which is raised to 1.
        graphics_->setTextScale(std::max(1.0f, std::ceil(scale * 2.0f) / 2.0f));
    }
}

int SdlDesktop::run(Application& application) {
    if (!application.didFinishLaunching()) {
        errorLog("desktop: the application did not launch");
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SdlEventTranslator events(director_, graphics_->renderer(), &application, &focus_, [this] {
        setFullscreen(!isFullscreen());
        if (fullscreenChanged_) {
            // Reports the state read back from the window, so after a failed switch the listener
            // hears the mode that is really in force.
            fullscreenChanged_(isFullscreen());
        }
    });
    // The system's text input (and its input-method window) is on only while a text field has the
    // focus.
    SDL_StopTextInput();
    director_.textInput().setFocusObserver(
        [](bool active) { active ? SDL_StartTextInput() : SDL_StopTextInput(); });
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quitRequested_ && QuitSignals::requested() == 0) {
        SDL_Event event;
        const bool minimised = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
        // A minimised window draws nothing: wait for events instead of spinning.
        if (minimised && SDL_WaitEventTimeout(&event, 100) != 0) {
            // handle returns false when the event asks to quit. The loop below then takes no
            // further events, but this pass still finishes its step.
            quitRequested_ = !events.handle(event, window_);
        }
        while (!quitRequested_ && SDL_PollEvent(&event) != 0) {
            quitRequested_ = !events.handle(event, window_);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // After a stall of 3 seconds the step is 0.25. The wait of up to 100 milliseconds while
        // minimised stays below that limit, so timers keep their pace then.
        const double dt = std::min(kLongestStep, static_cast<double>(now - last) / frequency);
        // Taken before the step, so the time spent stepping and drawing counts towards the next
        // frame.
        last = now;
        director_.step(static_cast<float>(dt));
        focus_.update(static_cast<float>(dt));
        if (minimised) {
            continue;
        }
        // Checked on each drawn frame, so a resized window or a move to a display of another
        // density is picked up without a special event.
        updateFrameSize();
        Renderer& renderer = graphics_->renderer();
        renderer.beginFrame();
        renderer.clear(kBackground);
        director_.drawScene(renderer);
        // Drawn after the scene so that it lies on top.
        focus_.draw(renderer);
        renderer.endFrame();
        SDL_RenderPresent(sdl_);
        // Without vertical sync the rest of the frame interval is slept away. With an interval of
        // 16.7 milliseconds and 5 spent, 11.7 remain and the cast makes it 11. A frame that ran
        // over is not delayed, and the check keeps a negative wait from reaching the unsigned
        // cast.
        if (!vsync) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            const double wait = director_.getAnimationInterval() - spent;
            if (wait > 0.0) {
                SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
    }
    // The director outlives this loop, and later focus changes must no longer switch SDL's text
    // input.
    director_.textInput().setFocusObserver({});
    return 0;
}

} // namespace engine
