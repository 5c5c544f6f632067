// Bulk build of 1,000 to 1,000,000 objects and 100,000 box queries for each spatial storage,
// side by side with a packed R-tree built from the same coarse boxes and asked the same
// windows. The second argument is the object count; a query's third tells whether each found
// object is read. The k-d tree's order alone (TSTree::TreeOrder, what a build sorts) of boxes
// like a pour's pieces and of random ones, in nanoseconds per box.
#include "model/base/SpatialStorage.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace trazelle;
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

constexpr int Queries = 100000;

class TRect : public TContainedObject {
public:
    Coord X1, Y1, X2, Y2;
    TRect(Coord A, Coord B, Coord C, Coord D) : X1(A), Y1(B), X2(C), Y2(D) {}
    void GetBoundingRect(Coord& A, Coord& B, Coord& C, Coord& D) const override {
        A = X1;
        B = Y1;
        C = X2;
        D = Y2;
    }
};

using BPoint = bg::model::point<int, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BValue = std::pair<BBox, TRect*>;
using BTree = bgi::rtree<BValue, bgi::rstar<16>>;

struct TData {
    std::vector<std::unique_ptr<TRect>> Rects;
    std::vector<std::array<Coord, 4>> Query;
    // The coarse box each area walk searches (what SetArea makes of the query window), so
    // that the R-tree answers the same question on the same boxes.
    std::vector<CoarseBox> CoarseQuery;
};

// A 10000 mil board: tracks and pads up to 50 mil, query windows of 100 mil; one data set per
// object count.
const TData& Data(int Objects) {
    static std::map<int, TData> Sets;
    auto Found = Sets.find(Objects);
    if (Found != Sets.end()) return Found->second;
    TData& D = Sets[Objects];
    D = [Objects] {
        TData R;
        std::mt19937 Rng(11);
        std::uniform_int_distribution<Coord> Pos(0, 100000000);
        std::uniform_int_distribution<Coord> Size(0, 500000);
        for (int I = 0; I < Objects; ++I) {
            const Coord X = Pos(Rng), Y = Pos(Rng);
            R.Rects.push_back(std::make_unique<TRect>(X, Y, X + Size(Rng), Y + Size(Rng)));
        }
        TContainer None(skArray);
        TContainerIterator It(&None);
        for (int I = 0; I < Queries; ++I) {
            const Coord X = Pos(Rng), Y = Pos(Rng);
            R.Query.push_back({X, Y, X + 1000000, Y + 1000000});
            It.SetArea(X, Y, X + 1000000, Y + 1000000);
            R.CoarseQuery.push_back(It.GetArea());
        }
        return R;
    }();
    return D;
}

BBox ToBox(const CoarseBox& B) { return BBox(BPoint(B.X1, B.Y1), BPoint(B.X2, B.Y2)); }

// Adds every object and makes the storage ready to answer: the first walk builds a k-d
// tree, every node's k-d tree of a quad tree and the grid's query index.
std::unique_ptr<TContainer> Build(Byte Kind, int Objects) {
    auto C = std::make_unique<TContainer>(Kind);
    for (auto& R : Data(Objects).Rects) C->Add(R.get());
    TContainerIterator It(C.get());
    for (TContainedObject* O = It.First(); O; O = It.Next()) benchmark::DoNotOptimize(O);
    return C;
}

// A packed R-tree over the objects' coarse boxes, taken from the objects as the storages
// take them.
BTree BuildRTree(int Objects) {
    std::vector<BValue> V;
    V.reserve(static_cast<std::size_t>(Objects));
    for (auto& R : Data(Objects).Rects) V.emplace_back(ToBox(R->GetCoarseBox()), R.get());
    return BTree(V.begin(), V.end());
}

void BM_Build(benchmark::State& State) {
    const Byte Kind = static_cast<Byte>(State.range(0));
    const int Objects = static_cast<int>(State.range(1));
    Data(Objects);
    for (auto _ : State) {
        auto C = Build(Kind, Objects);
        benchmark::DoNotOptimize(C.get());
        State.PauseTiming();
        C->Clear();
        C.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * Objects);
}

