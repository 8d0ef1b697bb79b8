/*
 * Gives the catalogue tests their input: shipped assets through the engine's own FileUtils,
 * repository files straight from the source directory. loadTexts builds on loadCatalogue, and that
 * on readAsset, so a file that is not found ends as an empty table or map, not as an error.
 */
#include "tests/catalogues/ShippedAssets.h"

#include "engine/platform/FileUtils.h"
#include "tests/support/TempDir.h"

#include <cctype>
#include <vector>

namespace catalogues {

namespace {

// The search paths the start-up installs before any catalogue is read.
const std::vector<std::string> kSearchPaths = {"csv", "json", "fonts", "sound", "res", "res/common"};

} // namespace

std::optional<std::string> readAsset(std::string_view name) {
    static const testsupport::TempDir writable;
    // Built on the first call and shared by later ones; writable is declared first, so it outlives
    // files.
    static const engine::FileUtils files = [] {
        engine::FileUtils made(SIXFOLD_ASSET_DIR, writable.path());
        made.setSearchPaths(kSearchPaths);
        return made;
    }();
    return files.getContents(name);
}

Csv loadCatalogue(std::string_view name) {
    Csv table;
    if (const auto text = readAsset(name)) {
        // The game's loader stops at the first zero byte.
        table.parse(std::string_view(*text).substr(0, text->find('\0')));
    }
    return table;
}

std::string readSourceFile(std::string_view relative) {
    return engine::readWholeFile(std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / relative).value_or("");
}

int leadingInt(std::string_view cell) {
    std::size_t i = 0;
    while (i < cell.size() && std::isspace(static_cast<unsigned char>(cell[i]))) {
        ++i;
    }
    int sign = 1;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) {
        sign = cell[i++] == '-' ? -1 : 1;
    }
    long long value = 0;
    // The bound is tested before each digit, so value stays below ten billion; "12ab" gives 12.
    while (i < cell.size() && std::isdigit(static_cast<unsigned char>(cell[i])) && value < 1'000'000'000) {
        value = value * 10 + (cell[i++] - '0');
    }
    return static_cast<int>(sign * value);
}

std::map<std::string, Text, std::less<>> loadTexts() {
    const Csv table = loadCatalogue("texts.csv");
    std::map<std::string, Text, std::less<>> texts;
    // Row 0 is the header record.
    for (std::size_t r = 1; r < table.size(); ++r) {
        texts.try_emplace(table[r]["TID"], Text{table[r]["CN"], table[r]["EN"]});
    }
    return texts;
}

} // namespace catalogues
