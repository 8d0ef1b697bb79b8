/*
 * Fixes the behaviour of the Csv reader in two parts: a table of texts with the rows and the error
 * each must give, and lookups by row number and column name. The first record is both the header
 * and row 0, so size() counts it and data starts at row 1. A fault in the text is reported through
 * errorText and keeps the rows before it, while a lookup that finds nothing throws CsvLookupError.
 */
#include "game/data/Csv.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Records = std::vector<std::vector<std::string>>;

// rows lists the header record too; error is empty when the parse must report nothing.
struct ParseCase {
    const char* name;
    std::string text;
    Records rows;
    std::string error;
};

std::vector<ParseCase> parseCases() {
    // Records are split at "\r\n" alone, so the text with bare "\n" is one record whose second
    // field is "b\n1". A record with a fault is left out whole, as "1" is when a lone "\r" ends
    // the text, though that case reports no error. A quote opens a quoted field just at the start
    // of the field; further in it is an ordinary character.
    return {
        {"crlf records", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, ""},
        {"no final line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, ""},
        {"trailing comma", "a,b\r\n1,\r\n", {{"a", "b"}, {"1", ""}}, ""},
        {"leading comma", "a,b\r\n,2\r\n", {{"a", "b"}, {"", "2"}}, ""},
        {"only commas", ",,\r\n", {{"", "", ""}}, ""},
        {"comma at the end of the text", "a,", {{"a", ""}}, ""},
        {"quoted data", "k,v\r\n\"x,\r\ny\",z\r\n", {{"k", "v"}, {"x,\r\ny", "z"}}, ""},
        {"doubled quote", "\"a\"\"b\"", {{"a\"b"}}, ""},
        {"quoted after a comma", "1,\"2\"\r\n", {{"1", "2"}}, ""},
        {"quote inside an unquoted field", "a\"b,c", {{"a\"b", "c"}}, ""},
        {"blanks and utf-8 kept", " a ,中文\r\n", {{" a ", "中文"}}, ""},
        {"lf-only line ends", "a,b\n1,2\n", {{"a", "b\n1", "2\n"}}, ""},
        {"blank line", "a\r\n1\r\n\r\n2\r\n", {{"a"}, {"1"}}, Csv::kEmptyLineError},
        {"text starting with a line end", "\na,b", {}, Csv::kEmptyLineError},
        {"byte after a closing quote", "a\r\n\"x\"y\r\n", {{"a"}}, Csv::kBadEscapeError},
        {"lone cr inside a record", "a\rb\r\n", {}, Csv::kLoneCarriageReturnError},
        {"lone cr ending the text", "a\r\n1\r", {{"a"}}, ""},
        {"unclosed quote", "a\r\n\"open,", {{"a"}}, Csv::kUnclosedQuoteError},
        {"empty text", "", {}, ""},
    };
}

class CsvParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParseTest, GivesItsRowsOrStopsAtTheFirstError) {
    const ParseCase& c = GetParam();
    Csv table;
    table.parse(c.text);
    Records rows;
    for (const Row& row : table.rows()) {
        rows.push_back(row.values());
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(table.errorText(), c.error);
    EXPECT_EQ(table.sourceText(), c.text);
    // The table is new in each case, so without any row its header is still empty; a table that
    // was parsed before keeps its old one.
    EXPECT_EQ(table.header(), c.rows.empty() ? std::vector<std::string>{} : c.rows.front());
}

INSTANTIATE_TEST_SUITE_P(Texts, CsvParseTest, ::testing::ValuesIn(parseCases()), [](const auto& testCase) {
    std::string name = testCase.param.name;
    // GoogleTest takes only ASCII letters, digits and underscores in these names, and they must be
    // unique: "lf-only line ends" becomes "lf_only_line_ends". Names of new cases must still
    // differ after this step.
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
});

TEST(CsvErrorTextTest, MessagesKeepTheirExactForm) {
    const std::string badEscape = Csv::kBadEscapeError;
    const auto characters = std::count_if(badEscape.begin(), badEscape.end(), [](char c) {
        // Skips UTF-8 continuation bytes, those of the form 10xxxxxx, so characters are counted
        // and not bytes: a three-byte character counts once.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    EXPECT_EQ(characters, 39);
    EXPECT_EQ(std::count(badEscape.begin(), badEscape.end(), '"'), 1);
    const std::string loneCr = Csv::kLoneCarriageReturnError;
    EXPECT_NE(loneCr.find("\\r\\n "), std::string::npos) << "backslash-letter pairs, not control characters";
    EXPECT_EQ(loneCr.find('\r'), std::string::npos);
}

TEST(CsvLookupTest, ReadsByColumnNameAndRowNumber) {
    Csv table;
    // The header names "id" twice and the last record has one value for three columns, which sets
    // up the checks on duplicate names and short records.
    table.parse("id,name,id\r\n7,seven,8\r\n9\r\n");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1]["name"], "seven");
    EXPECT_EQ(table[1]["id"], "7") << "the first matching column wins";
    EXPECT_EQ(table[0]["name"], "name");
    EXPECT_EQ(table[2]["id"], "9");
    EXPECT_EQ(table[2]["name"], "") << "a short record reads as empty past its last value";
}

TEST(CsvLookupTest, MissingColumnsAndRowsRaiseTheirMessages) {
    Csv table;
    table.parse("a,b\r\n1,2\r\n");
    // FAIL leaves the test, so it is reached only when the lookup did not throw.
    try {
        (void)table[1]["B"];
        FAIL() << "a column name is case-sensitive";
    } catch (const CsvLookupError& error) {
        EXPECT_STREQ(error.what(), "can't return this value (doesn't exist)");
    }
    try {
        (void)table[2];
        FAIL() << "row 2 is past the end";
    } catch (const CsvLookupError& error) {
        EXPECT_STREQ(error.what(), "can't return this row (doesn't exist)");
    }
}

TEST(CsvLookupTest, ARowOutlivesItsTable) {
    // Declared outside the block, so the table is already destroyed when kept is read; a Row must
    // not borrow its values or header from the Csv it came from.
    Row kept;
    {
        Csv table;
        table.parse("TID,EN\r\nTID_A,Hello\r\n");
        kept = table[1];
    }
    EXPECT_EQ(kept["EN"], "Hello");
    EXPECT_EQ(kept.header(), (std::vector<std::string>{"TID", "EN"}));
}

TEST(CsvLookupTest, AParseReplacesTheRowsAndAnEmptyTextKeepsTheHeader) {
    Csv table;
    table.parse("a,b\r\n1,2\r\n");
    table.parse("x\r\n");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(table.header(), std::vector<std::string>{"x"});
    // An empty text has no record to take a header from, so the rows go and the header of the
    // previous parse stays.
    table.parse("");
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.header(), std::vector<std::string>{"x"});
}

} // namespace
