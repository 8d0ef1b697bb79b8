#pragma once

#include <functional>
#include <string>

namespace engine {

// One line to the debug log (stderr unless a sink is set), printf-style. The game's log lines have
// fixed texts, so they are written as format strings and checked by the compiler.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go; an empty sink restores stderr. Tests capture lines this way.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace engine
