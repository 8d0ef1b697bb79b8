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
#include <thread>
#include <vector>

namespace engine {

class FileUtils;

// Pictures by asset path, loaded once. Synchronous loads decode and upload at once; asynchronous
// ones decode on a worker thread and upload on the main thread, where the completion runs too.
// A path that cannot be loaded is logged once and gives nullptr.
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
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }

    SDL_Renderer* renderer() const { return renderer_; }

private:
    struct Job {
        std::string key;
        std::string fullPath;
    };

    // The full path of an asset, or empty.
    std::string resolve(const std::string& path) const;
    void logMissing(const std::string& path);
    void workerLoop();
    void finishAsync(const std::string& key, const std::shared_ptr<SDL_Surface>& surface);

    SDL_Renderer* renderer_;
    const FileUtils& files_;
    MainThreadPost post_;
    std::map<std::string, TexturePtr> textures_; // by full path
    std::map<std::string, std::vector<Completion>> pending_;
    LogOnce loggedMissing_{"missing pictures"};
    // Posted tasks check this before touching the cache, which may be gone by then.
    std::shared_ptr<TextureCache*> alive_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace engine
