#include "engine/render/TextAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace engine {

namespace {

constexpr int kBorder = 1;
// Shelves are made in steps of this many pixels, so that texts of nearby sizes share them.
constexpr int kShelfStep = 4;
// Every this many pictures added, the keys and pages nobody holds are dropped.
constexpr size_t kAddsBetweenForgets = 64;

int roundUp(int value, int step) {
    return (value + step - 1) / step * step;
}

// `source` in RGBA32 with its border: the edge pixels repeated one pixel outwards.
SurfacePtr withBorder(SDL_Surface& source) {
    SurfacePtr converted(SDL_ConvertSurfaceFormat(&source, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        return nullptr;
    }
    const int width = converted->w + 2 * kBorder;
    const int height = converted->h + 2 * kBorder;
    SurfacePtr bordered(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!bordered) {
        return nullptr;
    }
    SDL_LockSurface(converted.get());
    SDL_LockSurface(bordered.get());
    const auto rowOf = [](SDL_Surface* surface, int y) {
        return static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    };
    for (int y = 0; y < height; ++y) {
        const int from = std::clamp(y - kBorder, 0, converted->h - 1);
        const uint8_t* in = rowOf(converted.get(), from);
        uint8_t* out = rowOf(bordered.get(), y);
        std::memcpy(out + kBorder * 4, in, static_cast<size_t>(converted->w) * 4);
        std::memcpy(out, in, 4);
        std::memcpy(out + (width - 1) * 4, in + (converted->w - 1) * 4, 4);
    }
    SDL_UnlockSurface(bordered.get());
    SDL_UnlockSurface(converted.get());
    return bordered;
}

} // namespace

// One texture and the free places left in it. Pictures are packed on shelves: rows of one height,
// kept in order from the top and filled from the left. A freed place goes back to its shelf, empty
// neighbouring shelves join, and the top shelves once empty go back to the page.
class TextAtlas::Page {
public:
    Page(SDL_Renderer* sdl, int width, int height, size_t index)
        : texture_(Texture::create(sdl, width, height, "text page " + std::to_string(index))), width_(width),
          height_(height) {}

