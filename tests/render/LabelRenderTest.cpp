/*
 * Draws labels offscreen and checks their pixels, sizes and the cost of drawing them, then checks
 * how font names turn into font files. Three counters carry the cost checks: `renderCount` tells
 * how often a label had its glyphs made, and the renderer's `quads` and `drawCalls` tell what a
 * frame took. Outlined labels are compared with a reference built from nine plain labels, both at
 * rest and in motion. The font tests write an alias file first and build a `FontCache` afterwards,
 * since the cache looks up the alias families while it is constructed. They expect the DejaVu and
 * Noto CJK fonts at fixed system paths.
 */
#include "engine/core/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Label.h"
#include "engine/render/SystemFonts.h"
#include "tests/render/RenderFixture.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Label;
using rendertest::near;

class LabelRender : public rendertest::RenderTest {};

// An outlined text as it used to be drawn: the glyphs in `rim` at the eight offsets of the rim, then
// the text over them, nine labels. Returns the text's own.
std::shared_ptr<Label> addNineCopies(engine::Node& holder, const std::string& number, engine::Color4B text,
                                     engine::Color4B rim, int size, engine::Color3B tint) {
    // Only these eight places are used, whatever the size: a rim of 2 has copies at distance 2
    // along each axis and at the corners, and none at distance 1.
    const engine::Vec2 offsets[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const engine::Vec2 offset : offsets) {
        auto copy = Label::createWithTTF(number, "Yuanti.ttf", 44.0f);
        copy->setTextColor(rim);
        copy->setColor(tint);
        // The offset is in the holder's units, so the rim scales with the text: size 2 under a
        // scale of 0.6 is 1.2 pixels wide.
        copy->setPosition(offset * static_cast<float>(size));
        holder.addChild(copy);
    }
    auto plain = Label::createWithTTF(number, "Yuanti.ttf", 44.0f);
    plain->setTextColor(text);
    plain->setColor(tint);
    // Added last so that it is drawn over the rim copies; added earlier, it would be partly
    // covered by them.
    holder.addChild(plain);
    return plain;
}

TEST_F(LabelRender, ChineseTextDrawsGlyphsInTheTextColour) {
    auto label = Label::createWithTTF("你好，世界", "Yuanti.ttf", 40.0f);
    ASSERT_NE(label, nullptr);
    label->setTextColor(engine::Color4B{255, 0, 0, 255});
    label->setPosition(320.0f, 600.0f);
    scene->addChild(label);
    // The size is known as soon as the label is made, before any frame is drawn.
    const engine::Size size = label->getContentSize();
    EXPECT_GT(size.width, 150.0f); // five full-width glyphs of 40 px
    EXPECT_GT(size.height, 35.0f);

    const auto frame = renderFrame();
    const engine::Rect box = label->getWorldBoundingBox();
    const int ink = inkIn(frame, box);
    EXPECT_GT(ink, 500);
    // The upper bound tells glyphs from a filled box: solid red would pass the other checks but
    // ink the whole area.
    EXPECT_LT(ink, static_cast<int>(box.size.width * box.size.height) / 2);
    // Nothing outside the box.
    EXPECT_EQ(inkIn(frame, engine::Rect{box.getMinX(), box.getMaxY() + 2, box.size.width, 40.0f}), 0);
    // The ink is red.
    bool sawRed = false;
    // Walks the middle row from left to right until one clearly red pixel turns up; thin or
    // blended edges are not enough.
    for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()) && !sawRed; ++x) {
        const SDL_Color c = at(frame, static_cast<float>(x), box.getMidY());
        sawRed = c.r > 200 && c.g < 30 && c.b < 30;
    }
    EXPECT_TRUE(sawRed);
}

