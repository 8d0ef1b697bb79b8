#include "engine/core/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Label.h"
#include "tests/render/RenderFixture.h"

#include <string>
#include <vector>

namespace {

using engine::Label;
using rendertest::near;

class LabelRender : public rendertest::RenderTest {};

TEST_F(LabelRender, ChineseTextDrawsGlyphsInTheTextColour) {
    auto label = Label::createWithTTF("你好，世界", "Yuanti.ttf", 40.0f);
    ASSERT_NE(label, nullptr);
    label->setTextColor(engine::Color4B{255, 0, 0, 255});
    label->setPosition(320.0f, 600.0f);
    scene->addChild(label);
    const engine::Size size = label->getContentSize();
    EXPECT_GT(size.width, 150.0f); // five full-width glyphs of 40 px
    EXPECT_GT(size.height, 35.0f);

    const auto frame = renderFrame();
    const engine::Rect box = label->getWorldBoundingBox();
    const int ink = inkIn(frame, box);
    EXPECT_GT(ink, 500);
    EXPECT_LT(ink, static_cast<int>(box.size.width * box.size.height) / 2);
    // Nothing outside the box.
    EXPECT_EQ(inkIn(frame, engine::Rect{box.getMinX(), box.getMaxY() + 2, box.size.width, 40.0f}), 0);
    // The ink is red.
    bool sawRed = false;
    for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()) && !sawRed; ++x) {
        const SDL_Color c = at(frame, static_cast<float>(x), box.getMidY());
        sawRed = c.r > 200 && c.g < 30 && c.b < 30;
    }
    EXPECT_TRUE(sawRed);
}

TEST_F(LabelRender, GlyphsRenderAgainOnlyWhenTextFontSizeOrLayoutChange) {
    auto label = Label::createWithSystemFont("Score 10", "", 24.0f);
    const int first = label->renderCount();
    EXPECT_EQ(first, 1);
    label->setString("Score 10");
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    label->setColor(engine::Color3B{10, 20, 30});
    renderFrame();
    renderFrame();
    EXPECT_EQ(label->renderCount(), first);

    label->setString("Score 20");
    EXPECT_EQ(label->renderCount(), first + 1);
    label->setFontSize(30.0f);
    EXPECT_EQ(label->renderCount(), first + 2);
    label->setDimensions(100.0f, 0.0f);
    EXPECT_EQ(label->renderCount(), first + 3);
}

