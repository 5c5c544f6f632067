/*
 * Exercises the router's object cache, block pool and heap, the test for fixed obstacles, the
 * wrappers around board primitives, and the small text, error-box and settings routines. In the
 * cache tests ownership of real heap memory moves between test and cache with each push and pop.
 * Tests that need copper build it on the board of the RouterBoard fixture. The installed cache
 * pointer and the settings reader's position live outside the test objects, so the tests that use
 * them put them back.
 */
#include "autoroute/RouterObjects.h"

#include "RouterBoard.h"
#include "autoroute/RouterMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST(RouterCache, KeepsAtMost201PerKindAndPopsThemBack) {
    TObjectCache Cache;
    std::vector<void*> Blocks;
    // One block more than the cache keeps, so exactly one push has to be turned down.
    for (int I = 0; I < 202; ++I) Blocks.push_back(::operator new(64));
    int Accepted = 0;
    for (void* B : Blocks)
        if (Cache.Push(ckCorner, B)) ++Accepted;
    EXPECT_EQ(Accepted, 201);
    ::operator delete(Blocks.back());  // refused: the caller frees it
    // 202 pops against 201 held blocks: the extra one yields null, hence the check before the
    // delete. Each popped block belongs to the test again and is freed here.
    int Popped = 0;
    for (int I = 0; I < 202; ++I) {
        void* B = Cache.Pop(ckCorner);
        if (B) {
            ++Popped;
            ::operator delete(B);
        }
    }
    EXPECT_EQ(Popped, 201);
    EXPECT_EQ(Cache.Pop(ckCorner), nullptr);
}

TEST(RouterCache, PoppedMemoryIsZeroAndDisabledCacheKeepsNothing) {
    TObjectCache Cache;
    // Acquire and release take no cache argument; they work through the pointer installed here.
    SetRouterObjectCache(&Cache);
    void* B = AcquireCachedMemory(ckTrace, 48);
    // The fill makes the zero check below meaningful. Since the same address comes back, the bytes
    // must have been cleared during reuse and are not just fresh memory that happened to be zero.
    std::memset(B, 0xAB, 48);
    ReleaseCachedMemory(ckTrace, B, 48);
    EXPECT_EQ(Cache.HeldCount(ckTrace), 1);
    auto* Again = static_cast<unsigned char*>(AcquireCachedMemory(ckTrace, 48));
    EXPECT_EQ(Again, B);
    for (int I = 0; I < 48; ++I) ASSERT_EQ(Again[I], 0) << I;

    Cache.SetEnabled(false);
    ReleaseCachedMemory(ckTrace, Again, 48);  // really freed
    EXPECT_EQ(Cache.HeldCount(ckTrace), 0);
    // The address of a local would be a bad thing to hold, but a disabled cache refuses the push
    // and stores nothing.
    EXPECT_FALSE(Cache.Push(ckTrace, &Cache));
    EXPECT_EQ(Cache.Pop(ckTrace), nullptr);
    // The cache is a local, so the installed pointer must be cleared before it goes out of scope.
    SetRouterObjectCache(nullptr);
}

TEST(RouterCache, ShadowObjectsComeBackFresh) {
    ResetModuleWideState();
    TObjectCache Cache;
    auto* T = new TTrack;
    T->Width = 123;
    T->X2 = 77;
    T->SetMoveable(false);
    ASSERT_TRUE(Cache.Push(ckTrack, T));
    auto* Back = static_cast<TTrack*>(Cache.Pop(ckTrack));
    ASSERT_EQ(Back, T);
    const TTrack Fresh;
    // Width is compared with a newly built track because its default need not be zero, so wiping
    // the memory would not be enough.
    EXPECT_EQ(Back->Width, Fresh.Width);
    EXPECT_EQ(Back->X2, 0);
    EXPECT_TRUE(Back->GetMoveable());
    delete Back;
    // what the cache still holds is freed with it
    ASSERT_TRUE(Cache.Push(ckVia, new TVia));
}

