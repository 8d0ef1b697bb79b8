#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL_image.h>

namespace engine {

TextureCache::TextureCache(SDL_Renderer* renderer, const FileUtils& files, MainThreadPost postToMainThread)
    : renderer_(renderer), files_(files), post_(std::move(postToMainThread)),
      alive_(std::make_shared<TextureCache*>(this)) {}

TextureCache::~TextureCache() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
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
    SDL_Surface* surface = IMG_Load(key.c_str());
    TexturePtr texture = Texture::fromSurface(renderer_, surface, path);
    if (surface != nullptr) {
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        logMissing(path);
        return nullptr;
    }
    textures_[key] = texture;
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
        post_([done = std::move(done), texture] {
            if (done) {
                done(texture);
            }
        });
        return;
    }
    auto& waiting = pending_[key];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) {
        return; // already on its way
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{key, key});
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { workerLoop(); });
        }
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
        std::shared_ptr<SDL_Surface> surface(IMG_Load(job.fullPath.c_str()), [](SDL_Surface* decoded) {
            if (decoded != nullptr) {
                SDL_FreeSurface(decoded);
            }
        });
        std::weak_ptr<TextureCache*> alive = alive_;
        post_([alive, key = job.key, surface] {
            const auto owner = alive.lock();
            if (owner && *owner != nullptr) {
                (*owner)->finishAsync(key, surface);
            }
        });
    }
}

void TextureCache::finishAsync(const std::string& key, const std::shared_ptr<SDL_Surface>& surface) {
    TexturePtr texture;
    if (auto found = textures_.find(key); found != textures_.end()) {
        texture = found->second; // a synchronous load got there first
    } else {
        texture = Texture::fromSurface(renderer_, surface.get(), key);
        if (texture) {
            textures_[key] = texture;
        } else {
            logMissing(key);
        }
    }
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
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

} // namespace engine
