/*
 * Checks that settings saved to a JSON file come back, and that damaged files and failed writes
 * leave the store usable. Each test starts with a fresh TempDir. What reached the disk is read
 * through a second store on the same file, because the first one answers from memory. With no save
 * worker installed a flush has written the file when it returns; the last test installs one and
 * has to run the queued calls itself.
 */
#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SaveWorker.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::SettingsStore;
using testsupport::TempDir;

class SettingsStoreTest : public ::testing::Test {
protected:
    // The write fault and the log sink are global and outlive a test, and a sink may capture a
    // test's local vector. Both are cleared here even when an assertion ends the test early.
    void TearDown() override {
        engine::setAtomicWriteFaultForTesting(std::nullopt);
        engine::setLogSink({});
    }

    TempDir dir;
    // Declared after dir because its initial value is built from it.
    std::filesystem::path file = dir / "settings.json";
};

TEST_F(SettingsStoreTest, ValuesSurviveAFlushAndReload) {
    SettingsStore store(file);
    store.setBool("IS_SOUND_ON", false);
    store.setInt("launches", 7);
    store.setDouble("ratio", 0.25);
    store.setString("name", "Ana");
    store.flush();

    SettingsStore reloaded(file);
    EXPECT_FALSE(reloaded.getBool("IS_SOUND_ON", true));
    EXPECT_EQ(reloaded.getInt("launches"), 7);
    EXPECT_DOUBLE_EQ(reloaded.getDouble("ratio"), 0.25);
    EXPECT_EQ(reloaded.getString("name"), "Ana");
    EXPECT_TRUE(reloaded.getBool("missing", true));
}

TEST_F(SettingsStoreTest, AValueOfAnotherTypeReadsAsTheDefault) {
    // Values are not converted: the string "12" does not read as the number 12, nor the number 3
    // as text.
    testsupport::writeFile(file, R"({"flag": "yes", "count": "12", "text": 3})");
    SettingsStore store(file);
    EXPECT_TRUE(store.getBool("flag", true));
    EXPECT_EQ(store.getInt("count", -1), -1);
    EXPECT_EQ(store.getString("text", "none"), "none");
}

TEST_F(SettingsStoreTest, AFlushThatFailsHalfwayLeavesThePreviousFileIntact) {
    SettingsStore store(file);
    store.setInt("best", 100);
    store.flush();
    const auto before = engine::readWholeFile(file);

    store.setInt("best", 200);
    // The padding makes the new document far longer than the old one, so a partly written file
    // would match neither.
    store.setString("padding", std::string(500, 'x'));
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    engine::setAtomicWriteFaultForTesting(10);
    store.flush();
    engine::setAtomicWriteFaultForTesting(std::nullopt);
    engine::setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("settings: cannot save")) << lines[0];
    EXPECT_EQ(store.getInt("best"), 200) << "the memory keeps the values";

    EXPECT_EQ(engine::readWholeFile(file), before);
    EXPECT_EQ(SettingsStore(file).getInt("best"), 100);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename(), "settings.json") << "left a temporary file behind";
    }
}

TEST_F(SettingsStoreTest, AnInvalidFileReadsAsDefaultsLogsOnceAndIsReplacedAtTheNextFlush) {
    for (const std::string& damaged :
         std::vector<std::string>{"{not json", "[1, 2]", "42", "", std::string(5000, '[')}) {
        testsupport::writeFile(file, damaged);
        std::vector<std::string> lines;
        engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
        // The sink is in place only while the store is built, so the one expected line has to come
        // from reading the file.
        SettingsStore store(file);
        engine::setLogSink({});

        EXPECT_EQ(lines.size(), 1u) << damaged;
        EXPECT_EQ(store.getInt("best", 5), 5) << damaged;
        store.setInt("best", 9);
        store.flush();
        EXPECT_EQ(SettingsStore(file).getInt("best"), 9) << damaged;
    }
}

// Through the app's save worker a flush costs the main thread no disk work: the store answers from
// memory at once, and the file follows when the worker has written it.
TEST_F(SettingsStoreTest, AFlushThroughTheSaveWorkerReachesTheFileWhileReadsSeeTheMemory) {
    std::vector<std::function<void()>> nextFrame;
    engine::SaveWorker worker(
        [&nextFrame](std::function<void()> call) { nextFrame.push_back(std::move(call)); });
    engine::installSaveWorker(&worker);
    SettingsStore store(file);
    store.setInt("best", 1);
    store.flush();
    store.setInt("best", 2);
    store.flush();
    EXPECT_EQ(store.getInt("best"), 2);
    EXPECT_FALSE(std::filesystem::exists(file)) << "written at the next frame, not in the flush";
    // Runs by hand what the app would run at its next frame. flushSaves has to follow before the
    // file is read.
    for (auto& call : nextFrame) {
        call();
    }
    engine::flushSaves();
    // The worker is a local of this test, so it is uninstalled before it goes out of scope.
    engine::installSaveWorker(nullptr);
    EXPECT_EQ(SettingsStore(file).getInt("best"), 2);
}

} // namespace
