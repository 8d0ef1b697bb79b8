// Feeds arbitrary bytes to the layout loader as a layout document, then plays every animation of
// the result with even and uneven steps, lays it out, clones it and throws it away.
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

// One engine setup, built on the first input and shared by later ones, serves each layout: the
// loaded root joins the harness's scene, the director's steps drive it, and the scene is emptied
// before returning. An input that yields no layout stops right after loading. Because the setup
// installs pointers to its own members globally, it has to live as long as the process.
struct Harness {
    Harness()
        : assets(std::filesystem::temp_directory_path() / "sixfold-fuzz-layout"),
          files(assets, assets / "data"),
          graphics(nullptr, files, [](std::function<void()> task) { task(); }) {
        engine::setLogSink([](const std::string&) {});
        engine::Services services;
        services.files = &files;
        engine::installServices(services);
        engine::GraphicsContext::install(&graphics);
        scene = engine::Scene::create();
        director.runWithScene(scene);
    }

    // Members are built in this order: files needs the finished assets path, and graphics is given
    // files.
    std::filesystem::path assets;
    engine::FileUtils files;
    engine::Director director;
    engine::GraphicsContext graphics;
    std::shared_ptr<engine::Scene> scene;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::LoadedLayout layout = engine::LayoutLoader::loadFromString(text, "fuzz.csb");
    if (!layout) {
        return 0;
    }
    harness.scene->addChild(layout.root);
    layout.root->setContentSize(engine::Size{900.0f, 1136.0f});
    engine::LayoutLoader::relayout(layout.root.get());
    if (layout.timeline) {
        // The steps add up to 1.3 s per play and include one of no time and one of a whole second.
        const float steps[] = {1.0f / 60.0f, 0.25f, 0.0f, 1.0f, 1.0f / 30.0f};
        for (const engine::TimelineAnimation& animation : layout.timeline->data().animations) {
            layout.timeline->setFrameEventListener([](const std::string&) {});
            for (const bool loop : {false, true}) {
                layout.timeline->play(animation.name, loop);
                for (const float dt : steps) {
                    harness.director.step(dt);
                }
            }
        }
    }
    const std::shared_ptr<engine::Node> copy = engine::ui::cloneNode(*layout.root);
    harness.scene->addChild(copy);
    harness.director.step(1.0f / 60.0f);
    // The scene outlives this input, so both trees are taken out, or they would pile up from one
    // input to the next.
    harness.scene->removeAllChildren();
    harness.director.step(0.0f);
    return 0;
}
