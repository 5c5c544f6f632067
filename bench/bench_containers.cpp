// Adding, walking, area walks and storage switches at 100,000 objects for the list, array
// and sorted storages.
#include "model/base/Contain.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

using namespace trazelle;

namespace {

// Measures how the container's storage kinds compare on the same set of random square items. Items
// owns the objects for the whole run, while Make and Filled build containers that hold plain
// pointers to them, so one object passes through many containers. The kind under test arrives as
// the benchmark argument, and TByKey supplies the ordering that the sorted kind needs. Filling is
// timed in the add benchmarks and done ahead of the timed loop in the walk and switch benchmarks.
constexpr int N = 100000;

class TItem : public TContainedObject {
public:
    Coord X, Y, W;
    Integer Key;
    TItem(Coord AX, Coord AY, Coord AW, Integer AKey) : X(AX), Y(AY), W(AW), Key(AKey) {}
    void GetBoundingRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const override {
        X1 = X;
        Y1 = Y;
        X2 = X + W;
        Y2 = Y + W;
    }
};

// Sorted container ordered by TItem::Key. Duplicates are allowed because random keys can repeat
// and the benchmarks count on all N items going in.
class TByKey : public TContainer {
public:
    TByKey() : TContainer(skSorted) { SetDuplicates(true); }
    // Compares instead of subtracting, as the difference of two keys of opposite sign could
    // overflow. Key arrives as a void pointer to a TContainedObject, so it is cast back to that
    // type before the step down to TItem.
    Integer Compare(const TContainedObject* Item, const void* Key) override {
        const Integer A = static_cast<const TItem*>(Item)->Key;
        const Integer B = static_cast<const TItem*>(static_cast<const TContainedObject*>(Key))->Key;
        return A < B ? -1 : (A > B ? 1 : 0);
    }
    // Offers the key as a plain number that orders items exactly as Compare does; the two must
    // stay in agreement. Returning false leaves the container with Compare alone.
    bool SortKey(const TContainedObject* Item, std::int64_t& Key) override {
        if (!ByKeys) return false;
        Key = static_cast<const TItem*>(Item)->Key;
        return true;
    }
    bool ByKeys = true;
};

const std::vector<std::unique_ptr<TItem>>& Items() {
    static const auto V = [] {
        // The fixed seed gives every storage kind the same items, so their times can be compared.
        std::mt19937 Rng(7);
        std::uniform_int_distribution<Coord> Pos(0, 100000000);
        std::vector<std::unique_ptr<TItem>> R;
        for (int I = 0; I < N; ++I)
            R.push_back(std::make_unique<TItem>(Pos(Rng), Pos(Rng), static_cast<Coord>(Rng() % 500000),
                                                static_cast<Integer>(Rng())));
        return R;
    }();
    return V;
}

// Kind skSorted + 10: sorted through Compare alone, without the sort keys.
constexpr Byte SortedByCompare = skSorted + 10;

std::unique_ptr<TContainer> Make(Byte Kind) {
    if (Kind == skSorted || Kind == SortedByCompare) {
        auto C = std::make_unique<TByKey>();
        // Set before anything is added, so the whole content is sorted by one method.
        // SortedByCompare is no storage kind of its own: it must be turned into a TByKey here and
        // not reach the TContainer constructor.
        C->ByKeys = Kind == skSorted;
        return C;
    }
    return std::make_unique<TContainer>(Kind);
}

std::unique_ptr<TContainer> Filled(Byte Kind) {
    auto C = Make(Kind);
    for (auto& I : Items()) C->Add(I.get());
    return C;
}

void BM_Add(benchmark::State& State) {
    const Byte Kind = static_cast<Byte>(State.range(0));
    // Creates the shared items now, so that the first timed iteration does not pay for generating
    // them.
    Items();
    for (auto _ : State) {
        auto C = Filled(Kind);
        // The first read: a sorted storage sorts its added batch in here.
        benchmark::DoNotOptimize(C->Count());
    }
    State.SetItemsProcessed(State.iterations() * N);
}

// 100,000 adds by comparison of objects that come in the order of their keys (a sorted file
// read back), then the first read.
void BM_AddInOrder(benchmark::State& State) {
    static const std::vector<TItem*> InOrder = [] {
        std::vector<TItem*> V;
        for (auto& I : Items()) V.push_back(I.get());
        // Sorts a list of pointers, leaving the shared items in their random order for the other
        // benchmarks.
        std::stable_sort(V.begin(), V.end(), [](const TItem* A, const TItem* B) { return A->Key < B->Key; });
        return V;
    }();
    for (auto _ : State) {
        TByKey C;
        C.ByKeys = false;
        for (TItem* I : InOrder) C.Add(I);
        benchmark::DoNotOptimize(C.Count());
    }
    State.SetItemsProcessed(State.iterations() * N);
}

// Sorted adds each followed by a search, so that every add is sorted in on its own
// (10,000 objects: the array tail moves on every add).
void BM_SortedAddSearch(benchmark::State& State) {
    const auto& V = Items();
    constexpr int M = 10000;
    for (auto _ : State) {
        TByKey C;
        Integer Index = 0;
        for (int I = 0; I < M; ++I) {
            C.Add(V[static_cast<std::size_t>(I)].get());
            C.Search(V[static_cast<std::size_t>(I)].get(), Index);
        }
        benchmark::DoNotOptimize(Index);
    }
    State.SetItemsProcessed(State.iterations() * M);
}

void BM_Iterate(benchmark::State& State) {
    auto C = Filled(static_cast<Byte>(State.range(0)));
    for (auto _ : State) {
        TContainerIterator It(C.get());
        Integer Count = 0;
        for (TContainedObject* O = It.First(); O; O = It.Next()) ++Count;
        benchmark::DoNotOptimize(Count);
    }
    State.SetItemsProcessed(State.iterations() * N);
}

void BM_AreaWalk(benchmark::State& State) {
    auto C = Filled(static_cast<Byte>(State.range(0)));
    std::mt19937 Rng(3);
    // The corner stops at 99000000 so that a square of side 1000000 stays within the 0 to
    // 100000000 range of item positions. On average about 10 of the 100,000 items have their
    // corner in such a square.
    std::uniform_int_distribution<Coord> Pos(0, 99000000);
    for (auto _ : State) {
        TContainerIterator It(C.get());
        const Coord X = Pos(Rng), Y = Pos(Rng);
        It.SetArea(X, Y, X + 1000000, Y + 1000000);
        Integer Count = 0;
        for (TContainedObject* O = It.First(); O; O = It.Next()) ++Count;
        benchmark::DoNotOptimize(Count);
    }
}

// Switches to the other array-like kind and back.
void BM_Switch(benchmark::State& State) {
    const Byte Kind = static_cast<Byte>(State.range(0));
    auto C = Filled(Kind);
    // The array kind switches to the linked list, the other two to the array. Each iteration ends
    // in Kind again, so all start from the same state, and each counts as 2 * N items moved.
    const Byte Other = Kind == skArray ? skLinkedList : skArray;
    for (auto _ : State) {
        C->SetStorageKind(Other);
        C->SetStorageKind(Kind);
    }
    State.SetItemsProcessed(State.iterations() * 2 * N);
}

}  // namespace

// SortedByCompare belongs to this benchmark alone: BM_Switch hands its argument straight to
// SetStorageKind, which takes real storage kinds.
BENCHMARK(BM_Add)->Arg(skLinkedList)->Arg(skArray)->Arg(skSorted)->Arg(SortedByCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedAddSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Iterate)->Arg(skLinkedList)->Arg(skArray)->Arg(skSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaWalk)->Arg(skLinkedList)->Arg(skArray)->Arg(skSorted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Switch)->Arg(skLinkedList)->Arg(skArray)->Arg(skSorted)->Unit(benchmark::kMillisecond);
