/*
 * Walks a printf-style format once and reduces each conversion to '%', length modifier and letter,
 * dropping flags, width and precision. The scan stops at the first '%' it cannot finish and
 * returns the conversions gathered before it together with the error.
 */
#include "tests/catalogues/PrintfFormat.h"

#include <cctype>

namespace catalogues {

PrintfConversions scanPrintfFormat(std::string_view format) {
    PrintfConversions result;
    const std::size_t n = format.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (format[i] != '%') {
            continue;
        }
        const std::size_t start = i++;
        if (i < n && format[i] == '%') {
            continue;
        }
        while (i < n && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
            ++i;
        }
        while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
            ++i;
        }
        if (i < n && format[i] == '.') {
            ++i;
            while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
                ++i;
            }
        }
        std::string length;
        // The two-letter modifiers come before their one-letter fronts: with "l" tried first,
        // "%lld" would stop on its second 'l' and be reported as a bad conversion.
        for (std::string_view modifier : {"hh", "ll", "h", "l", "j", "z", "t", "L"}) {
            if (format.substr(i, modifier.size()) == modifier) {
                length = modifier;
                i += modifier.size();
                break;
            }
        }
        // '*' would take an argument of its own; no caller passes one.
        if (i >= n || std::string_view("diouxXeEfFgGaAcsp").find(format[i]) == std::string_view::npos) {
            result.error = "bad conversion at byte " + std::to_string(start);
            return result;
        }
        result.conversions.push_back("%" + length + format[i]);
    }
    return result;
}

} // namespace catalogues
