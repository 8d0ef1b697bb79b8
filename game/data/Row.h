#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised by the two table lookups (a missing column, a row number past the end). Either one is a
// programming or packaging fault, not a condition the game recovers from.
class CsvLookupError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// One record of a CSV table, with its own reference to the table's header so that it can be read
// by column name after the table is gone.
class Row {
public:
    using Header = std::shared_ptr<const std::vector<std::string>>;

    Row() = default;
    explicit Row(std::vector<std::string> values) : values_(std::move(values)) {}

    // The value in the first column named `name` (byte-wise, case-sensitive). A record shorter than
    // the header gives an empty text for the columns it lacks. Throws CsvLookupError with "can't
    // return this value (doesn't exist)" when the header has no such column.
    const std::string& operator[](std::string_view name) const;

    const std::vector<std::string>& values() const { return values_; }
    const std::vector<std::string>& header() const;
    void setHeader(Header header) { header_ = std::move(header); }

private:
    Header header_;
    std::vector<std::string> values_;
};
