/*
 * Checks how texture atlases are read, from plist text up to frames and textures in the caches.
 * The first tests hand text straight to the parser and compare the frames, the texture name and
 * the reported problems. The AtlasLoad tests write plists and pictures into the fixture's asset
 * folder, load them through the caches of the current graphics context and look at the frames and
 * the captured log. Asynchronous loads complete only while the director is stepped, so that test
 * drives the frames itself.
 */
#include "engine/render/AtlasPlist.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/render/RenderFixture.h"

#include <string>
#include <vector>

namespace {

using engine::parseAtlasPlist;

// The name goes into the XML as it is, so the caller escapes it ("a&amp;b.png"). An empty `source`
// leaves the sourceSize key out altogether, which is how an untrimmed frame is written.
std::string frameEntry(const std::string& name, const std::string& rect, bool rotated = false,
                       const std::string& offset = "{0,0}", const std::string& source = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           (source.empty() ? "" : "<key>sourceSize</key><string>" + source + "</string>") + "</dict>";
}

// Wraps the entries in a whole document with a doctype and a comment, which the parser has to pass
// over. The metadata follows the frames, so text cut inside the frames carries no texture name.
std::string atlas(const std::string& frames, const std::string& texture = "page.png") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>frames</key><dict>)" +
           frames + R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>textureFileName</key><string>)" +
           texture + "</string><!-- generated --></dict></dict></plist>";
}

TEST(AtlasPlist, ReadsEveryFieldOfAFrame) {
    // The first entry has a value other than the default in its fields; the second has spaces
    // inside the rectangle and no source size.
    const auto parsed =
        parseAtlasPlist(atlas(frameEntry("a&amp;b.png", "{{2,4},{85,60}}", true, "{-1.5,2}", "{90,64}") +
                              frameEntry("plain.png", "{ {0, 0}, {8, 8} }")));
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.textureFileName, "page.png");
    ASSERT_EQ(parsed.frames.size(), 2u);
    const auto& a = parsed.frames[0];
    EXPECT_EQ(a.name, "a&b.png");
    // Width and height stay as written, 85 by 60, although the frame is rotated; the parser does
    // not swap them.
    EXPECT_EQ((std::vector<int>{a.x, a.y, a.width, a.height, a.sourceWidth, a.sourceHeight}),
              (std::vector<int>{2, 4, 85, 60, 90, 64}));
    EXPECT_TRUE(a.rotated);
    // Offsets may be fractional, while a fractional position is refused in the malformed cases
    // below.
    EXPECT_FLOAT_EQ(a.offsetX, -1.5f);
    EXPECT_FLOAT_EQ(a.offsetY, 2.0f);
    // Without a source size the frame is untrimmed.
    EXPECT_EQ(parsed.frames[1].sourceWidth, 8);
    EXPECT_FALSE(parsed.frames[1].rotated);
}

