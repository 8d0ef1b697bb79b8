#pragma once

namespace engine {

// Fixes glibc's malloc thresholds for a program that draws frames. The graphics driver allocates and
// frees blocks of 64 KB on most draws; with glibc's sliding defaults the freed top of the heap is
// given back to the kernel after each of them and faulted in again on the next. With fixed
// thresholds those blocks are reused from the heap, the heap is trimmed only once more than 16 MB
// lies free at its top, and blocks of 256 KB and more (decoded bands of pictures, textures, the
// logo's picture) are mapped on their own and returned to the kernel when freed: kept in the heap,
// each would leave a hole of megabytes that stays resident (a frame read back for a shot maps its
// buffers each time). All threads share at most two arenas.
// Does nothing with another allocator. Call it once at start.
void tuneMallocForFrames();

} // namespace engine
