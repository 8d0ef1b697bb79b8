/*
 * Settles on one folder for the run's screenshots and ties its removal to the end of the test
 * program. The first call makes the folder, and a function-local static keeps the path for later
 * calls. Only a folder made here gets a listener that deletes it; one named by the environment is
 * returned before that step.
 */
#include "tests/support/ScreenshotFolder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

// Hears the end of the run, after every test and repeat.
class KeepOnFailure : public ::testing::EmptyTestEventListener {
public:
    explicit KeepOnFailure(std::filesystem::path folder) : folder_(std::move(folder)) {}

    void OnTestProgramEnd(const ::testing::UnitTest& run) override {
        if (run.Failed()) {
            std::printf("screenshots of this run kept in %s\n", folder_.c_str());
            return;
        }
        // With an error code passed in, a failed removal is dropped instead of thrown out of the
        // listener.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

std::filesystem::path makeFolder() {
    if (const char* chosen = std::getenv("SIXFOLD_TEST_SHOTS"); chosen != nullptr && *chosen != '\0') {
        std::filesystem::create_directories(chosen);
        return chosen;
    }
    // mkdtemp overwrites the six X's in this buffer, so afterwards `pattern` holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "sixfold-shots-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create the screenshot folder");
    }
    // The listeners own what they are given.
    ::testing::UnitTest::GetInstance()->listeners().Append(new KeepOnFailure(pattern));
    return pattern;
}

} // namespace

const std::filesystem::path& screenshotFolder() {
    // If makeFolder throws, the static stays unset and the next call tries again.
    static const std::filesystem::path folder = makeFolder();
    return folder;
}

} // namespace testsupport