void BM_BuildRTree(benchmark::State& State) {
    const int Objects = static_cast<int>(State.range(1));
    Data(Objects);
    for (auto _ : State) {
        auto T = BuildRTree(Objects);
        benchmark::DoNotOptimize(&T);
    }
    State.SetItemsProcessed(State.iterations() * Objects);
}

// 100,000 area walks through the container iterator, as the board's searches do; Hit gets
// every object found.
template <class FHit>
void WalkStorage(benchmark::State& State, FHit&& Hit) {
    const int Objects = static_cast<int>(State.range(1));
    auto C = Build(static_cast<Byte>(State.range(0)), Objects);
    TContainerIterator It(C.get());
    for (auto _ : State) {
        for (const auto& Q : Data(Objects).Query) {
            It.SetArea(Q[0], Q[1], Q[2], Q[3]);
            for (TContainedObject* O = It.First(); O; O = It.Next()) Hit(O);
        }
    }
    State.SetItemsProcessed(State.iterations() * Queries);
    C->Clear();
}

// The same windows as coarse boxes asked of the R-tree.
template <class FHit>
void WalkRTree(benchmark::State& State, FHit&& Hit) {
    const int Objects = static_cast<int>(State.range(1));
    const BTree T = BuildRTree(Objects);
    std::vector<BValue> Out;
    for (auto _ : State) {
        for (const CoarseBox& Q : Data(Objects).CoarseQuery) {
            Out.clear();
            T.query(bgi::intersects(ToBox(Q)), std::back_inserter(Out));
            for (const BValue& V : Out) Hit(V.second);
        }
    }
    State.SetItemsProcessed(State.iterations() * Queries);
}

// Every object found is handed on (third argument 0), or read (1): the callers test each
// object found against its exact geometry, so they read it. The iterator fetches the objects
// ahead of a reading caller only; the R-tree hands over bare pointers.
class THits {
public:
    explicit THits(const benchmark::State& State) : Read(State.range(2) != 0) {}
    void operator()(TContainedObject* O) {
        ++Found;
        if (!Read) {
            benchmark::DoNotOptimize(O);
            return;
        }
        Coord X1, Y1, X2, Y2;
        O->GetBoundingRect(X1, Y1, X2, Y2);
        Sum ^= X1 ^ Y1 ^ X2 ^ Y2;
    }
    void Report(benchmark::State& State) const {
        benchmark::DoNotOptimize(Sum);
        State.counters["hits/query"] = static_cast<double>(Found) / (State.iterations() * Queries);
    }

private:
    bool Read;
    long Found = 0;
    Coord Sum = 0;
};

void BM_Query(benchmark::State& State) {
    THits Hits(State);
    WalkStorage(State, Hits);
    Hits.Report(State);
}

void BM_QueryRTree(benchmark::State& State) {
    THits Hits(State);
    WalkRTree(State, Hits);
    Hits.Report(State);
}

}  // namespace

// Each kind (the R-tree as kind 0) at each object count; queries hand on and read.
void Sizes(benchmark::internal::Benchmark* B, std::initializer_list<int> Kinds) {
    for (int N : {1000, 10000, 100000, 1000000})
        for (int K : Kinds) B->Args({K, N});
}
void QuerySizes(benchmark::internal::Benchmark* B, std::initializer_list<int> Kinds) {
    for (int Read : {0, 1})
        for (int N : {1000, 10000, 100000, 1000000})
            for (int K : Kinds) B->Args({K, N, Read});
}

