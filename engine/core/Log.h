#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// One line to the debug log (stderr unless a sink is set), printf-style. The game's log lines have
// fixed texts, so they are written as format strings and checked by the compiler.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go; an empty sink restores stderr. Tests capture lines this way.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

// Whether a line reports something the game asked for and did not get, or content it could not
// read: a missing picture, frame, sound, text id or layout node ("missing "), a fault in a layout
// file ("layout ") or an atlas ("atlas "), or a drawing fault ("render: ").
bool isFaultLine(std::string_view line);

} // namespace engine
