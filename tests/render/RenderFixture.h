#pragma once

#include "engine/backends/headless/OffscreenGraphics.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageFile.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

// The background every test frame is cleared to.
inline constexpr SDL_Color kBackground{0, 0, 0, 255};

// A director with a running scene drawn offscreen at 640 x 1136, and an asset folder to put
// pictures in.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps the director by `dt` and draws a frame; returns its pixels.
    engine::SurfacePtr renderFrame(float dt = 0.0f);
    // The colour of the frame at a design point (x right, y up).
    static SDL_Color at(const engine::SurfacePtr& frame, float x, float y);
    // How many pixels of a design rectangle differ from the background.
    static int inkIn(const engine::SurfacePtr& frame, const engine::Rect& box);
    // Writes an RGBA PNG into the assets, each pixel from `color(x, y)` (y from the top).
    void writePicture(const std::string& name, int width, int height,
                      const std::function<SDL_Color(int x, int y)>& color);
    void writeSolidPicture(const std::string& name, int width, int height, SDL_Color color) {
        writePicture(name, width, height, [color](int, int) { return color; });
    }

    testsupport::TempDir assets;
    testsupport::TempDir writable;
    engine::FileUtils files{assets.path(), writable.path() / "data"};
    engine::Director director;
    std::unique_ptr<engine::OffscreenGraphics> offscreen;
    std::shared_ptr<engine::Scene> scene;
};

// A render test that keeps the log lines written while it runs.
class LoggedRenderTest : public RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // How many lines contain `part`; whether any does.
    size_t linesWith(const std::string& part) const;
    bool logged(const std::string& part) const { return linesWith(part) > 0; }

    std::vector<std::string> log;
};

// Whether two colours are within `tolerance` on every channel (filtering and rounding differ by a
// step or two between renderers).
::testing::AssertionResult near(SDL_Color actual, SDL_Color expected, int tolerance = 3);

} // namespace rendertest
