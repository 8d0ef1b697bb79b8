#pragma once

#include "engine/render/Texture.h"

#include <SDL.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Rendered text shared by every label that shows it. The pictures of texts (with their outlines
// baked in) are packed into a few large pages, so that the labels of a screen draw from one texture
// and batch into one draw call, and labels showing one text in one style hold one picture, rendered
// once.
//
// A picture stays while a label holds it; its place in the page is reused once the last holder lets
// go. Pages are added as they fill; a large picture that finds no room (wider than half a page, or
// taller than a quarter) gets a page of its own, sized to it.
// Each picture has a one-pixel border repeating its edge, so that filtering at its edges reads what
// it would read at the edges of a texture of its own.
class TextAtlas {
public:
    class Page;
    // A picture's place in its page.
    class Picture {
    public:
        Picture(std::shared_ptr<Page> page, SDL_Rect rect);
        ~Picture();
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;

        const Texture* texture() const;
        // In pixels of the page, without the border.
        const SDL_Rect& rect() const { return rect_; }
        int width() const { return rect_.w; }
        int height() const { return rect_.h; }
        // The picture's texture coordinates of its top-left and bottom-right corners.
        SDL_FPoint uvTopLeft() const;
        SDL_FPoint uvBottomRight() const;

    private:
        std::shared_ptr<Page> page_;
        SDL_Rect rect_;
    };
    using PicturePtr = std::shared_ptr<const Picture>;

    static constexpr int kPageSize = 512;

    // `sdl` may be nullptr: pages then have sizes only, as textures without a renderer do.
    explicit TextAtlas(SDL_Renderer* sdl, int pageSize = kPageSize);
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // The picture held under `key`, or null when nobody holds one.
    PicturePtr find(const std::string& key);
    // Packs `pixels` (any format) and keeps it under `key` while it is held; null when it cannot be
    // converted or uploaded.
    PicturePtr add(const std::string& key, SDL_Surface& pixels);

    // Keeps `picture` findable after its last holder lets go, until `kKeptForReuse` pictures newer
    // than it have been kept or a picture finds no room without a new page: for pictures that come
    // and go, as an outlined number's picture for each place it comes to rest at.
    void keepForReuse(PicturePtr picture);
    static constexpr size_t kKeptForReuse = 32;

    // Pages in use and pictures held: for tests and benchmarks.
    size_t pageCount();
    size_t pictureCount();

private:
    // Drops the keys nobody holds any more, and the empty pages but the first.
    void forgetUnheld();

    SDL_Renderer* sdl_;
    int pageSize_;
    std::vector<std::shared_ptr<Page>> pages_;
    std::unordered_map<std::string, std::weak_ptr<const Picture>> pictures_;
    size_t addsSinceForget_ = 0;
    std::vector<PicturePtr> keptForReuse_; // oldest first
};

} // namespace engine
