/*
 * Supplies the router's working memory in three ways: per-kind stacks of recycled instances, a
 * pool of fixed scratch blocks, and growing heaps that are dropped whole. Acquire calls try the
 * installed recycler first and fall back to operator new; release calls offer the block back and
 * free it if it is refused. Two pieces of file-wide state tie this together: the installed
 * recycler, which is borrowed, and the list of open heaps, which owns them.
 */
#include "autoroute/RouterMemory.h"

#include "model/base/PrimitivePool.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace trazelle::autoroute {

namespace {

void ReleaseRaw(void* Block) { ::operator delete(Block); }
void* KeepRaw(void* Block) { return Block; }

void ReleasePrimitive(void* Object) { delete static_cast<TPrimitive*>(Object); }

// A recycled shadow object is made again in its own memory, so it comes back exactly as a
// new one of its class would.
template <class T>
void* RemakePrimitive(void* Object) {
    // The block must really hold a T, because the destructor runs on it before the new object is
    // built at the same address.
    auto* P = static_cast<T*>(Object);
    P->~T();
    return ::new (static_cast<void*>(P)) T();
}

TObjectCache* CurrentCache = nullptr;

}  // namespace

// ---- TCacheList --------------------------------------------------------------------------------

TCacheList::TCacheList(Byte AKind, TReleaseFn ARelease, TResetFn AReset)
    : Kind(AKind), Release(ARelease), Reset(AReset) {}

TCacheList::~TCacheList() {
    for (Integer I = Top; I >= 0; --I) Release(Slots[I]);
}

bool TCacheList::Push(void* Instance) {
    // With 201 slots, Top = 200 means full: 200 + 1 >= 201 refuses, and the instance stays with
    // the caller.
    if (!Instance || Top + 1 >= SlotCount) return false;
    Slots[++Top] = Instance;
    return true;
}

void* TCacheList::Pop() {
    if (Top < 0) return nullptr;
    void* Instance = Slots[Top];
    // Clearing the slot and lowering Top hands ownership to the caller, so the destructor will not
    // release this instance too.
    Slots[Top--] = nullptr;
    return Reset(Instance);
}

// ---- TObjectCache ------------------------------------------------------------------------------

TObjectCache::TObjectCache() {
    Lists[ckCorner] = std::make_unique<TCacheList>(ckCorner, ReleaseRaw, KeepRaw);
    Lists[ckTrace] = std::make_unique<TCacheList>(ckTrace, ReleaseRaw, KeepRaw);
    Lists[ckCornerList] = std::make_unique<TCacheList>(ckCornerList, ReleaseRaw, KeepRaw);
    Lists[ckTrack] = std::make_unique<TCacheList>(ckTrack, ReleasePrimitive, RemakePrimitive<TTrack>);
    Lists[ckConnection] = std::make_unique<TCacheList>(ckConnection, ReleasePrimitive, RemakePrimitive<TConnection>);
    Lists[ckVia] = std::make_unique<TCacheList>(ckVia, ReleasePrimitive, RemakePrimitive<TVia>);
}

TObjectCache::~TObjectCache() {
    // Uninstalls itself before its stacks are destroyed, so the global pointer never outlives it;
    // another installed recycler is left alone.
    if (CurrentCache == this) CurrentCache = nullptr;
}

void* TObjectCache::Pop(Byte Kind) {
    // Disabling does not empty the stacks: held instances wait there and can be popped once
    // recycling is enabled again.
    if (!Enabled || Kind >= CacheKindCount) return nullptr;
    return Lists[Kind]->Pop();
}

bool TObjectCache::Push(Byte Kind, void* Instance) {
    if (!Enabled || Kind >= CacheKindCount) return false;
    return Lists[Kind]->Push(Instance);
}

Integer TObjectCache::HeldCount(Byte Kind) const { return Kind < CacheKindCount ? Lists[Kind]->Count() : 0; }

TObjectCache* RouterObjectCache() { return CurrentCache; }
void SetRouterObjectCache(TObjectCache* Cache) { CurrentCache = Cache; }

void* AcquireCachedMemory(Byte Kind, std::size_t Size) {
    if (CurrentCache) {
        if (void* Block = CurrentCache->Pop(Kind)) {
            // The stack records no sizes, so every block of one kind must be allocated with the
            // same Size, or this clear would run past its end.
            std::memset(Block, 0, Size);
            return Block;
        }
    }
    return ::operator new(Size);
}

void* AcquireCachedMemoryUncleared(Byte Kind, std::size_t Size) {
    if (CurrentCache)
        if (void* Block = CurrentCache->Pop(Kind)) return Block;
    return ::operator new(Size);
}

