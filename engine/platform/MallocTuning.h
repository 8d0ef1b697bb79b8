#pragma once

namespace engine {

// Fixes glibc's malloc thresholds for a program that draws frames. The graphics driver allocates and
// frees a large buffer on most draws; with glibc's sliding defaults the freed top of the heap is
// given back to the kernel after each of them and faulted in again on the next. With fixed
// thresholds a buffer of a few megabytes is reused from the heap, blocks of 16 MB and more (decoded
// atlas pages) are mapped on their own and returned when freed, and the heap is trimmed only once
// more than 16 MB lies free at its top. All threads share at most two arenas. Does nothing with
// another allocator. Call it once at start.
void tuneMallocForFrames();

} // namespace engine
