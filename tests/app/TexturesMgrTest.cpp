/*
 * Tests the texture preloader against a fake loader, so that no image is read and each load
 * finishes exactly when a test calls complete(). The fixture writes a small texture table,
 * installs the fake and collects the names of posted notifications. A test then queues ids with
 * load(), and either completes the requests one by one or lets time pass through step() to set off
 * the watchdog. The fake's request list shows both the order of the loads and the pixel format in
 * force at each.
 */
#include "game/core/startup/TexturesMgr.h"

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/ScreenEvents.h"
#include "tests/data/GameTestEnvironment.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using Format = TexturesMgr::PixelFormat;

namespace {

// Loads nothing: remembers what it was asked, and completes a load when the test says so.
class FakeLoader final : public TexturesMgr::Loader {
public:
    Format defaultPixelFormat() const override { return format; }
    void setDefaultPixelFormat(Format newFormat) override { format = newFormat; }
    void loadImageAsync(const std::string& path, std::function<void()> done) override {
        // The format is noted at the moment of the request, which shows that the manager sets it
        // before asking. Anything but RGBA4444 is written as 8888.
        requests.push_back(path + (format == Format::RGBA4444 ? " 4444" : " 8888"));
        // Callbacks are kept after use, so a completion has the same index as its request and an
        // old one can still be fired late.
        completions.push_back(std::move(done));
    }
    void addSpriteFrames(const std::string& plistPath) override { frames.push_back(plistPath); }
    void cancelAsyncLoads() override { ++cancels; }
    void showMessageBox(const std::string& title, const std::string& message) override {
        boxes.push_back(title + ": " + message);
    }
    // Completes the `index`-th load asked for (the latest by default).
    void complete(int index = -1) {
        // A negative index picks the latest load. With no load asked for, the subtraction wraps
        // round and at() throws.
        const size_t at = index < 0 ? completions.size() - 1 : static_cast<size_t>(index);
        completions.at(at)();
    }

    Format format = Format::RGBA8888;
    std::vector<std::string> requests;
    std::vector<std::function<void()>> completions;
    std::vector<std::string> frames;
    std::vector<std::string> boxes;
    int cancels = 0;
};

class TexturesMgrTest : public ::testing::Test {
protected:
    TexturesMgrTest() {
        // The rows carry the edge cases: res/a appears twice with different types, and res/lower
        // spells its format in lower case.
        env.writeAsset("textures.csv", "ID,Type,Format\r\n"
                                       "res/a,png,RGBA4444\r\n"
                                       "res/sheet,plist,RGBA8888\r\n"
                                       "res/lower,png,rgba4444\r\n"
                                       "res/a,plist,RGBA8888\r\n");
        director.notifications().setPostHook([this](const std::string& name) { posted.push_back(name); });
        TexturesMgr::setLoader(loader);
    }
    // Takes the fake away from the manager, so that it does not carry over into the next test.
    ~TexturesMgrTest() override { TexturesMgr::setLoader(nullptr); }

    TexturesMgr& manager() { return *TexturesMgr::getInstance(); }

