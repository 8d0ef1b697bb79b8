/*
 * Reads shipped catalogue files into plain strings with a parser of its own. loadCatalogue takes
 * the bytes from readAsset, cuts them at the first zero byte and passes them to parseTable, and
 * loadTexts turns one such table into a map by id. Load and parse failures travel in Table::error,
 * while value() throws, so a caller should look at the error before it reads cells.
 */
#include "tests/catalogues/CatalogueTable.h"

#include "engine/platform/FileUtils.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace catalogues {

namespace {

// The search paths the start-up installs before any catalogue is read.
const std::vector<std::string> kSearchPaths = {"csv", "json", "fonts", "sound", "res", "res/common"};

Table failed(Table table, std::string why, std::size_t offset) {
    table.error = why + " at byte " + std::to_string(offset);
    return table;
}

} // namespace

bool Table::hasColumn(std::string_view name) const {
    return std::find(header.begin(), header.end(), name) != header.end();
}

// The record's own length is checked too, because parseTable accepts records shorter than the
// header: with three columns and a record of two fields, asking for the third column throws.
const std::string& Table::value(std::size_t record, std::string_view column) const {
    const auto found = std::find(header.begin(), header.end(), column);
    if (found == header.end()) {
        throw std::out_of_range("no column " + std::string(column));
    }
    const auto index = static_cast<std::size_t>(found - header.begin());
    if (record >= records.size() || index >= records[record].size()) {
        throw std::out_of_range("record " + std::to_string(record) + " has no " + std::string(column));
    }
    return records[record][index];
}

Table parseTable(std::string_view text) {
    Table table;
    if (text.empty()) {
        return failed(std::move(table), "empty text", 0);
    }
    // Rows gather here and move into `table` only at the end, so an error return carries no header
    // and no partial records.
    std::vector<std::vector<std::string>> rows;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (text[i] == '\r' || text[i] == '\n') {
            return failed(std::move(table), "empty line", i);
        }
        std::vector<std::string> record;
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                const std::size_t opening = i++;
                for (;;) {
                    if (i >= n) {
                        return failed(std::move(table), "quoted field not closed", opening);
                    }
                    // A pair of quotes has to be tried first, since a single one closes the field:
                    // "a""b" reads as a"b.
                    if (text[i] == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i++];
                }
                if (i < n && text[i] != ',' && text[i] != '\r') {
                    return failed(std::move(table), "text after a closing quote", i);
                }
            } else {
                // Only a comma or a CR ends an unquoted field, so a quote further in, or an LF on
                // its own, is kept as data.
                while (i < n && text[i] != ',' && text[i] != '\r') {
                    field += text[i++];
                }
            }
            record.push_back(std::move(field));
            // The last record may end with the text instead of CR LF. After a final comma the loop
            // still runs once more, so "a," gives two fields, the second one empty.
            if (i >= n) {
                break;
            }
            if (text[i] == ',') {
                ++i;
                continue;
            }
            if (i + 1 >= n || text[i + 1] != '\n') {
                return failed(std::move(table), "CR without LF", i);
            }
            i += 2;
            break;
        }
        rows.push_back(std::move(record));
    }
    // front() has a row to return: the text is not empty, and each pass of the outer loop either
    // adds a row or returns an error.
    table.header = std::move(rows.front());
    table.records.assign(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
    return table;
}

std::optional<std::string> readAsset(std::string_view name) {
    // Declared before `files`, so it is destroyed after the object that was given its path. Both
    // are made on the first call and reused by later ones.
    static const testsupport::TempDir writable;
    static const engine::FileUtils files = [] {
        engine::FileUtils made(SIXFOLD_ASSET_DIR, writable.path());
        made.setSearchPaths(kSearchPaths);
        return made;
    }();
    return files.getContents(name);
}

std::string readSourceFile(std::string_view relative) {
    return engine::readWholeFile(std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / relative).value_or("");
}

Table loadCatalogue(std::string_view name) {
    const auto text = readAsset(name);
    if (!text) {
        Table missing;
        missing.error = std::string(name) + " is not shipped";
        return missing;
    }
    // The game's loader stops at the first zero byte.
    return parseTable(std::string_view(*text).substr(0, text->find('\0')));
}

int leadingInt(std::string_view cell) {
    std::size_t i = 0;
    // The character tests are undefined for negative values, which bytes of UTF-8 text can be
    // where char is signed, hence the cast.
    while (i < cell.size() && std::isspace(static_cast<unsigned char>(cell[i]))) {
        ++i;
    }
    int sign = 1;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) {
        sign = cell[i++] == '-' ? -1 : 1;
    }
    long long value = 0;
    while (i < cell.size() && std::isdigit(static_cast<unsigned char>(cell[i])) && value < 1'000'000'000) {
        value = value * 10 + (cell[i++] - '0');
    }
    return static_cast<int>(sign * value);
}

std::map<std::string, Text, std::less<>> loadTexts() {
    // A catalogue that failed to load has no records, so the result is an empty map and the error
    // text is not passed on.
    const Table table = loadCatalogue("texts.csv");
    std::map<std::string, Text, std::less<>> texts;
    for (std::size_t r = 0; r < table.records.size(); ++r) {
        texts.try_emplace(table.value(r, "TID"), Text{table.value(r, "CN"), table.value(r, "EN")});
    }
    return texts;
}

} // namespace catalogues
