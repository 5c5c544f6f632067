#include "model/base/Recycle.h"

#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "services/dialogs/DialogServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle {
namespace {

// ---- natural order ----------------------------------------------------------------------------

TEST(NaturalCompare, OrdersNamesAsPeopleRead) {
    struct TCase {
        const char* A;
        const char* B;
        Integer Order;
    };
    const TCase Cases[] = {
        {"R2", "R10", -1},
        {"C10", "C100", -1},
        {"U10A", "U10B", -1},
        {"R 1", "R1", 0},  // spaces are ignored
        {" R1 ", "R1", 0},
        {"1 2", "12", 0},  // a space inside a number joins the digits
        {"a", "B", 1},  // byte order: lower case after upper case
        {"R1", "r1", -1},
        {"R01", "R1", 0},  // leading zeros pad away
        {"123456789", "23456789", 0},  // nine digits keep their last eight
        {"X123456789", "X23456789", 0},
        {"R", "R1", -1},  // a name before its continuation
        {"R1", "RA", -1},  // digits before letters
        {"", "", 0},
        {"", "A", -1},
        {"ABC", "AB", 1},  // a chunk sorts after a prefix of itself
        {"A1B2", "A1B10", -1},
        {"U1-10", "U1-9", 1},
    };
    for (const TCase& C : Cases) {
        const Integer O = NaturalOrder(C.A, C.B);
        EXPECT_EQ((O > 0) - (O < 0), C.Order) << C.A << " vs " << C.B;
        EXPECT_EQ(-((O > 0) - (O < 0)),
                  [&] {
                      Integer R = NaturalOrder(C.B, C.A);
                      return (R > 0) - (R < 0);
                  }())
            << C.B << " vs " << C.A;
    }
}

TEST(NaturalCompare, ModesAnswerTheRelation) {
    // Mode 0 >=, 1 <=, 2 <, 3 >.
    EXPECT_TRUE(NaturalCompare("R2", "R10", 1));
    EXPECT_TRUE(NaturalCompare("R2", "R10", 2));
    EXPECT_FALSE(NaturalCompare("R2", "R10", 0));
    EXPECT_FALSE(NaturalCompare("R2", "R10", 3));
    EXPECT_TRUE(NaturalCompare("R 1", "R1", 0));
    EXPECT_TRUE(NaturalCompare("R 1", "R1", 1));
    EXPECT_FALSE(NaturalCompare("R 1", "R1", 2));
    EXPECT_FALSE(NaturalCompare("R 1", "R1", 3));
    EXPECT_FALSE(NaturalCompare("A", "B", 4));
}

// ---- pick list ----------------------------------------------------------------------------------

class TFakeListDialog : public TDialogLibraryServices {
public:
    TFakeListDialog() { InstallDialogLibraryServices(this); }
    ~TFakeListDialog() override { ResetDialogLibraryServices(); }
    void ResetSortList() override {
        Names.clear();
        ++Resets;
    }
    void AddStringToSortList(std::string_view Name) override { Names.emplace_back(Name); }
    bool RunInfoListDialog(std::string_view Default, Integer& Index, std::string& Mask) override {
        ShownDefault = Default;
        ShownMask = Mask;
        if (!Confirm) return false;
        Index = Answer;
        Mask = NewMask;
        return true;
    }
    std::vector<std::string> Names;
    std::string ShownDefault, ShownMask, NewMask = "*";
    bool Confirm = true;
    Integer Answer = 0;
    int Resets = 0;
};

struct PickList : ::testing::Test {
    void SetUp() override { ClearPickList(); }
    void TearDown() override { ClearPickList(); }
};

TEST_F(PickList, KeepsNamesInNaturalOrder) {
    for (const char* N : {"C100", "C2", "C10", "C1", "C2"}) AddPickListItem(N);
    ASSERT_EQ(GetPickListCount(), 5);
    std::vector<std::string> Got;
    for (Integer I = 0; I < GetPickListCount(); ++I) {
        std::string N;
        ASSERT_TRUE(GetPickListItem(I, N));
        Got.push_back(N);
    }
    EXPECT_EQ(Got, (std::vector<std::string>{"C1", "C2", "C2", "C10", "C100"}));
    std::string N = "x";
    EXPECT_FALSE(GetPickListItem(5, N));
    EXPECT_EQ(N, "");
    EXPECT_FALSE(GetPickListItem(-1, N));
    ClearPickList();
    EXPECT_EQ(GetPickListCount(), 0);
    EXPECT_EQ(GetPickListMask(4), "*");  // no dialog in these tests uses index 4
}

TEST_F(PickList, DialogGetsNamesDefaultAndRemembersMaskPerIndex) {
    TFakeListDialog D;
    for (const char* N : {"GND", "D10", "D9"}) AddPickListItem(N);
    SetPickListDefault("D10", 2);
    std::string Def;
    GetPickListDefault(Def);
    EXPECT_EQ(Def, "D10");

    // The filters live as long as the module: a filter each index had before this test.
    const std::string Mask0 = GetPickListMask(0);
    const std::string Mask2 = GetPickListMask(2);
    D.Answer = 1;
    D.NewMask = Mask2 + "D*";
    EXPECT_EQ(PickFromList(), 1);
    EXPECT_EQ(D.Resets, 1);
    EXPECT_EQ(D.Names, (std::vector<std::string>{"D9", "D10", "GND"}));
    EXPECT_EQ(D.ShownDefault, "D10");
    EXPECT_EQ(D.ShownMask, Mask2);
    EXPECT_EQ(GetPickListMask(2), Mask2 + "D*");
    EXPECT_EQ(GetPickListMask(0), Mask0);
    EXPECT_EQ(GetPickListMask(5), "");

    // The next dialog with index 2 starts with the remembered filter; Cancel keeps it.
    D.Confirm = false;
    EXPECT_EQ(RunPickListDialog(), -1);
    EXPECT_EQ(D.ShownMask, Mask2 + "D*");
    EXPECT_EQ(GetPickListMask(2), Mask2 + "D*");

    // An index outside 0..4 uses the first filter.
    SetPickListDefault("", 9);
    EXPECT_EQ(RunPickListDialog(), -1);
    EXPECT_EQ(D.ShownMask, Mask0);
}

TEST_F(PickList, MissingDialogLibraryAnswersMinusOne) {
    AddPickListItem("A");
    EXPECT_EQ(PickFromList(), -1);
}

// ---- type recyclers -------------------------------------------------------------------------------

TEST(TypeRecycler, ReusesReleasedBlocksNewestFirst) {
    TPolyshapeTypeRecycler R(2);
    EXPECT_EQ(R.FreeCount(), 2);
    void* A = R.Acquire();
    void* B = R.Acquire();
    void* C = R.Acquire();  // the free list is empty: a new block
    ASSERT_TRUE(A && B && C);
    EXPECT_EQ(R.FreeCount(), 0);
    EXPECT_EQ(R.InUseCount(), 3);
    static_cast<char*>(C)[TPolyshapeTypeRecycler::BlockSize - 1] = 1;  // the whole block is usable

    void* BCopy = B;
    R.Release(B);
    EXPECT_EQ(B, nullptr);
    EXPECT_EQ(R.FreeCount(), 1);
    EXPECT_EQ(R.Acquire(), BCopy);

    // A block that did not come from Acquire is only forgotten by the caller.
    char Foreign[8];
    void* F = Foreign;
    R.Release(F);
    EXPECT_EQ(F, nullptr);
    EXPECT_EQ(R.InUseCount(), 3);
    void* Nil = nullptr;
    R.Release(Nil);
    // Releasing twice: the second release finds the block no longer in use.
    void* A2 = A;
    R.Release(A);
    R.Release(A2);
    EXPECT_EQ(R.FreeCount(), 1);
    // The destructor frees blocks in use and free alike (checked by the leak sanitizer).
}

// ---- object cache ---------------------------------------------------------------------------------

struct TWorkItem : TRecyclable<TWorkItem> {
    static constexpr const char* ClassName = "TWorkItem";
    TWorkItem() = default;
    explicit TWorkItem(int V) : Value(V) {}
    int Value = 0;
    double Weights[6] = {};
};

struct ObjectCache : ::testing::Test {
    void SetUp() override {
        platform::ResetMessageSystem();
        Clock = std::make_unique<platform::ScopedFakeClock>(5000);
        FreeObjectCache();
    }
    void TearDown() override {
        FreeObjectCache();
        Clock.reset();
        platform::ResetMessageSystem();
    }
    static void CacheInstances(int N) {
        std::vector<TWorkItem*> Items;
        for (int I = 0; I < N; ++I) Items.push_back(new TWorkItem(I));
        for (TWorkItem* W : Items) delete W;
    }
    static Integer Cached() {
        TCacheList* L = GetObjectCache().FindList(TWorkItem::ClassName);
        return L ? L->Count() : 0;
    }
    std::unique_ptr<platform::ScopedFakeClock> Clock;
};

TEST_F(ObjectCache, ReleasedInstanceMemoryIsReusedZeroFilled) {
    auto* A = new TWorkItem(42);
    A->Weights[5] = 3.5;
    void* Where = A;
    delete A;
    ASSERT_EQ(Cached(), 1);
    const auto* Bytes = static_cast<const unsigned char*>(GetObjectCache().FindList(TWorkItem::ClassName)->Item(0));
    for (std::size_t I = 0; I < sizeof(TWorkItem); ++I) ASSERT_EQ(Bytes[I], 0) << I;

    auto* B = new TWorkItem;
    EXPECT_EQ(static_cast<void*>(B), Where);
    EXPECT_EQ(B->Value, 0);
    EXPECT_EQ(B->Weights[5], 0.0);
    EXPECT_EQ(Cached(), 0);

    // The newest released instance is handed out first.
    auto* C = new TWorkItem;
    void* CWhere = C;
    delete B;
    delete C;
    auto* D = new TWorkItem;
    EXPECT_EQ(static_cast<void*>(D), CWhere);
    delete D;
}

TEST_F(ObjectCache, DisabledCacheAllocatesAndReleasesForReal) {
    GetObjectCache().SetEnabled(false);
    delete new TWorkItem;
    EXPECT_EQ(Cached(), 0);
    EXPECT_EQ(GetObjectCache().TakeInstance(TWorkItem::ClassName, sizeof(TWorkItem)), nullptr);
    EXPECT_FALSE(GetObjectCache().Recycle(nullptr, "X", 8));
    GetObjectCache().SetEnabled(true);
    EXPECT_FALSE(GetObjectCache().Recycle(nullptr, "X", 8));
}

TEST_F(ObjectCache, BusyListAndMismatchedSizeTakeNothing) {
    TObjectCache& C = GetObjectCache();
    delete new TWorkItem;
    TCacheList* L = C.FindList(TWorkItem::ClassName);
    ASSERT_NE(L, nullptr);
    L->Busy = true;
    void* Block = ::operator new(sizeof(TWorkItem));
    EXPECT_FALSE(C.Recycle(Block, TWorkItem::ClassName, sizeof(TWorkItem)));
    L->Busy = false;
    // A class of the same name but another size never gets these blocks.
    EXPECT_FALSE(C.Recycle(Block, TWorkItem::ClassName, sizeof(TWorkItem) + 8));
    EXPECT_EQ(C.TakeInstance(TWorkItem::ClassName, sizeof(TWorkItem) + 8), nullptr);
    ::operator delete(Block);
    EXPECT_EQ(L->Count(), 1);
}

TEST_F(ObjectCache, TimerTrimsAnIdleListByAThirdEachInterval) {
    CacheInstances(9);
    ASSERT_EQ(Cached(), 9);

    // The list was last taken from at creation (5000 ms): not idle for a full interval yet
    // when the first timer fires at 15000.
    std::vector<Integer> Counts;
    for (int Step = 0; Step < 7; ++Step) {
        Clock->Advance(10000);
        platform::ProcessPendingMessages();
        Counts.push_back(Cached());
    }
    EXPECT_EQ(Counts, (std::vector<Integer>{9, 6, 4, 3, 2, 1, 0}));
}

TEST_F(ObjectCache, ListInUseIsNotTrimmed) {
    CacheInstances(3);
    for (int Step = 0; Step < 3; ++Step) {
        Clock->Advance(9000);
        delete new TWorkItem;  // a take stamps the list as used
        platform::ProcessPendingMessages();
    }
    EXPECT_EQ(Cached(), 3);
}

TEST_F(ObjectCache, TrimStepRulesAndTickWrap) {
    TObjectCache& C = GetObjectCache();
    CacheInstances(3);
    TCacheList* L = C.FindList(TWorkItem::ClassName);
    // Nested trims do nothing.
    C.TimerBusy = 1;
    C.Interval = -1;
    C.Trim();
    EXPECT_EQ(L->Count(), 3);
    C.TimerBusy = 0;
    // A busy list is skipped.
    L->Busy = true;
    C.Trim();
    EXPECT_EQ(L->Count(), 3);
    L->Busy = false;
    // A negative interval trims every list, idle or not.
    C.Trim();
    EXPECT_EQ(L->Count(), 2);
    // A last use just before the tick count wrapped is a short idle time, not a huge one.
    C.Interval = 10000;
    L->LastUse = 0xFFFFFF00u;
    platform::SetFakeClock(0x100);  // 512 ms after the last use
    C.Trim();
    EXPECT_EQ(L->Count(), 2);
}

TEST_F(ObjectCache, FreeingTheCacheStopsItsTimer) {
    delete new TWorkItem;
    FreeObjectCache();
    // The timer of the freed cache must not fire into it.
    Clock->Advance(30000);
    platform::ProcessPendingMessages();
    delete new TWorkItem;  // a new cache
    EXPECT_EQ(Cached(), 1);
}

}  // namespace
}  // namespace trazelle