TEST_F(LabelRender, GlyphsRenderAgainOnlyWhenTextFontSizeOrLayoutChange) {
    auto label = Label::createWithSystemFont("Score 10", "", 24.0f);
    // Creation alone makes the glyphs once, before the first frame.
    const int first = label->renderCount();
    EXPECT_EQ(first, 1);
    // Setting the same text again, changing either colour and drawing twice must all reuse the
    // first picture.
    label->setString("Score 10");
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    label->setColor(engine::Color3B{10, 20, 30});
    renderFrame();
    renderFrame();
    EXPECT_EQ(label->renderCount(), first);

    // From here each change costs exactly one render and takes effect in the setter, as no frame
    // is drawn in between.
    label->setString("Score 20");
    EXPECT_EQ(label->renderCount(), first + 1);
    label->setFontSize(30.0f);
    EXPECT_EQ(label->renderCount(), first + 2);
    label->setDimensions(100.0f, 0.0f);
    EXPECT_EQ(label->renderCount(), first + 3);
}

// The outline against the way it used to be drawn: the glyphs in the outline colour at the eight
// offsets of the rim, then the text over them, nine quads. At rest an outlined label draws one quad
// baked on the output's pixels, wherever it stands within a pixel and at whatever scale; moving, one
// quad too. Tinted as a block's number is during its flash.
TEST_F(LabelRender, AnOutlinedLabelLooksAsItsNineCopiesDidInOneQuadAtRest) {
    const engine::Color4B text{250, 250, 245, 255};
    const engine::Color4B rim{120, 60, 40, 255};
    const engine::Color3B tint{255, 200, 160};
    struct Case {
        int size;
        engine::Vec2 centre;
        float scale;
    };
    // The first three vary the rim at a whole pixel, the fourth stands on a half pixel, and the
    // last two add scales that shrink and enlarge the picture.
    for (const Case& c : {Case{1, {321.0f, 600.0f}, 1.0f}, Case{2, {321.0f, 600.0f}, 1.0f},
                          Case{3, {321.0f, 600.0f}, 1.0f}, Case{2, {320.5f, 600.5f}, 1.0f},
                          Case{2, {320.3f, 599.8f}, 0.6f}, Case{2, {100.0f, 300.0f}, 1.37f}}) {
        SCOPED_TRACE(testing::Message() << "rim " << c.size << " at " << c.centre.x << ", " << c.centre.y
                                        << " scale " << c.scale);
        scene->removeAllChildren();
        auto holder = engine::Node::create();
        holder->setPosition(c.centre);
        holder->setScale(c.scale);
        scene->addChild(holder);
        const auto plain = addNineCopies(*holder, "236", text, rim, c.size, tint);
        const auto nineCopies = renderFrame();
        EXPECT_EQ(offscreen->renderer().stats().quads, 9);
        // Taken while the plain label still hangs from the holder; once removed, it would no
        // longer have the holder's place and scale.
        const engine::Rect box = plain->getWorldBoundingBox();

        holder->removeAllChildren();
        auto outlined = Label::createWithTTF("236", "Yuanti.ttf", 44.0f);
        outlined->setTextColor(text);
        outlined->enableOutline(rim, c.size);
        outlined->setColor(tint);
        holder->addChild(outlined);
        const auto atRest = renderFrame();
        EXPECT_EQ(offscreen->renderer().stats().quads, 1);
        // The outline must not enlarge the content size, or adding one would shift the layout
        // around the label.
        EXPECT_TRUE(outlined->getContentSize() == plain->getContentSize());
        // Moved, it draws its picture for moving; back at rest, the one baked where it stands.
        holder->setPosition(c.centre + engine::Vec2{0.25f, 0.0f});
        renderFrame();
        EXPECT_EQ(offscreen->renderer().stats().quads, 1);
        holder->setPosition(c.centre);
        // Two frames are needed. In the first the label has just moved, and in the second it
        // stands where the last frame left it, so only that one shows the picture for rest.
        renderFrame();
        const auto back = renderFrame();
        EXPECT_EQ(offscreen->renderer().stats().quads, 1);

        int differing = 0;
        int inked = 0;
        // The box is that of the text without its rim. The widest rim here reaches 3 pixels, so a
        // margin of 6 takes it in along with some bare background, where stray ink would show.
        for (float y = box.getMinY() - 6.0f; y < box.getMaxY() + 6.0f; y += 1.0f) {
            for (float x = box.getMinX() - 6.0f; x < box.getMaxX() + 6.0f; x += 1.0f) {
                const SDL_Color before = at(nineCopies, x, y);
                // Counts what the reference drew, so that two empty frames cannot pass as equal.
                inked += before.r != 0 || before.g != 0 || before.b != 0 ? 1 : 0;
                // A pixel counts as differing when either the first frame or the one after the
                // return is more than 2 away in a channel.
                differing += near(at(atRest, x, y), before, 2) && near(at(back, x, y), before, 2) ? 0 : 1;
            }
        }
        EXPECT_GT(inked, 150);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(LabelRender, AnOutlinedLabelBakesAgainForItsColoursButNotForItsTint) {
    auto label = Label::createWithTTF("12", "Yuanti.ttf", 40.0f);
    label->setPosition(200.0f, 200.0f);
    scene->addChild(label);
    label->enableOutline(engine::Color4B{90, 60, 50, 255}, 2);
    renderFrame();
    // The baseline is read after a frame, since an outlined picture is baked during drawing and
    // not in the setter.
    const int first = label->renderCount();
    // An outline equal to the present one is no change, and the tint is applied when drawing, so
    // neither costs a bake.
    label->enableOutline(engine::Color4B{90, 60, 50, 255}, 2);
    label->setColor(engine::Color3B{10, 20, 30});
    renderFrame();
    renderFrame();
    EXPECT_EQ(label->renderCount(), first);
    // With an outline, text and rim lie in one picture and cannot be coloured apart when drawn, so
    // a change to either colour needs a new bake.
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    renderFrame();
    EXPECT_EQ(label->renderCount(), first + 1);
    label->enableOutline(engine::Color4B{0, 60, 50, 255}, 2);
    renderFrame();
    EXPECT_EQ(label->renderCount(), first + 2);
    // Without an outline the text colour is applied when drawing.
    label->disableOutline();
    label->setTextColor(engine::Color4B{255, 0, 0, 255});
    renderFrame();
    // Dropping the outline adds no render either: the count stays where the two colour changes
    // left it.
    EXPECT_EQ(label->renderCount(), first + 2);
}

TEST_F(LabelRender, AnOutlinedNumberComingBackToRestWhereItStoodIsNotBakedAgain) {
    auto label = Label::createWithTTF("3", "Yuanti.ttf", 40.0f);
    label->enableOutline(engine::Color4B{90, 60, 50, 255}, 2);
    scene->addChild(label);
    // Draws one frame for the arrival and one at rest, so a label is left with the picture for
    // that place.
    const auto restAt = [&](engine::Vec2 place) {
        label->setPosition(place);
        renderFrame();
        renderFrame();
    };
    // The two places have different fractions, .3 and .6 of a pixel, so a picture baked for one
    // does not fit the other.
    restAt({200.3f, 200.0f});
    const int first = label->renderCount();
    // Its picture for moving, then the one for where it comes to rest.
    restAt({300.6f, 200.0f});
    EXPECT_EQ(label->renderCount(), first + 2);
    // Both resting pictures and the one for moving must still be held, so going there and back
    // adds nothing to the count.
    restAt({200.3f, 200.0f});
    restAt({300.6f, 200.0f});
    EXPECT_EQ(label->renderCount(), first + 2);
}

// In motion an outlined label draws one quad of its picture baked at the glyphs' own size, shared by
// every label of its text and style, where nine copies were drawn. Filtering the baked rim is not
// filtering each copy, so the two differ a little at the rim's edges, never in the body of a glyph.
TEST_F(LabelRender, AMovingOutlinedLabelDrawsOneSharedQuadThatLooksAsItsNineCopies) {
    const engine::Color4B text{250, 250, 245, 255};
    const engine::Color4B rim{120, 60, 40, 255};
    struct Case {
        engine::Vec2 from;
        engine::Vec2 to;
        float scale;
        float rotation;
        int worstAllowed; // by a whole pixel it draws exactly as the nine copies
    };
    // The first case moves by one whole pixel, where no filtering takes place, hence its limit of
    // 2. The others land between pixels, are scaled, or turn by 20 degrees on the spot, and may
    // differ by up to 50 in a channel.
    for (const Case& c : {Case{{321.0f, 600.0f}, {322.0f, 600.0f}, 1.0f, 0.0f, 2},
                          Case{{321.0f, 600.0f}, {321.25f, 600.0f}, 1.0f, 0.0f, 50},
                          Case{{321.0f, 600.0f}, {340.5f, 580.7f}, 1.0f, 0.0f, 50},
                          Case{{200.0f, 400.0f}, {200.0f, 401.3f}, 0.6f, 0.0f, 50},
                          Case{{200.0f, 400.0f}, {210.4f, 400.0f}, 1.37f, 0.0f, 50},
                          Case{{200.0f, 400.0f}, {200.0f, 400.0f}, 1.0f, 20.0f, 50}}) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << ", " << c.to.y << " scale " << c.scale
                                        << " turned " << c.rotation);
        scene->removeAllChildren();
        auto holder = engine::Node::create();
        // The reference is drawn at the destination, so its frame can be compared directly with
        // the moving one.
        holder->setPosition(c.to);
        holder->setScale(c.scale);
        holder->setRotation(c.rotation);
        scene->addChild(holder);
        const auto plain = addNineCopies(*holder, "45", text, rim, 2, engine::Color3B{255, 255, 255});
        const auto nineCopies = renderFrame();
        const engine::Rect box = plain->getWorldBoundingBox();

        holder->removeAllChildren();
        // The scale stays as it was, so only the place and the turn change between the two frames.
        holder->setPosition(c.from);
        holder->setRotation(0.0f);
        std::vector<std::shared_ptr<Label>> outlined;
        for (int i = 0; i < 2; ++i) {
            auto label = Label::createWithTTF("45", "Yuanti.ttf", 44.0f);
            label->setTextColor(text);
            label->enableOutline(rim, 2);
            // The second label hangs 150 units lower, outside the compared box, so it adds to the
            // counts without touching the pixels checked.
            label->setPosition(0.0f, -150.0f * static_cast<float>(i));
            holder->addChild(label);
            outlined.push_back(label);
        }
        // This frame bakes the picture for the starting place, which keeps that cost out of the
        // count taken next.
        renderFrame();
        const int rendered = outlined[0]->renderCount() + outlined[1]->renderCount();
        holder->setPosition(c.to);
        holder->setRotation(c.rotation);
        const auto moving = renderFrame();
        EXPECT_EQ(offscreen->renderer().stats().quads, 2);
        // One more render for two labels: the first to be drawn bakes the picture for moving and
        // the other takes it over.
        EXPECT_EQ(outlined[0]->renderCount() + outlined[1]->renderCount(), rendered + 1);

        int inked = 0;
        int apart = 0;
        int worst = 0;
        for (float y = box.getMinY() - 6.0f; y < box.getMaxY() + 6.0f; y += 1.0f) {
            for (float x = box.getMinX() - 6.0f; x < box.getMaxX() + 6.0f; x += 1.0f) {
                const SDL_Color before = at(nineCopies, x, y);
                const SDL_Color now = at(moving, x, y);
                inked += before.r != 0 || before.g != 0 || before.b != 0 ? 1 : 0;
                // The largest difference over the three colour channels. The channels are promoted
                // to `int` before the subtraction, so it may go below zero without wrapping.
                const int difference = std::max(
                    {std::abs(before.r - now.r), std::abs(before.g - now.g), std::abs(before.b - now.b)});
                apart += difference > 8 ? 1 : 0;
                worst = std::max(worst, difference);
            }
        }
        EXPECT_GT(inked, 300);
        EXPECT_LE(worst, c.worstAllowed);
        // Fewer than one in eight of the inked pixels may be more than 8 apart: with 400 inked, 49
        // pass and 50 do not.
        EXPECT_LT(apart * 8, inked);
    }
}

