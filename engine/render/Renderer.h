#pragma once

#include "engine/render/Texture.h"

#include <SDL.h>
#include <array>
#include <optional>
#include <vector>

namespace engine {

// The one drawing path of every backend. Nodes hand it quads whose corners are already in design
// coordinates (origin at the bottom left, y up); the renderer maps them to the output's pixels,
// batches quads of one texture (one atlas page) into one SDL_RenderGeometry call and keeps the clip
// and render-target stacks.
//
// A quad joins the latest batch of its texture when nothing drawn after that batch overlaps it, so
// the picture is the one drawing in order would give: the blocks of a board and their numbers,
// drawn block, number, block, number, make one batch of blocks and one of numbers. Quads without
// area, or wholly outside the output and its clip, draw nothing and are dropped. An opaque plain
// quad that covers the whole output before anything else is drawn on it becomes the clear: a
// screen's backdrop costs no fill.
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
        int clears = 0;
    };

    explicit Renderer(SDL_Renderer* target, float designHeight = 1136.0f);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }

    // Starts a frame on the current output: the whole design height is visible and the visible
    // width follows the output's aspect ratio. Resets the statistics.
    void beginFrame();
    // Sends what is batched (a clear first), in order. Called by endFrame and before anything that
    // changes the GPU state.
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
    // Maps a point of the window (in its pixels, y down) to design coordinates, and back.
    SDL_FPoint outputToDesign(float x, float y) const;
    SDL_FPoint designToOutput(SDL_FPoint design) const { return toOutput(design); }

    const Stats& stats() const { return stats_; }

private:
    struct Target {
        TexturePtr texture;
        std::vector<SDL_Rect> clips;
    };
    // Quads of one texture waiting to be sent, with their boxes on the output.
    struct Batch {
        const Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<SDL_FRect> boxes;
        SDL_FRect bounds{};
        bool overlaps(const SDL_FRect& box) const;
        void add(const SDL_FRect& box);
    };

    void updateMapping();
    void applyClip();
    // What the current output shows of its pixels: the clip in force or the whole output.
    SDL_FRect visibleBox() const;
    bool coversOutput(const std::array<SDL_FPoint, 4>& points, const SDL_FRect& box) const;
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
    // The batches of the frame so far; the first `batchesInUse_` hold quads, the others keep their
    // memory for the next ones.
    std::vector<Batch> batches_;
    size_t batchesInUse_ = 0;
    // A clear not sent yet: it goes first at the next flush.
    std::optional<SDL_Color> pendingClear_;
    Stats stats_;
};

} // namespace engine
