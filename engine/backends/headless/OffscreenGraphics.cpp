/*
 * Sets up a hidden SDL window with a renderer and draws director frames into it for reading back.
 * create tries an OpenGL renderer first and a software one second, then wraps the result in a
 * GraphicsContext and installs it. After that a caller uses drawFrame, then finishFrame to make
 * the driver do the work or readFrame and saveFrame to get the pixels. Nothing is ever presented.
 */
#include "engine/backends/headless/OffscreenGraphics.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

#include <cstdlib>
#include <cstring>

namespace engine {

std::unique_ptr<OffscreenGraphics> OffscreenGraphics::create(const FileUtils& files,
                                                             TextureCache::MainThreadPost postToMainThread,
                                                             int width, int height) {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        // Only a default: the environment variable wins when it is set. The hint has to be in
        // place before video starts, because the driver is chosen then.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // SDL counts these starts. This one belongs to the object and is given back by the destructor
    // or the failure path below, while the extra one held by keptLoaded keeps video running.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        errorLog("render: cannot start SDL video (%s)", SDL_GetError());
        return nullptr;
    }
    // Video and the OpenGL library stay loaded for the rest of the process once they have been:
    // loading Mesa again for every offscreen context (every test) is slow, and unloading it leaves
    // LeakSanitizer unable to name the driver's own allocations at exit.
    static const bool keptLoaded = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)keptLoaded;
    SDL_Window* window =
        SDL_CreateWindow("Sixfold (offscreen)", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = nullptr;
    if (window != nullptr) {
        // The hint is set just for this one creation and cleared after it, so renderers made
        // elsewhere in the process still choose their own driver.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    } else {
        // Some drivers refuse an OpenGL window; a plain one still takes the software renderer.
        window = SDL_CreateWindow("Sixfold (offscreen)", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    }
    // Reached both when OpenGL rendering failed on the first window and when only the plain window
    // could be made.
    if (window != nullptr && renderer == nullptr) {
        warningLog("render: no accelerated renderer (%s), using the software renderer", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer == nullptr) {
        errorLog("render: cannot make an offscreen renderer (%s)", SDL_GetError());
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here the object owns the window and renderer, and its destructor releases them.
    std::unique_ptr<OffscreenGraphics> offscreen(new OffscreenGraphics(window, renderer, width, height));
    offscreen->graphics_ = std::make_unique<GraphicsContext>(renderer, files, std::move(postToMainThread));
    GraphicsContext::install(offscreen->graphics_.get());
    return offscreen;
}

OffscreenGraphics::OffscreenGraphics(SDL_Window* window, SDL_Renderer* renderer, int width, int height)
    : window_(window), sdl_(renderer), width_(width), height_(height) {}

OffscreenGraphics::~OffscreenGraphics() {
    // Textures die with the context, before their renderer.
    graphics_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string OffscreenGraphics::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(sdl_, &info) == 0 ? info.name : "unknown";
}

// False as well when the renderer cannot be queried, in which case finishFrame leaves out the wait
// for OpenGL.
bool OffscreenGraphics::isAccelerated() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
           std::strcmp(info.name, "software") != 0;
}

void OffscreenGraphics::resize(int width, int height) {
    // A size of zero or less is ignored, and the old size stays in force.
    if (width <= 0 || height <= 0) {
        return;
    }
    SDL_SetWindowSize(window_, width, height);
    // The renderer follows the window's new size once it hears of it.
    SDL_PumpEvents();
    width_ = width;
    height_ = height;
    // Without a current director only the window and the stored size change.
    if (Director* director = Director::current()) {
        director->setFrameSize(Size{static_cast<float>(width), static_cast<float>(height)});
    }
}

void OffscreenGraphics::drawFrame(Director& director, SDL_Color background) {
    Renderer& renderer = graphics_->renderer();
    renderer.beginFrame();
    renderer.clear(background);
    director.drawScene(renderer);
    renderer.endFrame();
}

// Work passes through three stages: the engine's renderer hands its drawing to SDL, SDL hands its
// commands to the driver, and glFinish blocks until the driver is done. Each flush must come
// before the next stage, or the later one would miss commands still held back.
void OffscreenGraphics::finishFrame() {
    graphics_->renderer().flush();
    SDL_RenderFlush(sdl_);
    if (!isAccelerated()) {
        return;
    }
    using GlFinish = void (*)();
    // Looked up once per process, and only after an accelerated renderer is known to exist, so a
    // software run does not store a failed lookup.
    static const auto glFinish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
    if (glFinish != nullptr) {
        glFinish();
    }
}

SurfacePtr OffscreenGraphics::readFrame() {
    // Drawing still held by the engine's renderer would otherwise be absent from the pixels read.
    graphics_->renderer().flush();
    return readPixels(sdl_);
}

bool OffscreenGraphics::saveFrame(const std::string& path) {
    const SurfacePtr frame = readFrame();
    return savePng(frame.get(), path);
}

} // namespace engine
