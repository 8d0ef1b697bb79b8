/*
 * Draws small scenes offscreen and checks the pixels and, in some tests, the renderer's counts of
 * quads, clears and draw calls. A test writes its pictures into the asset folder, builds nodes
 * under scene, calls renderFrame and probes design points with at and near, y going up. The counts
 * are those of the latest frame, so they are read before the next one is drawn. AtlasRender adds a
 * page that stores one picture in two ways, so that turning and flipping can be told by the colour
 * of each corner.
 */
#include "engine/actions/Animation.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/render/RenderFixture.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Sprite;
using engine::Vec2;
using rendertest::near;

// Channels are either empty or full, so two different colours are 255 apart on at least one of
// them and near cannot take one for the other.
constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr SDL_Color kYellow{255, 255, 0, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};

class SpriteRender : public rendertest::RenderTest {};

TEST_F(SpriteRender, TintedSpriteShowsItsColourAtItsPosition) {
    // The tint multiplies the texture, so on white the pixel shows the tint itself.
    writeSolidPicture("white.png", 40, 40, kWhite);
    auto sprite = Sprite::create("white.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100.0f, 200.0f); // anchor in the middle: covers 80..120, 180..220
    sprite->setColor(Color3B{255, 128, 0});
    scene->addChild(sprite);

    const auto frame = renderFrame();
    EXPECT_TRUE(near(at(frame, 100, 200), SDL_Color{255, 128, 0, 255}));
    // Two points inside the corner at 80,180. The background probes lie three points outside the
    // edges at 80 and 220, which leaves room for filtering there.
    EXPECT_TRUE(near(at(frame, 82, 182), SDL_Color{255, 128, 0, 255}));
    EXPECT_TRUE(near(at(frame, 77, 200), rendertest::kBackground));
    EXPECT_TRUE(near(at(frame, 100, 223), rendertest::kBackground));
}

TEST_F(SpriteRender, ScaleAndRotationMoveThePictureAboutItsAnchor) {
    // Left half red, right half blue.
    writePicture("halves.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
    auto sprite = Sprite::create("halves.png");
    sprite->setPosition(300.0f, 300.0f);
    // Doubled, the picture is 80 x 40; turned, it covers 280..320 across and 260..340 up. So 330
    // is in the upper half, 270 in the lower and 365 above the end. Without the turn it would
    // reach up only to 320, and 330 would show background.
    sprite->setScale(2.0f);
    sprite->setRotation(90.0f); // clockwise: the left half ends up on top
    scene->addChild(sprite);

    const auto frame = renderFrame();
    EXPECT_TRUE(near(at(frame, 300, 330), kRed));
    EXPECT_TRUE(near(at(frame, 300, 270), kBlue));
    EXPECT_TRUE(near(at(frame, 300, 365), rendertest::kBackground));
}

TEST_F(SpriteRender, CascadingOpacityMultipliesIntoChildren) {
    writeSolidPicture("white.png", 20, 20, kWhite);
    struct Case {
        bool cascade;
        uint8_t parentOpacity;
        uint8_t childOpacity;
        int expectedGrey;
    };
    // White over the black background gives a grey equal to the final opacity. Cascading
    // multiplies: 128 * 128 / 255 is about 64. Without it the parent's value does not reach the
    // child, which stays at 255 even under a parent at 0.
    for (const Case& c : {Case{true, 128, 255, 128}, Case{true, 128, 128, 64}, Case{false, 128, 255, 255},
                          Case{false, 0, 255, 255}}) {
        SCOPED_TRACE(testing::Message() << "cascade " << c.cascade << " parent " << int(c.parentOpacity));
        // The scene is shared by the cases, so the previous parent has to go or its sprite would
        // still be drawn at the same place.
        scene->removeAllChildren();
        auto parent = engine::Node::create();
        parent->setCascadeOpacityEnabled(c.cascade);
        parent->setOpacity(c.parentOpacity);
        auto child = Sprite::create("white.png");
        child->setPosition(50.0f, 50.0f);
        child->setOpacity(c.childOpacity);
        parent->addChild(child);
        scene->addChild(parent);

        const auto frame = renderFrame();
        const auto grey = static_cast<uint8_t>(c.expectedGrey);
        EXPECT_TRUE(near(at(frame, 50, 50), SDL_Color{grey, grey, grey, 255}));
    }
}

TEST_F(SpriteRender, HigherZDrawsOnTopWhateverTheOrderOfAdding) {
    writeSolidPicture("white.png", 40, 40, kWhite);
    auto red = Sprite::create("white.png");
    red->setColor(Color3B{255, 0, 0});
    auto blue = Sprite::create("white.png");
    blue->setColor(Color3B{0, 0, 255});
    red->setPosition(100.0f, 100.0f);
    // Red covers 80..120 and blue 90..130, so x 105 lies in both and shows which is on top, while
    // 125 is in blue alone.
    blue->setPosition(110.0f, 100.0f);
    scene->addChild(red, 2);
    scene->addChild(blue, 1);

    auto frame = renderFrame();
    EXPECT_TRUE(near(at(frame, 105, 100), kRed));
    EXPECT_TRUE(near(at(frame, 125, 100), kBlue));

    // Now below blue's 1. The order must follow the change without the sprite being added again.
    red->setLocalZOrder(0);
    frame = renderFrame();
    EXPECT_TRUE(near(at(frame, 105, 100), kBlue));
    // Negative z children draw under their parent.
    auto under = Sprite::create("white.png");
    under->setColor(Color3B{0, 255, 0});
    under->setPosition(20.0f, 20.0f); // in blue's space: its centre
    // The green sprite has blue's size and centre, so blue hides it completely. Drawn above its
    // parent, it would turn the probed pixel green.
    blue->addChild(under, -1);
    frame = renderFrame();
    EXPECT_TRUE(near(at(frame, 110, 100), kBlue));
}

TEST_F(SpriteRender, ClippingKeepsChildrenInsideNestedRectangles) {
    auto outer = engine::ClippingNode::create(engine::Size{100.0f, 100.0f});
    outer->setPosition(50.0f, 50.0f); // clips to 50..150
    auto inner = engine::ClippingNode::create(engine::Size{100.0f, 100.0f});
    inner->setPosition(50.0f, 50.0f); // 100..200 on screen, so 100..150 with the outer clip
    auto fill = engine::ColorLayer::create(Color4B{0, 255, 0, 255}, 400.0f, 400.0f);
    // On screen the layer covers -100..300 both ways, more than both clips, so the edges that show
    // come from the clipping and not from the layer.
    fill->setPosition(-200.0f, -200.0f);
    inner->addChild(fill);
    outer->addChild(inner);
    scene->addChild(outer);
    auto after = engine::ColorLayer::create(Color4B{0, 0, 255, 255}, 10.0f, 10.0f);
    after->setPosition(300.0f, 300.0f); // drawn after the clipped subtree: not clipped
    scene->addChild(after);

    auto frame = renderFrame();
    EXPECT_TRUE(near(at(frame, 120, 120), kGreen));
    EXPECT_TRUE(near(at(frame, 148, 148), kGreen));
    // Inside the outer rectangle but left of the inner one, which starts at 100. The next probe is
    // the reverse: inside the inner one but above the outer one, which ends at 150. Together they
    // show that both clips apply.
    EXPECT_TRUE(near(at(frame, 90, 120), rendertest::kBackground));
    EXPECT_TRUE(near(at(frame, 120, 160), rendertest::kBackground));
    EXPECT_TRUE(near(at(frame, 305, 305), kBlue));

    // The inner clip alone now allows 100..200, so 120,160 appears.
    outer->setClippingEnabled(false);
    frame = renderFrame();
    EXPECT_TRUE(near(at(frame, 120, 160), kGreen));
    EXPECT_TRUE(near(at(frame, 90, 120), rendertest::kBackground)); // still the inner clip
}

TEST_F(SpriteRender, WhatCannotShowCostsNoQuad) {
    writeSolidPicture("dot.png", 8, 8, kWhite);
    const auto spriteAt = [this](float x, float y) {
        auto sprite = Sprite::create("dot.png");
        sprite->setPosition(x, y);
        return sprite;
    };
    scene->addChild(spriteAt(-50.0f, 300.0f));  // left of the window
    scene->addChild(spriteAt(300.0f, 1500.0f)); // above it
    // The dot is 8 wide and centred, so it covers -2..6, and the probe at x 1 falls on its visible
    // part.
    scene->addChild(spriteAt(2.0f, 300.0f));    // half in: drawn
    auto clip = engine::ClippingNode::create(engine::Size{100.0f, 100.0f});
    clip->setPosition(400.0f, 400.0f);
    // Child positions are in the clip's space: 300 is past its width of 100, while 50,50 lands at
    // 450,450 on screen.
    clip->addChild(spriteAt(300.0f, 50.0f)); // outside its clip
    clip->addChild(spriteAt(50.0f, 50.0f));  // inside: drawn
    scene->addChild(clip);

    const auto frame = renderFrame();
    // Five sprites were added and two can show. The clipping node adds no quad of its own.
    EXPECT_EQ(offscreen->renderer().stats().quads, 2);
    EXPECT_TRUE(near(at(frame, 1.0f, 300.0f), kWhite));
    EXPECT_TRUE(near(at(frame, 450.0f, 450.0f), kWhite));
}

TEST_F(SpriteRender, AnOpaqueBackdropDrawnFirstBecomesTheClear) {
    struct Case {
        const char* name;
        Color4B color;
        float turned;
        bool spriteFirst;
        int quads;
    };
    // The dot always costs one quad. A backdrop that becomes the clear costs none, which leaves 1;
    // one drawn as a layer makes it 2.
    const Case cases[] = {
        {"opaque, first", Color4B{0, 0, 255, 255}, 0.0f, false, 1},
        {"translucent", Color4B{0, 0, 255, 128}, 0.0f, false, 2},
        {"turned", Color4B{0, 0, 255, 255}, 30.0f, false, 2},
        {"after a sprite", Color4B{0, 0, 255, 255}, 0.0f, true, 2},
    };
    writeSolidPicture("dot.png", 8, 8, kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        auto dot = Sprite::create("dot.png");
        dot->setPosition(100.0f, 100.0f);
        // Centred on the 640 x 1136 frame, its edges are 1500 from the middle while the frame's
        // corners are about 652 away. It therefore covers the frame at any angle, and the turned
        // case is drawn as a quad although it leaves no gap.
        auto backdrop = engine::ColorLayer::create(c.color, 3000.0f, 3000.0f);
        backdrop->setAnchorPoint(Vec2{0.5f, 0.5f});
        backdrop->setPosition(320.0f, 568.0f);
        backdrop->setRotation(c.turned);
        // The dot is added first in each case, so z alone decides which is drawn first.
        scene->addChild(dot, c.spriteFirst ? 0 : 1);
        scene->addChild(backdrop, c.spriteFirst ? 1 : 0);

        const auto frame = renderFrame();
        EXPECT_EQ(offscreen->renderer().stats().quads, c.quads);
        // One clear in each case: the backdrop takes the place of the usual clear and does not add
        // a second.
        EXPECT_EQ(offscreen->renderer().stats().clears, 1);
        const SDL_Color blue{0, 0, c.color.a == 255 ? Uint8{255} : Uint8{128}, 255};
        EXPECT_TRUE(near(at(frame, 500.0f, 1000.0f), blue));
        // With the sprite first, the backdrop has to hide it. Taken as the clear it would lie
        // under the dot, and red would show.
        EXPECT_TRUE(near(at(frame, 100.0f, 100.0f), c.spriteFirst ? blue : kRed));
    }
}

// An atlas page with a frame stored upright and the same picture stored turned clockwise. The
// picture is 20 x 10: red top-left, green top-right, blue bottom-left, yellow bottom-right.
class AtlasRender : public rendertest::RenderTest {
protected:
    void SetUp() override {
        // The base comes first: it creates the renderer that the frames are loaded with below.
        RenderTest::SetUp();
        writePicture("atlas/page.png", 64, 64, [](int x, int y) {
            if (x < 20 && y < 10) { // upright at (0, 0)
                return y < 5 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kYellow);
            }
            if (x >= 30 && x < 40 && y < 20) { // turned clockwise at (30, 0): 10 wide, 20 high
                const int u = x - 30;
                const int v = y;
                // The picture's top edge is the stored right edge: picture (px, py) = (v, 9 - u).
                const int px = v;
                // Stored pixel (39, 0) has u 9 and v 0, which is picture (0, 0), red. Stored (30,
                // 0) gives picture (0, 9), blue: the picture's left edge runs along the stored
                // top.
                const int py = 9 - u;
                return py < 5 ? (px < 10 ? kRed : kGreen) : (px < 10 ? kBlue : kYellow);
            }
            // The rest of the page is transparent, so a frame cut from the wrong place would show
            // the background.
            return SDL_Color{0, 0, 0, 0};
        });
        // The turned frame is listed with the picture's own size, 20 x 10, although it takes 10 x
        // 20 on the page; the rotated flag tells the two apart.
        testsupport::writeFile(assets / "atlas/page.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>upright.png</key><dict>
      <key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{20,10}</string></dict>
    <key>turned.png</key><dict>
      <key>frame</key><string>{{30,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>page.png</string><key>size</key><string>{64,64}</string></dict>
</dict></plist>)");
        ASSERT_EQ(
            engine::GraphicsContext::current().spriteFrames().addSpriteFramesWithFile("atlas/page.plist"), 2);
    }
};

TEST_F(AtlasRender, FramesShowUprightWhetherStoredTurnedOrFlipped) {
    struct Case {
        const char* frame;
        bool flipX;
        bool flipY;
        SDL_Color topLeft, topRight, bottomLeft, bottomRight;
    };
    // A flip in x swaps the left and right colours, one in y the top and bottom. Both together
    // move each colour to the opposite corner, so yellow comes to the top left. The stored turn
    // must not change any of this.
    const Case cases[] = {
        {"upright.png", false, false, kRed, kGreen, kBlue, kYellow},
        {"turned.png", false, false, kRed, kGreen, kBlue, kYellow},
        {"upright.png", true, false, kGreen, kRed, kYellow, kBlue},
        {"turned.png", false, true, kBlue, kYellow, kRed, kGreen},
        {"turned.png", true, true, kYellow, kBlue, kGreen, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " flip " << c.flipX << c.flipY);
        scene->removeAllChildren();
        auto sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), (engine::Size{20.0f, 10.0f}));
        // Anchored at its bottom left corner, the sprite covers 200..280 by 200..240. Each colour
        // fills 40 x 20, and the probes stay 10 points from the outer edges.
        sprite->setAnchorPoint(Vec2{0.0f, 0.0f});
        sprite->setPosition(200.0f, 200.0f);
        sprite->setScale(4.0f); // 80 x 40 on screen
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(sprite);

        const auto frame = renderFrame();
        EXPECT_TRUE(near(at(frame, 210, 230), c.topLeft));
        EXPECT_TRUE(near(at(frame, 270, 230), c.topRight));
        EXPECT_TRUE(near(at(frame, 210, 210), c.bottomLeft));
        EXPECT_TRUE(near(at(frame, 270, 210), c.bottomRight));
    }
}

TEST_F(AtlasRender, DrawsOfOnePageShareOneCallUnlessAnotherTextureBetweenOverlapsThem) {
    writeSolidPicture("other.png", 8, 8, kWhite);
    for (int i = 0; i < 5; ++i) {
        // Alternates the two ways of storing, so the single call below holds turned and upright
        // frames alike. The centres are 40 apart and the pictures 20 wide, so none overlap.
        auto sprite = Sprite::createWithSpriteFrameName(i % 2 == 0 ? "upright.png" : "turned.png");
        sprite->setPosition(40.0f * static_cast<float>(i) + 20.0f, 500.0f);
        scene->addChild(sprite);
    }
    renderFrame();
    EXPECT_EQ(offscreen->renderer().stats().quads, 5);
    EXPECT_EQ(offscreen->renderer().stats().drawCalls, 1);

    // Drawn between two of the page's sprites and apart from them, another texture takes a call of
    // its own and the page's second sprite joins the first call.
    auto apart = Sprite::create("other.png");
    apart->setPosition(500.0f, 100.0f);
    // At z 1 it is drawn after the row of five, and before the page's sprite added next at the
    // same z.
    scene->addChild(apart, 1);
    auto afterApart = Sprite::createWithSpriteFrameName("upright.png");
    afterApart->setPosition(300.0f, 300.0f);
    scene->addChild(afterApart, 1);
    renderFrame();
    EXPECT_EQ(offscreen->renderer().stats().drawCalls, 2);

    // Over it, the sprite must wait: the picture is the one drawing in order gives.
    auto under = Sprite::create("other.png");
    under->setPosition(300.0f, 300.0f);
    scene->addChild(under, 1);
    auto over = Sprite::createWithSpriteFrameName("upright.png");
    over->setPosition(300.0f, 300.0f);
    scene->addChild(over, 1);
    const auto frame = renderFrame();
    // The page's first six sprites share one call and the two others a second. The last sprite
    // overlaps the white one at 300,300, so it cannot join the first call and takes a third.
    EXPECT_EQ(offscreen->renderer().stats().drawCalls, 3);
    // The centre is where the four colours meet, so its exact value is left open. White would mean
    // that the sprite was drawn too early, under the other texture.
    EXPECT_FALSE(near(at(frame, 300.0f, 300.0f), kWhite, 10));

    // A sprite scaled to nothing draws nothing.
    auto flat = Sprite::create("other.png");
    flat->setScale(0.0f);
    scene->addChild(flat, 2);
    renderFrame();
    EXPECT_EQ(offscreen->renderer().stats().drawCalls, 3);
    // Five in the row plus the four added after it; the flat sprite adds neither a quad nor a
    // call.
    EXPECT_EQ(offscreen->renderer().stats().quads, 9);
}

TEST_F(AtlasRender, FrameAnimationSwitchesTheSpritesFrame) {
    auto sprite = Sprite::createWithSpriteFrameName("upright.png");
    scene->addChild(sprite);
    engine::Animation animation;
    animation.frameNames = {"upright.png", "turned.png", "missing.png"};
    animation.delayPerFrame = 0.1;
    sprite->runAction(engine::Animate::create(animation));

    // Steps the director without drawing, as only the sprite's state is checked. The steps reach
    // 0.05, 0.15 and 0.25 seconds, the middle of each 0.1 second frame, so rounding cannot tip a
    // check into the next one.
    director.step(0.05f);
    EXPECT_EQ(sprite->displayFrameName(), "upright.png");
    director.step(0.1f);
    EXPECT_EQ(sprite->displayFrameName(), "turned.png");
    // Shows that the frame itself was replaced, not just its name.
    EXPECT_EQ(sprite->getSpriteFrame()->rotated, true);
    // A frame no atlas has leaves the last one shown.
    director.step(0.1f);
    EXPECT_EQ(sprite->displayFrameName(), "turned.png");
}

} // namespace