TEST_F(LabelRender, LabelsOfOneTextShareOnePictureAndManyLabelsDrawInOneCall) {
    std::vector<std::shared_ptr<Label>> labels;
    // The font follows from i % 2 and the size from i % 4, so the four remainders of 4 give the
    // four pairs of font and size. Together with three texts the pattern repeats after twelve
    // labels, and each combination occurs twice.
    for (int i = 0; i < 24; ++i) {
        // Three texts, eight labels each, in two fonts and two sizes.
        auto label = Label::createWithTTF(std::to_string(i % 3 + 1), i % 2 == 0 ? "Yuanti.ttf" : "",
                                          i % 4 < 2 ? 30.0f : 50.0f);
        label->setPosition(40.0f + 70.0f * static_cast<float>(i % 8),
                           200.0f + 100.0f * static_cast<float>(i / 8));
        scene->addChild(label);
        labels.push_back(label);
    }
    int rendered = 0;
    for (const auto& label : labels) {
        // A label that finds its picture already made adds 0 here, so the sum counts pictures and
        // not labels.
        rendered += label->renderCount();
        // One texture for all of them is what lets the frame below draw 24 quads in a single call.
        EXPECT_EQ(label->texture(), labels.front()->texture());
    }
    // One picture per text, font and size: at most twelve of the 24 labels rendered glyphs.
    EXPECT_LE(rendered, 12);
    const auto frame = renderFrame();
    EXPECT_EQ(offscreen->renderer().stats().quads, 24);
    EXPECT_EQ(offscreen->renderer().stats().drawCalls, 1);
    for (const auto& label : labels) {
        EXPECT_GT(inkIn(frame, label->getWorldBoundingBox()), 20);
    }
}

