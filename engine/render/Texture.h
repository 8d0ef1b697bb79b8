#pragma once

#include <SDL.h>
#include <memory>
#include <string>

namespace engine {

// A picture on the GPU. Shared by the caches and every sprite that shows it; destroyed with its last
// owner. A texture made without a renderer (benchmarks that discard their draws) has only a size.
class Texture {
public:
    Texture(SDL_Texture* handle, int width, int height, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Uploads a surface (any format; converted to RGBA with straight alpha). nullptr on failure.
    static std::shared_ptr<Texture> fromSurface(SDL_Renderer* renderer, SDL_Surface* surface,
                                                std::string name);
    // A texture of straight-alpha RGBA filled later, a band of rows at a time (upload()). nullptr on
    // failure.
    static std::shared_ptr<Texture> create(SDL_Renderer* renderer, int width, int height, std::string name);
    // An empty texture that can be drawn into (render-to-image).
    static std::shared_ptr<Texture> createTarget(SDL_Renderer* renderer, int width, int height,
                                                 std::string name);

    // Copies an RGBA32 band as wide as the texture into its rows from `top` on; false (logged) when
    // the driver refuses it.
    bool upload(const SDL_Surface& band, int top);

    SDL_Texture* handle() const { return handle_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Render targets hold premultiplied colour; the renderer scales a draw's colour to match.
    bool isPremultiplied() const { return premultiplied_; }
    void setPremultiplied(bool premultiplied) { premultiplied_ = premultiplied; }

private:
    SDL_Texture* handle_;
    int width_;
    int height_;
    std::string name_;
    bool premultiplied_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
