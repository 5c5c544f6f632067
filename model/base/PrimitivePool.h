// A pool of small blocks for the board's objects.
//
// A board holds hundreds of thousands of primitives of a dozen classes; taken one by one from
// the general heap they are spread over many small pages, and every walk of the board pays for
// the address translations. The pool hands out blocks of a few fixed sizes (multiples of
// Granule up to MaxBlockSize; larger requests go to the global heap) from slabs of SlabSize
// bytes, aligned to their size and marked for huge pages (a hint the system may refuse). A
// fresh slab hands out its blocks in address order, so objects made one after another lie
// together; a freed block goes back to its slab, found by aligning the block's address down.
// A slab whose blocks are all free stays as its class's spare, or is kept empty for any class up
// to a bounded amount (KeepBytes, by default DefaultKeepBytes), so the next board opened reuses
// memory the system has already handed out and cleared instead of having fresh pages cleared
// again; beyond that amount an empty slab goes back to the system. ReleaseSpares gives back
// every spare and kept slab (the module does at unload; a host may call it to trim).
//
// Not thread-safe: the model runs on the user-interface thread only.
//
// Under the address sanitizer the slabs come from the global heap (so the leak checker scans
// the objects in them), and free blocks, the unused ends of blocks and the unused space of the
// slabs are poisoned: a use after free or an overrun into free space is reported.
#pragma once

#include "platform/core/HugePages.h"

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define TRAZELLE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAZELLE_POOL_ASAN 1
#endif
#endif

namespace trazelle {

// Whole 2 MB pages mapped apart (platform/core/HugePages.h), which the spatial storage takes too.
using platform::HugePageSize;
using platform::MapHugePages;
using platform::UnmapHugePages;

class TBlockPool {
public:
    static constexpr std::size_t SlabSize = std::size_t{2} << 20;
    static constexpr std::size_t Granule = 16;
    static constexpr std::size_t MaxBlockSize = 2048;
    static constexpr std::size_t ClassCount = MaxBlockSize / Granule;

    // Empty slabs kept for reuse by any class, beyond one spare per class.
    static constexpr std::size_t DefaultKeepBytes = std::size_t{128} << 20;

    constexpr TBlockPool() = default;
    constexpr explicit TBlockPool(std::size_t KeepBytes) : KeepLimit(KeepBytes / SlabSize) {}
    // Returns every slab; blocks still in use become invalid.
    ~TBlockPool();
    TBlockPool(const TBlockPool&) = delete;
    TBlockPool& operator=(const TBlockPool&) = delete;

    // A block of at least Size bytes, aligned to Granule; throws std::bad_alloc when no memory
    // is left.
    void* Allocate(std::size_t Size);
    // Gives back a block that Allocate handed out for the same Size; nil is ignored.
    void Free(void* Block, std::size_t Size) noexcept;

    // The block size that serves Size (Size itself above MaxBlockSize).
    static constexpr std::size_t BlockSizeFor(std::size_t Size) {
        return Size <= MaxBlockSize ? ClassOf(Size) * Granule + Granule : Size;
    }
    // Blocks of one size in a slab.
    static constexpr std::size_t BlocksPerSlab(std::size_t Size) {
        return (SlabSize - HeaderSize) / BlockSizeFor(Size);
    }

    // Returns the spare and the kept slabs (none of their blocks is in use).
    void ReleaseSpares() noexcept;

    // Slabs held for classes (in use or spare), empty slabs kept for any class, and blocks in
    // use from the slabs.
    std::size_t SlabCount() const { return Slabs; }
    std::size_t KeptSlabCount() const { return KeptCount; }
    std::size_t LiveBlocks() const { return Live; }

private:
    struct TSlab;
    struct TClass {
        TSlab* Available = nullptr;  // slabs with a free or never-used block
        TSlab* Spare = nullptr;  // the empty slab kept for the class
    };
    static constexpr std::size_t HeaderSize = 64;

    static constexpr std::size_t ClassOf(std::size_t Size) { return Size == 0 ? 0 : (Size - 1) / Granule; }
    TSlab* NewSlab(std::size_t Class);
    // Takes the slab out of its class's lists; it is kept empty or goes back to the system.
    void ReleaseSlab(TSlab* Slab) noexcept;
    void UnlinkFromAll(TSlab* Slab) noexcept;
    void ReleaseKept() noexcept;
    void Unlink(TSlab* Slab) noexcept;
    void PushFront(TSlab* Slab) noexcept;
    static void ResetSlab(TSlab* Slab) noexcept;

    TClass Classes[ClassCount] = {};
    TSlab* All = nullptr;  // every slab held for a class
    TSlab* Kept = nullptr;  // empty slabs for any class, linked through Next
    std::size_t Slabs = 0;
    std::size_t KeptCount = 0;
    std::size_t KeepLimit = DefaultKeepBytes / SlabSize;
    std::size_t Live = 0;
};

// The module's pool of primitives. It is never destroyed, so objects freed late at the end of
// the process or of the module still find it; only its spare slabs go when the module ends.
TBlockPool& PrimitivePool();

}  // namespace trazelle
