/*
 * Wraps an SDL texture handle in a shared object that owns it. The factories check their input,
 * ask SDL for a handle and pass it to the constructor; on failure they return null, so callers
 * must test the result. Without a renderer they build the object around a null handle, and the
 * methods that would touch the GPU skip that step. A texture from create() has no defined pixels
 * until upload() has filled its rows.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"

namespace engine {

Texture::Texture(SDL_Texture* handle, int width, int height, std::string name)
    : handle_(handle), width_(width), height_(height), name_(std::move(name)) {
    if (handle_ != nullptr) {
        SDL_SetTextureBlendMode(handle_, SDL_BLENDMODE_BLEND);
    }
}

// The renderer has to outlive its textures: SDL_DestroyRenderer frees them too, which would leave
// handle_ dangling here.
Texture::~Texture() {
    if (handle_ != nullptr) {
        SDL_DestroyTexture(handle_);
    }
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Renderer* renderer, SDL_Surface* surface,
                                              std::string name) {
    if (surface == nullptr) {
        return nullptr;
    }
    if (renderer == nullptr) {
        return std::make_shared<Texture>(nullptr, surface->w, surface->h, std::move(name));
    }
    SDL_Texture* handle = SDL_CreateTextureFromSurface(renderer, surface);
    if (handle == nullptr) {
        errorLog("render: cannot upload %s (%s)", name.c_str(), SDL_GetError());
        return nullptr;
    }
    return std::make_shared<Texture>(handle, surface->w, surface->h, std::move(name));
}

std::shared_ptr<Texture> Texture::create(SDL_Renderer* renderer, int width, int height, std::string name) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    if (renderer == nullptr) {
        return std::make_shared<Texture>(nullptr, width, height, std::move(name));
    }
    SDL_Texture* handle =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (handle == nullptr) {
        errorLog("render: cannot create a %d x %d texture for %s (%s)", width, height, name.c_str(),
                 SDL_GetError());
        return nullptr;
    }
    return std::make_shared<Texture>(handle, width, height, std::move(name));
}

bool Texture::upload(const SDL_Surface& band, int top) {
    // Checked before the handle, so a run without a renderer refuses the same bands. In a texture
    // 100 rows high, a band of 30 fits at row 70 (70 + 30 = 100) but not at 71.
    if (band.w != width_ || top < 0 || top + band.h > height_ ||
        band.format->format != SDL_PIXELFORMAT_RGBA32) {
        errorLog("render: a %d x %d band does not fit %s at row %d", band.w, band.h, name_.c_str(), top);
        return false;
    }
    if (handle_ == nullptr) {
        return true;
    }
    const SDL_Rect rows{0, top, band.w, band.h};
    if (SDL_UpdateTexture(handle_, &rows, band.pixels, band.pitch) != 0) {
        errorLog("render: cannot upload %s (%s)", name_.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Texture::createTarget(SDL_Renderer* renderer, int width, int height,
                                               std::string name) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    if (renderer == nullptr) {
        return std::make_shared<Texture>(nullptr, width, height, std::move(name));
    }
    SDL_Texture* handle =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (handle == nullptr) {
        errorLog("render: cannot create a %d x %d target (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    // Owning the handle comes first, because the constructor sets plain blending, which the mode
    // below then replaces.
    auto texture = std::make_shared<Texture>(handle, width, height, std::move(name));
    // What is drawn into a target ends up premultiplied; it is drawn onwards that way.
    const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Half-transparent full red drawn into a clear target is stored as red 0.5; plain blending
    // would multiply by alpha again and give 0.25. If the renderer refuses the mode, plain
    // blending and the unset flag stay together.
    if (SDL_SetTextureBlendMode(handle, premultiplied) == 0) {
        texture->setPremultiplied(true);
    }
    return texture;
}

} // namespace engine