TEST_F(LabelRender, ManyChineseTextsFillMorePagesAndEveryOneIsDrawn) {
    // 23 characters of 3 bytes each. Indexes are taken modulo 23 and multiplied by 3, so a cut
    // never falls inside a character.
    const std::string characters = "生命主题排行榜社区公告成就关于我们分享视频奖励";
    std::vector<std::shared_ptr<Label>> labels;
    // Every text different: 3 bytes a character, ten characters each.
    for (size_t i = 0; i < 120; ++i) {
        std::string text;
        for (size_t k = 0; k < 10; ++k) {
            // For i = 8 and k = 1 this is (56 + 3 + 1) % 23 = 14, the character at byte 42. Steps
            // of 3 do not come back to the same place within ten characters, so a text repeats
            // none.
            const size_t at = ((i * 7 + k * 3 + i / 8) % (characters.size() / 3)) * 3;
            text += characters.substr(at, 3);
        }
        // The number at the end keeps the texts apart even where the characters repeat, so no
        // label can share another's picture.
        auto label = Label::createWithTTF(text + std::to_string(i), "Yuanti.ttf", 36.0f);
        label->setPosition(320.0f, 20.0f + 9.0f * static_cast<float>(i));
        labels.push_back(label);
        scene->addChild(label);
    }
    // More than one page must be in use, or the checks below would say nothing about texts on
    // later pages.
    EXPECT_GT(engine::GraphicsContext::current().textAtlas().pageCount(), 1u);
    for (const auto& label : labels) {
        ASSERT_NE(label->texture(), nullptr);
        EXPECT_GT(label->getContentSize().width, 300.0f);
    }
    // Drawn one at a time, each shows its glyphs.
    for (const auto& label : labels) {
        label->setVisible(false);
    }
    // Steps of 17 run from label 0 to label 119, so the first and the last are both looked at. The
    // labels stand only 9 pixels apart and overlap, which is why the others are hidden while one
    // is measured.
    for (size_t i = 0; i < labels.size(); i += 17) {
        labels[i]->setVisible(true);
        const auto frame = renderFrame();
        EXPECT_GT(inkIn(frame, labels[i]->getWorldBoundingBox()), 1000) << i;
        labels[i]->setVisible(false);
    }
}