TEST(AtlasPlist, MalformedInputKeepsWhatCouldBeReadAndSaysWhy) {
    const std::string good = frameEntry("good.png", "{{0,0},{4,4}}");
    // `frames` is the number of frames that must survive the fault; `what` names the case in a
    // failure message.
    struct Case {
        const char* what;
        std::string text;
        std::size_t frames;
    };
    // In the cases that expect 1, good.png comes before the fault and must be kept. The cut at 330
    // characters leaves the frames dict open. After the unknown date element reading does not go
    // on: late.png is well formed, yet it is not expected.
    const Case cases[] = {
        {"empty", "", 0},
        {"not xml", "frames: none", 0},
        {"truncated after a frame", atlas(good + frameEntry("cut.png", "{{0,0},{4,4}}")).substr(0, 330), 1},
        {"rectangle with three numbers", atlas(good + frameEntry("bad.png", "{{0,0},{4}}")), 1},
        {"negative size", atlas(good + frameEntry("bad.png", "{{0,0},{-4,4}}")), 1},
        {"fractional position", atlas(good + frameEntry("bad.png", "{{0.5,0},{4,4}}")), 1},
        {"huge numbers", atlas(good + frameEntry("bad.png", "{{1e30,0},{4,4}}")), 1},
        {"not a number", atlas(good + frameEntry("bad.png", "{{a,b},{c,d}}")), 1},
        {"frame that is not a dict", atlas(good + "<key>odd.png</key><string>x</string>"), 1},
        {"unknown element",
         atlas(good + "<key>odd.png</key><date>2020</date>" + frameEntry("late.png", "{{0,0},{1,1}}")), 1},
        {"no frames dict", "<plist><dict><key>metadata</key><dict/></dict></plist>", 0},
        {"mismatched close", "<plist><dict><key>frames</key><dict>" + good + "</array></plist>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = parseAtlasPlist(c.text);
        EXPECT_EQ(parsed.frames.size(), c.frames);
        // Holds for the cases that keep a frame too: a partial result must still report a problem.
        EXPECT_FALSE(parsed.problems.empty());
        if (c.frames > 0) {
            EXPECT_EQ(parsed.frames[0].name, "good.png");
        }
    }
}

// The arrays are opened and not closed, 10000 deep. A parser that recursed for them without a
// limit could run out of stack, so it has to give up with a problem instead.
TEST(AtlasPlist, DeepNestingStopsWithAProblem) {
    std::string text = "<plist><dict><key>frames</key>";
    for (int i = 0; i < 10000; ++i) {
        text += "<array>";
    }
    const auto parsed = parseAtlasPlist(text);
    EXPECT_TRUE(parsed.frames.empty());
    EXPECT_FALSE(parsed.problems.empty());
}

class AtlasLoad : public rendertest::LoggedRenderTest {
protected:
    // Asks for the current context on each call, so no reference to the cache is kept in the
    // fixture.
    engine::SpriteFrameCache& frames() { return engine::GraphicsContext::current().spriteFrames(); }
};

TEST_F(AtlasLoad, MissingPictureAddsNoFramesAndLogsIt) {
    testsupport::writeFile(assets / "res/a.plist", atlas(frameEntry("a.png", "{{0,0},{4,4}}"), "gone.png"));
    EXPECT_EQ(frames().addSpriteFramesWithFile("res/a.plist"), 0);
    EXPECT_FALSE(frames().hasSpriteFrame("a.png"));
    // The plist says just "gone.png"; the logged path shows that the picture is looked for beside
    // the plist, in res/.
    EXPECT_TRUE(logged("res/gone.png"));
    EXPECT_EQ(frames().addSpriteFramesWithFile("res/none.plist"), 0);
    EXPECT_TRUE(logged("res/none.plist"));
}

// A stream of new missing names (a hostile layout) is logged up to a cap, then no more, so the set
// of logged names stays bounded; a picture missing from the texture cache alike.
TEST_F(AtlasLoad, MissingNamesAreLoggedOnceEachUpToACap) {
    // The count has to exceed the log's capacity, or the cap would not be reached and the sums
    // below could not match.
    for (int name = 0; name < 2000; ++name) {
        EXPECT_EQ(frames().getSpriteFrame("frame-" + std::to_string(name)), nullptr);
        EXPECT_EQ(engine::GraphicsContext::current().textures().addImage("picture-" + std::to_string(name)),
                  nullptr);
    }
    // A name asked for before: it must not add a line.
    frames().getSpriteFrame("frame-0");
    size_t frameLines = 0;
    size_t pictureLines = 0;
    for (const std::string& line : log) {
        // Lines are told apart by a word alone, so a missing picture's message that also said
        // "frame" would be counted in both sums.
        frameLines += line.find("frame") != std::string::npos ? 1 : 0;
        pictureLines += line.find("picture") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(frameLines, engine::LogOnce::kDefaultCapacity + 1)
        << "each name once, then one line for the rest";
    EXPECT_EQ(pictureLines, engine::LogOnce::kDefaultCapacity + 1);
}

TEST_F(AtlasLoad, FramesOutsideThePageAreSkippedAndLaterAtlasesReplaceByName) {
    writeSolidPicture("res/one.png", 16, 16, SDL_Color{255, 0, 0, 255});
    writeSolidPicture("res/two.png", 16, 16, SDL_Color{0, 255, 0, 255});
    // The page is 16 by 16. "wide" ends at 8 + 9 = 17 and "tall" at 0 + 20 = 20, so both fall
    // outside, and "shared" is the one frame left to add.
    testsupport::writeFile(assets / "res/one.plist",
                           atlas(frameEntry("shared.png", "{{0,0},{8,8}}") +
                                     frameEntry("wide.png", "{{8,0},{9,8}}") +
                                     frameEntry("tall.png", "{{0,0},{4,20}}", false) +
                                     frameEntry("turned.png", "{{0,8},{12,8}}", true),
                                 "one.png"));
    testsupport::writeFile(assets / "res/two.plist",
                           atlas(frameEntry("shared.png", "{{4,4},{8,8}}"), "two.png"));

    // "turned" is stored 8 wide and 12 high from (0, 8): it runs off the 16-pixel page.
    EXPECT_EQ(frames().addSpriteFramesWithFile("res/one.plist"), 1);
    EXPECT_TRUE(logged("\"wide.png\" lies outside"));
    EXPECT_TRUE(logged("\"turned.png\" lies outside"));
    EXPECT_EQ(frames().addSpriteFramesWithFile("res/two.plist"), 1);
    EXPECT_TRUE(logged("replaces"));
    const auto shared = frames().getSpriteFrame("shared.png");
    ASSERT_NE(shared, nullptr);
    // 4 is the x in the second atlas; the first one had 0.
    EXPECT_EQ(shared->x, 4);

    // Removing the first atlas leaves the frame the second one replaced.
    frames().removeSpriteFramesFromFile("res/one.plist");
    // A frame belongs to the atlas that set it last, so removal by file must not go by the names
    // listed in the plist alone.
    EXPECT_TRUE(frames().hasSpriteFrame("shared.png"));
    frames().removeSpriteFramesFromFile("res/two.plist");
    EXPECT_FALSE(frames().hasSpriteFrame("shared.png"));
}

TEST_F(AtlasLoad, AsyncLoadsFinishOnTheMainThreadInTheNextFrames) {
    writeSolidPicture("res/async.png", 8, 4, SDL_Color{1, 2, 3, 255});
    engine::TextureCache& textures = engine::GraphicsContext::current().textures();
    std::vector<engine::TexturePtr> done;
    bool missingDone = false;
    // Two requests for one picture before either is done: both callbacks must run and receive the
    // same texture.
    textures.addImageAsync("res/async.png",
                           [&](const engine::TexturePtr& texture) { done.push_back(texture); });
    textures.addImageAsync("res/async.png",
                           [&](const engine::TexturePtr& texture) { done.push_back(texture); });
    // A failed load still calls back, with a null texture.
    textures.addImageAsync("res/missing.png",
                           [&](const engine::TexturePtr& texture) { missingDone = texture == nullptr; });
    EXPECT_TRUE(done.empty()); // never inside the call

    // Waits 2 ms between frames to give the load time, for at least a second in all before giving
    // up. The bound keeps a lost callback from hanging the test.
    for (int frame = 0; frame < 500 && done.size() < 2; ++frame) {
        director.step(0.0f);
        if (done.size() < 2) {
            SDL_Delay(2);
        }
    }
    // Stops the test here if a callback is missing, before done[0] and done[1] are read.
    ASSERT_EQ(done.size(), 2u);
    ASSERT_NE(done[0], nullptr);
    EXPECT_EQ(done[0], done[1]);
    EXPECT_EQ(done[0]->width(), 8);
    // The finished load is in the cache under its path, so the lookup and the synchronous load
    // return the same object.
    EXPECT_EQ(textures.find("res/async.png"), done[0]);
    EXPECT_EQ(textures.addImage("res/async.png"), done[0]);
    EXPECT_TRUE(missingDone);

    // Already cached: still completes later, on the main thread.
    bool cachedDone = false;
    textures.addImageAsync("res/async.png", [&](const engine::TexturePtr&) { cachedDone = true; });
    EXPECT_FALSE(cachedDone);
    // One step is enough here, since there is nothing left to load.
    director.step(0.0f);
    EXPECT_TRUE(cachedDone);
}

} // namespace
