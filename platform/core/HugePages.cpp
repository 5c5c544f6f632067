#include "platform/core/HugePages.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace platform {

void* MapHugePages(std::size_t Bytes) {
    // Mapped one huge page longer, then the ends beyond an aligned block are given back.
    const std::size_t Size = WholeHugePages(Bytes);
    if (Size < Bytes || Size + HugePageSize < Size) throw std::bad_alloc();
    void* Raw = mmap(nullptr, Size + HugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Raw == MAP_FAILED) throw std::bad_alloc();
    const auto Begin = reinterpret_cast<std::uintptr_t>(Raw);
    const std::uintptr_t Aligned = (Begin + HugePageSize - 1) & ~(HugePageSize - 1);
    if (Aligned > Begin) munmap(Raw, Aligned - Begin);
    const std::uintptr_t Tail = Aligned + Size;
    if (Tail < Begin + Size + HugePageSize) munmap(reinterpret_cast<void*>(Tail), Begin + Size + HugePageSize - Tail);
    void* Block = reinterpret_cast<void*>(Aligned);
    // A hint: a refusal leaves ordinary pages.
    (void)madvise(Block, Size, MADV_HUGEPAGE);
    return Block;
}

void UnmapHugePages(void* Block, std::size_t Bytes) noexcept {
    if (Block != nullptr) munmap(Block, WholeHugePages(Bytes));
}

}  // namespace platform
