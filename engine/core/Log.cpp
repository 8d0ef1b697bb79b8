#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

} // namespace

void debugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);

    if (const LogSink& sink = currentSink()) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink sink) {
    currentSink() = std::move(sink);
}

bool isFaultLine(std::string_view line) {
    static constexpr std::string_view kFaultPrefixes[] = {"missing ", "layout ", "atlas ", "render: "};
    for (const std::string_view prefix : kFaultPrefixes) {
        if (line.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

} // namespace engine
