#include "model/base/PrimitivePool.h"

#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

#ifdef TRAZELLE_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace trazelle {
namespace {

using Pool = TBlockPool;

std::uintptr_t Addr(const void* P) { return reinterpret_cast<std::uintptr_t>(P); }

TEST(PrimitivePool, BlocksOfEachSizeAreAlignedWritableAndInAddressOrder) {
    Pool P;
    struct Case {
        std::size_t Size, Block;
    };
    const Case Cases[] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {64, 64}, {712, 720}, {2047, 2048}, {2048, 2048}};
    std::vector<std::pair<void*, std::size_t>> Made;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Size);
        EXPECT_EQ(Pool::BlockSizeFor(C.Size), C.Block);
        void* A = P.Allocate(C.Size);
        void* B = P.Allocate(C.Size);
        EXPECT_EQ(Addr(A) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(Addr(B) - Addr(A), C.Block) << "one after another, in address order";
        std::memset(A, 0xA5, C.Size);
        std::memset(B, 0x5A, C.Size);
        Made.push_back({A, C.Size});
        Made.push_back({B, C.Size});
    }
    // 0, 1 and 16 share a class, as do 2047 and 2048: five classes, a slab each.
    EXPECT_EQ(P.SlabCount(), 5u);
    EXPECT_EQ(P.LiveBlocks(), Made.size());
    for (auto& [Block, Size] : Made) P.Free(Block, Size);
    EXPECT_EQ(P.LiveBlocks(), 0u);
    P.Free(nullptr, 64);
}

TEST(PrimitivePool, LargeRequestsGoToTheHeap) {
    Pool P;
    for (std::size_t Size : {Pool::MaxBlockSize + 1, std::size_t{100000}}) {
        void* B = P.Allocate(Size);
        std::memset(B, 1, Size);
        EXPECT_EQ(P.SlabCount(), 0u);
        P.Free(B, Size);
    }
}

TEST(PrimitivePool, EmptySlabsGoBackExceptOneSpareThatStartsOver) {
    Pool P;
    const std::size_t Size = 712, PerSlab = Pool::BlocksPerSlab(Size);
    std::vector<void*> Blocks;
    for (std::size_t I = 0; I < 3 * PerSlab + 1; ++I) Blocks.push_back(P.Allocate(Size));
    EXPECT_EQ(P.SlabCount(), 4u);
    // The first slab's blocks go first: it becomes the spare.
    for (void* B : Blocks) P.Free(B, Size);
    EXPECT_EQ(P.SlabCount(), 1u);
    EXPECT_EQ(P.LiveBlocks(), 0u);
    void* Again = P.Allocate(Size);
    EXPECT_EQ(Again, Blocks[0]) << "the spare hands out its blocks from the start again";
    void* Next = P.Allocate(Size);
    EXPECT_EQ(Addr(Next), Addr(Blocks[0]) + Pool::BlockSizeFor(Size));
    EXPECT_EQ(P.SlabCount(), 1u);
    P.Free(Again, Size);
    P.Free(Next, Size);
    P.ReleaseSpares();
    EXPECT_EQ(P.SlabCount(), 0u);
    void* Fresh = P.Allocate(Size);
    EXPECT_EQ(P.SlabCount(), 1u);
    P.Free(Fresh, Size);

    // Keeping no empty slabs: a slab emptied while a spare exists is released.
    Pool Q{0};
    std::vector<void*> More;
    for (std::size_t I = 0; I < 2 * PerSlab; ++I) More.push_back(Q.Allocate(Size));
    EXPECT_EQ(Q.SlabCount(), 2u);
    for (std::size_t I = 0; I < PerSlab; ++I) Q.Free(More[I], Size);
    EXPECT_EQ(Q.SlabCount(), 2u) << "the first empty slab stays as the spare";
    for (std::size_t I = PerSlab; I < 2 * PerSlab; ++I) Q.Free(More[I], Size);
    EXPECT_EQ(Q.SlabCount(), 1u);
    EXPECT_EQ(Q.KeptSlabCount(), 0u);
}

