// The engine's drawing cost for a busy screen: 300 sprites of one atlas page, 40 labels and two
// particle emitters at 640 x 1136.
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Tweens.h"
#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MallocTuning.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tools/engine-gallery/GalleryArt.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one scene of sprites, labels and emitters and times four things on it: the engine's own
// work per frame, a full frame with its pixels read back, a label given new text and a label given
// the same text. The benchmarks reach the scene through screen(), which builds it on the first
// call and hands the same object to all of them, so rotation and label text carry over from one to
// the next. If the offscreen renderer can't be created, the constructor returns early with no
// scene and no labels, so a benchmark has to test offscreen before it touches anything else.
class BusyScreen {
public:
    BusyScreen() {
        engine::MainThreadQueue& queue = director.mainThreadQueue();
        // Tasks the graphics side hands over go to the director's queue, which the lambda holds by
        // reference, so the director has to outlive offscreen.
        offscreen = engine::OffscreenGraphics::create(
            files, [&queue](std::function<void()> t) { queue.post(std::move(t)); });
        if (!offscreen) {
            return;
        }
        // The sprites and emitters below look their frames up by name, so the art has to be
        // registered first.
        gallery::registerGalleryArt();
        scene = engine::Scene::create();
        for (int i = 0; i < 300; ++i) {
            auto sprite =
                engine::Sprite::createWithSpriteFrameName("block_" + std::to_string(i % 5 + 1) + ".png");
            // Scatters the sprites the same way in every run, with x from 20 to 619 and y from 20
            // to 1119, inside the 640 x 1136 screen. Sprite 20 gets x = 20 + 740 % 600 = 160 and y
            // = 20 + 1060 = 1080.
            sprite->setPosition(static_cast<float>(20 + (i * 37) % 600),
                                static_cast<float>(20 + (i * 53) % 1100));
            sprite->setScale(0.5f + static_cast<float>(i % 7) * 0.1f);
            sprite->setRotation(static_cast<float>(i * 13 % 360));
            sprite->setColor(engine::Color3B{255, static_cast<uint8_t>(128 + i % 128), 200});
            // Opacity runs from 150 to 249, so no sprite is fully opaque.
            sprite->setOpacity(static_cast<uint8_t>(150 + i % 100));
            // The endless turn gives the sprites a new rotation as time advances, so successive
            // frames are not identical.
            sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0, 90.0f)));
            scene->addChild(sprite);
        }
        for (int i = 0; i < 40; ++i) {
            auto label = engine::Label::createWithTTF("Score " + std::to_string(i * 117) + " 分", "", 24.0f);
            // Four columns and ten rows: label 39 lands at x = 80 + 3 * 150 = 530 and y = 40 + 9 *
            // 110 = 1030.
            label->setPosition(static_cast<float>(80 + (i % 4) * 150),
                               static_cast<float>(40 + (i / 4) * 110));
            label->setTextColor(engine::Color4B{40, 40, 40, 255});
            // A plain pointer that owns nothing; the label lives on as a child of the scene, which
            // lets go of it only in the destructor.
            labels.push_back(label.get());
            scene->addChild(label);
        }
        for (int k = 0; k < 2; ++k) {
            engine::ParticleSettings settings = engine::ParticleSettings::snow();
            settings.totalParticles = 100;
            settings.emissionRate = 1000.0f; // full at once
            auto emitter = engine::ParticleEmitter::create(
                settings,
                engine::GraphicsContext::current().spriteFrames().getSpriteFrame(gallery::kDotTexture));
            emitter->setPosition(320.0f, 1100.0f);
            scene->addChild(emitter);
        }
        director.runWithScene(scene);
        // At 1000 particles a second, half a second is time for 500, well past the limit of 100.
        director.step(0.5f); // the emitters fill up
    }
    ~BusyScreen() {
        // The scene is null when the constructor gave up early. Otherwise the children go, and the
        // director takes one step of zero length, while the director and the renderer still exist.
        if (scene) {
            scene->removeAllChildren();
            director.step(0.0f);
        }
    }

    // The order of these members matters: files is built from temp, and destruction runs in
    // reverse, so the scene and offscreen go before the director.
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    engine::FileUtils files{temp, temp / "sixfold-bench-render"};
    engine::Director director;
    std::unique_ptr<engine::OffscreenGraphics> offscreen;
    std::shared_ptr<engine::Scene> scene;
    std::vector<engine::Label*> labels;
};

BusyScreen& screen() {
    // As the game is set up: the driver's per-draw buffers are not trimmed away after each draw.
    static const bool quiet = [] {
        // Runs before the screen is built, so that building it already uses the tuned allocator
        // and its log messages don't mix with the benchmark's output.
        engine::tuneMallocForFrames();
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    static BusyScreen busy;
    return busy;
}

void reportDraws(benchmark::State& state, const engine::Renderer& renderer) {
    state.counters["quads"] = renderer.stats().quads;
    state.counters["drawCalls"] = renderer.stats().drawCalls;
}

// Update, visit and batching, against a renderer that discards the batches.
void BM_EngineFrame(benchmark::State& state) {
    BusyScreen& busy = screen();
    if (!busy.offscreen) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    engine::Renderer discarding(nullptr);
    for (auto _ : state) {
        // A fixed step of 1/60 s, so the simulated time per iteration doesn't depend on how fast
        // the machine is.
        busy.director.step(1.0f / 60.0f);
        discarding.beginFrame();
        busy.director.drawScene(discarding);
        discarding.endFrame();
    }
    reportDraws(state, discarding);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The whole frame through the offscreen OpenGL renderer, the picture read back.
void BM_WholeFrameWithReadBack(benchmark::State& state) {
    BusyScreen& busy = screen();
    if (!busy.offscreen) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    for (auto _ : state) {
        busy.director.step(1.0f / 60.0f);
        busy.offscreen->drawFrame(busy.director);
        benchmark::DoNotOptimize(busy.offscreen->readFrame());
    }
    state.SetLabel(busy.offscreen->rendererName());
    reportDraws(state, busy.offscreen->renderer());
}
BENCHMARK(BM_WholeFrameWithReadBack)->Unit(benchmark::kMillisecond);

// A label whose text changes: the glyphs are rendered again.
void BM_LabelRerender(benchmark::State& state) {
    BusyScreen& busy = screen();
    if (!busy.offscreen) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    engine::Label* label = busy.labels.front();
    int value = 0;
    for (auto _ : state) {
        // The counter makes each text differ from the one before it in this loop, which keeps
        // setString() off the unchanged path that BM_LabelUnchanged measures.
        label->setString("Score " + std::to_string(++value));
    }
}
BENCHMARK(BM_LabelRerender)->Unit(benchmark::kMicrosecond);

// Setting the text a label already shows costs no rendering.
void BM_LabelUnchanged(benchmark::State& state) {
    BusyScreen& busy = screen();
    if (!busy.offscreen) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    engine::Label* label = busy.labels.back();
    // Taken from the label itself, so the loop sets exactly what is shown. The last label is used
    // because BM_LabelRerender changes the first.
    const std::string text = label->getString();
    const int before = label->renderCount();
    for (auto _ : state) {
        label->setString(text);
    }
    // The difference leaves out renders made before the loop; 0 means that setting the same text
    // rendered nothing.
    state.counters["rerenders"] = label->renderCount() - before;
}
BENCHMARK(BM_LabelUnchanged)->Unit(benchmark::kNanosecond);

} // namespace
