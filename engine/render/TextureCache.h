#pragma once

#include "engine/core/LogOnce.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FileUtils;

// Pictures by asset path, loaded once. A picture is decoded and uploaded a band of rows at a time,
// so a large page never sits in memory whole beside its texture. Synchronous loads do it all at
// once; asynchronous ones decode on a worker thread, one picture after another, and upload each
// band on the main thread at the start of a frame (a band or two a frame, so no frame holds a whole
// page's upload), where the completion runs too. A path that cannot be loaded is logged once and
// gives nullptr.
class TextureCache {
public:
    // Hands a task to the main thread (the engine's main-thread queue).
    using MainThreadPost = std::function<void(std::function<void()>)>;
    using Completion = std::function<void(const TexturePtr&)>;

    TextureCache(SDL_Renderer* renderer, const FileUtils& files, MainThreadPost postToMainThread);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    TexturePtr addImage(const std::string& path);
    // `done` runs on the main thread, later, with the texture (nullptr when it cannot be loaded);
    // also when the picture is already cached.
    void addImageAsync(const std::string& path, Completion done);
    // The cached texture of `path`, without loading it.
    TexturePtr find(const std::string& path) const;
    // Forgets the texture of `path`: it is freed once the sprites that show it are gone.
    void removeTexture(const std::string& path);
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

    SDL_Renderer* renderer() const { return renderer_; }

    // Rows decoded and uploaded at a time, and decoded bands waiting for the main thread at most.
    static constexpr int kBandRows = 128;
    static constexpr int kBandsInFlight = 2;

private:
    struct Job {
        std::string key; // the full path
        std::string asked;
    };

    // Rows of an asynchronous load on their way to its texture.
    struct Band {
        int width = 0;
        int height = 0;
        int top = 0;
        std::shared_ptr<SDL_Surface> pixels; // nullptr: the picture could not be read
        bool last = false;
        bool counted = false; // among the bands in flight
        std::string failure;
    };
    struct Building {
        TexturePtr texture;
        bool failed = false;
    };

    // The full path of an asset, or empty.
    std::string resolve(const std::string& path) const;
    void logMissing(const std::string& path);
    TexturePtr loadNow(const std::string& fullPath, const std::string& name);
    void workerLoop();
    // Gives the heap pages freed by decoding back to the system, once no picture waits.
    static void returnFreedMemory();
    // Decodes a job band by band, each posted to the main thread; false when the cache is stopping.
    bool decodeInBands(const Job& job);
    void postBand(const Job& job, Band band);
    void receiveBand(const std::string& key, const std::string& asked, Band& band);
    void finishAsync(const std::string& key, const std::string& asked, const TexturePtr& built);

    SDL_Renderer* renderer_;
    const FileUtils& files_;
    MainThreadPost post_;
    std::map<std::string, TexturePtr> textures_;             // by full path
    std::map<std::string, std::vector<Completion>> pending_; // by full path
    std::map<std::string, Building> building_;
    LogOnce loggedMissing_{"missing pictures"};
    // Posted tasks check this before touching the cache, which may be gone by then.
    std::shared_ptr<TextureCache*> alive_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    int bandsInFlight_ = 0;
    std::condition_variable bandTaken_;
    bool stopping_ = false;
    SDL_Thread* worker_ = nullptr;
};

} // namespace engine