// Empty slabs beyond the spares are kept up to the pool's bound and serve any class next, from
// their first block; the trim gives them all back.
TEST(PrimitivePool, EmptySlabsAreKeptUpToTheBoundForAnyClass) {
    Pool P{Pool::SlabSize};
    const std::size_t Size = 712, PerSlab = Pool::BlocksPerSlab(Size);
    std::vector<void*> Blocks;
    for (std::size_t I = 0; I < 3 * PerSlab; ++I) Blocks.push_back(P.Allocate(Size));
    for (void* B : Blocks) P.Free(B, Size);
    // The first slab is the spare, the second is kept, the third goes back.
    EXPECT_EQ(P.SlabCount(), 1u);
    EXPECT_EQ(P.KeptSlabCount(), 1u);
    void* Small = P.Allocate(40);
    EXPECT_EQ(Small, Blocks[PerSlab]) << "the kept slab starts over for the new class";
    void* Next = P.Allocate(40);
    EXPECT_EQ(Addr(Next), Addr(Small) + 48);
    EXPECT_EQ(P.SlabCount(), 2u);
    EXPECT_EQ(P.KeptSlabCount(), 0u);
    P.Free(Small, 40);
    P.Free(Next, 40);
    EXPECT_EQ(P.SlabCount(), 2u) << "each class keeps its spare";
    void* Big = P.Allocate(1500);
    EXPECT_EQ(P.SlabCount(), 3u);
    P.Free(Big, 1500);
    P.ReleaseSpares();
    EXPECT_EQ(P.SlabCount(), 0u);
    EXPECT_EQ(P.KeptSlabCount(), 0u);
}

// Random allocations and frees of mixed sizes: every live block keeps its own contents (no two
// blocks overlap, no free hands back a block in use), and a freed block is reused.
TEST(PrimitivePool, MixedAllocateFreeKeepsBlocksApart) {
    Pool P;
    std::mt19937 Random(7);
    const std::size_t Sizes[] = {40, 96, 200, 712, 1500, 3000};
    std::map<unsigned char*, std::pair<std::size_t, unsigned char>> Live;
    unsigned char Tag = 0;
    auto Check = [](unsigned char* B, std::size_t Size, unsigned char T) {
        unsigned char Expected[3000];
        std::memset(Expected, T, Size);
        return std::memcmp(B, Expected, Size) == 0;
    };
    for (int Step = 0; Step < 30000; ++Step) {
        if (Live.empty() || Random() % 3 != 0) {
            const std::size_t Size = Sizes[Random() % std::size(Sizes)];
            auto* B = static_cast<unsigned char*>(P.Allocate(Size));
            ASSERT_EQ(Live.count(B), 0u);
            std::memset(B, ++Tag, Size);
            Live[B] = {Size, Tag};
        } else {
            auto It = Live.begin();
            std::advance(It, Random() % Live.size());
            ASSERT_TRUE(Check(It->first, It->second.first, It->second.second));
            P.Free(It->first, It->second.first);
            Live.erase(It);
        }
    }
    for (auto& [B, SizeTag] : Live) {
        ASSERT_TRUE(Check(B, SizeTag.first, SizeTag.second));
        P.Free(B, SizeTag.first);
    }
    EXPECT_EQ(P.LiveBlocks(), 0u);
    EXPECT_LE(P.SlabCount(), 5u) << "one spare per class that was used, nothing more";
}

#ifdef TRAZELLE_POOL_ASAN
TEST(PrimitivePool, FreeBlocksAndUnusedSpaceArePoisoned) {
    Pool P;
    auto* A = static_cast<char*>(P.Allocate(40));
    auto* B = static_cast<char*>(P.Allocate(40));
    EXPECT_FALSE(__asan_region_is_poisoned(A, 40));
    EXPECT_TRUE(__asan_address_is_poisoned(A + 40)) << "the block's unused end";
    EXPECT_TRUE(__asan_address_is_poisoned(B + 48)) << "never-used space";
    P.Free(A, 40);
    EXPECT_TRUE(__asan_address_is_poisoned(A));
    EXPECT_TRUE(__asan_address_is_poisoned(A + 39));
    EXPECT_EQ(P.Allocate(40), A);
    EXPECT_FALSE(__asan_region_is_poisoned(A, 40));
    P.Free(A, 40);
    P.Free(B, 40);
}
#else
// Primitives of every size come from the module's pool, and delete gives back the block of the
// most derived kind.
TEST(PrimitivePool, PrimitivesComeFromTheModulePool) {
    TBlockPool& P = PrimitivePool();
    const std::size_t Before = P.LiveBlocks();
    std::vector<std::unique_ptr<TPrimitive>> Made;
    Made.push_back(std::make_unique<TTrack>());
    Made.push_back(std::make_unique<TPad>());
    Made.push_back(std::make_unique<TVia>());
    EXPECT_EQ(P.LiveBlocks(), Before + 3);
    for (auto& Prim : Made) EXPECT_EQ(Addr(Prim.get()) % alignof(std::max_align_t), 0u);
    Made.clear();
    EXPECT_EQ(P.LiveBlocks(), Before);
}
#endif

}  // namespace
}  // namespace trazelle
