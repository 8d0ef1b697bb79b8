/*
 * Exercises finding and reading assets, writing into a separate data folder, and the process-level
 * helpers beside them: size-limited reads, clean-up of temporaries, quit signals and the choice of
 * the writable folder. The fixture tests share one FileUtils over two temporary folders, one for
 * assets and one for written files; the plain tests build what they need. Some tests change state
 * of the whole process (working directory, log sink, signal handlers, environment) and reset it
 * before they end, because later tests may run in the same process.
 */
#include "engine/platform/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/QuitSignals.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::FileUtils;
using testsupport::TempDir;
using testsupport::writeFile;

class FileUtilsTest : public ::testing::Test {
protected:
    TempDir root;
    TempDir writable;
    // Declared after both folders because its initialiser reads their paths, and members are built
    // in the order of declaration. Nothing here makes "data", so a test that finds it shows that
    // FileUtils did.
    FileUtils files{root.path(), writable.path() / "data"};
};

TEST_F(FileUtilsTest, SearchPathsWinInOrderThenTheAssetRoot) {
    writeFile(root / "csv" / "a.csv", "from csv");
    writeFile(root / "res" / "a.csv", "from res");
    writeFile(root / "a.csv", "from root");
    writeFile(root / "only-root.txt", "root");
    files.setSearchPaths({"csv", "res"});

    EXPECT_EQ(files.getContents("a.csv"), "from csv");
    // The same name must now lead to the other folder, so a result found under the old search
    // paths may not outlive the change.
    files.setSearchPaths({"res", "csv"});
    EXPECT_EQ(files.getContents("a.csv"), "from res");
    EXPECT_EQ(files.getContents("only-root.txt"), "root");
    EXPECT_EQ(files.fullPathForFilename("only-root.txt"), root / "only-root.txt");
}

TEST_F(FileUtilsTest, MissingAssetsAreNotFound) {
    files.setSearchPaths({"csv"});
    EXPECT_EQ(files.fullPathForFilename("nothing.png"), std::nullopt);
    EXPECT_EQ(files.getContents("nothing.png"), std::nullopt);
    EXPECT_FALSE(files.isFileExist(""));
    // The name now matches something inside a search path, but a directory does not count as a
    // file.
    std::filesystem::create_directories(root / "csv" / "a-directory");
    EXPECT_FALSE(files.isFileExist("a-directory"));
}

TEST_F(FileUtilsTest, WritableDirectoryIsCreatedAndWritten) {
    ASSERT_TRUE(std::filesystem::is_directory(files.writablePath()));
    ASSERT_TRUE(files.writeWritableFile("note.txt", "hello"));
    EXPECT_EQ(engine::readWholeFile(files.writablePath() / "note.txt"), "hello");
}

// A relative folder ("--data-dir rel", or the fallback without a per-user folder) is made absolute
// at once: a name in it must never be taken for an asset name, and a later change of the working
// directory must not move it.
TEST(WritableDir, ARelativeFolderIsMadeAbsoluteOnce) {
    TempDir base;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(base.path());
    // The "." must go as well: paths compare element by element, so "rel/./data" would not equal
    // the expected "rel/data".
    FileUtils files(base / "assets", "rel/./data");
    // Restored before the checks, so that a path resolved only when used would lead away from
    // `base` and fail them.
    std::filesystem::current_path(before);
    EXPECT_EQ(files.writablePath(), base / "rel" / "data");
    ASSERT_TRUE(files.writeWritableFile("note.txt", "kept"));
    EXPECT_EQ(engine::readWholeFile(base / "rel" / "data" / "note.txt"), "kept");
    // An absolute path is read as it stands, although this file lies outside the asset root,
    // base/assets.
    EXPECT_EQ(files.getContents((files.writablePath() / "note.txt").string()), "kept");
}

TEST(WholeFile, AFileLargerThanTheLimitIsNotRead) {
    TempDir dir;
    std::vector<std::string> lines;
    // The sink holds a reference to `lines`, so it is taken out below before the vector dies, and
    // before the ASSERT that could leave the test early.
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    writeFile(dir / "small", std::string(1000, 'x'));
    writeFile(dir / "large", std::string(1001, 'x'));
    // The limit is inclusive: 1000 bytes pass a limit of 1000, 1001 do not.
    EXPECT_EQ(engine::readWholeFile(dir / "small", 1000), std::string(1000, 'x'));
    EXPECT_EQ(engine::readWholeFile(dir / "large", 1000), std::nullopt);
    // A 300 MB file is refused at the default limit without being taken into memory.
    writeFile(dir / "huge", "");
    std::filesystem::resize_file(dir / "huge", 300u * 1024 * 1024);
    EXPECT_EQ(engine::readWholeFile(dir / "huge"), std::nullopt);
    engine::setLogSink({});
    // One line for each of the two refusals, "large" and then "huge"; the file that was read logs
    // nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("huge"), std::string::npos);
}

// An atomic write killed between writing and renaming leaves "<file>.tmp.<pid>.<n>"; those of ended
// processes go, those of running ones and every other name stay.
TEST(StaleTemporaries, OnlyThoseOfEndedRunsAreRemoved) {
    TempDir dir;
    // The child ends at once and is reaped below, so that its number belongs to no process. Until
    // waitpid() has collected it, an ended child still holds its number and would look like a
    // running one.
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ::waitpid(ended, nullptr, 0);
    const std::string endedName = "userdata.dt.tmp." + std::to_string(ended) + ".3";
    const std::string ownName = "settings.json.tmp." + std::to_string(::getpid()) + ".0";
    // The first two name running processes, this one and process 1. The others miss the pattern:
    // no number after ".tmp.", a process number that is not numeric, and no counter after the
    // process number.
    const std::vector<std::string> kept = {ownName, "userdata.dt.tmp.1.0", "notes.tmp.txt", "a.tmp.x.1", "a.tmp.5"};
    for (const std::string& name : kept) {
        writeFile(dir / name, "kept");
    }
    writeFile(dir / endedName, "half a document");
    EXPECT_EQ(engine::removeStaleTemporaries(dir.path()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / endedName));
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
}

TEST(QuitSignalsTest, TermAndIntAreKeptAsARequestToQuit) {
    engine::QuitSignals::install();
    for (const int signal : {SIGTERM, SIGINT}) {
        // Cleared on each round, so that the SIGINT check cannot be met or disturbed by what
        // SIGTERM left.
        engine::QuitSignals::clearForTesting();
        EXPECT_EQ(engine::QuitSignals::requested(), 0);
        // raise() returns only after the handler has run, so the request can be read on the next
        // line without waiting.
        std::raise(signal);
        EXPECT_EQ(engine::QuitSignals::requested(), signal);
    }
    engine::QuitSignals::clearForTesting();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

TEST(WritableDirChoice, FlagThenEnvironmentThenPlatformDefault) {
    ::unsetenv(FileUtils::kWritableDirVariable);
    EXPECT_EQ(FileUtils::chooseWritableDir(std::nullopt, "/default"), "/default");
    ::setenv(FileUtils::kWritableDirVariable, "/from-env", 1);
    EXPECT_EQ(FileUtils::chooseWritableDir(std::nullopt, "/default"), "/from-env");
    // The variable is still set here, which shows that the flag wins over it and not just over the
    // default.
    EXPECT_EQ(FileUtils::chooseWritableDir(std::string("/from-flag"), "/default"), "/from-flag");
    ::unsetenv(FileUtils::kWritableDirVariable);
}

} // namespace
