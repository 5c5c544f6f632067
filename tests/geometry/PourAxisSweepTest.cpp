#include "geometry/PourAxisSweep.h"

#include "model/base/SpatialStorage.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <random>
#include <set>
#include <utility>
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

// For lines that come one way, the pieces come by their edge on the sweep's side (the low edge
// upward, the high edge downward), those of one edge in the order of the tree's search; with
// spans, only the pieces whose span holds the line's coordinate, in the same order, and the
// same again where each piece is fetched as found and handed on a few finds later (lines
// meeting none, fewer pieces than the lag and many more). Many pieces share their edges (short
// tracks on a few rows, coinciding ones).
TEST(PourAxisSweepTest, OrdersByTheSweptEdgeAndKeepsTheTreesOrderAmongEqualEdges) {
    TSeededPieceTree P(5);
    for (int I = 0; I < 900; ++I) {
        const Coord X = P.Uniform(0, 30000000), Y = 1000000 * P.Uniform(0, 30);
        P.AddTrack(X, Y, X + P.Uniform(-1500000, 1500000), Y + 1000000 * P.Uniform(-2, 2));
    }
    for (int I = 0; I < 150; ++I) P.AddArc(30000000, I % 2 == 0);
    for (int I = 0; I < 4; ++I) P.AddTrack(3000000, 3000000, 3000000, 4000000);
    const TSTree* Storage = &P.Rebuilt();
    // Each piece's span across the lines: a track's own, an arc's circle.
    const auto SpanOf = [](const TContainedObject* O, bool Horizontal, std::int32_t& Lo, std::int32_t& Hi) {
        const auto* Q = static_cast<const TPrimitive*>(O);
        if (Q->ObjectId == eTrackObject) {
            const auto* T = static_cast<const TTrack*>(Q);
            Lo = Horizontal ? std::min(T->Y1, T->Y2) : std::min(T->X1, T->X2);
            Hi = Horizontal ? std::max(T->Y1, T->Y2) : std::max(T->X1, T->X2);
        } else {
            const auto* A = static_cast<const TArc*>(Q);
            const Coord C = Horizontal ? A->YCenter : A->XCenter;
            Lo = C - A->Radius, Hi = C + A->Radius;
        }
    };
    std::vector<Coord> Up;
    for (Coord V = -1000000; V <= 33000000; V += 100000) Up.push_back(V);
    const std::vector<Coord> Down(Up.rbegin(), Up.rend());
    for (const bool Horizontal : {true, false})
        for (const bool BySpan : {false, true})
            for (const std::vector<Coord>* Lines : std::initializer_list<const std::vector<Coord>*>{&Up, &Down}) {
                TPourAxisSweep Sweep, Fetching;
                if (BySpan) {
                    for (TPourAxisSweep* S : {&Sweep, &Fetching})
                        S->Build(*Storage, Horizontal, [&](TContainedObject* O, std::int32_t& Lo, std::int32_t& Hi) {
                            SpanOf(O, Horizontal, Lo, Hi);
                        });
                } else {
                    Sweep.Build(*Storage, Horizontal);
                }
                const bool UpwardRun = Lines == &Up;
                for (const Coord V : *Lines) {
                    // A sweep starts upward: the first line of a downward run is taken so.
                    const bool Upward = UpwardRun || V == Lines->front();
                    const CoarseBox Area =
                        Horizontal ? CoarseArea(-5000000, V, 40000000, V) : CoarseArea(V, -5000000, V, 40000000);
                    std::vector<std::pair<CoarseBox, const TContainedObject*>> Expected;
                    Storage->QueryUntil(Area, [&](TContainedObject* O) {
                        std::int32_t Lo = INT32_MIN, Hi = INT32_MAX;
                        if (BySpan) SpanOf(O, Horizontal, Lo, Hi);
                        if (V >= Lo && V <= Hi) Expected.push_back({O->GetCoarseBox(), O});
                        return false;
                    });
                    std::stable_sort(Expected.begin(), Expected.end(), [&](const auto& A, const auto& B) {
                        const int EA =
                            Horizontal ? (Upward ? A.first.Y1 : -A.first.Y2) : (Upward ? A.first.X1 : -A.first.X2);
                        const int EB =
                            Horizontal ? (Upward ? B.first.Y1 : -B.first.Y2) : (Upward ? B.first.X1 : -B.first.X2);
                        return EA < EB;
                    });
                    std::vector<const TContainedObject*> Want, Got;
                    for (const auto& E : Expected) Want.push_back(E.second);
                    const auto Take = [&Got](TContainedObject* O) { Got.push_back(O); };
                    if (BySpan)
                        Sweep.ForEachMeetingAt(Area, V, Take);
                    else
                        Sweep.ForEachMeeting(Area, Take);
                    ASSERT_EQ(Got, Want) << (Horizontal ? "horizontal " : "vertical ") << V
                                         << (BySpan ? " by span" : "") << (Upward ? " upward" : " downward");
                    if (!BySpan) continue;
                    std::vector<const TContainedObject*> Fetched, Handed;
                    Fetching.ForEachMeetingAt(
                        Area, V, [&](TContainedObject* O) { Fetched.push_back(O); },
                        [&](TContainedObject* O) {
                            // Never handed before it was fetched.
                            ASSERT_LT(Handed.size(), Fetched.size());
                            Handed.push_back(O);
                        });
                    ASSERT_EQ(Fetched, Want) << "fetched at " << V;
                    ASSERT_EQ(Handed, Want) << "handed at " << V;
                }
            }
}

// The cells answer every area with exactly the pieces of the tree's search, in its order:
// seeded tracks and arcs (coinciding ones, board-long ones over many cells, one far off), areas
// of points, short and long lines, boxes, areas that reach past the pieces or lie beside them.
// With a piece over many cells and without one (an area within one cell then reads that cell's
// list alone).
TEST(PourAxisSweepTest, CellsAnswerAsTheTreeInItsOrder) {
    for (const bool Long : {true, false}) {
        TSeededPieceTree P(Long ? 23 : 29);
        for (int I = 0; I < 1500; ++I) {
            const Coord X = P.Uniform(0, 60000000), Y = P.Uniform(0, 60000000);
            P.AddTrack(X, Y, X + P.Uniform(-1500000, 1500000), Y + P.Uniform(-1500000, 1500000));
        }
        for (int I = 0; I < 300; ++I) P.AddArc(60000000, true);
        if (Long) {
            for (Coord V : {0, 30000000, 60000000})
                P.AddTrack(-1000000, V, 61000000, V), P.AddTrack(V, -1000000, V, 61000000);
            // Over many cells: tested by its box at every search.
            P.AddTrack(-1000000, -1000000, 61000000, 61000000);
        }
        for (int I = 0; I < 3; ++I) P.AddTrack(5000000, 5000000, 5000000, 5200000);
        // Far off, the grid's cells grow large.
        if (!Long) P.AddTrack(900000000, 900000000, 900100000, 900000000);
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
            ASSERT_EQ(Got, Expected) << "area " << I << (Long ? "" : " without long pieces");
        }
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
