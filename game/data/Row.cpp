/*
 * Looks up a record's values by column name, through the header the record shares with its table.
 */
#include "game/data/Row.h"

namespace {

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

const std::vector<std::string>& emptyHeader() {
    static const std::vector<std::string> empty;
    return empty;
}

} // namespace

const std::vector<std::string>& Row::header() const {
    // A row without a header gets the empty list, so operator[] then throws for every name.
    return header_ ? *header_ : emptyHeader();
}

const std::string& Row::operator[](std::string_view name) const {
    const std::vector<std::string>& columns = header();
    for (size_t column = 0; column < columns.size(); ++column) {
        if (columns[column] == name) {
            // With three columns and a two-value record, the third column (index 2) gives the
            // empty text.
            return column < values_.size() ? values_[column] : emptyText();
        }
    }
    throw CsvLookupError("can't return this value (doesn't exist)");
}
