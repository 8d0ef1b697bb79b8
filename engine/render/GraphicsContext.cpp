/*
 * Holds the pointer to the one installed context and wires the renderer and caches together when a
 * context is built. Installing only stores the pointer, so whoever built the context still owns it
 * and must keep it alive while it is current.
 */
#include "engine/render/GraphicsContext.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

GraphicsContext* installed = nullptr;

} // namespace

// The sprite frame cache is handed the texture cache, so textures_ must stay declared before it.
GraphicsContext::GraphicsContext(SDL_Renderer* sdl, const FileUtils& files,
                                 TextureCache::MainThreadPost postToMainThread, float designHeight)
    : sdl_(sdl), renderer_(sdl, designHeight), textures_(sdl, files, std::move(postToMainThread)),
      spriteFrames_(files, textures_), fonts_(files), textAtlas_(sdl) {
    // Scaled and rotated pictures are filtered, not blocky; read by SDL when a texture is made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

GraphicsContext::~GraphicsContext() {
    // Another context may have been installed since; that one stays.
    if (installed == this) {
        installed = nullptr;
    }
}

GraphicsContext& GraphicsContext::current() {
    if (installed == nullptr) {
        std::fprintf(stderr, "engine: no graphics context installed\n");
        std::abort();
    }
    return *installed;
}

bool GraphicsContext::hasCurrent() {
    return installed != nullptr;
}

void GraphicsContext::install(GraphicsContext* context) {
    installed = context;
}

} // namespace engine
