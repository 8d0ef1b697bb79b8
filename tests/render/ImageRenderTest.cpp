/*
 * Renders pictures, particles and a scene change offscreen and checks the pixels that come out.
 * Nodes are drawn into a render texture or added to the fixture's scene, then `renderFrame`
 * advances time by the step given and returns the frame to sample. Scene coordinates run up from
 * the bottom-left, while rows of a saved image run down from the top, so the same spot has a
 * different y in each.
 */
#include "engine/render/ColorLayer.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TransitionFade.h"
#include "tests/render/RenderFixture.h"

namespace {

using engine::Color4B;
using rendertest::near;

class ImageRender : public rendertest::RenderTest {};

TEST_F(ImageRender, RenderTextureSavesAPngThatReadsBackWithTheSamePixels) {
    auto image = engine::RenderTexture::create(64, 32);
    ASSERT_NE(image, nullptr);
    image->clear(Color4B{0, 0, 0, 0});
    auto opaque = engine::ColorLayer::create(Color4B{200, 40, 10, 255}, 32.0f, 32.0f);
    // Covers x 40 to 56 and the lower 16 rows, which are rows 16 to 31 of the saved image. That
    // puts the sample at (45, 25) inside it and the one at (45, 5) above it.
    auto halfSeen = engine::ColorLayer::create(Color4B{20, 100, 240, 128}, 16.0f, 16.0f);
    halfSeen->setPosition(40.0f, 0.0f);
    image->drawNode(*opaque);
    image->drawNode(*halfSeen);

    const std::string path = (writable / "card.png").string();
    ASSERT_TRUE(image->saveToFile(path));
    const engine::SurfacePtr pixels = image->readPixels();
    const engine::SurfacePtr saved = engine::loadRgba(path);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->w, 64);
    ASSERT_EQ(saved->h, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const SDL_Color a = engine::pixelAt(pixels.get(), x, y);
            const SDL_Color b = engine::pixelAt(saved.get(), x, y);
            // With a tolerance of 0 the file must match the texture exactly, alpha included.
            ASSERT_TRUE(near(b, a, 0)) << "at " << x << ", " << y;
        }
    }
    // Rows run from the top: the layers sit at the bottom of the image.
    EXPECT_TRUE(near(engine::pixelAt(saved.get(), 10, 20), SDL_Color{200, 40, 10, 255}));
    // The colour comes back as it was given, not multiplied by its alpha of 128.
    EXPECT_TRUE(near(engine::pixelAt(saved.get(), 45, 25), SDL_Color{20, 100, 240, 128}));
    EXPECT_TRUE(near(engine::pixelAt(saved.get(), 45, 5), SDL_Color{0, 0, 0, 0}, 0));
}

TEST_F(ImageRender, RenderTextureShowsInTheSceneLikeAPicture) {
    auto image = engine::RenderTexture::create(20, 20);
    auto fill = engine::ColorLayer::create(Color4B{255, 255, 255, 255}, 20.0f, 10.0f);
    image->drawNode(*fill); // the bottom half white, the top transparent
    image->setPosition(100.0f, 100.0f);
    // White at 128 of 255 over the background gives the grey of 128 expected below, while the
    // frame itself stays opaque.
    image->setOpacity(128);
    scene->addChild(image);

    const auto frame = renderFrame();
    // Placed by its bottom-left corner.
    EXPECT_TRUE(near(at(frame, 110, 105), SDL_Color{128, 128, 128, 255}));
    EXPECT_TRUE(near(at(frame, 110, 115), rendertest::kBackground));
    EXPECT_TRUE(near(at(frame, 95, 105), rendertest::kBackground));
}

TEST_F(ImageRender, SnowEmitterDrawsItsParticlesAndRemovesItselfWhenDone) {
    writeSolidPicture("dot.png", 40, 40, SDL_Color{255, 255, 255, 255});
    auto emitter = engine::ParticleEmitter::createSnow("dot.png");
    ASSERT_NE(emitter, nullptr);
    engine::ParticleSettings& settings = emitter->settings();
    settings.duration = 1.0f;
    settings.gravity = engine::Vec2{0.0f, 9.8f};
    settings.speed = 10.0f;
    settings.speedVariance = 3.0f;
    settings.life = 2.0f;
    // Lives run from 1.5 to 2.5 seconds, so no particle dies during the first five frames and the
    // count below is exact.
    settings.lifeVariance = 0.5f;
    settings.startSize = 20.0f;
    settings.startSizeVariance = 0.0f;
    settings.endSize = 20.0f;
    settings.endColor = Color4B{255, 255, 255, 255};
    settings.emissionRate = 20.0f;
    emitter->setTotalParticles(10);
    emitter->setTextureRect(0, 0, 33, 33);
    emitter->setAutoRemoveOnFinish(true);
    emitter->setPosition(320.0f, 300.0f);
    scene->addChild(emitter);

    // Five steps of 0.1 seconds at 20 births a second are time enough for all ten particles.
    auto frame = renderFrame(0.1f);
    for (int i = 0; i < 4; ++i) {
        frame = renderFrame(0.1f);
    }
    EXPECT_EQ(emitter->particleCount(), 10); // the total caps the births
    EXPECT_GT(inkIn(frame, engine::Rect{0.0f, 250.0f, 640.0f, 100.0f}), 400);
    // The particles share one picture and must go out in a single batch.
    EXPECT_EQ(offscreen->renderer().stats().drawCalls, 1);

    // Births stop after 1 second and the longest life is 2.5, so all is over by 3.5 seconds. The
    // 40 further steps reach 4.5, and the bound keeps a stuck emitter from looping forever. The
    // test's own pointer keeps the emitter alive once the scene has let it go.
    for (int i = 0; i < 40 && emitter->getParent() != nullptr; ++i) {
        renderFrame(0.1f);
    }
    EXPECT_EQ(emitter->getParent(), nullptr);
    EXPECT_FALSE(emitter->isActive());
}

TEST_F(ImageRender, FadeTransitionPassesThroughItsColourToTheNewScene) {
    scene->addChild(engine::ColorLayer::create(Color4B{255, 0, 0, 255}));
    auto next = engine::Scene::create();
    next->addChild(engine::ColorLayer::create(Color4B{0, 0, 255, 255}));
    // The first half of the second fades the old scene to white and the other half fades white
    // into the new one. At 0.25 seconds red is half covered, at 0.5 all is white, and at 0.75 blue
    // is half covered.
    director.replaceScene(engine::TransitionFade::create(1.0f, next, engine::Color3B{255, 255, 255}));

    auto frame = renderFrame(0.25f);
    EXPECT_TRUE(near(at(frame, 300, 300), SDL_Color{255, 128, 128, 255}, 6)); // a quarter in: half white
    frame = renderFrame(0.25f);
    EXPECT_TRUE(near(at(frame, 300, 300), SDL_Color{255, 255, 255, 255}, 6));
    frame = renderFrame(0.25f);
    EXPECT_TRUE(near(at(frame, 300, 300), SDL_Color{128, 128, 255, 255}, 6));
    // Until the fade ends, the director runs the transition and not the new scene. The last step
    // takes the time to 1.05 seconds, past the end, and only then is the new scene the running
    // one.
    EXPECT_NE(director.getRunningScene(), next.get());
    frame = renderFrame(0.3f);
    EXPECT_EQ(director.getRunningScene(), next.get());
    EXPECT_TRUE(near(at(frame, 300, 300), SDL_Color{0, 0, 255, 255}));
}

} // namespace
