#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// How much a log line matters. Standard error shows lines from a threshold up (Info by default:
// what a player needs, warnings and errors); a verbose run shows every line.
enum class LogLevel { Debug, Info, Warning, Error };

// One line to the log, printf-style. The game's log lines have fixed texts, so they are written as
// format strings and checked by the compiler.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void infoLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warningLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void errorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The lowest level written to standard error.
void setLogThreshold(LogLevel level);
LogLevel logThreshold();

// How a line of `level` reads on standard error: warnings and errors carry their level, debug lines
// are marked as such, what a player needs stands as it is.
std::string formatLogLine(LogLevel level, const std::string& text);

// Replaces where log lines go: a sink gets every line's text, whatever its level. An empty sink
// restores standard error. Tests capture lines this way.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

// Whether a line reports something the game asked for and did not get, or content it could not
// read: a missing picture, frame, sound, text id or layout node ("missing "), a fault in a layout
// file ("layout ") or an atlas ("atlas "), or a drawing fault ("render: ").
bool isFaultLine(std::string_view line);

} // namespace engine
