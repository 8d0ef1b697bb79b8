#include "engine/platform/FileUtils.h"

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using engine::FileUtils;
using testsupport::TempDir;
using testsupport::writeFile;

class FileUtilsTest : public ::testing::Test {
protected:
    TempDir root;
    TempDir writable;
    FileUtils files{root.path(), writable.path() / "data"};
};

TEST_F(FileUtilsTest, SearchPathsWinInOrderThenTheAssetRoot) {
    writeFile(root / "csv" / "a.csv", "from csv");
    writeFile(root / "res" / "a.csv", "from res");
    writeFile(root / "a.csv", "from root");
    writeFile(root / "only-root.txt", "root");
    files.setSearchPaths({"csv", "res"});

    EXPECT_EQ(files.getContents("a.csv"), "from csv");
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
    std::filesystem::create_directories(root / "csv" / "a-directory");
    EXPECT_FALSE(files.isFileExist("a-directory"));
}

TEST_F(FileUtilsTest, WritableDirectoryIsCreatedAndWritten) {
    ASSERT_TRUE(std::filesystem::is_directory(files.writablePath()));
    ASSERT_TRUE(files.writeWritableFile("note.txt", "hello"));
    EXPECT_EQ(engine::readWholeFile(files.writablePath() / "note.txt"), "hello");
}

TEST(WritableDirChoice, FlagThenEnvironmentThenPlatformDefault) {
    ::unsetenv(FileUtils::kWritableDirVariable);
    EXPECT_EQ(FileUtils::chooseWritableDir(std::nullopt, "/default"), "/default");
    ::setenv(FileUtils::kWritableDirVariable, "/from-env", 1);
    EXPECT_EQ(FileUtils::chooseWritableDir(std::nullopt, "/default"), "/from-env");
    EXPECT_EQ(FileUtils::chooseWritableDir(std::string("/from-flag"), "/default"), "/from-flag");
    ::unsetenv(FileUtils::kWritableDirVariable);
}

} // namespace
