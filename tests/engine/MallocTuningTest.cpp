#include "engine/platform/MallocTuning.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

// Under the sanitizers malloc is their own, and glibc's thresholds mean nothing.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>

namespace {

// Whether a block of `bytes` is mapped on its own rather than taken from the heap.
bool mappedOnItsOwn(size_t bytes) {
    const size_t before = mallinfo2().hblkhd;
    // Volatile: a block never used may be allocated by no call at all.
    void* volatile block = std::malloc(bytes);
    const bool mapped = mallinfo2().hblkhd > before;
    std::free(block);
    return mapped;
}

// In a child process: the thresholds are the process's own and would outlive the test.
TEST(MallocTuningTest, DriverBlocksStayInTheHeapAndPicturesAreMappedOnTheirOwn) {
    EXPECT_EXIT(
        {
            engine::tuneMallocForFrames();
            const bool driverBlockInHeap = !mappedOnItsOwn(64 * 1024 + 16);
            const bool bandMapped = mappedOnItsOwn(2048 * 128 * 4);
            const bool logoMapped = mappedOnItsOwn(640 * 1136 * 4);
            _exit(driverBlockInHeap && bandMapped && logoMapped ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
#endif
