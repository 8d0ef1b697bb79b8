#pragma once

#include "game/data/Row.h"

#include <string>
#include <string_view>
#include <vector>

// A CSV table: the whole text of a file turned into rows. Row 0 is the header line and stays in the
// list; data records start at row 1.
//
// The grammar is strict, because the shipped tables are written to it: a record ends with CR LF
// exactly (a lone LF is an ordinary character of its field); fields are separated by commas; a field
// that begins with a double quote is quoted, holds commas, CR and LF as data, and writes a quote
// character as two quotes; after the closing quote only a comma, CR LF, a second quote or the end of
// the text may follow. An empty line is an error. Fields keep their bytes exactly (no trimming, no
// decoding). The first syntax error stops the parse and is kept as errorText(); the records before
// it stay in the table.
class Csv {
public:
    // Replaces the table by the parse of `text`. An empty text leaves no rows and keeps the header.
    void parse(std::string_view text);
    // Takes row 0's values as the header and gives every row a reference to it.
    void setHeader();

    // The row at `index` (0 = the header line). Throws CsvLookupError with "can't return this row
    // (doesn't exist)" for an index at or past size().
    const Row& operator[](size_t index) const;
    size_t size() const { return rows_.size(); }
    const std::vector<Row>& rows() const { return rows_; }

    const std::vector<std::string>& header() const { return header_; }
    // Empty unless the last parse met a syntax error; then its message.
    const std::string& errorText() const { return errorText_; }
    // The line of the text (from 1, counting line feeds) where that error was met; for a quoted field
    // left open, the line where its record began. 0 without an error.
    size_t errorLine() const { return errorLine_; }
    // The text last given to parse().
    const std::string& sourceText() const { return sourceText_; }

    static const char* const kEmptyLineError;
    static const char* const kBadEscapeError;
    static const char* const kLoneCarriageReturnError;
    static const char* const kUnclosedQuoteError;

private:
    std::vector<Row> rows_;
    std::vector<std::string> header_;
    std::string errorText_;
    size_t errorLine_ = 0;
    std::string sourceText_;
};
