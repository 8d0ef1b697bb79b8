#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalogues {

// One catalogue as its table builder sees it: the header row and the records after it.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> records;
    // Empty when the whole text parsed; otherwise what went wrong and where.
    std::string error;

    bool hasColumn(std::string_view name) const;
    // The value of `column` in record `record` (0 = the first record after the header); throws
    // std::out_of_range naming the column when it is missing or the record is short.
    const std::string& value(std::size_t record, std::string_view column) const;
};

// Parses a catalogue with the rules the shipped tables are written to: a record ends with CR LF, a
// field that starts with a double quote is quoted and holds commas and line breaks as data, two
// double quotes in a quoted field stand for one, and an empty line is an error. Stricter than the
// game's reader in one place: a CR that ends the text is an error here, not a silently lost record.
Table parseTable(std::string_view text);

// The whole file `name` from the shipped assets, resolved like the game does (its search paths in
// order, then the asset root); std::nullopt when no such file is shipped.
std::optional<std::string> readAsset(std::string_view name);

// A file of the repository itself, such as this test's own lists; empty when it cannot be read.
std::string readSourceFile(std::string_view relative);

// readAsset + parseTable; a missing file gives a table whose error says so.
Table loadCatalogue(std::string_view name);

// The leading integer of a cell, read like C's atoi (blanks, an optional sign, digits; else 0).
int leadingInt(std::string_view cell);

// The texts of "texts.csv" by id, the first row winning as in the game.
struct Text {
    std::string cn;
    std::string en;
};
std::map<std::string, Text, std::less<>> loadTexts();

} // namespace catalogues
