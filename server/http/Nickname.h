#pragma once

#include <string_view>

// A nickname is 1 to 24 characters of UTF-8 text with no control character.
inline constexpr const char* kNicknameRule =
    "\"nickname\" must be 1 to 24 characters of text, with no control characters";
inline constexpr int kMaxNicknameCharacters = 24;

bool isValidNickname(std::string_view text);
