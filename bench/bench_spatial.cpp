// Bulk build of 200,000 objects and 100,000 box queries for each spatial storage, side by side
// with a packed R-tree built from the same coarse boxes and asked the same windows.
#include "model/base/SpatialStorage.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <array>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace trazelle;
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

constexpr int Objects = 200000;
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

// A 10000 mil board: tracks and pads up to 50 mil, query windows of 100 mil.
const TData& Data() {
    static const TData D = [] {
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
std::unique_ptr<TContainer> Build(Byte Kind) {
    auto C = std::make_unique<TContainer>(Kind);
    for (auto& R : Data().Rects) C->Add(R.get());
    TContainerIterator It(C.get());
    for (TContainedObject* O = It.First(); O; O = It.Next()) benchmark::DoNotOptimize(O);
    return C;
}

// A packed R-tree over the objects' coarse boxes, taken from the objects as the storages
// take them.
BTree BuildRTree() {
    std::vector<BValue> V;
    V.reserve(Objects);
    for (auto& R : Data().Rects) V.emplace_back(ToBox(R->GetCoarseBox()), R.get());
    return BTree(V.begin(), V.end());
}

void BM_Build(benchmark::State& State) {
    const Byte Kind = static_cast<Byte>(State.range(0));
    Data();
    for (auto _ : State) {
        auto C = Build(Kind);
        benchmark::DoNotOptimize(C.get());
        State.PauseTiming();
        C->Clear();
        C.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * Objects);
}

void BM_BuildRTree(benchmark::State& State) {
    Data();
    for (auto _ : State) {
        auto T = BuildRTree();
        benchmark::DoNotOptimize(&T);
    }
    State.SetItemsProcessed(State.iterations() * Objects);
}

// 100,000 area walks through the container iterator, as the board's searches do; every
// object found is handed on.
void BM_Query(benchmark::State& State) {
    auto C = Build(static_cast<Byte>(State.range(0)));
    TContainerIterator It(C.get());
    long Found = 0;
    for (auto _ : State) {
        for (const auto& Q : Data().Query) {
            It.SetArea(Q[0], Q[1], Q[2], Q[3]);
            for (TContainedObject* O = It.First(); O; O = It.Next()) {
                benchmark::DoNotOptimize(O);
                ++Found;
            }
        }
    }
    State.counters["hits/query"] = static_cast<double>(Found) / (State.iterations() * Queries);
    State.SetItemsProcessed(State.iterations() * Queries);
    C->Clear();
}

// The same windows as coarse boxes; every object found is handed on.
void BM_QueryRTree(benchmark::State& State) {
    const BTree T = BuildRTree();
    std::vector<BValue> Out;
    long Found = 0;
    for (auto _ : State) {
        for (const CoarseBox& Q : Data().CoarseQuery) {
            Out.clear();
            T.query(bgi::intersects(ToBox(Q)), std::back_inserter(Out));
            for (const BValue& V : Out) {
                benchmark::DoNotOptimize(V.second);
                ++Found;
            }
        }
    }
    State.counters["hits/query"] = static_cast<double>(Found) / (State.iterations() * Queries);
    State.SetItemsProcessed(State.iterations() * Queries);
}

}  // namespace

BENCHMARK(BM_Build)->Arg(skSTree)->Arg(skQuadTree)->Arg(skFlatSpatial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query)->Arg(skSTree)->Arg(skQuadTree)->Arg(skFlatSpatial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryRTree)->Unit(benchmark::kMillisecond);
