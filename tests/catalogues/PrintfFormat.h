#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace catalogues {

// The conversions of a printf-style format in order, each reduced to '%', its length modifier and
// its conversion letter ("%02d" -> "%d", "%lld" -> "%lld"); "%%" is text, not a conversion.
struct PrintfConversions {
    std::vector<std::string> conversions;
    // Empty for a well-formed format; otherwise names the first bad '%' and where it stands.
    std::string error;
};

PrintfConversions scanPrintfFormat(std::string_view format);

} // namespace catalogues
