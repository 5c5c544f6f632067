#include "model/base/PrimitivePool.h"

#include <cassert>
#include <new>
#include <sys/mman.h>

#ifdef TRAZELLE_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(Address, Size) ASAN_POISON_MEMORY_REGION(Address, Size)
#define POOL_UNPOISON(Address, Size) ASAN_UNPOISON_MEMORY_REGION(Address, Size)
#else
#define POOL_POISON(Address, Size) ((void)(Address), (void)(Size))
#define POOL_UNPOISON(Address, Size) ((void)(Address), (void)(Size))
#endif

namespace trazelle {

// The header at the start of every slab; the blocks follow it.
struct TBlockPool::TSlab {
    TSlab* Next;  // in the class's list of slabs with room
    TSlab* Prev;
    TSlab* AllNext;  // in the list of every slab
    TSlab* AllPrev;
    void* FreeList;  // freed blocks, each holding the next one's address
    char* Bump;  // the first never-used block
    char* End;  // the end of the last whole block
    std::uint32_t Live;
    std::uint16_t Class;
    bool Listed;  // in the class's list of slabs with room

    char* First() { return reinterpret_cast<char*>(this) + HeaderSize; }
    std::size_t Stride() const { return (std::size_t{Class} + 1) * Granule; }
    bool HasRoom() const { return FreeList != nullptr || Bump != End; }
};

namespace {

void* MapSlab() {
#ifdef TRAZELLE_POOL_ASAN
    // From the sanitizer's heap, so the leak checker scans what the objects point to.
    void* Slab = ::operator new (TBlockPool::SlabSize, std::align_val_t{TBlockPool::SlabSize});
    // A hint: a refusal leaves ordinary pages.
    (void)madvise(Slab, TBlockPool::SlabSize, MADV_HUGEPAGE);
    return Slab;
#else
    static_assert(TBlockPool::SlabSize == HugePageSize, "a slab is one huge page, aligned to its size");
    return MapHugePages(TBlockPool::SlabSize);
#endif
}

void UnmapSlab(void* Slab) noexcept {
#ifdef TRAZELLE_POOL_ASAN
    POOL_UNPOISON(Slab, TBlockPool::SlabSize);
    ::operator delete (Slab, TBlockPool::SlabSize, std::align_val_t{TBlockPool::SlabSize});
#else
    UnmapHugePages(Slab, TBlockPool::SlabSize);
#endif
}

}  // namespace

TBlockPool::~TBlockPool() {
    while (All != nullptr) {
        TSlab* Slab = All;
        All = Slab->AllNext;
        UnmapSlab(Slab);
    }
    ReleaseKept();
}

void TBlockPool::ResetSlab(TSlab* Slab) noexcept {
    Slab->FreeList = nullptr;
    Slab->Bump = Slab->First();
    Slab->End = Slab->First() + (SlabSize - HeaderSize) / Slab->Stride() * Slab->Stride();
    POOL_POISON(Slab->First(), SlabSize - HeaderSize);
}

TBlockPool::TSlab* TBlockPool::NewSlab(std::size_t Class) {
    static_assert(sizeof(TSlab) <= HeaderSize && HeaderSize % Granule == 0);
    TSlab* Slab;
    if (Kept != nullptr) {
        // Memory the system has handed out before: its pages are not cleared again.
        Slab = Kept;
        POOL_UNPOISON(Slab, HeaderSize);
        Kept = Slab->Next;
        --KeptCount;
    } else {
        Slab = static_cast<TSlab*>(MapSlab());
    }
    Slab->Next = Slab->Prev = nullptr;
    Slab->AllPrev = nullptr;
    Slab->AllNext = All;
    if (All != nullptr) All->AllPrev = Slab;
    All = Slab;
    Slab->Live = 0;
    Slab->Class = static_cast<std::uint16_t>(Class);
    Slab->Listed = false;
    ResetSlab(Slab);
    ++Slabs;
    PushFront(Slab);
    return Slab;
}

void TBlockPool::UnlinkFromAll(TSlab* Slab) noexcept {
    if (Slab->Listed) Unlink(Slab);
    if (Slab->AllPrev != nullptr)
        Slab->AllPrev->AllNext = Slab->AllNext;
    else
        All = Slab->AllNext;
    if (Slab->AllNext != nullptr) Slab->AllNext->AllPrev = Slab->AllPrev;
    --Slabs;
}

void TBlockPool::ReleaseSlab(TSlab* Slab) noexcept {
    UnlinkFromAll(Slab);
    if (KeptCount >= KeepLimit) {
        UnmapSlab(Slab);
        return;
    }
    Slab->Next = Kept;
    Kept = Slab;
    ++KeptCount;
    POOL_POISON(Slab->First(), SlabSize - HeaderSize);
    POOL_POISON(reinterpret_cast<char*>(Slab) + sizeof(TSlab*), HeaderSize - sizeof(TSlab*));
}

void TBlockPool::PushFront(TSlab* Slab) noexcept {
    TClass& C = Classes[Slab->Class];
    Slab->Prev = nullptr;
    Slab->Next = C.Available;
    if (C.Available != nullptr) C.Available->Prev = Slab;
    C.Available = Slab;
    Slab->Listed = true;
}

void TBlockPool::Unlink(TSlab* Slab) noexcept {
    TClass& C = Classes[Slab->Class];
    if (Slab->Prev != nullptr)
        Slab->Prev->Next = Slab->Next;
    else
        C.Available = Slab->Next;
    if (Slab->Next != nullptr) Slab->Next->Prev = Slab->Prev;
    Slab->Next = Slab->Prev = nullptr;
    Slab->Listed = false;
}

void* TBlockPool::Allocate(std::size_t Size) {
    if (Size > MaxBlockSize) return ::operator new(Size);
    const std::size_t Class = ClassOf(Size);
    TClass& C = Classes[Class];
    TSlab* Slab = C.Available != nullptr ? C.Available : NewSlab(Class);
    const std::size_t Stride = Slab->Stride();
    char* Block;
    if (Slab->FreeList != nullptr) {
        Block = static_cast<char*>(Slab->FreeList);
        POOL_UNPOISON(Block, sizeof(void*));
        Slab->FreeList = *reinterpret_cast<void**>(Block);
    } else {
        Block = Slab->Bump;
        Slab->Bump += Stride;
    }
    if (Slab->Live++ == 0 && C.Spare == Slab) C.Spare = nullptr;
    if (!Slab->HasRoom()) Unlink(Slab);
    ++Live;
    // The block's unused end stays poisoned.
    POOL_UNPOISON(Block, Size == 0 ? 1 : Size);
    return Block;
}

void TBlockPool::Free(void* Block, std::size_t Size) noexcept {
    if (Block == nullptr) return;
    if (Size > MaxBlockSize) {
        ::operator delete(Block, Size);
        return;
    }
    auto* Slab = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(Block) & ~(SlabSize - 1));
    assert(Slab->Class == ClassOf(Size) && Slab->Live > 0);
    POOL_UNPOISON(Block, sizeof(void*));
    *static_cast<void**>(Block) = Slab->FreeList;
    Slab->FreeList = Block;
    POOL_POISON(Block, Slab->Stride());
    --Live;
    if (!Slab->Listed) PushFront(Slab);
    if (--Slab->Live != 0) return;
    TClass& C = Classes[Slab->Class];
    if (C.Spare != nullptr && C.Spare != Slab) {
        ReleaseSlab(Slab);
        return;
    }
    // The spare starts over at its first block, so new objects lie in address order again.
    C.Spare = Slab;
    ResetSlab(Slab);
}

void TBlockPool::ReleaseSpares() noexcept {
    for (TClass& C : Classes)
        if (C.Spare != nullptr) {
            UnlinkFromAll(C.Spare);
            UnmapSlab(C.Spare);
            C.Spare = nullptr;
        }
    ReleaseKept();
}

void TBlockPool::ReleaseKept() noexcept {
    while (Kept != nullptr) {
        TSlab* Slab = Kept;
        POOL_UNPOISON(Slab, HeaderSize);
        Kept = Slab->Next;
        UnmapSlab(Slab);
    }
    KeptCount = 0;
}

namespace {

// Holds the module's pool without ever destroying it: objects that static destructors free
// after the module's own have run still return their blocks. The spare and kept slabs go, so a
// module loaded and unloaded again and again does not keep them.
union TEverPool {
    constexpr TEverPool() : Pool() {}
    ~TEverPool() { Pool.ReleaseSpares(); }
    TBlockPool Pool;
};

constinit TEverPool GPrimitivePool;

}  // namespace

TBlockPool& PrimitivePool() { return GPrimitivePool.Pool; }

}  // namespace trazelle