void ReleaseCachedMemory(Byte Kind, void* Block, std::size_t /*Size*/) noexcept {
    if (!Block) return;
    if (CurrentCache && CurrentCache->Push(Kind, Block)) return;
    ::operator delete(Block);
}

// ---- TBlockPool --------------------------------------------------------------------------------

void* TBlockPool::AcquirePoolBlock() {
    // Takes the first free entry in a linear scan. Growth of Entries moves only the owning
    // pointers, so blocks already handed out keep their addresses.
    for (auto& E : Entries) {
        if (E.Free) {
            E.Free = false;
            return E.Block.get();
        }
    }
    Entries.push_back({std::make_unique_for_overwrite<std::byte[]>(BlockSize), false});
    return Entries.back().Block.get();
}

void TBlockPool::ReleasePoolBlock(void* Block) {
    for (auto& E : Entries) {
        if (E.Block.get() == Block) {
            E.Free = true;
            return;
        }
    }
}

// ---- Private heaps -----------------------------------------------------------------------------

TRouterHeap::~TRouterHeap() {
    for (const TChunk& C : Chunks) FreeChunk(C);
}

TRouterHeap::TChunk TRouterHeap::NewChunk(std::size_t AtLeast) const {
#ifndef TRAZELLE_POOL_ASAN
    if (OnHugePages) {
        const std::size_t Bytes = platform::WholeHugePages(std::max(HugePageSize, AtLeast));
        // A rounded size smaller than the request means the arithmetic wrapped, so it fails here
        // instead of mapping too little.
        if (Bytes < AtLeast) throw std::bad_alloc();
        return {static_cast<std::byte*>(MapHugePages(Bytes)), Bytes, 0};
    }
#endif
    const std::size_t Bytes = std::max(ChunkSize, AtLeast);
    return {static_cast<std::byte*>(::operator new(Bytes)), Bytes, 0};
}

void TRouterHeap::FreeChunk(const TChunk& C) const noexcept {
#ifndef TRAZELLE_POOL_ASAN
    if (OnHugePages) {
        UnmapHugePages(C.Memory, C.Size);
        return;
    }
#endif
    ::operator delete(C.Memory);
}

void* TRouterHeap::Take(std::size_t Size, bool Fill) {
    constexpr std::size_t Align = alignof(std::max_align_t);
    // Rounds up to the alignment, with one unit as the minimum. With an alignment of 16, 20 bytes
    // become 32 and 0 becomes 16, so even empty requests get distinct addresses.
    const std::size_t Rounded = std::max<std::size_t>((Size + Align - 1) & ~(Align - 1), Align);
    // Only the last chunk is tried; space left in earlier ones stays unused until the heap goes. A
    // request above the usual chunk size gets a chunk of at least its own size.
    if (Chunks.empty() || Chunks.back().Size - Chunks.back().Used < Rounded) {
        // each block is zero-filled as it is handed out: a heap that uses little of its chunk
        // (a search's queue) does not write the whole chunk
        // (room first: a chunk taken is never lost to a failed append)
        if (Chunks.size() == Chunks.capacity()) Chunks.reserve(2 * Chunks.size() + 4);
        Chunks.push_back(NewChunk(Rounded));
    }
    auto& C = Chunks.back();
    void* Block = C.Memory + C.Used;
    if (Fill) std::memset(Block, 0, Rounded);
    C.Used += Rounded;
    InUse += Rounded;
    return Block;
}

namespace {
std::vector<std::unique_ptr<TRouterHeap>>& OpenHeaps() {
    static std::vector<std::unique_ptr<TRouterHeap>> Heaps;
    return Heaps;
}
}  // namespace

TRouterHeap* CreateRouterHeap(bool OnHugePages) {
    OpenHeaps().push_back(std::make_unique<TRouterHeap>(OnHugePages));
    return OpenHeaps().back().get();
}

void DestroyRouterHeap(TRouterHeap*& Heap) {
    auto& Heaps = OpenHeaps();
    auto It = std::find_if(Heaps.begin(), Heaps.end(), [&](const auto& H) { return H.get() == Heap; });
    // Matching by address never dereferences the pointer, so null or an already closed heap simply
    // finds no entry. Other copies of the pointer are not reset.
    if (It != Heaps.end()) Heaps.erase(It);
    Heap = nullptr;
}

void* AllocRouterBlock(TRouterHeap* Heap, std::size_t Size) {
    // A missing heap raises the same exception as exhausted memory, so callers handle one failure
    // and never receive null.
    if (!Heap) throw std::bad_alloc();
    return Heap->Allocate(Size);
}

Integer OpenRouterHeapCount() { return static_cast<Integer>(OpenHeaps().size()); }

// Callers' heap pointers are not cleared here and must not be used for allocation afterwards.
void DestroyAllRouterHeaps() { OpenHeaps().clear(); }

}  // namespace trazelle::autoroute
