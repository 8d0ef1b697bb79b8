#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Knows from "textures.csv" how each texture is stored (a plain image or a sprite sheet) and in
// which pixel format to keep it, and preloads a list of them one after the other in the
// background. A watchdog (step, called each frame by the preload's owner) retries a texture whose
// load has taken more than 10 s. Notifications::kTexturesPreloaded announces the end of a preload.
class TexturesMgr {
public:
    static constexpr const char* kTable = "textures.csv";
    static constexpr float kWatchdogSeconds = 10.0f;

    struct TextureDef {
        std::string id;
        std::string name; // not filled by the table
        std::string type;
        std::string format;
    };

    enum class PixelFormat { RGBA8888, RGBA4444 };

    // What a preload asks of the platform's texture caches. The engine's is used unless a test
    // installs another.
    class Loader {
    public:
        virtual ~Loader() = default;
        virtual PixelFormat defaultPixelFormat() const = 0;
        virtual void setDefaultPixelFormat(PixelFormat format) = 0;
        // `done` runs later on the main thread.
        virtual void loadImageAsync(const std::string& path, std::function<void()> done) = 0;
        virtual void addSpriteFrames(const std::string& plistPath) = 0;
        virtual void cancelAsyncLoads() = 0;
        virtual void showMessageBox(const std::string& title, const std::string& message) = 0;
    };
    static void setLoader(std::shared_ptr<Loader> loader);

    static TexturesMgr* getInstance();

    // The first definition with this id; all texts empty when there is none.
    TextureDef getDef(const std::string& id) const;
    // True while `id` waits in the preload queue or is being loaded.
    bool isContainTexture(const std::string& id) const;
    // Preloads `ids` in order; an empty list starts nothing.
    void load(const std::vector<std::string>& ids);
    void step(float dt);
    void startAsync();
    void asyncOver();

    const std::vector<TextureDef>& definitions() const { return definitions_; }
    bool isLoading() const { return loading_; }

private:
    TexturesMgr();
    Loader& loader() const;

    std::vector<TextureDef> definitions_;
    std::deque<TextureDef> pending_;
    PixelFormat savedFormat_ = PixelFormat::RGBA8888;
    bool loading_ = false;
    float elapsed_ = 0.0f;
    // A completion that arrives for a load the watchdog gave up on is ignored.
    unsigned generation_ = 0;
};
