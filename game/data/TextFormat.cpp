/*
 * Expands a printf-style text with typed values while keeping snprintf away from the raw text.
 * formatText() copies plain stretches and hands each "%" to readConversion(), which splits the
 * sequence into checked parts or rejects it. When the next value has the kind the conversion
 * needs, appendConverted() builds a fresh one-conversion format from those parts and
 * appendPrinted() prints it. A sequence that is rejected or finds no matching value ends up in the
 * output as written.
 */
#include "game/data/TextFormat.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The views point into the format text, so a Conversion must not outlive it.
struct Conversion {
    std::string_view flags;
    std::string_view width;
    std::string_view precision; // with its leading "."
    char conversion = '\0';
    FormatArg::Kind kind = FormatArg::Kind::Integer;
    size_t length = 0; // of the whole sequence, "%" included
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The kind found here decides which FormatArg member is read. Letters such as 'c', 'p' and 'n'
// have no kind and so never reach snprintf.
std::optional<FormatArg::Kind> kindOf(char conversion) {
    switch (conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return FormatArg::Kind::Integer;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return FormatArg::Kind::Real;
    case 's':
        return FormatArg::Kind::Text;
    default:
        return std::nullopt;
    }
}

// Reads the conversion that starts with the "%" at `start`; nullopt when it is not one we fill.
std::optional<Conversion> readConversion(std::string_view text, size_t start) {
    constexpr size_t kMaxDigits = 2;
    Conversion result;
    size_t at = start + 1;
    // Moves `at` past at most `limit` accepted characters and returns them, possibly none. The
    // calls below must follow the printf order: flags, width, precision, length modifier,
    // conversion letter.
    const auto take = [&](auto accepts, size_t limit) {
        const size_t from = at;
        while (at < text.size() && at - from < limit && accepts(text[at])) {
            ++at;
        }
        return text.substr(from, at - from);
    };
    const auto isFlag = [](char c) {
        return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
    };
    result.flags = take(isFlag, 5);
    result.width = take(isDigit, kMaxDigits);
    if (at < text.size() && text[at] == '.') {
        // The dot is kept in the view; a dot without digits is passed on as it is, and printf
        // reads it as precision zero.
        const size_t dot = at++;
        take(isDigit, kMaxDigits);
        result.precision = text.substr(dot, at - dot);
    }
    // For "%123d" the width takes "12" and the "3" left over ends up here.
    if (at < text.size() && isDigit(text[at])) {
        return std::nullopt; // a width or precision of more digits than we allow
    }
    // The length modifier is skipped but not stored, because appendConverted() picks the one that
    // fits the type it passes.
    take([](char c) { return c == 'h' || c == 'l' || c == 'L' || c == 'z' || c == 'j' || c == 't'; }, 2);
    if (at >= text.size()) {
        return std::nullopt;
    }
    const auto kind = kindOf(text[at]);
    if (!kind) {
        return std::nullopt;
    }
    result.conversion = text[at];
    result.kind = *kind;
    // "%05.1lf" gives flags "0", width "5", precision ".1", conversion 'f' and length 7.
    result.length = at + 1 - start;
    return result;
}

// The format string is built here from a checked conversion and the value has the matching type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename Value> void appendPrinted(std::string& out, const std::string& format, Value value) {
    // The first call only measures: it returns the length without the terminating zero, or a
    // negative number on an error. The buffer has one more byte for that zero, which the append
    // leaves out.
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0) {
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    out.append(buffer.data(), static_cast<size_t>(size));
}
#pragma GCC diagnostic pop

void appendConverted(std::string& out, const Conversion& conversion, const FormatArg& arg) {
    std::string format = "%";
    format.append(conversion.flags).append(conversion.width).append(conversion.precision);
    switch (conversion.kind) {
    case FormatArg::Kind::Integer:
        // Integers are held as long long, so the format needs "ll" whatever the text said; a
        // mismatch between format and argument is undefined behaviour.
        format.append("ll").push_back(conversion.conversion);
        if (conversion.conversion == 'd' || conversion.conversion == 'i') {
            appendPrinted(out, format, arg.integer());
        } else {
            // The remaining integer letters expect an unsigned argument. With a 64-bit long long,
            // -1 under "%x" prints sixteen "f".
            appendPrinted(out, format, static_cast<unsigned long long>(arg.integer()));
        }
        break;
    case FormatArg::Kind::Real:
        format.push_back(conversion.conversion);
        appendPrinted(out, format, arg.real());
        break;
    case FormatArg::Kind::Text: {
        format.push_back('s');
        // A string_view need not end in a zero byte, which "%s" relies on, so the text is copied
        // first.
        const std::string text(arg.text());
        appendPrinted(out, format, text.c_str());
        break;
    }
    }
}

} // namespace

std::string formatText(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size());
    auto next = args.begin();
    size_t at = 0;
    while (at < format.size()) {
        const size_t percent = format.find('%', at);
        out.append(
            format.substr(at, percent == std::string_view::npos ? std::string_view::npos : percent - at));
        if (percent == std::string_view::npos) {
            break;
        }
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out.push_back('%');
            at = percent + 2;
            continue;
        }
        const auto conversion = readConversion(format, percent);
        if (!conversion) {
            // Just the "%" is written and the scan goes on behind it, so the rest of the sequence
            // follows as plain text: "%5q" comes out unchanged.
            out.push_back('%');
            at = percent + 1;
            continue;
        }
        // The end test must come first, as `next` cannot be read once the values run out. For "%s
        // has %d" with the single value 3, "%s" stays as written and "%d" takes the 3, giving "%s
        // has 3".
        if (next != args.end() && next->kind() == conversion->kind) {
            appendConverted(out, *conversion, *next);
            ++next;
        } else {
            out.append(format.substr(percent, conversion->length));
        }
        at = percent + conversion->length;
    }
    return out;
}
