#include "game/core/startup/StartupAtlases.h"

#include "engine/render/GraphicsContext.h"

#include <string>

namespace {

int& pendingAtlases() {
    static int pending = 0;
    return pending;
}

// "res/animation/animation.plist" -> "res/animation/animation.png"
std::string pageOf(const std::string& plist) {
    return plist.substr(0, plist.size() - std::string(".plist").size()) + ".png";
}

} // namespace

void StartupAtlases::load() {
    if (!engine::GraphicsContext::hasCurrent()) {
        pendingAtlases() = 0;
        return;
    }
    engine::GraphicsContext& graphics = engine::GraphicsContext::current();
    pendingAtlases() = 2;
    for (const char* plist : {kFirst, kSecond}) {
        // Completions run on the main thread in the order asked; the frames then find the page
        // already in the texture cache.
        graphics.textures().addImageAsync(pageOf(plist), [plist](const engine::TexturePtr&) {
            if (engine::GraphicsContext::hasCurrent()) {
                engine::GraphicsContext::current().spriteFrames().addSpriteFramesWithFile(plist);
            }
            --pendingAtlases();
        });
    }
}

bool StartupAtlases::isLoaded() {
    return pendingAtlases() <= 0;
}
