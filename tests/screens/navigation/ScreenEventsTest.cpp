// The catalogue of screen events and notifications against the sources that use it: every name is
// spelt in the catalogue only, and every name a screen hears is posted somewhere, except the few
// that screens still to come will post.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The build has to define the macro as the path of the source tree. This constant stays above
// kCatalogue, which is computed from it when the program starts.
const fs::path kSourceDir = SIXFOLD_TEST_SOURCE_DIR;
const fs::path kCatalogue = kSourceDir / "game/core/navigation/ScreenEvents.h";

// Heard by a screen that is here, posted by one that is not yet. A name leaves this list when the
// screen that posts it lands.
const std::set<std::string> kPostedByScreensToCome = {};

// A file that cannot be opened gives an empty string and no error, so a wrong path shows up only
// as missing content. The tests guard against that with a minimum count.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "ScreenEvents::kBackToMenu" -> "back_start_event", for every name the catalogue declares.
std::map<std::string, std::string> catalogue() {
    const std::string spaceStart = "namespace ";
    const std::string constantStart = "inline constexpr const char* ";
    std::map<std::string, std::string> names;
    std::string currentSpace;
    std::istringstream lines(readFile(kCatalogue));
    // Parsing goes line by line, so a declaration counts only when its name and its text stand on
    // one line.
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(spaceStart) && line.ends_with(" {")) {
            // For "namespace ScreenEvents {" the line has 24 characters; dropping 10 in front and
            // 2 behind leaves the 12 of "ScreenEvents". The name holds for the constants that
            // follow until another namespace line replaces it.
            currentSpace = line.substr(spaceStart.size(), line.size() - spaceStart.size() - 2);
        } else if (line.starts_with(constantStart)) {
            const size_t nameEnd = line.find(" = \"");
            const size_t textEnd = line.rfind('"');
            // The text starts 4 characters after nameEnd, past the space, equals sign, space and
            // quote. A last quote at or before that position means an empty or unclosed text, and
            // the line is skipped.
            if (nameEnd != std::string::npos && textEnd > nameEnd + 4) {
                const std::string name = line.substr(constantStart.size(), nameEnd - constantStart.size());
                names[currentSpace + "::" + name] = line.substr(nameEnd + 4, textEnd - nameEnd - 4);
            }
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
            // The catalogue is left out because it spells each text itself and would fail the
            // spelling test. The comparison works on the path as written, which holds because both
            // sides are built from kSourceDir.
            if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h") &&
                path != kCatalogue) {
                sources[path] = readFile(path);
            }
        }
    }
    return sources;
}

bool isIdentifierChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The function whose call's arguments hold `at`: the name before the innermost unclosed "(".
std::string calleeAt(const std::string& text, size_t at) {
    // Counts the closing brackets met on the way back whose opening ones are still to come. In
    // "dispatch(f(x), NAME" the bracket after x raises it to 1, the one after f lowers it to 0,
    // and the next opening one is therefore the call that holds NAME.
    int depth = 0;
    for (size_t i = at; i-- > 0;) {
        if (text[i] == ')') {
            ++depth;
        } else if (text[i] == '(' && depth-- == 0) {
            size_t end = i;
            // Steps over blanks between the function name and its bracket, then takes identifier
            // characters backwards. A qualified or member call gives its last part, so
            // "events.dispatch(" gives "dispatch".
            while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
                --end;
            }
            size_t begin = end;
            while (begin > 0 && isIdentifierChar(text[begin - 1])) {
                --begin;
            }
            return text.substr(begin, end - begin);
        } else if (text[i] == ';' || text[i] == '{' || text[i] == '}') {
            // A statement or block edge ends the search, so a name in a plain assignment or a
            // braced list has no callee and gives the empty string.
            break;
        }
    }
    return "";
}

// The functions `name` is handed to anywhere in `sources`.
std::set<std::string> calleesOf(const std::map<fs::path, std::string>& sources, const std::string& name) {
    std::set<std::string> callees;
    for (const auto& [path, text] : sources) {
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const size_t end = at + name.size();
            // Skips a match that is just the start of a longer name, as kPause would be inside
            // kPauseResumed. The front is not checked, so a name with a further namespace before
            // it still counts.
            if (end < text.size() && isIdentifierChar(text[end])) {
                continue;
            }
            callees.insert(calleeAt(text, at));
        }
    }
    return callees;
}

// A new way of registering a listener has to be added here, or names heard through it are not seen
// as heard.
bool isHeardBy(const std::set<std::string>& callees) {
    return callees.contains("addListener") || callees.contains("addObserver");
}

// Any function whose name starts with "post" counts as posting, which takes in helpers that wrap
// dispatch.
bool isPostedBy(const std::set<std::string>& callees) {
    return std::any_of(callees.begin(), callees.end(), [](const std::string& callee) {
        return callee == "dispatch" || callee.starts_with("post");
    });
}

TEST(ScreenEventsTest, TheCatalogueDeclaresEachTextOnce) {
    const auto names = catalogue();
    // An unreadable catalogue would give an empty map and let the loop pass without checking
    // anything.
    ASSERT_GE(names.size(), 20U) << "the catalogue could not be read";
    std::map<std::string, std::string> byText;
    for (const auto& [name, text] : names) {
        // The map is keyed by text here, so emplace refuses the second name that carries the same
        // text, and two events cannot be mixed up at run time.
        EXPECT_TRUE(byText.emplace(text, name).second) << text << " is declared twice";
    }
}

TEST(ScreenEventsTest, NoSourceSpellsANameOutsideTheCatalogue) {
    const auto sources = gameSources();
    for (const auto& [name, text] : catalogue()) {
        for (const auto& [path, source] : sources) {
            // The quotes are part of the search, so a longer literal that merely contains the text
            // is not reported.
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
        const std::set<std::string> callees = calleesOf(sources, name);
        const bool toCome = kPostedByScreensToCome.contains(name);
        // Both roles come from the same set of callees, gathered over all sources, so the listener
        // and the poster may be in different files. A name that is posted but heard nowhere is not
        // reported.
        if (isHeardBy(callees) && !isPostedBy(callees) && !toCome) {
            heardNeverPosted.push_back(name);
        }
        if (isPostedBy(callees) && toCome) {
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
        // Checked first, so that a listed name which was renamed in the catalogue is reported as
        // unknown and not as unheard.
        ASSERT_TRUE(names.contains(name)) << name;
        EXPECT_TRUE(isHeardBy(calleesOf(sources, name))) << name << " is heard nowhere: take it off the list";
    }
}

} // namespace
