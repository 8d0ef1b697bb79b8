/*
 * Loads pictures into textures in bands of rows and shares them by full path. A synchronous
 * request decodes and uploads in place. An asynchronous one becomes a job for a worker thread,
 * which decodes bands and posts them to the main thread; there they are uploaded and, after the
 * last, the texture is stored and the waiting completions run. The texture, pending and building
 * maps belong to the main thread and take no lock, while mutex_ guards the job queue, the count of
 * bands in flight and the stop flag, which both threads use.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageStripReader.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

TextureCache::TextureCache(SDL_Renderer* renderer, const FileUtils& files, MainThreadPost postToMainThread)
    : renderer_(renderer), files_(files), post_(std::move(postToMainThread)),
      alive_(std::make_shared<TextureCache*>(this)) {}

// The flag is set under the mutex so the worker cannot miss it between testing its condition and
// going to sleep. It may be waiting on either condition, so both are notified, and it is joined
// before the members it uses are destroyed.
TextureCache::~TextureCache() {
    if (worker_ != nullptr) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        bandTaken_.notify_all();
        SDL_WaitThread(worker_, nullptr);
    }
    *alive_ = nullptr;
}

std::string TextureCache::resolve(const std::string& path) const {
    if (path.empty()) {
        return {};
    }
    const auto full = files_.fullPathForFilename(path);
    return full ? full->string() : std::string{};
}

void TextureCache::logMissing(const std::string& path) {
    if (loggedMissing_.first(path)) {
        warningLog("missing picture \"%s\" (%s)", path.c_str(), SDL_GetError());
    }
}

TexturePtr TextureCache::addImage(const std::string& path) {
    const std::string key = resolve(path);
    if (key.empty()) {
        SDL_SetError("not found");
        logMissing(path);
        return nullptr;
    }
    if (auto found = textures_.find(key); found != textures_.end()) {
        return found->second;
    }
    // A failure is not stored, so a later request for the same path tries the file again.
    TexturePtr texture = loadNow(key, path);
    if (!texture) {
        logMissing(path);
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

TexturePtr TextureCache::loadNow(const std::string& fullPath, const std::string& name) {
    const std::unique_ptr<ImageStripReader> reader = ImageStripReader::open(fullPath);
    if (!reader) {
        return nullptr;
    }
    TexturePtr texture = Texture::create(renderer_, reader->width(), reader->height(), name);
    while (texture && !reader->finished()) {
        const int top = reader->nextRow();
        const SurfacePtr band = reader->next(kBandRows);
        if (!band || !texture->upload(*band, top)) {
            return nullptr;
        }
    }
    return texture;
}

TexturePtr TextureCache::find(const std::string& path) const {
    const auto found = textures_.find(resolve(path));
    return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::addImageAsync(const std::string& path, Completion done) {
    const std::string key = resolve(path);
    if (key.empty() || textures_.count(key) != 0) {
        TexturePtr texture = key.empty() ? nullptr : textures_[key];
        if (!texture) {
            SDL_SetError("not found");
            logMissing(path);
        }
        // The task captures the texture and not the cache, so it needs no alive_ check and keeps
        // the texture in use until it runs.
        post_([done = std::move(done), texture] {
            if (done) {
                done(texture);
            }
        });
        return;
    }
    auto& waiting = pending_[key];
    waiting.push_back(std::move(done));
    // Only the first request for a key queues a job: three requests before it finishes give one
    // decode and three completions, run in the order asked.
    if (waiting.size() > 1) {
        return; // already on its way
    }
    // The texture's storage is taken now, where the load is asked (at start, before the first
    // frame): making a page-sized texture costs as much as a frame, its bands do not.
    if (const auto [width, height] = ImageStripReader::pngSize(key); width > 0 && height > 0) {
        building_[key].texture = Texture::create(renderer_, width, height, path);
    }
    {
        std::lock_guard lock(mutex_);
        if (worker_ == nullptr) {
            // An SDL thread: SDL frees what it keeps for the thread (its error text) when it ends.
            worker_ = SDL_CreateThread(
                [](void* cache) {
                    static_cast<TextureCache*>(cache)->workerLoop();
                    return 0;
                },
                "textures", this);
        }
        if (worker_ != nullptr) {
            jobs_.push_back(Job{key, path});
        }
    }
    if (worker_ == nullptr) {
        errorLog("render: no thread to load pictures on (%s), %s is loaded at once", SDL_GetError(),
                 path.c_str());
        std::weak_ptr<TextureCache*> alive = alive_;
        post_([alive, key, path] {
            const auto owner = alive.lock();
            if (owner && *owner != nullptr) {
                (*owner)->building_.erase(key);
                (*owner)->finishAsync(key, path, (*owner)->loadNow(key, path));
            }
        });
        return;
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (!decodeInBands(job)) {
            return;
        }
        std::unique_lock lock(mutex_);
        // The main thread frees a band's pixels before lowering the count, so at zero there is
        // memory to hand back. A new job ends the wait early and skips the trim, as decoding is
        // about to need memory again.
        bandTaken_.wait(lock, [this] { return stopping_ || bandsInFlight_ == 0 || !jobs_.empty(); });
        if (!stopping_ && jobs_.empty()) {
            lock.unlock();
            returnFreedMemory();
        }
    }
}

void TextureCache::returnFreedMemory() {
#if defined(__GLIBC__)
    // The bands were freed into this thread's heap, which malloc's thresholds (set for steady
    // frames) would keep for good: megabytes of nothing once the pictures are uploaded.
    malloc_trim(0);
#endif
}

bool TextureCache::decodeInBands(const Job& job) {
    const std::unique_ptr<ImageStripReader> reader = ImageStripReader::open(job.key);
    if (!reader) {
        // This band took no slot, so counted stays false and receiveBand leaves the count alone.
        // The error text travels with it because SDL keeps errors per thread.
        Band failed;
        failed.last = true;
        failed.failure = SDL_GetError();
        postBand(job, std::move(failed));
        return true;
    }
    while (!reader->finished()) {
        {
            std::unique_lock lock(mutex_);
            // A slot is taken before decoding, so with kBandsInFlight at 2 the third band is not
            // decoded until the main thread has released one of the first two.
            bandTaken_.wait(lock, [this] { return stopping_ || bandsInFlight_ < kBandsInFlight; });
            if (stopping_) {
                return false;
            }
            ++bandsInFlight_;
        }
        Band band;
        band.counted = true;
        band.width = reader->width();
        band.height = reader->height();
        band.top = reader->nextRow();
        // The post takes a std::function, whose callable must be copyable, so the surface moves
        // from its sole owner to a shared pointer that frees it with SDL_FreeSurface.
        band.pixels.reset(reader->next(kBandRows).release(), SDL_FreeSurface);
        band.last = !band.pixels || reader->finished();
        if (!band.pixels) {
            band.failure = SDL_GetError();
        }
        postBand(job, std::move(band));
    }
    return true;
}

void TextureCache::postBand(const Job& job, Band band) {
    std::weak_ptr<TextureCache*> alive = alive_;
    post_([alive, key = job.key, asked = job.asked, band = std::move(band)]() mutable {
        const auto owner = alive.lock();
        if (owner && *owner != nullptr) {
            (*owner)->receiveBand(key, asked, band);
        }
    });
}

void TextureCache::receiveBand(const std::string& key, const std::string& asked, Band& band) {
    Building& building = building_[key];
    const bool decoded = band.pixels != nullptr;
    // After a failure later bands are not uploaded, but they still pass through the count below,
    // or the worker would wait for a slot that never comes free.
    if (decoded && !building.failed) {
        if (!building.texture || building.texture->width() != band.width ||
            building.texture->height() != band.height) {
            building.texture = Texture::create(renderer_, band.width, band.height, asked);
        }
        building.failed = !building.texture || !building.texture->upload(*band.pixels, band.top);
    }
    if (!decoded) {
        building.failed = true;
        // Sets the worker's error on this thread for logMissing to print; the %s keeps percent
        // signs in the text from being read as formats.
        SDL_SetError("%s", band.failure.c_str());
    }
    // Freed before the worker hears of it: it decodes the next band into this memory, or hands it
    // back to the system once no picture waits.
    band.pixels.reset();
    if (band.counted) {
        {
            std::lock_guard lock(mutex_);
            --bandsInFlight_;
        }
        bandTaken_.notify_all();
    }
    if (!band.last) {
        return;
    }
    // Copied out before the erase, which ends the life of what building refers to.
    const TexturePtr built = building.failed ? nullptr : building.texture;
    building_.erase(key);
    finishAsync(key, asked, built);
}

void TextureCache::finishAsync(const std::string& key, const std::string& asked, const TexturePtr& built) {
    TexturePtr texture;
    if (auto found = textures_.find(key); found != textures_.end()) {
        texture = found->second; // a synchronous load got there first
    } else if (built) {
        texture = built;
        textures_[key] = texture;
    } else {
        logMissing(asked);
    }
    // Taken out of the map before any completion runs: one that asks for the same path again
    // cannot grow the list being walked.
    std::vector<Completion> waiting = std::move(pending_[key]);
    pending_.erase(key);
    for (const Completion& done : waiting) {
        if (done) {
            done(texture);
        }
    }
}

void TextureCache::removeTexture(const std::string& path) {
    textures_.erase(resolve(path));
}

void TextureCache::removeUnusedTextures() {
    // A count of one is the map's own reference. Textures still being built are held in building_
    // and are not touched.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

} // namespace engine
