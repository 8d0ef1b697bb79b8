/*
 * Gives render tests a running scene, an offscreen renderer and helpers that write pictures and
 * read pixels back. After SetUp, a test writes pictures, adds nodes and calls renderFrame, whose
 * pixels at and inkIn then look up. TearDown drops the nodes before the renderer. LoggedRenderTest
 * adds a log sink around the same sequence.
 */
#include "tests/render/RenderFixture.h"

#include "engine/core/Log.h"
#include "tests/support/GraphicsDriverLoaded.h"

#include <algorithm>
#include <cstdlib>

namespace rendertest {

void RenderTest::SetUp() {
    engine::MainThreadQueue& queue = director.mainThreadQueue();
    offscreen = engine::OffscreenGraphics::create(
        files, [&queue](std::function<void()> task) { queue.post(std::move(task)); });
    // A failure here skips the test body but not TearDown, which then finds no running scene.
    ASSERT_NE(offscreen, nullptr) << "no offscreen renderer: " << SDL_GetError();
    testsupport::keepGraphicsDriversLoaded();
    scene = engine::Scene::create();
    director.runWithScene(scene);
}

void RenderTest::TearDown() {
    // Nodes hold textures of the offscreen renderer: they go first, then the renderer.
    if (engine::Scene* running = director.getRunningScene()) {
        running->removeAllChildren();
    }
    scene.reset();
    director.step(0.0f);
    offscreen.reset();
}

engine::SurfacePtr RenderTest::renderFrame(float dt) {
    // The step comes first, so the frame shows the scene as it is after dt.
    director.step(dt);
    offscreen->drawFrame(director, kBackground);
    return offscreen->readFrame();
}

SDL_Color RenderTest::at(const engine::SurfacePtr& frame, float x, float y) {
    // Surface rows count from the top: in a frame 1136 high, y 200 is row 935.
    const int row = frame->h - 1 - static_cast<int>(y);
    return engine::pixelAt(frame.get(), static_cast<int>(x), row);
}

int RenderTest::inkIn(const engine::SurfacePtr& frame, const engine::Rect& box) {
    int count = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
        for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
            const SDL_Color c = at(frame, static_cast<float>(x), static_cast<float>(y));
            // Above 40 on one channel is enough; alpha is ignored, and a fainter pixel counts as
            // background.
            if (c.r > 40 || c.g > 40 || c.b > 40) {
                ++count;
            }
        }
    }
    return count;
}

void RenderTest::writePicture(const std::string& name, int width, int height,
                              const std::function<SDL_Color(int x, int y)>& color) {
    engine::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y) {
        // Rows are pitch bytes apart, which can be more than width * 4.
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const SDL_Color c = color(x, y);
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    const std::filesystem::path path = assets / name;
    // The name may include a folder, as in "atlas/page.png".
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(engine::savePng(surface.get(), path.string()));
}

::testing::AssertionResult near(SDL_Color actual, SDL_Color expected, int tolerance) {
    const auto close = [tolerance](int a, int b) {
        return std::abs(a - b) <= tolerance;
    };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ")";
}

void LoggedRenderTest::SetUp() {
    RenderTest::SetUp();
    // Set after the base SetUp, so lines logged while the renderer is created are not kept.
    engine::setLogSink([this](const std::string& line) { log.push_back(line); });
}

void LoggedRenderTest::TearDown() {
    // The sink captures this, so it must go before the fixture does.
    engine::setLogSink({});
    RenderTest::TearDown();
}

size_t LoggedRenderTest::linesWith(const std::string& part) const {
    // Counts lines, not occurrences: a line that has the part twice adds one.
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

} // namespace rendertest
