#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Standard Base64 (the "+/" alphabet, "=" padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// Decodes standard Base64; line breaks and spaces are skipped. std::nullopt for any other character,
// misplaced padding or a length that cannot be Base64.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace engine
