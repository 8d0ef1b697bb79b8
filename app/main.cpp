#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/core/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "tools/engine-gallery/GalleryScene.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

void printUsage() {
    std::printf("usage: sixfold [--help] [--version]\n");
}

// Until the game's screens are wired in, the window shows the engine's gallery scene.
class DesktopApp final : public engine::Application {
public:
    explicit DesktopApp(engine::Director& director) : director_(director) {}
    bool didFinishLaunching() override {
        director_.runWithScene(gallery::createGalleryScene());
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}

private:
    engine::Director& director_;
};

std::filesystem::path defaultWritableDir() {
    char* prefPath = SDL_GetPrefPath("sixfold", "sixfold");
    std::filesystem::path path = prefPath != nullptr ? prefPath : "sixfold-data";
    SDL_free(prefPath);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("sixfold %s\n", SIXFOLD_VERSION);
            return 0;
        }
        std::fprintf(stderr, "sixfold: unknown flag %s\n", argv[i]);
        printUsage();
        return 2;
    }

    engine::FileUtils files(SIXFOLD_ASSET_DIR,
                            engine::FileUtils::chooseWritableDir(std::nullopt, defaultWritableDir()));
    files.setSearchPaths({"csv", "json", "fonts", "sound", "res", "res/common"});
    engine::Director director;
    auto desktop = engine::SdlDesktop::create(files, director, {"Sixfold", 0});
    if (!desktop) {
        std::fprintf(stderr, "sixfold: cannot open the window: %s\n", SDL_GetError());
        return 1;
    }
    DesktopApp app(director);
    const int code = desktop->run(app);
    // Scenes hold textures of the window's renderer: they go before it.
    if (engine::Scene* running = director.getRunningScene()) {
        running->removeAllChildren();
    }
    director.step(0.0f);
    return code;
}
