// Screens reach each other through the navigator only: no screen's header or source includes
// another screen's header.
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Screen headers are named relative to this directory, the form in which sources include them.
const fs::path kSourceDir = SIXFOLD_TEST_SOURCE_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The headers of screens: those that declare a class built on BaseLayer (directly or through
// ChoiceOverlay), relative to the source tree.
std::set<std::string> screenHeaders() {
    // Classes are recognised by their text: the line must begin with "class " and name the base on
    // the same line. A declaration broken before its base is not found.
    std::set<std::string> headers;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / "game")) {
        if (entry.path().extension() != ".h") {
            continue;
        }
        std::istringstream lines(readFile(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("class ") && (line.find(" : public BaseLayer") != std::string::npos ||
                                               line.find(" : public ChoiceOverlay<") != std::string::npos)) {
                // The relative path has the same form as a quoted include, so the two can be
                // compared as strings. The set keeps one entry for a header with several such
                // classes.
                headers.insert(entry.path().lexically_relative(kSourceDir).string());
            }
        }
    }
    return headers;
}

// The header a line includes with quotes, or empty.
std::string includedHeader(const std::string& line) {
    const std::string start = "#include \"";
    // Searching from beyond the end of a short line yields npos, so such a line gives the empty
    // string. For a quoted include of "game/a.h" the result is game/a.h.
    const size_t end = line.find('"', start.size());
    return line.starts_with(start) && end != std::string::npos ? line.substr(start.size(), end - start.size())
                                                               : std::string();
}

TEST(ScreenIncludesTest, NoScreenIncludesAnotherScreen) {
    const std::set<std::string> screens = screenHeaders();
    // Guards against a pass with nothing checked, should the class pattern stop matching.
    ASSERT_GE(screens.size(), 8U);
    std::vector<std::string> crossings;
    for (const std::string& screen : screens) {
        const fs::path header = kSourceDir / screen;
        fs::path source = header;
        // The source is expected beside its header under the same name; code of the screen in
        // other files is not looked at.
        source.replace_extension(".cpp");
        for (const fs::path& file : {header, source}) {
            // A screen without a .cpp file is read as empty text and adds no crossings.
            std::istringstream lines(fs::exists(file) ? readFile(file) : std::string());
            for (std::string line; std::getline(lines, line);) {
                const std::string included = includedHeader(line);
                // A screen may include its own header. The empty string for other lines is never
                // in the set, so those lines fall through.
                if (included != screen && screens.contains(included)) {
                    crossings.push_back(file.lexically_relative(kSourceDir).string() + ": " + line);
                }
            }
        }
    }
    EXPECT_THAT(crossings, ::testing::IsEmpty()) << "ask the navigator (game/core/navigation) instead";
}

} // namespace
