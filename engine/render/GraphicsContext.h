#pragma once

#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextAtlas.h"
#include "engine/render/TextureCache.h"

#include <SDL.h>

namespace engine {

class FileUtils;

// Everything that draws shares one SDL renderer and these caches. A backend (the SDL window or the
// offscreen one) builds the context and installs it; sprites and labels find their pictures and
// fonts through it.
class GraphicsContext {
public:
    // `sdl` may be nullptr: textures then have sizes only and every draw is discarded.
    GraphicsContext(SDL_Renderer* sdl, const FileUtils& files, TextureCache::MainThreadPost postToMainThread,
                    float designHeight = 1136.0f);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    Renderer& renderer() { return renderer_; }
    TextureCache& textures() { return textures_; }
    SpriteFrameCache& spriteFrames() { return spriteFrames_; }
    FontCache& fonts() { return fonts_; }
    // The pictures of every label's text.
    TextAtlas& textAtlas() { return textAtlas_; }
    // Output pixels per design unit that labels render their glyphs at (1 offscreen; more in a
    // large or high-DPI window, so text stays sharp). Applies to labels rendered afterwards.
    float textScale() const { return textScale_; }
    void setTextScale(float scale) { textScale_ = scale > 0.0f ? scale : 1.0f; }

    // The installed context; aborts when none is (drawing without a backend is a programming error).
    static GraphicsContext& current();
    static bool hasCurrent();
    // Installs `context` (nullptr to clear). The destructor clears it when it is the installed one.
    static void install(GraphicsContext* context);

private:
    SDL_Renderer* sdl_;
    Renderer renderer_;
    TextureCache textures_;
    SpriteFrameCache spriteFrames_;
    FontCache fonts_;
    TextAtlas textAtlas_;
    float textScale_ = 1.0f;
};

} // namespace engine