    testsupport::GameTestEnvironment env;
    engine::Director director;
    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    std::vector<std::string> posted;
};

TEST_F(TexturesMgrTest, TheTableGivesEachTextureItsKindAndFormat) {
    const TexturesMgr::TextureDef sheet = manager().getDef("res/sheet");
    EXPECT_EQ(sheet.type, "plist");
    EXPECT_EQ(sheet.format, "RGBA8888");
    // The table has no Name column, so that field stays empty.
    EXPECT_EQ(sheet.name, "");
    EXPECT_EQ(manager().getDef("res/a").type, "png") << "the first row of an id wins";
    // An unknown id gives an empty definition, not an error.
    const TexturesMgr::TextureDef none = manager().getDef("res/none");
    EXPECT_EQ(none.id + none.type + none.format, "");
    // The second res/a row is kept in the list, although getDef() finds only the first.
    EXPECT_EQ(manager().definitions().size(), 4u);
}

TEST_F(TexturesMgrTest, APreloadLoadsOneAtATimeInOrderAndRestoresTheFormat) {
    loader->format = Format::RGBA8888;
    manager().load({"res/a", "res/sheet", "res/lower"});
    EXPECT_THAT(loader->requests, ElementsAre("res/a.png 4444"));
    EXPECT_TRUE(manager().isContainTexture("res/a")) << "the texture being loaded stays queued";
    loader->complete();
    EXPECT_FALSE(manager().isContainTexture("res/a"));
    // Finishing one load starts the next, so a second request appears only now.
    EXPECT_THAT(loader->requests, ElementsAre("res/a.png 4444", "res/sheet.png 8888"));
    loader->complete();
    // A plist entry is loaded in two parts: its .png is requested first, and the .plist frames are
    // added once the picture is there.
    EXPECT_THAT(loader->frames, ElementsAre("res/sheet.plist"));
    EXPECT_THAT(loader->requests.back(), "res/lower.png 8888") << "only exactly RGBA4444 is 16-bit";
    // One texture is still loading; the notification comes only after the last.
    EXPECT_TRUE(posted.empty());
    loader->format = Format::RGBA4444; // what the last load set; the preload puts the old one back
    loader->complete();
    EXPECT_THAT(posted, ElementsAre(Notifications::kTexturesPreloaded));
    EXPECT_EQ(loader->format, Format::RGBA8888);
    EXPECT_FALSE(manager().isLoading());
    EXPECT_THAT(env.logLines, ::testing::Contains("------ all async finish ------"));
}

TEST_F(TexturesMgrTest, AnEmptyListStartsNothingAndPostsNothing) {
    manager().load({});
    EXPECT_TRUE(loader->requests.empty());
    EXPECT_TRUE(posted.empty());
}

TEST_F(TexturesMgrTest, TheWatchdogRetriesALoadThatTakesMoreThanTenSeconds) {
    manager().load({"res/a", "res/sheet"});
    // 6 + 4 = 10 s is not over the limit, but the next 0.5 s makes 10.5. The manager then reports
    // the id, cancels, and asks for the same picture again.
    manager().step(6.0f);
    manager().step(4.0f);
    EXPECT_TRUE(loader->boxes.empty()) << "10 s exactly is not too long";
    manager().step(0.5f);
    EXPECT_THAT(loader->boxes, ElementsAre("res/a: loading error"));
    EXPECT_EQ(loader->cancels, 1);
    EXPECT_THAT(loader->requests, ElementsAre("res/a.png 4444", "res/a.png 4444"));
    // Had the timer not restarted with the retry, these 9.9 s would come on top of the earlier
    // 10.5 and raise a second box.
    manager().step(9.9f);
    EXPECT_EQ(loader->boxes.size(), 1u) << "the retry has its own 10 s";

    // The load given up on finishing late must not take the retried one's place.
    loader->complete(0);
    // The late callback neither removes res/a from the queue nor starts res/sheet. Only the
    // retry's own callback, index 1, moves the queue on.
    EXPECT_THAT(loader->requests.size(), 2u);
    EXPECT_TRUE(manager().isContainTexture("res/a"));
    loader->complete(1);
    EXPECT_THAT(loader->requests.back(), "res/sheet.png 8888");
}

TEST_F(TexturesMgrTest, AnIdNotInTheTableIsRetriedForEver) {
    manager().load({"res/none"});
    // The empty definition leaves nothing but the extension as the path.
    EXPECT_THAT(loader->requests, ElementsAre(".png 8888"));
    for (int i = 0; i < 3; ++i) {
        // Each step of 10.5 s is over the limit by itself, so three steps give three boxes.
        // Nothing completes, so the preload never ends and posts nothing.
        manager().step(10.5f);
    }
    EXPECT_EQ(loader->boxes.size(), 3u);
    EXPECT_TRUE(posted.empty());
}

} // namespace
