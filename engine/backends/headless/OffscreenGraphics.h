#pragma once

#include "engine/render/GraphicsContext.h"
#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <memory>
#include <string>

namespace engine {

class Director;
class FileUtils;

// Drawing without a visible window, for tests, screenshots and benchmarks: SDL's offscreen video
// driver with the accelerated OpenGL renderer (Mesa's llvmpipe rasterises it on a machine without
// a GPU), exactly the drawing path of the desktop window; SDL's software renderer only when no
// OpenGL renderer can be made. Installs its GraphicsContext while it lives.
class OffscreenGraphics {
public:
    // Null (logged) when SDL video cannot start at all. An SDL_VIDEODRIVER already set is respected.
    static std::unique_ptr<OffscreenGraphics> create(const FileUtils& files,
                                                     TextureCache::MainThreadPost postToMainThread,
                                                     int width = 640, int height = 1136);
    ~OffscreenGraphics();
    OffscreenGraphics(const OffscreenGraphics&) = delete;
    OffscreenGraphics& operator=(const OffscreenGraphics&) = delete;

    GraphicsContext& graphics() { return *graphics_; }
    Renderer& renderer() { return graphics_->renderer(); }
    // "opengl", or "software" on the fallback.
    std::string rendererName() const;
    bool isAccelerated() const;
    int width() const { return width_; }
    // Changes the frame's size mid-run, as a resized window does, and tells the installed director.
    void resize(int width, int height);
    int height() const { return height_; }

    // Clears to `background` and draws the director's running scene into the frame.
    void drawFrame(Director& director, SDL_Color background = SDL_Color{0, 0, 0, 255});
    // Waits until the driver has drawn what was submitted: the offscreen stand-in for presenting.
    // Without a window to swap nothing else makes the driver draw, and it would keep every frame's
    // commands, so a long offscreen run calls this after each frame.
    void finishFrame();
    // The last drawn frame, top row first.
    SurfacePtr readFrame();
    bool saveFrame(const std::string& path);

private:
    OffscreenGraphics(SDL_Window* window, SDL_Renderer* renderer, int width, int height);

    SDL_Window* window_;
    SDL_Renderer* sdl_;
    int width_;
    int height_;
    std::unique_ptr<GraphicsContext> graphics_;
};

} // namespace engine
