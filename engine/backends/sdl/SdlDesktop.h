#pragma once

#include "engine/render/GraphicsContext.h"
#include "engine/ui/FocusRing.h"

#include <SDL.h>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Application;
class Director;
class FileUtils;

// The desktop backend: a resizable, high-DPI aware window showing the design resolution 640 x 1136
// by the fixed-height policy (the whole height visible, the visible width following the window),
// the accelerated renderer with vsync, and the frame loop. Installs its GraphicsContext while it
// lives, so the app's scenes can be built once it exists.
class SdlDesktop {
public:
    struct Options {
        std::string title = "Sixfold";
        // Window height in points; 0 picks about 85 % of the display's usable height.
        int windowHeight = 0;
        // A picture for the window's icon (the task bar, the window switcher); none when empty.
        std::string iconPath;
        // Told every time the player switches full screen on or off, to remember the choice.
        std::function<void(bool fullscreen)> fullscreenChanged;
    };

    // Null (logged) when no window or renderer can be made.
    static std::unique_ptr<SdlDesktop> create(const FileUtils& files, Director& director,
                                              const Options& options);
    ~SdlDesktop();
    SdlDesktop(const SdlDesktop&) = delete;
    SdlDesktop& operator=(const SdlDesktop&) = delete;

    GraphicsContext& graphics() { return *graphics_; }
    SDL_Window* window() const { return window_; }
    // The keyboard focus, the mouse's hover highlight and the tooltips over the running scene.
    FocusRing& focusRing() { return focus_; }

    // Full screen on the window's display at its own resolution, or back to the window.
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;

    // Launches `application` and runs frames until the window is closed: events, one director step
    // of the real frame time, drawing, presenting. Returns the process exit code.
    int run(Application& application);
    // Makes run() return after the current frame.
    void quit() { quitRequested_ = true; }

private:
    SdlDesktop(SDL_Window* window, SDL_Renderer* renderer, Director& director, const Options& options);
    void updateFrameSize();

    SDL_Window* window_;
    SDL_Renderer* sdl_;
    Director& director_;
    std::unique_ptr<GraphicsContext> graphics_;
    FocusRing focus_;
    std::function<void(bool)> fullscreenChanged_;
    bool quitRequested_ = false;
};

} // namespace engine
