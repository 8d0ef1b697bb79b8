#pragma once

#include <json/value.h>
#include <string>
#include <string_view>

namespace engine {

// Parses a whole JSON text into `root`. False when the text is not well formed, with the reader's
// message in `errors` when given. Never throws, also where the reader itself would (nesting deeper
// than `stackLimit`), so a damaged or hostile file can never end the program.
bool parseJsonText(std::string_view text, Json::Value& root, std::string* errors = nullptr,
                   int stackLimit = 1000);

} // namespace engine
