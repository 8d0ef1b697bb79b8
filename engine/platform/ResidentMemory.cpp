/*
 * Reads the process's memory figures from getrusage and from the text of the status file,
 * converting kilobytes to megabytes. Parsing is separate from reading, so it also works on any
 * given text.
 */
#include "engine/platform/ResidentMemory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace engine {

namespace {

// The kilobytes of a "Name:   1234 kB" line of a status file, as megabytes.
std::optional<double> megabytesOf(std::string_view status, std::string_view name) {
    size_t at = 0;
    while ((at = status.find(name, at)) != std::string_view::npos) {
        // The name must begin a line and be followed directly by a colon, so a longer name that
        // merely contains it is passed over.
        if ((at == 0 || status[at - 1] == '\n') && status.substr(at + name.size()).starts_with(":")) {
            // strtod needs a terminated string, which a view does not promise. It skips the
            // padding and stops at the unit: "RssAnon:   2048 kB" gives 2048, so 2.0 megabytes.
            const std::string rest(status.substr(at + name.size() + 1, 32));
            char* end = nullptr;
            const double kilobytes = std::strtod(rest.c_str(), &end);
            if (end == rest.c_str()) {
                return std::nullopt;
            }
            return kilobytes / 1024.0;
        }
        at += name.size();
    }
    return std::nullopt;
}

} // namespace

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

std::optional<ResidentMemory> residentMemoryNow() {
    std::ifstream file("/proc/self/status");
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return residentMemoryFromStatus(text.str());
}

std::optional<ResidentMemory> residentMemoryFromStatus(std::string_view status) {
    const std::optional<double> data = megabytesOf(status, "RssAnon");
    const std::optional<double> files = megabytesOf(status, "RssFile");
    if (!data || !files) {
        return std::nullopt;
    }
    return ResidentMemory{*data, *files};
}

} // namespace engine
