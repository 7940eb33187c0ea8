#pragma once

namespace zk {

// Keeps the memory blocks that note files are written and read with inside the process for reuse.
//
// zlib and libzip take and free a few hundred kilobytes for every archive entry. glibc serves blocks of that
// size with mmap and returns them at once, and every return makes the kernel flush the address translations
// of every core; on virtual machines that flush costs more than compressing and encrypting the note. Raising
// both thresholds lets the blocks be reused, which halves the processor time of a bulk import or a first
// search. The process keeps at most a few tens of megabytes it no longer uses.
void tuneAllocatorForNoteFiles();

} // namespace zk
