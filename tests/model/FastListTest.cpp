/*
 * Checks the pointer list's growth, errors, editing, notifications and sorting, using small
 * integers cast to pointers as items. The items are only compared or cast back, never
 * dereferenced, so nothing needs allocating or freeing. Each test builds its own list, and the
 * helpers turn exceptions and notifications into values that can be compared whole.
 */
#include "model/base/FastList.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace trazelle;

namespace {

void* P(std::uintptr_t V) { return reinterpret_cast<void*>(V); }
std::uintptr_t V(void* P) { return reinterpret_cast<std::uintptr_t>(P); }

// Only a platform::Exception is caught, and its dynamic type must be EListError; anything else
// escapes and fails the test. A call that does not throw yields "(no error)", which then
// mismatches the expected text.
std::string ErrorText(auto&& Fn) {
    try {
        Fn();
    } catch (const platform::Exception& E) {
        EXPECT_NE(dynamic_cast<const EListError*>(&E), nullptr);
        return E.what();
    }
    return "(no error)";
}

class TRecordingList : public TFastList {
public:
    // Clearing here, while this class is still alive, lets the override below log the leftovers;
    // inside the base destructor a virtual call no longer reaches it.
    ~TRecordingList() override { Clear(); }
    std::vector<std::pair<std::uintptr_t, TListNotification>> Log;

protected:
    void Notify(void* Item, TListNotification Action) override { Log.emplace_back(V(Item), Action); }
};

}  // namespace

TEST(FastList, GrowthFromEmpty) {
    TFastList L;
    std::vector<Integer> Seen;
    for (int I = 0; I < 120; ++I) {
        L.Add(P(I + 1));
        if (Seen.empty() || Seen.back() != L.Capacity()) Seen.push_back(L.Capacity());
    }
    // The steps are 4 up to capacity 8, then 16, then a quarter rounded down once past 64: 76 + 19
    // = 95, 95 + 23 = 118.
    EXPECT_EQ(Seen, (std::vector<Integer>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
    for (int I = 0; I < 120; ++I) ASSERT_EQ(V(L.Get(I)), static_cast<std::uintptr_t>(I + 1));
}

TEST(FastList, ErrorsNameTheOffendingValue) {
    TFastList L;
    L.Add(P(1));
    L.Add(P(2));
    L.Add(P(3));
    EXPECT_EQ(ErrorText([&] { L.Put(3, P(9)); }), "List index out of bounds (3)");
    EXPECT_EQ(ErrorText([&] { L.Get(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(ErrorText([&] { L.Insert(4, P(9)); }), "List index out of bounds (4)");
    EXPECT_EQ(ErrorText([&] { L.Delete(3); }), "List index out of bounds (3)");
    // Refused because three items are held: capacity may not drop below the count.
    EXPECT_EQ(ErrorText([&] { L.SetCapacity(2); }), "List capacity out of bounds (2)");
    EXPECT_EQ(ErrorText([&] { L.SetCapacity(134217728); }), "List capacity out of bounds (134217728)");
    EXPECT_EQ(ErrorText([&] { L.SetCount(-1); }), "List count out of bounds (-1)");
    EXPECT_EQ(ErrorText([&] { L.SetCount(134217728); }), "List count out of bounds (134217728)");
    // A failed call changes nothing.
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(V(L.Get(2)), 3u);
}

TEST(FastList, InsertDeleteRemovePackAndSetCount) {
    TFastList L;
    for (int I = 1; I <= 4; ++I) L.Add(P(I));
    L.Insert(0, P(10));  // 10 1 2 3 4
    L.Insert(5, P(11));  // at the end
    L.Delete(2);  // 10 1 3 4 11
    EXPECT_EQ(L.Remove(P(4)), 3);
    EXPECT_EQ(L.Remove(P(4)), -1);
    L.SetCount(7);  // 10 1 3 11 and three nil slots
    EXPECT_EQ(L.Count(), 7);
    EXPECT_EQ(L.Get(5), nullptr);
    L.Put(1, nullptr);
    L.Pack();
    std::vector<std::uintptr_t> Got;
    for (int I = 0; I < L.Count(); ++I) Got.push_back(V(L.Get(I)));
    // Before packing the slots were 10, nil, 3, 11, nil, nil, nil; the rest keep their order.
    EXPECT_EQ(Got, (std::vector<std::uintptr_t>{10, 3, 11}));
    EXPECT_EQ(L.IndexOf(P(11)), 2);
    L.SetCount(2);  // the first two stay
    EXPECT_EQ(L.Count(), 2);
    EXPECT_EQ(V(L.Get(1)), 3u);
    EXPECT_EQ(L.IndexOf(P(11)), -1);
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Capacity(), 0);
}

TEST(FastList, NotifiesEnteringAndLeavingItems) {
    using N = TListNotification;
    TRecordingList L;
    L.Add(P(1));
    L.Add(nullptr);  // nil slots carry no notification
    L.Put(0, P(1));  // same item: nothing
    L.Put(0, P(2));
    L.Delete(1);
    L.Insert(0, P(3));
    L.Clear();
    // Replacing 1 by 2 reports the leaving item first. The list then holds 3, 2, and Clear reports
    // from the last slot to the first.
    const std::vector<std::pair<std::uintptr_t, N>> Want{{1, N::lnAdded}, {1, N::lnDeleted}, {2, N::lnAdded},
                                                         {3, N::lnAdded}, {2, N::lnDeleted}, {3, N::lnDeleted}};
    EXPECT_EQ(L.Log, Want);
}

TEST(FastList, SortOrdersAnyInput) {
    const unsigned Seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    auto Cmp = [](void* A, void* B) { return V(A) < V(B) ? -1 : (V(A) > V(B) ? 1 : 0); };
    const std::vector<std::pair<int, int>> Shapes{{0, 0},          {1, 5},    {2, 2},
                                                  {1000, 1000000}, {5000, 3}, {100000, -1} /* already sorted */,
                                                  {100000, 0} /* all equal */};
    for (auto [Count, Range] : Shapes) {
        TFastList L;
        std::vector<std::uintptr_t> Want;
        for (int I = 0; I < Count; ++I) {
            // A negative range gives ascending values, zero gives equal ones, and a positive one
            // draws from 1 to Range, so 3 forces many duplicates.
            const std::uintptr_t X = Range < 0 ? I + 1 : (Range == 0 ? 7 : Rng() % Range + 1);
            L.Add(P(X));
            Want.push_back(X);
        }
        L.Sort(Cmp);
        std::sort(Want.begin(), Want.end());
        for (int I = 0; I < Count; ++I) ASSERT_EQ(V(L.Get(I)), Want[I]) << Count << " " << Range;
    }
}