TEST(RouterMemory, PoolReusesReleasedBlocksAndIgnoresStrangers) {
    TBlockPool Pool;
    void* A = Pool.AcquirePoolBlock();
    void* B = Pool.AcquirePoolBlock();
    EXPECT_NE(A, B);
    int Stranger = 0;
    Pool.ReleasePoolBlock(&Stranger);
    // The count covers blocks the pool has created, in use or released: it stays at 2 after the
    // stranger is ignored and after B is handed out a second time.
    EXPECT_EQ(Pool.BlockCount(), 2u);
    Pool.ReleasePoolBlock(B);
    EXPECT_EQ(Pool.AcquirePoolBlock(), B);
    EXPECT_EQ(Pool.BlockCount(), 2u);
    std::memset(A, 1, TBlockPool::BlockSize);  // the whole block is usable
}

TEST(RouterMemory, HeapBlocksAreZeroAndFreedTogether) {
    // an ordinary heap and one on huge pages (the map's) hand out the same blocks
    for (const bool Huge : {false, true}) {
        SCOPED_TRACE(Huge ? "huge pages" : "ordinary pages");
        TRouterHeap* Heap = CreateRouterHeap(Huge);
        EXPECT_EQ(Heap->IsOnHugePages(), Huge);
        // Taken after creation, so it already includes this heap; the later check for one less
        // holds whatever other heaps are open.
        const Integer Open = OpenRouterHeapCount();
        auto* P = static_cast<unsigned char*>(AllocRouterBlock(Heap, 100));
        for (int I = 0; I < 100; ++I) ASSERT_EQ(P[I], 0);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(P) % alignof(std::max_align_t), 0u);
        // beyond one chunk of either kind, then a small block in a chunk after it
        auto* Big = static_cast<unsigned char*>(AllocRouterBlock(Heap, 5 << 20));
        Big[0] = Big[(5 << 20) - 1] = 1;
        auto* After = static_cast<unsigned char*>(AllocRouterBlock(Heap, (2 << 20) - 64));
        After[(2 << 20) - 65] = 1;
        // The requests add up to 100 + 5 MiB + (2 MiB - 64), which is 36 bytes over 7 MiB, so the
        // bound holds without counting any overhead.
        EXPECT_GE(Heap->BytesInUse(), std::size_t(7) << 20);
        EXPECT_NE(static_cast<void*>(P), static_cast<void*>(Big));
        DestroyRouterHeap(Heap);
        // Destroying also clears the caller's pointer, which is why the second call below receives
        // null.
        EXPECT_EQ(Heap, nullptr);
        EXPECT_EQ(OpenRouterHeapCount(), Open - 1);
        DestroyRouterHeap(Heap);  // nil: nothing
    }
    // Without a heap the allocation throws and does not return null, so callers need no null check
    // on the result.
    EXPECT_THROW(AllocRouterBlock(nullptr, 8), std::bad_alloc);
}

class FixedObstacleTest : public RouterBoard {};

TEST_F(FixedObstacleTest, NetCopperIsFixedOnlyWhenLockedOrOwned) {
    TNet* N = AddNet();
    TTrack* Free = Track(N, 0, 0, 100 * Mil, 0);
    EXPECT_FALSE(IsFixedRouterObstacle(*Free));
    Free->SetMoveable(false);
    EXPECT_TRUE(IsFixedRouterObstacle(*Free));

    EXPECT_TRUE(IsFixedRouterObstacle(*Track(nullptr, 0, 10 * Mil, 100 * Mil, 10 * Mil)));  // no net
    // It has a net and is still moveable, so the keepout flag alone makes it fixed.
    TTrack* Keepout = Track(N, 0, 20 * Mil, 100 * Mil, 20 * Mil);
    Keepout->SetKeepout(true);
    EXPECT_TRUE(IsFixedRouterObstacle(*Keepout));

    TVia* V = Via(N, 0, 0);
    EXPECT_FALSE(IsFixedRouterObstacle(*V));
    V->SetMoveable(false);
    EXPECT_TRUE(IsFixedRouterObstacle(*V));
    EXPECT_TRUE(IsFixedRouterObstacle(*Via(nullptr, 50 * Mil, 0)));

    // A pad counts as fixed even with a net and without being locked, unlike the track and via
    // above.
    EXPECT_TRUE(IsFixedRouterObstacle(*Pad(N, 0, 0)));
    // No net, which was enough to fix the earlier track, yet on a mechanical layer it does not
    // count.
    TTrack* Mech = Track(nullptr, 0, 30 * Mil, 100 * Mil, 30 * Mil, 10, eMechanical1);
    EXPECT_FALSE(IsFixedRouterObstacle(*Mech));
}

