/*
 * Reads a number in one pass over blanks, sign and digits and ignores whatever follows, so "12a"
 * gives 12.
 */
#include "game/progress/CatalogueNumber.h"

#include <climits>
#include <cstdint>

int catalogueNumber(std::string_view cell) {
    size_t at = 0;
    while (at < cell.size() && (cell[at] == ' ' || (cell[at] >= '\t' && cell[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < cell.size() && (cell[at] == '+' || cell[at] == '-')) {
        negative = cell[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < cell.size() && cell[at] >= '0' && cell[at] <= '9'; ++at) {
        value = value * 10 + (cell[at] - '0');
        // Holding at 2147483648, one above INT_MAX, keeps long digit runs from overflowing while
        // still letting a minus sign reach INT_MIN.
        if (value > int64_t{INT_MAX} + 1) {
            value = int64_t{INT_MAX} + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}
