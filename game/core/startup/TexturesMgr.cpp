/*
 * Preloads a queue of textures one at a time. load fills the queue from the table's definitions,
 * startAsync asks the loader for the picture of the front entry, and asyncOver registers its
 * frames, removes it and starts the next or announces the end. The front of pending_ is therefore
 * the entry in flight, and it stays there until its completion is accepted. step measures how long
 * that takes and starts the same entry again when it is too slow.
 */
#include "game/core/startup/TexturesMgr.h"

#include "engine/core/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"

namespace {

// The engine keeps every texture in 32-bit RGBA, so the format asked for is only remembered; the
// pictures are loaded through the installed graphics context's caches.
class EngineLoader final : public TexturesMgr::Loader {
public:
    TexturesMgr::PixelFormat defaultPixelFormat() const override { return format_; }
    void setDefaultPixelFormat(TexturesMgr::PixelFormat format) override { format_ = format; }
    void loadImageAsync(const std::string& path, std::function<void()> done) override {
        // Without a context done is not called, so the entry stays in flight until the watchdog in
        // step asks for it again.
        if (!engine::GraphicsContext::hasCurrent()) {
            engine::warningLog("missing graphics context to load %s", path.c_str());
            return;
        }
        // The texture handed to the callback is not looked at; done runs whatever the cache
        // delivered.
        engine::GraphicsContext::current().textures().addImageAsync(
            path, [done = std::move(done)](const engine::TexturePtr&) { done(); });
    }
    void addSpriteFrames(const std::string& plistPath) override {
        if (engine::GraphicsContext::hasCurrent()) {
            engine::GraphicsContext::current().spriteFrames().addSpriteFramesWithFile(plistPath);
        }
    }
    // The caches cannot take back a queued load; the manager ignores what arrives for it instead.
    void cancelAsyncLoads() override {}
    void showMessageBox(const std::string& title, const std::string& message) override {
        engine::debugLog("message box: %s - %s", title.c_str(), message.c_str());
    }

private:
    TexturesMgr::PixelFormat format_ = TexturesMgr::PixelFormat::RGBA8888;
};

std::shared_ptr<TexturesMgr::Loader>& installedLoader() {
    static std::shared_ptr<TexturesMgr::Loader> loader = std::make_shared<EngineLoader>();
    return loader;
}

std::unique_ptr<TexturesMgr>& slot() {
    static std::unique_ptr<TexturesMgr> manager;
    return manager;
}

} // namespace

void TexturesMgr::setLoader(std::shared_ptr<Loader> loader) {
    // Null puts a new engine loader back, whose remembered format starts again at RGBA8888.
    installedLoader() = loader ? std::move(loader) : std::make_shared<EngineLoader>();
}

TexturesMgr* TexturesMgr::getInstance() {
    // The constructor is private, so std::make_unique could not reach it; the lambda, written
    // inside a member, can.
    return GameSingletons::instance(slot(), [] { return std::unique_ptr<TexturesMgr>(new TexturesMgr()); });
}

TexturesMgr::TexturesMgr() {
    const Csv table = EncryptUtil::loadCsv(kTable, true, false);
    // Row 0 is passed over, so a table with one row or none leaves no definitions.
    for (size_t row = 1; row < table.size(); ++row) {
        const Row& cells = table[row];
        definitions_.push_back({cells["ID"], "", cells["Type"], cells["Format"]});
    }
}

TexturesMgr::Loader& TexturesMgr::loader() const {
    return *installedLoader();
}

TexturesMgr::TextureDef TexturesMgr::getDef(const std::string& id) const {
    for (const TextureDef& def : definitions_) {
        if (def.id == id) {
            return def;
        }
    }
    return {};
}

bool TexturesMgr::isContainTexture(const std::string& id) const {
    for (const TextureDef& def : pending_) {
        if (def.id == id) {
            return true;
        }
    }
    return false;
}

void TexturesMgr::load(const std::vector<std::string>& ids) {
    if (ids.empty()) {
        return;
    }
    // Taken before startAsync changes the default for the first entry; asyncOver puts it back when
    // the queue is empty.
    savedFormat_ = loader().defaultPixelFormat();
    // A new list replaces whatever an earlier one still had waiting, and the new generation in
    // startAsync makes a late completion of the old list harmless to this one.
    pending_.clear();
    for (const std::string& id : ids) {
        pending_.push_back(getDef(id));
    }
    startAsync();
}

void TexturesMgr::startAsync() {
    if (pending_.empty()) {
        return;
    }
    // A copy, because the id is read again after the load is asked for, while a completion removes
    // the front entry.
    const TextureDef def = pending_.front();
    loading_ = true;
    elapsed_ = 0.0f;
    // Any format text other than "RGBA4444", an empty one included, means RGBA8888.
    loader().setDefaultPixelFormat(def.format == "RGBA4444" ? PixelFormat::RGBA4444 : PixelFormat::RGBA8888);
    // Each start takes a new number. If start 1 times out and start 2 replaces it, a late
    // completion carrying 1 no longer matches and cannot remove the entry a second time.
    const unsigned generation = ++generation_;
    loader().loadImageAsync(def.id + ".png", [this, generation] {
        if (generation == generation_) {
            asyncOver();
        }
    });
    engine::debugLog("------  startAsync %s ------ ", def.id.c_str());
}

void TexturesMgr::asyncOver() {
    loading_ = false;
    if (pending_.empty()) {
        return;
    }
    const TextureDef def = pending_.front();
    // The picture has been loaded by now, so the frames can find their page; sheet and page share
    // the id, "a.plist" with "a.png".
    if (def.type == "plist") {
        loader().addSpriteFrames(def.id + ".plist");
    }
    pending_.pop_front();
    if (pending_.empty()) {
        // Restored before the notification is posted, so its listeners already see the former
        // default.
        loader().setDefaultPixelFormat(savedFormat_);
        engine::debugLog("------ all async finish ------");
        engine::Director::instance().notifications().post(Notifications::kTexturesPreloaded);
    } else {
        startAsync();
    }
}

void TexturesMgr::step(float dt) {
    if (!loading_) {
        return;
    }
    elapsed_ += dt;
    // startAsync sets elapsed_ back to 0 and leaves the entry at the front, so a texture that
    // never arrives is reported and asked for again after each further 10 s, with no limit on the
    // tries.
    if (elapsed_ > kWatchdogSeconds && !pending_.empty()) {
        loader().showMessageBox(pending_.front().id, "loading error");
        loader().cancelAsyncLoads();
        startAsync();
    }
}
