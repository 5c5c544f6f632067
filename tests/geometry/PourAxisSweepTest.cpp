#include "geometry/PourAxisSweep.h"

#include "model/base/SpatialStorage.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace trazelle {
namespace {

// A spatial tree of seeded pieces, owned beside it.
struct TSeededPieceTree {
    explicit TSeededPieceTree(unsigned Seed) : Random(Seed) {}
    Coord Uniform(Coord Low, Coord High) { return std::uniform_int_distribution<Coord>(Low, High)(Random); }
    void AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto T = std::make_unique<TTrack>();
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 100000;
        Tree.Add(T.get());
        Owned.push_back(std::move(T));
    }
    // An arc centred anywhere in 0..Bound, whole or between two whole-degree angles.
    void AddArc(Coord Bound, bool Whole) {
        auto A = std::make_unique<TArc>();
        A->XCenter = Uniform(0, Bound), A->YCenter = Uniform(0, Bound);
        A->Radius = Uniform(100000, 900000), A->Width = 100000;
        if (Whole)
            A->StartAngle = 0, A->EndAngle = 360;
        else
            A->StartAngle = Uniform(0, 359), A->EndAngle = Uniform(0, 359);
        A->Validate();
        Tree.Add(A.get());
        Owned.push_back(std::move(A));
    }
    const TSTree& Rebuilt() {
        Tree.Rebuild();
        return *static_cast<const TSTree*>(Tree.GetStorage());
    }
    std::vector<std::unique_ptr<TPrimitive>> Owned;
    TContainer Tree{skSTree};
    std::mt19937 Random;
};

// Short and board-long tracks, arcs, coinciding pieces and pieces beside the lines in a spatial
// tree: a sweep meets, for every line, each piece the tree's search of the line's area meets,
// once, whether the lines come upward, downward, turn back or jump about.
TEST(PourAxisSweepTest, MeetsWhatTheTreeMeetsForLinesInAnyOrder) {
    TSeededPieceTree P(11);
    for (int I = 0; I < 600; ++I) {
        const Coord X = P.Uniform(-2000000, 40000000), Y = P.Uniform(-2000000, 40000000);
        P.AddTrack(X, Y, X + P.Uniform(-1500000, 1500000), Y + P.Uniform(-1500000, 1500000));
    }
    for (int I = 0; I < 200; ++I) P.AddArc(38000000, false);
    for (Coord V : {0, 19000000, 38000000}) {
        P.AddTrack(-1000000, V, 39000000, V);
        P.AddTrack(V, -1000000, V, 39000000);
    }
    for (int I = 0; I < 3; ++I) P.AddTrack(5000000, 5000000, 5000000, 5200000);
    const TSTree* Storage = &P.Rebuilt();

    // Lines on a step of 20 mil across the pieces and beyond them on both sides.
    std::vector<Coord> Up;
    for (Coord V = -3000000; V <= 41000000; V += 200000) Up.push_back(V);
    std::vector<Coord> Down(Up.rbegin(), Up.rend());
    std::vector<Coord> Back(Up.begin(), Up.begin() + 100);
    Back.insert(Back.end(), Up.begin() + 50, Up.end());
    std::vector<Coord> Jumps = Up;
    std::shuffle(Jumps.begin(), Jumps.end(), P.Random);
    for (const bool Horizontal : {true, false}) {
        TPourAxisSweep Sweep;
        Sweep.Build(*Storage, Horizontal);
        for (const std::vector<Coord>* Lines : {&Up, &Down, &Back, &Jumps})
            for (const Coord V : *Lines) {
                const Coord From = V % 3 == 0 ? 10000000 : -5000000, To = 45000000;
                const CoarseBox Area = Horizontal ? CoarseArea(From, V, To, V) : CoarseArea(V, From, V, To);
                std::multiset<const TContainedObject*> Expected, Got;
                Storage->QueryUntil(Area, [&](TContainedObject* O) {
                    Expected.insert(O);
                    return false;
                });
                Sweep.ForEachMeeting(Area, [&](TContainedObject* O) { Got.insert(O); });
                ASSERT_EQ(Got, Expected) << (Horizontal ? "horizontal " : "vertical ") << V;
            }
    }
}

// The cells answer every area with exactly the pieces of the tree's search, in its order:
// seeded tracks and arcs (coinciding ones, board-long ones over many cells, one far off), areas
// of points, short and long lines, boxes, areas that reach past the pieces or lie beside them.
TEST(PourAxisSweepTest, CellsAnswerAsTheTreeInItsOrder) {
    TSeededPieceTree P(23);
    for (int I = 0; I < 1500; ++I) {
        const Coord X = P.Uniform(0, 60000000), Y = P.Uniform(0, 60000000);
        P.AddTrack(X, Y, X + P.Uniform(-1500000, 1500000), Y + P.Uniform(-1500000, 1500000));
    }
    for (int I = 0; I < 300; ++I) P.AddArc(60000000, true);
    for (Coord V : {0, 30000000, 60000000}) P.AddTrack(-1000000, V, 61000000, V), P.AddTrack(V, -1000000, V, 61000000);
    for (int I = 0; I < 3; ++I) P.AddTrack(5000000, 5000000, 5000000, 5200000);
    P.AddTrack(900000000, 900000000, 900100000, 900000000);
    const TSTree* Storage = &P.Rebuilt();
    TPourTreeCells Cells;
    Cells.Build(*Storage);
    for (int I = 0; I < 3000; ++I) {
        const Coord X = P.Uniform(-5000000, 65000000), Y = P.Uniform(-5000000, 65000000);
        const Coord Span = I % 4 == 0 ? 0 : I % 4 == 1 ? 2000000 : I % 4 == 2 ? 70000000 : 10000000;
        const Coord W = I % 3 == 0 ? 0 : P.Uniform(0, Span), H = I % 3 == 1 ? 0 : P.Uniform(0, Span);
        const CoarseBox Area = I == 0 ? WholeCoarseRange : CoarseArea(X, Y, X + W, Y + H);
        std::vector<const TContainedObject*> Expected, Got;
        Storage->QueryUntil(Area, [&](TContainedObject* O) {
            Expected.push_back(O);
            return false;
        });
        Cells.ForEachMeeting(Area, [&](TContainedObject* O) { Got.push_back(O); });
        ASSERT_EQ(Got, Expected) << "area " << I;
    }
    // A tree of nothing answers nothing.
    TContainer Empty(skSTree);
    Empty.Rebuild();
    if (const auto* E = static_cast<const TSTree*>(Empty.GetStorage())) {
        TPourTreeCells None;
        None.Build(*E);
        int Met = 0;
        None.ForEachMeeting(WholeCoarseRange, [&Met](TContainedObject*) { ++Met; });
        EXPECT_EQ(Met, 0);
    }
}

}  // namespace
}  // namespace trazelle