TEST_F(LabelRender, LetterSpacingWidensEachLineByTheGapsBetweenItsCharacters) {
    auto plain = Label::createWithTTF("关注我们", "Yuanti.ttf", 30.0f);
    auto spaced = Label::createWithTTF("关注我们", "Yuanti.ttf", 30.0f);
    spaced->setLetterSpacing(6.0f);
    // Four characters, three gaps of 6 px.
    EXPECT_NEAR(spaced->getContentSize().width, plain->getContentSize().width + 18.0f, 2.0f);
    // Spacing acts along the line only and leaves the height alone.
    EXPECT_NEAR(spaced->getContentSize().height, plain->getContentSize().height, 1.0f);

    // Lines break at the line breaks and are centred against the longest.
    auto twoLines =
        Label::createWithTTF("Rate\nUs", "", 30.0f, engine::Size{}, engine::TextHAlignment::Center);
    twoLines->setLetterSpacing(6.0f);
    EXPECT_GT(twoLines->getContentSize().height, 1.8f * plain->getContentSize().height);
    // Anchored at its lower left corner, the label starts exactly at (100, 100), which the
    // rectangles below rely on.
    twoLines->setAnchorPoint(engine::Vec2{0.0f, 0.0f});
    twoLines->setPosition(100.0f, 100.0f);
    scene->addChild(twoLines);
    const auto frame = renderFrame();
    // Half the height less 2 pixels keeps the corner strips within the lower line, clear of the
    // wider line above.
    const engine::Size size = twoLines->getContentSize();
    // The short lower line leaves both lower corners bare.
    EXPECT_EQ(inkIn(frame, engine::Rect{100.0f, 100.0f, 8.0f, size.height / 2 - 2.0f}), 0);
    EXPECT_EQ(inkIn(frame, engine::Rect{100.0f + size.width - 8.0f, 100.0f, 8.0f, size.height / 2 - 2.0f}),
              0);
    EXPECT_GT(inkIn(frame, engine::Rect{100.0f, 100.0f, size.width, size.height}), 100);

    // Back to no spacing: the font's own width again.
    spaced->setLetterSpacing(0.0f);
    // Exactly equal, with no tolerance, since both labels now measure the same text in the same
    // way.
    EXPECT_EQ(spaced->getContentSize().width, plain->getContentSize().width);
}