TEST_F(FixedObstacleTest, StaticPrimitivesTakeTheClassOfTheirObject) {
    TNet* N = AddNet();
    TPad* P = Pad(N, 5 * Mil, 7 * Mil);
    TTrack* T = Track(nullptr, 1 * Mil, 2 * Mil, 100 * Mil, 2 * Mil);
    TStaticPrimitiveList List;
    auto* Pin = List.NewStaticPrimitive(P);
    auto* Obstacle = List.NewStaticPrimitive(T);
    EXPECT_EQ(Pin->Kind, rkPin);
    EXPECT_EQ(Obstacle->Kind, rkObstacle);
    EXPECT_EQ(Pin->GetX(), 5 * Mil);
    EXPECT_EQ(Obstacle->GetY(), 2 * Mil);
    EXPECT_TRUE(Pin->IsOnLayer(eTopLayer));
    EXPECT_FALSE(Pin->IsOnLayer(eBottomLayer));
    EXPECT_EQ(Pin->GetNet(), N);
    // GetPadPin finds the pin through this link, which the test sets by hand.
    P->RouterLink = static_cast<TZeltaPrimitive*>(Pin);
    EXPECT_EQ(GetPadPin(P), Pin);
    // The argument is first widened to the base class, so the cast has to check the object's real
    // class at run time: a match returns the same object, a mismatch throws, and null passes
    // through as null.
    EXPECT_EQ(RouterCast<TZeltaObstacle>(static_cast<TZeltaStaticPrimitive*>(Obstacle)), Obstacle);
    EXPECT_THROW(RouterCast<TZeltaObstacle>(static_cast<TZeltaStaticPrimitive*>(Pin)), ERouterCastError);
    EXPECT_EQ(RouterCast<TZeltaObstacle>(static_cast<TZeltaStaticPrimitive*>(nullptr)), nullptr);
    EXPECT_EQ(List.GetStaticPrimitiveCount(), 2);
    List.ResetStaticPrimitives();
    EXPECT_EQ(List.GetStaticPrimitiveCount(), 0);
}

TEST(RouterTexts, SmallRoutines) {
    std::string T = "x";
    // Appends to the text already there: the sign first, then the magnitude, 10 = 8 + 2 giving
    // 1010.
    AppendIntInBase(T, -10, 2);
    EXPECT_EQ(T, "x-1010");
    std::string Key, Value;
    char Sep = 0;
    SplitKeyValue("  Hot Ends : 2 ", Key, Sep, Value);
    EXPECT_EQ(Key, "Hot Ends");
    EXPECT_EQ(Sep, ':');
    EXPECT_EQ(Value, "2");
    // With no separator the whole trimmed text becomes the key, and the value left from the
    // previous call is emptied.
    SplitKeyValue(" Widest ", Key, Sep, Value);
    EXPECT_EQ(Key, "Widest");
    EXPECT_EQ(Value, "");
    EXPECT_EQ(StrToIntOrZero(" 42 "), 42);
    // Trailing letters void the whole number; the leading 4 is not kept. A result of 0 can
    // therefore mean either zero or bad text.
    EXPECT_EQ(StrToIntOrZero("4x"), 0);
    EXPECT_EQ(StrToIntOrZero("-7"), -7);
}

class RouterErrorTest : public RouterBoard {};

// Seven calls give five boxes, listed in call order: the assumption that holds and the value 50
// within 1 to 100 show nothing.
TEST_F(RouterErrorTest, TheFiveBoxesAndTheirTexts) {
    ReportVoidError(9501597);
    ReportTextError("FOO", 9545276);
    ReportIntError(5200084);
    ReportFailedAssume(1, true);  // holds: nothing shown
    ReportFailedAssume(2, false);
    ReportRangeError(9545257, 50, 1, 100);  // inside
    ReportRangeError(9545257, 101, 1, 100);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"errVoid : 9501597", "ErrStr : FOO 9545276", "ErrInt Call : 5200084",
                                        "Failed Assume : 2", "Range Test Fail : 9545257"}));
}

