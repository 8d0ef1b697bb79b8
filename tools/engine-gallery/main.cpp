// engine-gallery: shows what the engine draws, in a window or as one offscreen screenshot.
#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/backends/sdl/SdlDesktop.h"
#include "engine/core/Application.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "tools/engine-gallery/GalleryScene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// A set shot selects the offscreen run; frames, width and height matter only there, while assets
// serves both ways of running.
struct Flags {
    std::optional<std::string> shot;
    int frames = 180;
    int width = 640;
    int height = 1136;
    std::string assets = SIXFOLD_ASSET_DIR;
};

void printUsage() {
    std::printf("usage: engine-gallery [--shot FILE] [--frames N] [--size WIDTHxHEIGHT] [--assets DIR]\n"
                "  --shot FILE   render offscreen, save the frame as a PNG and exit\n"
                "  --frames N    frames of 1/60 s to run before the shot (default 180)\n"
                "  --size WxH    the shot's size in pixels (default 640x1136)\n"
                "  --assets DIR  where fonts/aliases.json and other content are looked up\n");
}

// Gives nothing for an unknown flag, a missing value or a bad size; main then prints the usage.
std::optional<Flags> parseFlags(int argc, char** argv) {
    Flags flags;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool hasValue = i + 1 < argc;
        if (flag == "--shot" && hasValue) {
            flags.shot = argv[++i];
        } else if (flag == "--frames" && hasValue) {
            // atoi turns text that is no number into 0, and a negative count is raised to 0, which
            // draws the scene without a step.
            flags.frames = std::max(0, std::atoi(argv[++i]));
        } else if (flag == "--size" && hasValue &&
                   std::sscanf(argv[++i], "%dx%d", &flags.width, &flags.height) == 2 && flags.width > 0 &&
                   flags.height > 0) {
            // The condition has already stored both numbers. A value such as "640" fills one of
            // them and "0x100" has no width, so either falls through to the error return.
            continue;
        } else if (flag == "--assets" && hasValue) {
            flags.assets = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return flags;
}

// Keeps a reference, so the director must outlive the app. The scene is built at launch, not in
// the constructor.
class GalleryApp final : public engine::Application {
public:
    explicit GalleryApp(engine::Director& director) : director_(director) {}
    bool didFinishLaunching() override {
        director_.runWithScene(gallery::createGalleryScene());
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}

private:
    engine::Director& director_;
};

// Expects flags.shot to be set. The offscreen graphics come first, because building the scene
// draws into the current GraphicsContext; the frame size comes next, because the scene's layout
// reads it.
int takeShot(const Flags& flags, engine::FileUtils& files, engine::Director& director) {
    engine::MainThreadQueue& queue = director.mainThreadQueue();
    auto offscreen = engine::OffscreenGraphics::create(
        files, [&queue](std::function<void()> task) { queue.post(std::move(task)); }, flags.width,
        flags.height);
    if (!offscreen) {
        std::fprintf(stderr, "engine-gallery: no offscreen renderer\n");
        return 1;
    }
    director.setFrameSize(engine::Size{static_cast<float>(flags.width), static_cast<float>(flags.height)});
    director.runWithScene(gallery::createGalleryScene());
    // Steps have a fixed length and ignore the clock, so the same flags reach the same moment of
    // the animations: 180 frames are 3 s. Nothing is drawn until the steps are done.
    for (int frame = 0; frame < flags.frames; ++frame) {
        director.step(1.0f / 60.0f);
    }
    offscreen->drawFrame(director);
    const bool saved = offscreen->saveFrame(*flags.shot);
    std::printf("engine-gallery: %s %s with the %s renderer\n", saved ? "saved" : "could not save",
                flags.shot->c_str(), offscreen->rendererName().c_str());
    // The director outlives offscreen, which ends with this function, so the nodes are dropped
    // while the renderer still exists.
    if (auto* running = director.getRunningScene()) {
        running->removeAllChildren();
    }
    director.step(0.0f);
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Help counts only as the first argument and exits with 0; further along it is an unknown flag
    // and gives the usage with code 2.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage();
        return 0;
    }
    const std::optional<Flags> flags = parseFlags(argc, argv);
    if (!flags) {
        printUsage();
        return 2;
    }
    const std::filesystem::path writable = std::filesystem::temp_directory_path() / "sixfold-gallery";
    engine::FileUtils files(flags->assets, writable);
    files.setSearchPaths({"fonts", "res", "res/common"});
    engine::Director director;
    if (flags->shot) {
        return takeShot(*flags, files, director);
    }
    auto desktop = engine::SdlDesktop::create(files, director, {"Sixfold engine gallery", 0, "", {}});
    if (!desktop) {
        return 1;
    }
    GalleryApp app(director);
    const int code = desktop->run(app);
    // desktop is destroyed before director, so the scene is emptied here, while the desktop still
    // exists.
    if (auto* running = director.getRunningScene()) {
        running->removeAllChildren();
    }
    director.step(0.0f);
    return code;
}