TEST_F(LabelRender, WrapsAtTheWidthAndAlignsInsideTheDimensions) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    auto single = Label::createWithTTF(text, "", 24.0f);
    // A height of 0 leaves the height open: the text wraps at 200 and the label grows as tall as
    // its lines need.
    auto wrapped = Label::createWithTTF(text, "", 24.0f, engine::Size{200.0f, 0.0f});
    EXPECT_GT(single->getContentSize().width, 200.0f);
    // The width is the one asked for, not that of the longest line.
    EXPECT_EQ(wrapped->getContentSize().width, 200.0f);
    // More than 2.5 times one line means that the text took at least three.
    EXPECT_GT(wrapped->getContentSize().height, 2.5f * single->getContentSize().height);

    // Right-aligned in a wide box: the ink sits at the right edge.
    auto right = Label::createWithTTF("Hi", "", 30.0f, engine::Size{300.0f, 60.0f},
                                      engine::TextHAlignment::Right, engine::TextVAlignment::Center);
    right->setAnchorPoint(engine::Vec2{0.0f, 0.0f});
    right->setPosition(100.0f, 100.0f);
    scene->addChild(right);
    const auto frame = renderFrame();
    // The box runs from x = 100 to 400. Its first 200 pixels must be bare and the ink must lie in
    // the last 60.
    EXPECT_EQ(inkIn(frame, engine::Rect{100.0f, 100.0f, 200.0f, 60.0f}), 0);
    EXPECT_GT(inkIn(frame, engine::Rect{340.0f, 100.0f, 60.0f, 60.0f}), 50);
}

