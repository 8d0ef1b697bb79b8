/*
 * Formats printf-style messages and sends each finished line to one destination: the installed
 * sink, or standard error when there is none. The level functions share formatted() and write();
 * the sink is guarded by a mutex and the threshold is atomic, so it can change without taking that
 * lock.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// A function-local static exists from its first use, so logging works even while other globals are
// still being constructed.
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// Lines come from any thread (the leaderboard store opens on one of its own): a sink is handed one
// line at a time, and is not replaced while it runs.
std::recursive_mutex& sinkMutex() {
    // Recursive because write() holds it while the sink runs: a sink that logs a line itself would
    // otherwise deadlock on its own thread.
    static std::recursive_mutex mutex;
    return mutex;
}

std::atomic<LogLevel> threshold{LogLevel::Info};

// Formats twice: the first pass only measures, on a copy, because vsnprintf uses up its argument
// list. A failed or empty format gives an empty string.
std::string formatted(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    // One byte more than the text, for the terminator vsnprintf writes.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

void write(LogLevel level, const std::string& text) {
    std::lock_guard lock(sinkMutex());
    if (const LogSink& sink = currentSink()) {
        // The threshold is not consulted for a sink, and the text carries no level mark.
        sink(text);
    } else if (level >= threshold.load()) {
        std::fprintf(stderr, "%s\n", formatLogLine(level, text).c_str());
    }
}

} // namespace

void debugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Debug, formatted(format, args));
    va_end(args);
}

void infoLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Info, formatted(format, args));
    va_end(args);
}

void warningLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Warning, formatted(format, args));
    va_end(args);
}

void errorLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Error, formatted(format, args));
    va_end(args);
}

void setLogThreshold(LogLevel level) {
    threshold.store(level);
}

LogLevel logThreshold() {
    return threshold.load();
}

std::string formatLogLine(LogLevel level, const std::string& text) {
    switch (level) {
    case LogLevel::Debug:
        return "debug: " + text;
    case LogLevel::Info:
        return text;
    case LogLevel::Warning:
        return "warning: " + text;
    case LogLevel::Error:
        return "error: " + text;
    }
    return text;
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

// At most one level mark is removed before the prefixes are compared: "warning: missing frame"
// becomes "missing frame" and counts as a fault.
bool isFaultLine(std::string_view line) {
    // The game binary's standard error marks a line's level; a log sink gets the bare text.
    for (const std::string_view mark : {"debug: ", "warning: ", "error: "}) {
        if (line.starts_with(mark)) {
            line.remove_prefix(mark.size());
            break;
        }
    }
    static constexpr std::string_view kFaultPrefixes[] = {"missing ", "layout ", "atlas ", "render: "};
    for (const std::string_view prefix : kFaultPrefixes) {
        if (line.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace engine
