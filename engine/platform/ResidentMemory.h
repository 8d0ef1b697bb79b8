#pragma once

#include <optional>
#include <string_view>

namespace engine {

// How much of a process is resident, in megabytes. `data` is its anonymous memory (heap, stacks,
// textures the software driver keeps); `mappedFiles` the pages of files it maps, code above all:
// a process touching more code than another is resident with more, though it allocated nothing.
struct ResidentMemory {
    double data = 0.0;
    double mappedFiles = 0.0;
};

// The highest resident size this process has had, in megabytes.
double peakResidentMegabytes();

// This process's resident memory now; nothing where the system does not tell.
std::optional<ResidentMemory> residentMemoryNow();

// The same from the text of a Linux /proc/<pid>/status file; nothing when it lacks either figure.
std::optional<ResidentMemory> residentMemoryFromStatus(std::string_view status);

} // namespace engine