TEST_F(LabelRender, ADenserTextScaleKeepsTheDesignSizeWithMorePixels) {
    auto normal = Label::createWithTTF("Lives 5 生命", "", 24.0f, engine::Size{300.0f, 0.0f});
    // `pictureWidth` counts the pixels of the rendered picture, while the content size is in
    // design units; only the first may grow with the text scale.
    const int normalWidth = normal->pictureWidth();
    const float normalHeight = normal->getContentSize().height;
    // The scale belongs to the graphics context and is read when glyphs are made, so it has to be
    // set before the dense label is created.
    engine::GraphicsContext::current().setTextScale(2.0f);
    auto dense = Label::createWithTTF("Lives 5 生命", "", 24.0f, engine::Size{300.0f, 0.0f});
    EXPECT_NEAR(dense->getContentSize().height, normalHeight, 2.0f);
    EXPECT_EQ(dense->getContentSize().width, 300.0f);
    // Twice the scale means twice the pixels across, give or take rounding.
    EXPECT_NEAR(dense->pictureWidth(), 2 * normalWidth, 4);

    dense->setAnchorPoint(engine::Vec2{0.0f, 0.0f});
    dense->setPosition(0.0f, 300.0f);
    scene->addChild(dense);
    // A label made before the scale changed renders its glyphs again when next drawn, as after the
    // window was resized.
    scene->addChild(normal);
    const auto frame = renderFrame();
    // Put back only after the frame, because the older label takes up the new scale while it is
    // drawn.
    engine::GraphicsContext::current().setTextScale(1.0f);
    const float height = dense->getContentSize().height;
    EXPECT_GT(inkIn(frame, engine::Rect{0.0f, 300.0f, 300.0f, height}), 300);
    // The strip just above the label must be bare: a dense picture drawn at its own pixel size
    // would be twice as tall and reach into it.
    EXPECT_EQ(inkIn(frame, engine::Rect{0.0f, 300.0f + height + 1.0f, 300.0f, height}), 0);
    // Same text and dimensions, so after its second render the older label has as many pixels as
    // the dense one, while its design height stays as it was.
    EXPECT_EQ(normal->pictureWidth(), dense->pictureWidth());
    EXPECT_NEAR(normal->getContentSize().height, normalHeight, 2.0f);
}

TEST_F(LabelRender, EmptyTextHasNoTextureAndTheDimensionsAsSize) {
    auto label = Label::createWithTTF("", "", 20.0f, engine::Size{80.0f, 30.0f});
    EXPECT_EQ(label->texture(), nullptr);
    // With nothing to measure, the size comes from the dimensions alone, so an empty label still
    // holds its place in a layout.
    EXPECT_EQ(label->getContentSize(), (engine::Size{80.0f, 30.0f}));
    scene->addChild(label);
    // Drawing must cope with a label that has no texture.
    renderFrame();
}

class FontResolution : public rendertest::RenderTest {};

TEST_F(FontResolution, AssetsThenAliasesThenTheDefaultFontLoggedOnce) {
    // Each entry lists candidates in order, as paths or as family names with an optional style.
    // The first two entries have a candidate that is missing before one that exists, and
    // "Broken.ttf" has none that exists.
    testsupport::writeFile(assets / "fonts/aliases.json", R"({
        "Alias.ttf": ["/nonexistent/first.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"],
        "Family.ttf": ["No Such Family Sans", "DejaVu Sans:Bold"],
        "Broken.ttf": ["/nonexistent/only.ttf", "No Such Family Sans"]
    })");
    const auto dejavu = std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    // Placed in the assets and not in the alias file, so this name can only be found as a bundled
    // font.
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
    // A .ttc file holds several faces, so the path alone does not name the font; the index picks
    // the face within it.
    EXPECT_EQ(fallback->faceIndex, 2);
    TTF_Font* small = fonts.font("Broken.ttf", 20);
    ASSERT_NE(small, nullptr);
    const int smallHeight = TTF_FontHeight(small);
    // One face per file, its size set at each use.
    TTF_Font* large = fonts.font("Broken.ttf", 40);
    // The same pointer for both sizes: a font obtained at 20 takes on size 40 as soon as someone
    // asks for 40. Code that uses one must request its size again just before use.
    EXPECT_EQ(large, small);
    EXPECT_GT(TTF_FontHeight(large), smallHeight);
    EXPECT_EQ(TTF_FontHeight(fonts.font("Broken.ttf", 20)), smallHeight);
    // One more look-up of the same name, which must not add a second message.
    fonts.resolve("Broken.ttf");
    engine::setLogSink({});
    int mentions = 0;
    for (const std::string& line : lines) {
        if (line.find("Broken.ttf") != std::string::npos) {
            ++mentions;
            // The message names the candidates that were tried, so a reader of the log can tell
            // what to install.
            EXPECT_NE(line.find("\"No Such Family Sans\""), std::string::npos) << line;
        }
    }
    // Two calls to `resolve` and three to `font` asked for this name, and together they may log it
    // once.
    EXPECT_EQ(mentions, 1);
}

