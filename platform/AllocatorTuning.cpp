/*
 * Raises glibc's mmap and trim thresholds; builds on other C libraries leave allocation unchanged.
 */
#include "platform/AllocatorTuning.h"

#include <malloc.h>

namespace zk {

void tuneAllocatorForNoteFiles() {
#if defined(__GLIBC__)
    constexpr int kHeapBlockLimit = 16 * 1024 * 1024;
    constexpr int kKeptFreeMemory = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}

} // namespace zk