class RouterSettingsTest : public RouterBoard {
protected:
    // Members are built before this body and destroyed after the destructor's body, so both resets
    // run while the scratch folder exists.
    RouterSettingsTest() { ResetRouterSettingsState(); }
    ~RouterSettingsTest() override { ResetRouterSettingsState(); }
    ScratchSettingsFolder Settings;
};

TEST_F(RouterSettingsTest, LineReaderSectionsAndEntries) {
    Settings.Write("zeltis.ini",
                   "# comment\n"
                   "junk before\n"
                   "[fanout]\n"
                   "; comment\n"
                   "TRACKWIDTH = 10mil\n"
                   "\n"
                   "NOEQUALS\n"
                   "  [NOTAHEADER]\n"
                   "[Parameters\n"
                   "WARNINGS=1\n");
    ASSERT_TRUE(OpenRouterSettings());
    std::string Name, Key, Value;
    // Lines ahead of the first header are skipped, and section names come back in upper case.
    ASSERT_TRUE(NextRouterSection(Name));
    EXPECT_EQ(Name, "FANOUT");
    ASSERT_TRUE(NextRouterKeyValue(Key, Value));
    EXPECT_EQ(Key, "TRACKWIDTH");
    EXPECT_EQ(Value, "10mil");
    ASSERT_TRUE(NextRouterKeyValue(Key, Value));
    EXPECT_EQ(Key, "NOEQUALS");
    EXPECT_EQ(Value, "");
    ASSERT_TRUE(NextRouterKeyValue(Key, Value));  // a header must start in the first column
    EXPECT_EQ(Key, "  [NOTAHEADER]");
    EXPECT_FALSE(NextRouterKeyValue(Key, Value));  // the next header ends the section
    // The header that ended the previous section is not used up, so it is returned here; its
    // missing closing bracket does no harm.
    ASSERT_TRUE(NextRouterSection(Name));
    EXPECT_EQ(Name, "PARAMETERS");
    EXPECT_FALSE(NextRouterSection(Name));
    CloseRouterSettings();

    // Works after the close above and leaves the reader at the section's first entry, ready for
    // NextRouterKeyValue.
    EXPECT_TRUE(FindRouterSection("PARAMETERS"));
    ASSERT_TRUE(NextRouterKeyValue(Key, Value));
    EXPECT_EQ(Key, "WARNINGS");
    EXPECT_FALSE(FindRouterSection("MEMORY"));
    EXPECT_TRUE(WarningsEnabled(1, 1));
    EXPECT_EQ(ReadRouterIntSetting("PARAMETERS", "WARNINGS"), 1);
    // A missing key reads as 0, the same as a stored 0.
    EXPECT_EQ(ReadRouterIntSetting("PARAMETERS", "MISSING"), 0);
}

TEST_F(RouterSettingsTest, AFileOutsideTheSettingsFolderChangesNothing) {
    // the same name in another folder is not read
    const std::string Other = platform::CreateTempFolder("trazelle-cwd");
    platform::WriteFileAtomic(Other + "\\zeltis.ini", "[PARAMETERS]\nWARNINGS=1\n");
    std::string Value;
    // The scratch folder holds no settings file in this test, so each routine reports false
    // instead of raising.
    EXPECT_FALSE(ReadRouterSetting("PARAMETERS", "WARNINGS", Value));
    EXPECT_FALSE(OpenRouterSettings());
    EXPECT_FALSE(WarningsEnabled(1, 1));
    EXPECT_FALSE(FindRouterSection("PARAMETERS"));
}

TEST_F(RouterSettingsTest, AWordWhereANumberBelongsRaises) {
    Settings.Write("zeltis.ini", "[PARAMETERS]\nTIMING=yes\n");
    // Unlike a missing key, an entry that is present but not numeric is an error, not 0.
    EXPECT_THROW(ReadRouterIntSetting("PARAMETERS", "TIMING"), platform::Exception);
}

}  // namespace
}  // namespace trazelle::test
