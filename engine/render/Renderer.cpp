/*
 * Collects quads into batches by texture and hands them to SDL in flush(), as few draw calls as
 * the overlap of the quads allows. Positions come in as design units with y up and are turned into
 * output pixels with y down. A stack of targets, each with its own stack of clips, says where
 * drawing goes; the window is its bottom entry and stays there. Changing the target or clip
 * flushes first, because queued quads belong to the state they were drawn under. With a null SDL
 * renderer batching and counting still run, but nothing is drawn.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How many batches back a quad may look for one of its texture.
constexpr size_t kBatchesLookedBack = 16;

// Strict comparisons: boxes that only share an edge do not intersect, so neighbouring tiles do not
// block each other's batching.
bool intersect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

// The common bounds reject most quads cheaply, but they also span the gaps between the drawn
// boxes, so a hit has to be confirmed box by box.
bool Renderer::Batch::overlaps(const SDL_FRect& box) const {
    if (!intersect(bounds, box)) {
        return false;
    }
    return std::any_of(boxes.begin(), boxes.end(),
                       [&box](const SDL_FRect& drawn) { return intersect(drawn, box); });
}

void Renderer::Batch::add(const SDL_FRect& box) {
    // flush() empties the boxes but leaves the old bounds, so the first box has to replace them
    // and not extend them.
    if (boxes.empty()) {
        bounds = box;
    } else {
        const float left = std::min(bounds.x, box.x);
        const float top = std::min(bounds.y, box.y);
        bounds = SDL_FRect{left, top, std::max(bounds.x + bounds.w, box.x + box.w) - left,
                           std::max(bounds.y + bounds.h, box.y + box.h) - top};
    }
    boxes.push_back(box);
}

Renderer::Renderer(SDL_Renderer* target, float designHeight) : sdl_(target), designHeight_(designHeight) {
    targets_.push_back(Target{});
    updateMapping();
}

// Must run after each change of the target stack, since the conversions read its results. A window
// 1280x2272 at design height 1136 gives scale 2 and a visible size of 640x1136; a texture target
// maps one unit to one pixel.
void Renderer::updateMapping() {
    const Target& current = targets_.back();
    if (current.texture) {
        outputWidth_ = static_cast<float>(current.texture->width());
        outputHeight_ = static_cast<float>(current.texture->height());
        scale_ = 1.0f;
    } else {
        int width = 0;
        int height = 0;
        if (sdl_ != nullptr) {
            SDL_GetRendererOutputSize(sdl_, &width, &height);
        }
        if (width <= 0 || height <= 0) {
            // No output to measure: the design size itself.
            width = static_cast<int>(std::lround(designHeight_ * 640.0f / 1136.0f));
            height = static_cast<int>(designHeight_);
        }
        outputWidth_ = static_cast<float>(width);
        outputHeight_ = static_cast<float>(height);
        scale_ = outputHeight_ / designHeight_;
    }
    visibleWidth_ = outputWidth_ / scale_;
    visibleHeight_ = outputHeight_ / scale_;
}

void Renderer::beginFrame() {
    // Sent before the stack is cut, so leftover quads still reach the target they were drawn for,
    // and before the counters are reset, so they do not count towards the new frame.
    flush();
    stats_ = Stats{};
    // A frame always starts on the window with nothing clipped, whatever the last one left behind.
    if (targets_.size() > 1 && sdl_ != nullptr) {
        SDL_SetRenderTarget(sdl_, nullptr);
    }
    targets_.resize(1);
    targets_.front().clips.clear();
    updateMapping();
    applyClip();
    if (sdl_ != nullptr) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
}

void Renderer::clear(SDL_Color color) {
    // Sent with the next batch, so that a backdrop drawn next replaces it rather than clearing twice.
    if (batchesInUse_ > 0) {
        // flush() clears before it draws the batches, so quads queued earlier must go out first or
        // they would end up on top of the new clear.
        flush();
    }
    pendingClear_ = color;
}

// The innermost clip is enough, because pushClip() has already cut it to the ones around it.
SDL_FRect Renderer::visibleBox() const {
    const std::vector<SDL_Rect>& clips = targets_.back().clips;
    if (clips.empty()) {
        return SDL_FRect{0.0f, 0.0f, outputWidth_, outputHeight_};
    }
    const SDL_Rect& clip = clips.back();
    return SDL_FRect{static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                     static_cast<float>(clip.h)};
}

bool Renderer::coversOutput(const std::array<SDL_FPoint, 4>& points, const SDL_FRect& box) const {
    if (!targets_.back().clips.empty() || box.x > 0.0f || box.y > 0.0f || box.x + box.w < outputWidth_ ||
        box.y + box.h < outputHeight_) {
        return false;
    }
    // Upright: every corner on the box's edges, so the quad is the box itself and not a turned quad
    // whose box merely covers the output.
    return std::all_of(points.begin(), points.end(), [&box](const SDL_FPoint& point) {
        return (point.x == box.x || point.x == box.x + box.w) &&
               (point.y == box.y || point.y == box.y + box.h);
    });
}

// Takes the colour with straight alpha. The batch keeps the plain texture pointer, so the texture
// must stay alive until the next flush.
void Renderer::drawQuad(const Texture* texture, const Quad& corners, const Quad& uv, SDL_Color color) {
    if (color.a == 0) {
        return;
    }
    std::array<SDL_FPoint, 4> points{};
    for (size_t i = 0; i < 4; ++i) {
        points[i] = toOutput(corners[i]);
    }
    const auto [minX, maxX] = std::minmax({points[0].x, points[1].x, points[2].x, points[3].x});
    const auto [minY, maxY] = std::minmax({points[0].y, points[1].y, points[2].y, points[3].y});
    const SDL_FRect box{minX, minY, maxX - minX, maxY - minY};
    if (box.w <= 0.0f || box.h <= 0.0f || !intersect(box, visibleBox())) {
        return;
    }
    // Nothing drawn since the clear: the clear is still waiting and no batch holds a quad.
    if (pendingClear_ && batchesInUse_ == 0 && texture == nullptr && color.a == 255 &&
        coversOutput(points, box)) {
        // An opaque, untextured quad over the whole output hides the waiting clear completely, so
        // its colour becomes the clear colour and no quad is queued or counted.
        clear(color);
        return;
    }
    // The latest batch of this texture, unless a later batch overlaps the quad.
    Batch* batch = nullptr;
    // Joining an earlier batch draws the quad before all later batches, which looks the same only
    // if it overlaps none of them. With a batch of texture A followed by one of B, a new A quad
    // joins the first batch if it touches no B quad; otherwise it opens a third. The limit bounds
    // the cost of the search per quad.
    for (size_t back = 0; back < std::min(batchesInUse_, kBatchesLookedBack); ++back) {
        Batch& candidate = batches_[batchesInUse_ - 1 - back];
        if (candidate.texture == texture) {
            batch = &candidate;
            break;
        }
        if (candidate.overlaps(box)) {
            break;
        }
    }
    if (batch == nullptr) {
        if (batchesInUse_ == batches_.size()) {
            batches_.emplace_back();
        }
        // Batches are reused across flushes, their vectors emptied but their memory kept. The
        // pointer is taken after emplace_back(), which may move the batches.
        batch = &batches_[batchesInUse_++];
        batch->texture = texture;
    }
    // Premultiplied pixels need a premultiplied tint, or a fading quad would keep its full
    // brightness: white at alpha 128 becomes 128 in each channel.
    if (texture != nullptr && texture->isPremultiplied()) {
        const auto scaled = [&color](Uint8 channel) {
            return static_cast<Uint8>((channel * color.a + 127) / 255);
        };
        color = SDL_Color{scaled(color.r), scaled(color.g), scaled(color.b), color.a};
    }
    const int base = static_cast<int>(batch->vertices.size());
    for (size_t i = 0; i < 4; ++i) {
        batch->vertices.push_back(SDL_Vertex{points[i], color, uv[i]});
    }
    // Two triangles sharing the diagonal from the first to the third corner, so the corners must
    // be given in order around the quad. The second quad of a batch has base 4 and adds 4, 5, 6
    // and 4, 6, 7.
    batch->indices.insert(batch->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batch->add(box);
    ++stats_.quads;
}

void Renderer::flush() {
    if (pendingClear_) {
        if (sdl_ != nullptr) {
            SDL_SetRenderDrawColor(sdl_, pendingClear_->r, pendingClear_->g, pendingClear_->b,
                                   pendingClear_->a);
            SDL_RenderClear(sdl_);
        }
        pendingClear_.reset();
        ++stats_.clears;
    }
    // Batches go out in the order they were opened, which the search in drawQuad() relies on.
    for (size_t i = 0; i < batchesInUse_; ++i) {
        Batch& batch = batches_[i];
        ++stats_.drawCalls;
        if (sdl_ != nullptr) {
            SDL_RenderGeometry(sdl_, batch.texture != nullptr ? batch.texture->handle() : nullptr,
                               batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                               batch.indices.data(), static_cast<int>(batch.indices.size()));
        }
        batch.vertices.clear();
        batch.indices.clear();
        batch.boxes.clear();
    }
    batchesInUse_ = 0;
}

// Rounds outwards to whole pixels, so a partly covered edge pixel stays visible. With an output
// 2272 high at scale 2, a rectangle at y 100 with height 50 spans the rows 1972 to 2072.
void Renderer::pushClip(const SDL_FRect& designRect) {
    flush();
    const float left = std::floor(designRect.x * scale_);
    const float right = std::ceil((designRect.x + designRect.w) * scale_);
    const float top = std::floor(outputHeight_ - (designRect.y + designRect.h) * scale_);
    const float bottom = std::ceil(outputHeight_ - designRect.y * scale_);
    SDL_Rect rect{static_cast<int>(left), static_cast<int>(top),
                  static_cast<int>(std::max(0.0f, right - left)),
                  static_cast<int>(std::max(0.0f, bottom - top))};
    std::vector<SDL_Rect>& clips = targets_.back().clips;
    if (!clips.empty()) {
        SDL_Rect both{};
        if (!SDL_IntersectRect(&rect, &clips.back(), &both)) {
            // A clip outside its parent is kept with zero size, so that everything is hidden and
            // the matching popClip() still has an entry to remove.
            both = SDL_Rect{rect.x, rect.y, 0, 0};
        }
        rect = both;
    }
    clips.push_back(rect);
    applyClip();
}

void Renderer::popClip() {
    flush();
    std::vector<SDL_Rect>& clips = targets_.back().clips;
    if (!clips.empty()) {
        clips.pop_back();
    }
    applyClip();
}

void Renderer::applyClip() {
    if (sdl_ == nullptr) {
        return;
    }
    const std::vector<SDL_Rect>& clips = targets_.back().clips;
    if (clips.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
    } else if (clips.back().w == 0 || clips.back().h == 0) {
        // SDL reads an empty rectangle as "no clip"; one pixel outside the output clips everything.
        const SDL_Rect outside{-2, -2, 1, 1};
        SDL_RenderSetClipRect(sdl_, &outside);
    } else {
        SDL_RenderSetClipRect(sdl_, &clips.back());
    }
}

// The new entry starts without clips, so a clip set on the window does not cut what is drawn into
// an image.
void Renderer::pushTarget(const TexturePtr& target) {
    flush();
    targets_.push_back(Target{target, {}});
    if (sdl_ != nullptr) {
        SDL_SetRenderTarget(sdl_, target ? target->handle() : nullptr);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
    updateMapping();
    applyClip();
}

void Renderer::popTarget() {
    // Flushed before the entry goes, while SDL still points at the image the quads were meant for.
    flush();
    if (targets_.size() > 1) {
        targets_.pop_back();
    }
    if (sdl_ != nullptr) {
        const TexturePtr& below = targets_.back().texture;
        SDL_SetRenderTarget(sdl_, below ? below->handle() : nullptr);
    }
    // The size, scale and clip all belong to the target, so they are set again for the one below.
    updateMapping();
    applyClip();
}

// The inverse of the mapping used for drawing, for the current target: with an output 2272 high at
// scale 2, the pixel (200, 1972) is the design point (100, 150).
SDL_FPoint Renderer::outputToDesign(float x, float y) const {
    return {x / scale_, (outputHeight_ - y) / scale_};
}

} // namespace engine
