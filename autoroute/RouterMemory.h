// The autorouter's memory: the recycler that keeps freed corners, traces, corner lists and
// shadow board objects for reuse, the pool of fixed 16072-byte scratch blocks, and the private
// heaps that the map and the density map allocate from and drop in one call.
//
// The recycler lives in namespace trazelle::autoroute: the board model has a recycler of its
// own with classes of the same names, for its container nodes.
#pragma once

#include "model/base/BaseType.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace trazelle::autoroute {

// The recycled kinds.
enum TCacheKind : Byte {
    ckCorner = 0,
    ckTrace = 1,
    ckCornerList = 2,
    ckTrack = 3,  // shadow track
    ckConnection = 4,  // shadow connection line
    ckVia = 5,  // shadow via
};
inline constexpr int CacheKindCount = 6;

// One stack of recycled instances of a kind. The stack owns what it holds and frees it with
// the kind's release function.
class TCacheList {
public:
    static constexpr Integer SlotCount = 201;
    using TReleaseFn = void (*)(void*);
    using TResetFn = void* (*)(void*);

    TCacheList(Byte AKind, TReleaseFn ARelease, TResetFn AReset);
    ~TCacheList();
    TCacheList(const TCacheList&) = delete;
    TCacheList& operator=(const TCacheList&) = delete;

    Byte Kind;
    Integer Top = -1;  // index of the top element, -1 when empty
    void* Slots[SlotCount] = {};

    bool Push(void* Instance);
    // The top instance reset to the fresh state of its kind; nil when empty.
    void* Pop();
    Integer Count() const { return Top + 1; }

private:
    TReleaseFn Release;
    TResetFn Reset;
};

// The recycler: one stack per kind. Corners, traces and corner lists are kept as raw memory
// (their memory comes back zero-filled and their constructors run on it); shadow tracks,
// connection lines and vias are kept as objects and come back in their freshly made state.
class TObjectCache {
public:
    TObjectCache();
    ~TObjectCache();
    TObjectCache(const TObjectCache&) = delete;
    TObjectCache& operator=(const TObjectCache&) = delete;

    // An instance of the kind, or nil when recycling is disabled or the stack is empty.
    void* Pop(Byte Kind);
    // False when recycling is disabled or the stack is full: the caller frees the instance.
    bool Push(Byte Kind, void* Instance);
    void SetEnabled(bool Value) { Enabled = Value; }
    bool GetEnabled() const { return Enabled; }
    Integer HeldCount(Byte Kind) const;

private:
    bool Enabled = true;
    std::unique_ptr<TCacheList> Lists[CacheKindCount];
};

// The recycler of the run in hand (the control object's); nil when none is installed, and then
// instances come from and go to the heap.
TObjectCache* RouterObjectCache();
void SetRouterObjectCache(TObjectCache* Cache);

// Raw memory of a recycled kind of the given size: from the recycler (zero-filled) when it has
// one, else fresh; and back to it, or freed when it refuses.
void* AcquireCachedMemory(Byte Kind, std::size_t Size);
// The same memory left as it comes (recycled or fresh), for a kind whose constructor writes
// every field it reads (the corner list's 8 KB of slots are read only below its count).
void* AcquireCachedMemoryUncleared(Byte Kind, std::size_t Size);
void ReleaseCachedMemory(Byte Kind, void* Block, std::size_t Size) noexcept;

// ---- Block pool ------------------------------------------------------------------------------

// Fixed scratch blocks, handed out uninitialised and reused; everything is freed with the pool.
class TBlockPool {
public:
    static constexpr std::size_t BlockSize = 16072;

    // The block of the first free entry, or a new one appended to the pool.
    void* AcquirePoolBlock();
    // Marks the block free again; an address that is not a pool block changes nothing.
    void ReleasePoolBlock(void* Block);
    std::size_t BlockCount() const { return Entries.size(); }
    // Frees every block at once.
    void Clear() { Entries.clear(); }

private:
    struct TEntry {
        std::unique_ptr<std::byte[]> Block;
        bool Free = false;
    };
    std::vector<TEntry> Entries;
};

// ---- Private heaps ---------------------------------------------------------------------------

// An arena that grows on demand: zero-filled blocks, all freed together with the heap. An
// exhausted heap raises std::bad_alloc rather than answering nothing.
//
// A heap on huge pages takes its chunks as whole 2 MB pages mapped apart (platform/core/
// HugePages; the ordinary heap under the address sanitizer): for a large heap that lives long
// and is walked at random: the map's, whose graph a search follows pointer by pointer over
// megabytes, on a few translations where 4 KB pages take well over a thousand.
class TRouterHeap {
public:
    TRouterHeap() = default;
    explicit TRouterHeap(bool AOnHugePages) : OnHugePages(AOnHugePages) {}
    ~TRouterHeap();
    TRouterHeap(const TRouterHeap&) = delete;
    TRouterHeap& operator=(const TRouterHeap&) = delete;

    void* Allocate(std::size_t Size) { return Take(Size, true); }
    // A block left as it lies in the chunk: for what the caller writes before it reads it.
    void* AllocateUnfilled(std::size_t Size) { return Take(Size, false); }
    std::size_t BytesInUse() const { return InUse; }
    bool IsOnHugePages() const { return OnHugePages; }

private:
    static constexpr std::size_t ChunkSize = 1 << 20;
    struct TChunk {
        std::byte* Memory = nullptr;
        std::size_t Size = 0;
        std::size_t Used = 0;
    };
    std::vector<TChunk> Chunks;
    std::size_t InUse = 0;
    bool OnHugePages = false;
    void* Take(std::size_t Size, bool Fill);
    TChunk NewChunk(std::size_t AtLeast) const;
    void FreeChunk(const TChunk& C) const noexcept;
};

// Opens a heap (on huge pages, or ordinary ones) and records it in the list of open heaps.
TRouterHeap* CreateRouterHeap(bool OnHugePages = false);
// Destroys the heap with every block in it and sets the variable to nil; a heap that is not
// open (or nil) changes nothing.
void DestroyRouterHeap(TRouterHeap*& Heap);
// A zero-filled block of Size bytes from the heap.
void* AllocRouterBlock(TRouterHeap* Heap, std::size_t Size);
Integer OpenRouterHeapCount();
// Destroys every open heap (the end of a run).
void DestroyAllRouterHeaps();

}  // namespace trazelle::autoroute
