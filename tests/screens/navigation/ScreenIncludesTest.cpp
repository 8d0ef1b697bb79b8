// Screens reach each other through the navigator only: no screen's header or source includes
// another screen's header.
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
    const std::regex screenClass(R"re(\nclass \w+ : public (BaseLayer|ChoiceOverlay<))re");
    std::set<std::string> headers;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / "game")) {
        if (entry.path().extension() == ".h" && std::regex_search(readFile(entry.path()), screenClass)) {
            headers.insert(entry.path().lexically_relative(kSourceDir).string());
        }
    }
    return headers;
}

TEST(ScreenIncludesTest, NoScreenIncludesAnotherScreen) {
    const std::set<std::string> screens = screenHeaders();
    ASSERT_GE(screens.size(), 8U);
    const std::regex include(R"re(#include "([^"]+)\.h")re");
    std::vector<std::string> crossings;
    for (const std::string& screen : screens) {
        const fs::path header = kSourceDir / screen;
        fs::path source = header;
        source.replace_extension(".cpp");
        for (const fs::path& file : {header, source}) {
            std::istringstream lines(fs::exists(file) ? readFile(file) : std::string());
            for (std::string line; std::getline(lines, line);) {
                std::smatch match;
                if (!std::regex_search(line, match, include)) {
                    continue;
                }
                const std::string included = match[1].str() + ".h";
                if (included != screen && screens.contains(included)) {
                    crossings.push_back(file.lexically_relative(kSourceDir).string() + ": " + line);
                }
            }
        }
    }
    EXPECT_THAT(crossings, ::testing::IsEmpty()) << "ask the navigator (game/core/navigation) instead";
}

} // namespace
