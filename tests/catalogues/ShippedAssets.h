#pragma once

#include "game/data/Csv.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace catalogues {

// The whole file `name` from the shipped assets, resolved like the game does (its search paths in
// order, then the asset root); std::nullopt when no such file is shipped.
std::optional<std::string> readAsset(std::string_view name);

// A shipped catalogue parsed by the game's own reader; an empty table when it is not shipped.
Csv loadCatalogue(std::string_view name);

// A file of the repository itself, such as this test's own lists; empty when it cannot be read.
std::string readSourceFile(std::string_view relative);

// The leading integer of a cell, read like C's atoi (blanks, an optional sign, digits; else 0), as
// the table builders read their number columns.
int leadingInt(std::string_view cell);

// The texts of "texts.csv" by id, the first row winning as in the game.
struct Text {
    std::string cn;
    std::string en;
};
std::map<std::string, Text, std::less<>> loadTexts();

} // namespace catalogues
