#include "engine/platform/MallocTuning.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void tuneMallocForFrames() {
#if defined(__GLIBC__)
    // Above the driver's per-draw blocks (64 KB): nothing else a frame of the game asks for is as large.
    constexpr int kMapAbove = 256 * 1024;
    constexpr int kTrimAbove = 16 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMapAbove);
    mallopt(M_TRIM_THRESHOLD, kTrimAbove);
    // The driver's rasterizer threads and the workers allocate little and seldom: an arena of their
    // own each would keep its pages for nothing.
    constexpr int kArenas = 2;
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

} // namespace engine