// Boxes like a poured plane's pieces: horizontal and vertical 12 mil tracks on a 10 mil grid of
// an 8000 by 6000 mil board (larger by the root of the count over 100,000 beyond it, as a board
// of more pads is), row after row and then column after column, as a hatch pour makes them
// (most coordinates equal to many others'), or the random boxes of Data.
std::vector<CoarseBox> OrderBoxes(bool Poured, int Objects) {
    std::vector<CoarseBox> Boxes;
    if (!Poured) {
        for (auto& R : Data(Objects).Rects) Boxes.push_back(R->GetCoarseBox());
        return Boxes;
    }
    constexpr Coord Mil = 10000, Grid = 10 * Mil, Half = 6 * Mil;
    const double Scale = std::max(1.0, std::sqrt(Objects / 100000.0));
    const Coord Width = static_cast<Coord>(8000 * Scale) * Mil, Height = static_cast<Coord>(6000 * Scale) * Mil;
    std::mt19937 Rng(5);
    std::uniform_int_distribution<int> Length(1, 12), Gap(0, 3);
    auto Add = [&Boxes](Coord X1, Coord Y1, Coord X2, Coord Y2) {
        Boxes.push_back(TRect(X1 - Half, Y1 - Half, X2 + Half, Y2 + Half).GetCoarseBox());
    };
    while (static_cast<int>(Boxes.size()) < Objects) {
        for (Coord Y = 0; Y <= Height; Y += Grid)
            for (Coord X = Gap(Rng) * Grid; X < Width; X += Gap(Rng) * Grid + Grid) {
                const Coord End = std::min(Width, X + Length(Rng) * Grid);
                Add(X, Y, End, Y);
                X = End;
            }
        for (Coord X = 0; X <= Width; X += Grid)
            for (Coord Y = Gap(Rng) * Grid; Y < Height; Y += Gap(Rng) * Grid + Grid) {
                const Coord End = std::min(Height, Y + Length(Rng) * Grid);
                Add(X, Y, X, End);
                Y = End;
            }
    }
    Boxes.resize(static_cast<std::size_t>(Objects));
    return Boxes;
}

// The first argument: 1 for the pour's pieces, 0 for random boxes; the second the count; the
// third 1 where the boxes are given in their tree order already (as a tree gathering the
// objects of another tree of the same boxes in that tree's order has them).
void BM_TreeOrder(benchmark::State& State) {
    const int Objects = static_cast<int>(State.range(1));
    std::vector<CoarseBox> Boxes = OrderBoxes(State.range(0) != 0, Objects);
    std::vector<Cardinal> Order;
    if (State.range(2) != 0) {
        TSTree::TreeOrder(Boxes.data(), Objects, Order);
        const std::vector<CoarseBox> Gathered = Boxes;
        for (std::size_t K = 0; K < Order.size(); ++K) Boxes[K] = Gathered[Order[K]];
    }
    for (auto _ : State) {
        TSTree::TreeOrder(Boxes.data(), Objects, Order);
        benchmark::DoNotOptimize(Order.data());
    }
    // A hash of the order, which must not change.
    std::uint64_t Hash = 14695981039346656037u;
    for (const Cardinal K : Order) Hash = (Hash ^ K) * 1099511628211u;
    State.counters["hash"] = static_cast<double>(Hash % 1000000007u);
    State.counters["ns_per_box"] =
        benchmark::Counter(Objects * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TreeOrder)
    ->Args({1, 100000, 0})
    ->Args({0, 100000, 0})
    ->Args({1, 20000, 0})
    ->Args({0, 20000, 0})
    ->Args({1, 10000, 0})
    ->Args({0, 10000, 0})
    ->Args({1, 1000000, 0})
    ->Args({0, 1000000, 0})
    ->Args({1, 100000, 1})
    ->Args({1, 1000000, 1})
    ->Args({1, 500, 0})
    ->Args({0, 500, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Apply([](auto* B) {
                       Sizes(B, {skSTree, skQuadTree, skFlatSpatial});
                   }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRTree)->Apply([](auto* B) { Sizes(B, {0}); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query)->Apply([](auto* B) {
                       QuerySizes(B, {skSTree, skQuadTree, skFlatSpatial});
                   }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryRTree)->Apply([](auto* B) { QuerySizes(B, {0}); }) -> Unit(benchmark::kMillisecond);
