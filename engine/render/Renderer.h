#pragma once

#include "engine/render/Texture.h"

#include <SDL.h>
#include <array>
#include <vector>

namespace engine {

// The one drawing path of every backend. Nodes hand it quads whose corners are already in design
// coordinates (origin at the bottom left, y up); the renderer maps them to the output's pixels,
// batches consecutive quads of one texture (one atlas page) into one SDL_RenderGeometry call and
// keeps the clip and render-target stacks.
//
// Made without an SDL renderer it builds every batch and then discards it: benchmarks measure the
// engine's own work that way.
class Renderer {
public:
    // Corners in the order bottom-left, bottom-right, top-right, top-left.
    using Quad = std::array<SDL_FPoint, 4>;
    struct Stats {
        int quads = 0;
        int drawCalls = 0;
    };

    explicit Renderer(SDL_Renderer* target, float designHeight = 1136.0f);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }

    // Starts a frame on the current output: the whole design height is visible and the visible
    // width follows the output's aspect ratio. Resets the statistics.
    void beginFrame();
    // Sends what is batched. Called by endFrame and before anything that changes the GPU state.
    void flush();
    void endFrame() { flush(); }
    void clear(SDL_Color color);

    // Draws `texture` (nullptr: a plain colour) over `corners`; `uv` are the texture coordinates of
    // the corners in the texture's 0..1 space. `color` multiplies the texture, alpha included.
    void drawQuad(const Texture* texture, const Quad& corners, const Quad& uv, SDL_Color color);
    void fillQuad(const Quad& corners, SDL_Color color) { drawQuad(nullptr, corners, Quad{}, color); }

    // Restricts drawing to a design-space rectangle (x, y at its bottom left), intersected with the
    // clip already in force.
    void pushClip(const SDL_FRect& designRect);
    void popClip();

    // Draws into `target` until popTarget; there one design unit is one pixel of the texture.
    void pushTarget(const TexturePtr& target);
    void popTarget();

    // The visible design area of the current output or target.
    float visibleWidth() const { return visibleWidth_; }
    float visibleHeight() const { return visibleHeight_; }
    // Output pixels per design unit.
    float scale() const { return scale_; }
    // Maps a point of the window (in its pixels, y down) to design coordinates.
    SDL_FPoint outputToDesign(float x, float y) const;

    const Stats& stats() const { return stats_; }

private:
    struct Target {
        TexturePtr texture;
        std::vector<SDL_Rect> clips;
    };

    void updateMapping();
    void applyClip();
    SDL_FPoint toOutput(SDL_FPoint design) const {
        return {design.x * scale_, outputHeight_ - design.y * scale_};
    }

    SDL_Renderer* sdl_;
    float designHeight_;
    float scale_ = 1.0f;
    float outputWidth_ = 0.0f;
    float outputHeight_ = 0.0f;
    float visibleWidth_ = 0.0f;
    float visibleHeight_ = 0.0f;
    std::vector<Target> targets_; // the first entry is the window
    const Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Stats stats_;
};

} // namespace engine
