#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Renderer::Renderer(SDL_Renderer* target, float designHeight) : sdl_(target), designHeight_(designHeight) {
    targets_.push_back(Target{});
    vertices_.reserve(4096);
    indices_.reserve(6144);
    updateMapping();
}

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
    flush();
    if (sdl_ != nullptr) {
        SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
        SDL_RenderClear(sdl_);
    }
}

void Renderer::drawQuad(const Texture* texture, const Quad& corners, const Quad& uv, SDL_Color color) {
    if (color.a == 0) {
        return;
    }
    if (texture != batchTexture_ && !vertices_.empty()) {
        flush();
    }
    batchTexture_ = texture;
    if (texture != nullptr && texture->isPremultiplied()) {
        const auto scaled = [&color](Uint8 channel) {
            return static_cast<Uint8>((channel * color.a + 127) / 255);
        };
        color = SDL_Color{scaled(color.r), scaled(color.g), scaled(color.b), color.a};
    }
    const int base = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < 4; ++i) {
        vertices_.push_back(SDL_Vertex{toOutput(corners[i]), color, uv[i]});
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    ++stats_.quads;
}

void Renderer::flush() {
    if (vertices_.empty()) {
        return;
    }
    ++stats_.drawCalls;
    if (sdl_ != nullptr) {
        SDL_RenderGeometry(sdl_, batchTexture_ != nullptr ? batchTexture_->handle() : nullptr,
                           vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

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
    flush();
    if (targets_.size() > 1) {
        targets_.pop_back();
    }
    if (sdl_ != nullptr) {
        const TexturePtr& below = targets_.back().texture;
        SDL_SetRenderTarget(sdl_, below ? below->handle() : nullptr);
    }
    updateMapping();
    applyClip();
}

SDL_FPoint Renderer::outputToDesign(float x, float y) const {
    return {x / scale_, (outputHeight_ - y) / scale_};
}

} // namespace engine
