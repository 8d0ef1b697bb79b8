#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// One value for formatText: an integer, a real number or a text. Converts implicitly, so a caller
// writes formatText(text, {lives, cap}). A text is held by reference: the value is made for the call.
class FormatArg {
public:
    enum class Kind { Integer, Real, Text };

    FormatArg(int value) : kind_(Kind::Integer), integer_(value) {}
    FormatArg(long value) : kind_(Kind::Integer), integer_(value) {}
    FormatArg(long long value) : kind_(Kind::Integer), integer_(value) {}
    FormatArg(double value) : kind_(Kind::Real), real_(value) {}
    FormatArg(const char* value) : kind_(Kind::Text), text_(value) {}
    FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}

    Kind kind() const { return kind_; }
    long long integer() const { return integer_; }
    double real() const { return real_; }
    std::string_view text() const { return text_; }

private:
    Kind kind_;
    long long integer_ = 0;
    double real_ = 0.0;
    std::string_view text_;
};

// Fills a printf-style text (often one of the text table, so not checked by the compiler) with the
// values the caller passes, and never reads a value that was not passed.
//
// The conversions of the text are taken from left to right. A conversion takes the next unused
// value when its kind matches it: d i u o x X for an integer, f F e E g G a A for a real number, s
// for a text, with the flags "-+ #0", a width and a precision of up to two digits each; the text's
// own length modifiers are ignored. A conversion whose kind does not match waits for no value: it is
// printed as it stands, and the value stays for the next conversion. Every other "%" sequence (an
// unknown conversion, "*", "%n", a conversion left over when the values run out) is printed as it
// stands; "%%" prints one "%". Values left over are dropped.
std::string formatText(std::string_view format, std::span<const FormatArg> args);
inline std::string formatText(std::string_view format, std::initializer_list<FormatArg> args) {
    return formatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}