    bool usable() const { return texture_ != nullptr; }
    const Texture* texture() const { return texture_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int held() const { return held_; }

    // A free place of `width` x `height`, or nothing when the page has no room for it.
    std::optional<SDL_Rect> allocate(int width, int height) {
        if (width > width_ || height > height_) {
            return std::nullopt;
        }
        Shelf* shelf = fittingShelf(width, height);
        if (shelf == nullptr && top_ + height <= height_) {
            const int shelfHeight = std::min(roundUp(height, kShelfStep), height_ - top_);
            shelves_.push_back(Shelf{top_, shelfHeight, {Span{0, width_}}});
            top_ += shelfHeight;
            shelf = &shelves_.back();
        }
        if (shelf == nullptr) {
            shelf = emptyShelfCutTo(height);
        }
        if (shelf == nullptr) {
            shelf = shortestShelfWithRoom(width, height);
        }
        if (shelf == nullptr) {
            return std::nullopt;
        }
        const auto span = std::find_if(shelf->free.begin(), shelf->free.end(),
                                       [width](const Span& free) { return free.width >= width; });
        const SDL_Rect place{span->x, shelf->y, width, height};
        span->x += width;
        span->width -= width;
        if (span->width == 0) {
            shelf->free.erase(span);
        }
        ++held_;
        return place;
    }

    void release(const SDL_Rect& place) {
        const auto shelf = std::find_if(shelves_.begin(), shelves_.end(),
                                        [&place](const Shelf& candidate) { return candidate.y == place.y; });
        if (shelf == shelves_.end()) {
            return;
        }
        --held_;
        std::vector<Span>& free = shelf->free;
        const auto after =
            std::find_if(free.begin(), free.end(), [&place](const Span& span) { return span.x > place.x; });
        const auto inserted = free.insert(after, Span{place.x, place.w});
        // Joined with the free spans on either side.
        if (const auto next = std::next(inserted);
            next != free.end() && inserted->x + inserted->width == next->x) {
            inserted->width += next->width;
            free.erase(next);
        }
        if (inserted != free.begin()) {
            const auto previous = std::prev(inserted);
            if (previous->x + previous->width == inserted->x) {
                previous->width += inserted->width;
                free.erase(inserted);
            }
        }
        joinEmptyShelves();
        while (!shelves_.empty() && isEmpty(shelves_.back())) {
            top_ = shelves_.back().y;
            shelves_.pop_back();
        }
    }

    bool upload(const SDL_Rect& place, const SDL_Surface& pixels) {
        if (texture_->handle() == nullptr) {
            return true;
        }
        if (SDL_UpdateTexture(texture_->handle(), &place, pixels.pixels, pixels.pitch) != 0) {
            errorLog("render: cannot upload text into %s (%s)", texture_->name().c_str(), SDL_GetError());
            return false;
        }
        return true;
    }

private:
    struct Span {
        int x = 0;
        int width = 0;
    };
    struct Shelf {
        int y = 0;
        int height = 0;
        std::vector<Span> free; // by x, never touching
        int widest() const {
            int widest = 0;
            for (const Span& span : free) {
                widest = std::max(widest, span.width);
            }
            return widest;
        }
    };

    bool isEmpty(const Shelf& shelf) const { return shelf.widest() == width_; }

    // The shortest shelf for which `suits` holds, or the end.
    template <class Suits> std::vector<Shelf>::iterator shortestShelfWhere(Suits suits) {
        auto best = shelves_.end();
        for (auto shelf = shelves_.begin(); shelf != shelves_.end(); ++shelf) {
            if (suits(*shelf) && (best == shelves_.end() || shelf->height < best->height)) {
                best = shelf;
            }
        }
        return best;
    }
    Shelf* orNull(std::vector<Shelf>::iterator shelf) { return shelf != shelves_.end() ? &*shelf : nullptr; }

    // The shortest shelf that fits without wasting more than a quarter of its height.
    Shelf* fittingShelf(int width, int height) {
        return orNull(shortestShelfWhere([&](const Shelf& shelf) {
            return shelf.height >= height && shelf.height <= height + std::max(kShelfStep, height / 4) &&
                   shelf.widest() >= width;
        }));
    }

    // The shortest empty shelf tall enough, cut to the picture's height; the rest of it stays an
    // empty shelf below, for the next texts.
    Shelf* emptyShelfCutTo(int height) {
        const int needed = roundUp(height, kShelfStep);
        auto best =
            shortestShelfWhere([&](const Shelf& shelf) { return isEmpty(shelf) && shelf.height >= height; });
        if (best == shelves_.end()) {
            return nullptr;
        }
        if (best->height - needed >= kShelfStep) {
            const Shelf rest{best->y + needed, best->height - needed, {Span{0, width_}}};
            best->height = needed;
            best = shelves_.insert(std::next(best), rest) - 1;
        }
        return &*best;
    }

    // Before the page gives up: the shortest shelf tall enough with room, whatever height it wastes.
    Shelf* shortestShelfWithRoom(int width, int height) {
        return orNull(shortestShelfWhere(
            [&](const Shelf& shelf) { return shelf.height >= height && shelf.widest() >= width; }));
    }

    // Neighbouring empty shelves become one, so that a taller text fits where shorter ones were.
    void joinEmptyShelves() {
        for (size_t i = 0; i + 1 < shelves_.size();) {
            if (isEmpty(shelves_[i]) && isEmpty(shelves_[i + 1])) {
                shelves_[i].height += shelves_[i + 1].height;
                shelves_.erase(shelves_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            } else {
                ++i;
            }
        }
    }

    TexturePtr texture_;
    int width_;
    int height_;
    int top_ = 0;
    int held_ = 0;
    std::vector<Shelf> shelves_;
};

TextAtlas::Picture::Picture(std::shared_ptr<Page> page, SDL_Rect rect)
    : page_(std::move(page)), rect_(rect) {}

TextAtlas::Picture::~Picture() {
    page_->release(
        SDL_Rect{rect_.x - kBorder, rect_.y - kBorder, rect_.w + 2 * kBorder, rect_.h + 2 * kBorder});
}

const Texture* TextAtlas::Picture::texture() const {
    return page_->texture();
}

SDL_FPoint TextAtlas::Picture::uvTopLeft() const {
    return SDL_FPoint{static_cast<float>(rect_.x) / static_cast<float>(page_->width()),
                      static_cast<float>(rect_.y) / static_cast<float>(page_->height())};
}

SDL_FPoint TextAtlas::Picture::uvBottomRight() const {
    return SDL_FPoint{static_cast<float>(rect_.x + rect_.w) / static_cast<float>(page_->width()),
                      static_cast<float>(rect_.y + rect_.h) / static_cast<float>(page_->height())};
}

TextAtlas::TextAtlas(SDL_Renderer* sdl, int pageSize) : sdl_(sdl), pageSize_(std::max(16, pageSize)) {}

TextAtlas::~TextAtlas() = default;

TextAtlas::PicturePtr TextAtlas::find(const std::string& key) {
    const auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        return nullptr;
    }
    PicturePtr picture = found->second.lock();
    if (!picture) {
        pictures_.erase(found);
    }
    return picture;
}

TextAtlas::PicturePtr TextAtlas::add(const std::string& key, SDL_Surface& pixels) {
    if (++addsSinceForget_ >= kAddsBetweenForgets) {
        forgetUnheld();
    }
    const SurfacePtr bordered = withBorder(pixels);
    if (!bordered) {
        return nullptr;
    }
    std::shared_ptr<Page> page;
    std::optional<SDL_Rect> place;
    const auto findPlace = [&] {
        for (const std::shared_ptr<Page>& candidate : pages_) {
            if ((place = candidate->allocate(bordered->w, bordered->h))) {
                page = candidate;
                return;
            }
        }
    };
    findPlace();
    // Pictures kept only for reuse give way before a page is added: a page is a megabyte, a kept
    // picture only saves a bake.
    if (!page &&
        std::erase_if(keptForReuse_, [](const PicturePtr& kept) { return kept.use_count() == 1; }) > 0) {
        findPlace();
    }
    if (!page) {
        // A large picture that finds no room gets a page of its own, sized to it: a page is a
        // megabyte, and such texts (a title, a big number shown for a moment) are few. The first page
        // is always a whole one, or larger for a picture larger than a page.
        const bool large = !pages_.empty() && (bordered->w > pageSize_ / 2 || bordered->h > pageSize_ / 4);
        page = std::make_shared<Page>(sdl_, large ? bordered->w : std::max(pageSize_, bordered->w),
                                      large ? bordered->h : std::max(pageSize_, bordered->h), pages_.size());
        if (!page->usable() || !(place = page->allocate(bordered->w, bordered->h))) {
            return nullptr;
        }
        pages_.push_back(page);
    }
    if (!page->upload(*place, *bordered)) {
        page->release(*place);
        return nullptr;
    }
    auto picture = std::make_shared<const Picture>(
        page, SDL_Rect{place->x + kBorder, place->y + kBorder, pixels.w, pixels.h});
    pictures_[key] = picture;
    return picture;
}

void TextAtlas::keepForReuse(PicturePtr picture) {
    if (!picture) {
        return;
    }
    std::erase(keptForReuse_, picture);
    if (keptForReuse_.size() == kKeptForReuse) {
        keptForReuse_.erase(keptForReuse_.begin());
    }
    keptForReuse_.push_back(std::move(picture));
}

size_t TextAtlas::pageCount() {
    forgetUnheld();
    return pages_.size();
}

size_t TextAtlas::pictureCount() {
    forgetUnheld();
    return pictures_.size();
}

void TextAtlas::forgetUnheld() {
    addsSinceForget_ = 0;
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.expired(); });
    // The first page stays for the next texts; a page a picture still holds lives on with it.
    if (pages_.size() > 1) {
        pages_.erase(std::remove_if(pages_.begin() + 1, pages_.end(),
                                    [](const std::shared_ptr<Page>& page) { return page->held() == 0; }),
                     pages_.end());
    }
}

} // namespace engine
