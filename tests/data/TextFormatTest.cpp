/*
 * Runs a table of formats through formatText and compares the exact text, showing which
 * conversions take a value and which stay as written.
 */
#include "game/data/TextFormat.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(TextFormatTest, FillsOnlyTheConversionsThatMatchTheValuesPassed) {
    struct Case {
        std::string format;
        std::vector<FormatArg> args;
        std::string expected;
    };
    // A conversion that does not fit the next value stays as text and leaves that value for a
    // later one: in "%s is %d" with 5, %s remains and %d takes the 5. Surplus values are dropped.
    // For %x, -1 gives sixteen f digits, so integers are formatted 64 bits wide.
    const std::vector<Case> cases = {
        {"TID_MAIN_DAILOG_RED_%d", {3}, "TID_MAIN_DAILOG_RED_3"},
        {"%d / %d lives", {4, 5}, "4 / 5 lives"},
        {"%03d|%-4d|%+d|%x|%X|%o|%u", {7, 7, 7, 255, 255, 8, 9}, "007|7   |+7|ff|FF|10|9"},
        {"%ld and %lld and %hd", {1, 2, 3}, "1 and 2 and 3"},
        {"%.2f%%", {12.345}, "12.35%"},
        {"%5.1f|%e|%g", {2.25, 1000.0, 0.5}, "  2.2|1.000000e+03|0.5"},
        {"hi %s!", {"Ana"}, "hi Ana!"},
        {"%-5s|%.2s", {"ab", "xyz"}, "ab   |xy"},
        {"%s scored %d", {"Bo", 10}, "Bo scored 10"},
        {"no values %d %s %f", {}, "no values %d %s %f"},
        {"one value %d %d", {1}, "one value 1 %d"},
        {"%s is %d", {5}, "%s is 5"},
        {"%n %p %c %*d %q %", {1}, "%n %p %c %*d %q %"},
        {"%123d", {1}, "%123d"},
        {"100%% sure, %d%", {9}, "100% sure, 9%"},
        {"values dropped", {1, "x"}, "values dropped"},
        {"中文 %d 个", {2}, "中文 2 个"},
        {"%d", {-5}, "-5"},
        {"%x", {-1}, "ffffffffffffffff"},
    };
    for (const Case& c : cases) {
        const std::string result = formatText(c.format, std::span<const FormatArg>(c.args));
        EXPECT_EQ(result, c.expected) << c.format;
    }
}

} // namespace
