// The catalogue of screen events and notifications against the sources that use it: every name is
// spelt in the catalogue only, and every name a screen hears is posted somewhere, except the few
// that screens still to come will post.
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = SIXFOLD_TEST_SOURCE_DIR;
const fs::path kCatalogue = kSourceDir / "game/core/navigation/ScreenEvents.h";

// Heard by a screen that is here, posted by one that is not yet. A name leaves this list when the
// screen that posts it lands.
const std::set<std::string> kPostedByScreensToCome = {};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "ScreenEvents::kBackToMenu" -> "back_start_event", for every name the catalogue declares.
std::map<std::string, std::string> catalogue() {
    const std::string text = readFile(kCatalogue);
    std::map<std::string, std::string> names;
    const std::regex space(R"(namespace (\w+) \{)");
    const std::regex constant(R"re(inline constexpr const char\* (k\w+) = "([^"]+)";)re");
    std::string currentSpace;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, space)) {
            currentSpace = match[1];
        } else if (std::regex_search(line, match, constant)) {
            names[currentSpace + "::" + match[1].str()] = match[2];
        }
    }
    return names;
}

// Every C++ source of the game and the app except the catalogue, by path.
std::map<fs::path, std::string> gameSources() {
    std::map<fs::path, std::string> sources;
    for (const char* root : {"game", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / root)) {
            const fs::path& path = entry.path();
            if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h") &&
                path != kCatalogue) {
                sources[path] = readFile(path);
            }
        }
    }
    return sources;
}

std::string escaped(const std::string& name) {
    return std::regex_replace(name, std::regex(R"(:)"), R"(\:)");
}

bool anySourceMatches(const std::map<fs::path, std::string>& sources, const std::regex& pattern) {
    for (const auto& [path, text] : sources) {
        if (std::regex_search(text, pattern)) {
            return true;
        }
    }
    return false;
}

TEST(ScreenEventsTest, TheCatalogueDeclaresEachTextOnce) {
    const auto names = catalogue();
    ASSERT_GE(names.size(), 20U) << "the catalogue could not be read";
    std::map<std::string, std::string> byText;
    for (const auto& [name, text] : names) {
        EXPECT_TRUE(byText.emplace(text, name).second) << text << " is declared twice";
    }
}

TEST(ScreenEventsTest, NoSourceSpellsANameOutsideTheCatalogue) {
    const auto sources = gameSources();
    for (const auto& [name, text] : catalogue()) {
        for (const auto& [path, source] : sources) {
            EXPECT_EQ(source.find('"' + text + '"'), std::string::npos)
                << path.lexically_relative(kSourceDir) << " spells \"" << text << "\"; use " << name;
        }
    }
}

TEST(ScreenEventsTest, EveryNameHeardIsPosted) {
    const auto sources = gameSources();
    std::vector<std::string> heardNeverPosted;
    std::vector<std::string> postedButStillListed;
    for (const auto& [name, text] : catalogue()) {
        const std::string use = escaped(name) + R"(\b)";
        const std::regex heard(R"((addListener\(\s*|addObserver\(\s*[^,;]+,\s*))" + use);
        const std::regex posted(R"((dispatch|[pP]ost\w*)\(\s*)" + use);
        const bool isHeard = anySourceMatches(sources, heard);
        const bool isPosted = anySourceMatches(sources, posted);
        const bool toCome = kPostedByScreensToCome.contains(name);
        if (isHeard && !isPosted && !toCome) {
            heardNeverPosted.push_back(name);
        }
        if (isPosted && toCome) {
            postedButStillListed.push_back(name);
        }
    }
    EXPECT_THAT(heardNeverPosted, ::testing::IsEmpty()) << "a misspelt or lost link";
    EXPECT_THAT(postedButStillListed, ::testing::IsEmpty())
        << "its screen has landed: take it off the list of names posted by screens to come";
}

TEST(ScreenEventsTest, TheNamesStillToBePostedAreHeard) {
    const auto names = catalogue();
    const auto sources = gameSources();
    for (const std::string& name : kPostedByScreensToCome) {
        ASSERT_TRUE(names.contains(name)) << name;
        const std::regex heard(R"((addListener\(\s*|addObserver\(\s*[^,;]+,\s*))" + escaped(name) + R"(\b)");
        EXPECT_TRUE(anySourceMatches(sources, heard)) << name << " is heard nowhere: take it off the list";
    }
}

} // namespace