// Whether one of fontconfig's cache files is mapped into this process.
bool mapsFontconfigCache() {
    // Linux lists the mappings of the running process here, one to a line, with the file's path
    // where there is one.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // Both parts must match, since the library's own file also has "fontconfig" in its path
        // but is not a cache.
        if (line.find("fontconfig") != std::string::npos && line.find(".cache-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether fontconfig's library is loaded into this process.
bool loadsFontconfig() {
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so asking does not load
    // it. A handle obtained this way still counts as a reference and has to be closed, or the
    // check itself would keep the library in memory.
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (library != nullptr) {
        dlclose(library);
    }
    return library != nullptr;
}

TEST_F(FontResolution, FontconfigIsUnloadedOnceTheAliasFamiliesAreFound) {
    // Loads the library on purpose, so that finding it gone further down proves a release and not
    // that it was never there.
    ASSERT_TRUE(engine::findFontFamily("DejaVu Sans"));
    EXPECT_TRUE(loadsFontconfig());
    testsupport::writeFile(assets / "fonts/aliases.json",
                           R"({"Family.ttf": ["No Such Family Sans", "DejaVu Sans:Bold"]})");
    engine::FontCache fonts(files);
    // Constructing the cache is enough: it has looked up the families and let the library go
    // before any font is asked for.
    EXPECT_FALSE(loadsFontconfig());
    EXPECT_FALSE(mapsFontconfigCache());
    // The answers come from what the cache kept, both for the alias and, below, for the default
    // font under the empty name.
    EXPECT_EQ(fonts.resolve("Family.ttf")->path, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_NE(fonts.font("Family.ttf", 20), nullptr);
    EXPECT_EQ(fonts.resolve("")->path, "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
    // A look-up after the release loads the library and its configuration again.
    EXPECT_TRUE(engine::findFontFamily("DejaVu Sans:Bold"));
    EXPECT_TRUE(loadsFontconfig());
    // A direct look-up leaves the library loaded until this call, unlike the cache, which releases
    // it by itself.
    engine::releaseFontConfiguration();
    EXPECT_FALSE(loadsFontconfig());
}

TEST_F(FontResolution, AMissingDefaultFamilyIsAnErrorThatNamesIt) {
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // The second argument replaces the default family, so the test does not depend on which fonts
    // the machine lacks.
    engine::FontCache fonts(files, "No Such Family Sans:Bold");
    // With no default to fall back on, `resolve` returns an empty optional and `font` a null
    // pointer, so callers have to check both.
    EXPECT_FALSE(fonts.resolve("").has_value());
    EXPECT_EQ(fonts.font("", 20), nullptr);
    // The sink holds a reference to `lines`, so it is taken out before the vector goes away.
    engine::setLogSink({});
    // Two failed look-ups, yet a single line: the error is reported once and not at each use.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"No Such Family Sans:Bold\" is not installed"), std::string::npos) << lines[0];
}

} // namespace