// The outline baked into one picture against the way it used to be drawn: the glyphs in the outline
// colour at the eight offsets of the rim, then the text over them, nine quads. Tinted as a block's
// number is during its flash.
TEST_F(LabelRender, AnOutlineBakedOnceLooksAsItsNineCopiesDidInOneQuad) {
    const engine::Color4B text{250, 250, 245, 255};
    const engine::Color4B rim{120, 60, 40, 255};
    const engine::Color3B tint{255, 200, 160};
    const engine::Vec2 centre{321.0f, 600.0f};
    for (const int size : {1, 2, 3}) {
        SCOPED_TRACE(size);
        scene->removeAllChildren();
        const engine::Vec2 offsets[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const engine::Vec2 offset : offsets) {
            auto copy = Label::createWithTTF("236", "Yuanti.ttf", 44.0f);
            copy->setTextColor(rim);
            copy->setColor(tint);
            copy->setPosition(centre + offset * static_cast<float>(size));
            scene->addChild(copy);
        }
        auto plain = Label::createWithTTF("236", "Yuanti.ttf", 44.0f);
        plain->setTextColor(text);
        plain->setColor(tint);
        plain->setPosition(centre);
        scene->addChild(plain);
        const auto nineCopies = renderFrame();
        EXPECT_EQ(offscreen->renderer().stats().quads, 9);

        scene->removeAllChildren();
        auto outlined = Label::createWithTTF("236", "Yuanti.ttf", 44.0f);
        outlined->setTextColor(text);
        outlined->enableOutline(rim, size);
        outlined->setColor(tint);
        outlined->setPosition(centre);
        scene->addChild(outlined);
        const auto baked = renderFrame();
        EXPECT_EQ(offscreen->renderer().stats().quads, 1);
        EXPECT_TRUE(outlined->getContentSize() == plain->getContentSize());

        const engine::Rect box = plain->getWorldBoundingBox();
        int differing = 0;
        int inked = 0;
        for (float y = box.getMinY() - 6.0f; y < box.getMaxY() + 6.0f; y += 1.0f) {
            for (float x = box.getMinX() - 6.0f; x < box.getMaxX() + 6.0f; x += 1.0f) {
                const SDL_Color before = at(nineCopies, x, y);
                inked += before.r != 0 || before.g != 0 || before.b != 0 ? 1 : 0;
                differing += near(at(baked, x, y), before, 2) ? 0 : 1;
            }
        }
        EXPECT_GT(inked, 400);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(LabelRender, AnOutlinedLabelRendersAgainForItsColoursButNotForItsTint) {
    auto label = Label::createWithTTF("12", "Yuanti.ttf", 40.0f);
    label->enableOutline(engine::Color4B{90, 60, 50, 255}, 2);
    const int first = label->renderCount();
    label->enableOutline(engine::Color4B{90, 60, 50, 255}, 2);
    label->setColor(engine::Color3B{10, 20, 30});
    label->setOpacity(100);
    EXPECT_EQ(label->renderCount(), first);
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    EXPECT_EQ(label->renderCount(), first + 1);
    label->enableOutline(engine::Color4B{0, 60, 50, 255}, 2);
    EXPECT_EQ(label->renderCount(), first + 2);
    label->disableOutline();
    EXPECT_EQ(label->renderCount(), first + 3);
    // Without an outline the text colour is applied when drawing again.
    label->setTextColor(engine::Color4B{255, 0, 0, 255});
    EXPECT_EQ(label->renderCount(), first + 3);
}

TEST_F(LabelRender, LetterSpacingWidensEachLineByTheGapsBetweenItsCharacters) {
    auto plain = Label::createWithTTF("关注我们", "Yuanti.ttf", 30.0f);
    auto spaced = Label::createWithTTF("关注我们", "Yuanti.ttf", 30.0f);
    spaced->setLetterSpacing(6.0f);
    // Four characters, three gaps of 6 px.
    EXPECT_NEAR(spaced->getContentSize().width, plain->getContentSize().width + 18.0f, 2.0f);
    EXPECT_NEAR(spaced->getContentSize().height, plain->getContentSize().height, 1.0f);

    // Lines break at the line breaks and are centred against the longest.
    auto twoLines =
        Label::createWithTTF("Rate\nUs", "", 30.0f, engine::Size{}, engine::TextHAlignment::Center);
    twoLines->setLetterSpacing(6.0f);
    EXPECT_GT(twoLines->getContentSize().height, 1.8f * plain->getContentSize().height);
    twoLines->setAnchorPoint(engine::Vec2{0.0f, 0.0f});
    twoLines->setPosition(100.0f, 100.0f);
    scene->addChild(twoLines);
    const auto frame = renderFrame();
    const engine::Size size = twoLines->getContentSize();
    // The short lower line leaves both lower corners bare.
    EXPECT_EQ(inkIn(frame, engine::Rect{100.0f, 100.0f, 8.0f, size.height / 2 - 2.0f}), 0);
    EXPECT_EQ(inkIn(frame, engine::Rect{100.0f + size.width - 8.0f, 100.0f, 8.0f, size.height / 2 - 2.0f}),
              0);
    EXPECT_GT(inkIn(frame, engine::Rect{100.0f, 100.0f, size.width, size.height}), 100);

    // Back to no spacing: the font's own width again.
    spaced->setLetterSpacing(0.0f);
    EXPECT_EQ(spaced->getContentSize().width, plain->getContentSize().width);
}

TEST_F(LabelRender, WrapsAtTheWidthAndAlignsInsideTheDimensions) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    auto single = Label::createWithTTF(text, "", 24.0f);
    auto wrapped = Label::createWithTTF(text, "", 24.0f, engine::Size{200.0f, 0.0f});
    EXPECT_GT(single->getContentSize().width, 200.0f);
    EXPECT_EQ(wrapped->getContentSize().width, 200.0f);
    EXPECT_GT(wrapped->getContentSize().height, 2.5f * single->getContentSize().height);

    // Right-aligned in a wide box: the ink sits at the right edge.
    auto right = Label::createWithTTF("Hi", "", 30.0f, engine::Size{300.0f, 60.0f},
                                      engine::TextHAlignment::Right, engine::TextVAlignment::Center);
    right->setAnchorPoint(engine::Vec2{0.0f, 0.0f});
    right->setPosition(100.0f, 100.0f);
    scene->addChild(right);
    const auto frame = renderFrame();
    EXPECT_EQ(inkIn(frame, engine::Rect{100.0f, 100.0f, 200.0f, 60.0f}), 0);
    EXPECT_GT(inkIn(frame, engine::Rect{340.0f, 100.0f, 60.0f, 60.0f}), 50);
}

TEST_F(LabelRender, ADenserTextScaleKeepsTheDesignSizeWithMorePixels) {
    auto normal = Label::createWithTTF("Lives 5 生命", "", 24.0f, engine::Size{300.0f, 0.0f});
    engine::GraphicsContext::current().setTextScale(2.0f);
    auto dense = Label::createWithTTF("Lives 5 生命", "", 24.0f, engine::Size{300.0f, 0.0f});
    engine::GraphicsContext::current().setTextScale(1.0f);
    EXPECT_NEAR(dense->getContentSize().height, normal->getContentSize().height, 2.0f);
    EXPECT_EQ(dense->getContentSize().width, 300.0f);
    EXPECT_NEAR(dense->texture()->width(), 2 * normal->texture()->width(), 4);

    dense->setAnchorPoint(engine::Vec2{0.0f, 0.0f});
    dense->setPosition(0.0f, 300.0f);
    scene->addChild(dense);
    const auto frame = renderFrame();
    const float height = dense->getContentSize().height;
    EXPECT_GT(inkIn(frame, engine::Rect{0.0f, 300.0f, 300.0f, height}), 300);
    EXPECT_EQ(inkIn(frame, engine::Rect{0.0f, 300.0f + height + 1.0f, 300.0f, height}), 0);
}

TEST_F(LabelRender, EmptyTextHasNoTextureAndTheDimensionsAsSize) {
    auto label = Label::createWithTTF("", "", 20.0f, engine::Size{80.0f, 30.0f});
    EXPECT_EQ(label->texture(), nullptr);
    EXPECT_EQ(label->getContentSize(), (engine::Size{80.0f, 30.0f}));
    scene->addChild(label);
    renderFrame();
}

class FontResolution : public rendertest::RenderTest {};

TEST_F(FontResolution, AssetsThenAliasesThenTheDefaultFontLoggedOnce) {
    testsupport::writeFile(assets / "fonts/aliases.json", R"({
        "Alias.ttf": ["/nonexistent/first.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"],
        "Family.ttf": ["No Such Family Sans", "DejaVu Sans:Bold"],
        "Broken.ttf": ["/nonexistent/only.ttf", "No Such Family Sans"]
    })");
    const auto dejavu = std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    std::filesystem::copy_file(dejavu, assets / "fonts/Bundled.ttf");
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    engine::FontCache fonts(files);

    EXPECT_EQ(fonts.resolve("Bundled.ttf")->path, (assets / "fonts/Bundled.ttf").string());
    EXPECT_EQ(fonts.resolve("Alias.ttf")->path, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(fonts.resolve("Family.ttf")->path, dejavu.string());
    const auto fallback = fonts.resolve("Broken.ttf");
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->path, "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
    EXPECT_EQ(fallback->faceIndex, 2);
    TTF_Font* small = fonts.font("Broken.ttf", 20);
    ASSERT_NE(small, nullptr);
    const int smallHeight = TTF_FontHeight(small);
    // One face per file, its size set at each use.
    TTF_Font* large = fonts.font("Broken.ttf", 40);
    EXPECT_EQ(large, small);
    EXPECT_GT(TTF_FontHeight(large), smallHeight);
    EXPECT_EQ(TTF_FontHeight(fonts.font("Broken.ttf", 20)), smallHeight);
    fonts.resolve("Broken.ttf");
    engine::setLogSink({});
    int mentions = 0;
    for (const std::string& line : lines) {
        if (line.find("Broken.ttf") != std::string::npos) {
            ++mentions;
            EXPECT_NE(line.find("\"No Such Family Sans\""), std::string::npos) << line;
        }
    }
    EXPECT_EQ(mentions, 1);
}

TEST_F(FontResolution, AMissingDefaultFamilyIsAnErrorThatNamesIt) {
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    engine::FontCache fonts(files, "No Such Family Sans:Bold");
    EXPECT_FALSE(fonts.resolve("").has_value());
    EXPECT_EQ(fonts.font("", 20), nullptr);
    engine::setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"No Such Family Sans:Bold\" is not installed"), std::string::npos) << lines[0];
}

} // namespace
