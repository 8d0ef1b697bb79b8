#pragma once

#include <filesystem>

namespace testsupport {

// The folder of this test run's screenshots, made under the system's temporary directory at the
// first call. When the run ends it goes, unless a test failed: then it stays, and its path is
// printed for a person to look at the pictures. SIXFOLD_TEST_SHOTS names a folder to keep them in
// instead, whatever the outcome.
const std::filesystem::path& screenshotFolder();

} // namespace testsupport
