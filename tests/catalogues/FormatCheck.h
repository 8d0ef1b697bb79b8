#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace catalogues {

// Fills `format` through the game's own formatText with one distinct sample value for each entry of
// `conversions` ("%d" or "%lld" an integer, "%s" a text), the way its caller fills it. Returns what
// went wrong: a sample value that does not show, in order, or a '%' left over (a conversion with no
// value or of another kind); the empty text when the format takes exactly those values. A text
// with no conversions is shown as it stands, so it must hold no '%' at all.
std::string checkFormat(std::string_view format, const std::vector<std::string>& conversions);

} // namespace catalogues
