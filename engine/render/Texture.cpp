#include "engine/render/Texture.h"

#include "engine/core/Log.h"

namespace engine {

Texture::Texture(SDL_Texture* handle, int width, int height, std::string name)
    : handle_(handle), width_(width), height_(height), name_(std::move(name)) {
    if (handle_ != nullptr) {
        SDL_SetTextureBlendMode(handle_, SDL_BLENDMODE_BLEND);
    }
}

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
    auto texture = std::make_shared<Texture>(handle, width, height, std::move(name));
    // What is drawn into a target ends up premultiplied; it is drawn onwards that way.
    const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (SDL_SetTextureBlendMode(handle, premultiplied) == 0) {
        texture->setPremultiplied(true);
    }
    return texture;
}

} // namespace engine
