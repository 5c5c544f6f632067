/*
 * Checks how primitives cut an area into closed regions, and how a closed outline is recovered
 * from loose tracks and arcs. The helpers build tracks, arcs and a square in board units. The
 * tests hand them to the splitter, or to the functions that take a board, and compare region
 * counts, areas and arc records. Expected areas are worked out by hand from the shape, so a lost,
 * doubled or badly joined region shows up as a wrong sum. Areas are computed in double because a
 * product such as Side * Side, 4e12, is beyond a 32-bit integer.
 */
#include "geometry/AreaSplit.h"

#include "model/board/Boardobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "tests/model/TestPrimitives.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace trazelle {
namespace {

constexpr Coord Mil = 10000;
constexpr Coord Side = 200 * Mil;

std::unique_ptr<TTrack> MakeTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width = Mil) {
    auto T = std::make_unique<TTrack>();
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = Width;
    T->Validate();
    return T;
}

std::unique_ptr<TArc> MakeArc(Coord CX, Coord CY, Coord R, double S, double E, Coord Width = Mil) {
    auto A = std::make_unique<TArc>();
    A->XCenter = CX, A->YCenter = CY, A->Radius = R, A->StartAngle = S, A->EndAngle = E, A->Width = Width;
    A->Validate();
    return A;
}

// Builds a counter-clockwise square with Count 4 but five vertices filled: the one at index Count
// repeats the first and closes the outline. SquareOutline(0, 0, S) gives (0,0), (S,0), (S,S),
// (0,S), (0,0).
TPolyOutline SquareOutline(Coord X, Coord Y, Coord S) {
    TPolyOutline O;
    const Coord Xs[5] = {X, X + S, X + S, X, X};
    const Coord Ys[5] = {Y, Y, Y + S, Y + S, Y};
    for (int I = 0; I < 5; ++I) O.Segments[I].Vx = Xs[I], O.Segments[I].Vy = Ys[I];
    O.Count = 4;
    return O;
}

// The sign is dropped, so a test need not know which way round an outline runs.
double AreaOf(const TPolyOutline& O) { return std::fabs(PolySegmentsArea(O.Segments, O.Count, 1)); }

// Owned keeps the primitives alive while List holds the plain pointers that are passed on. List
// may be reordered freely, and its pointers stay valid when Owned grows, since only the
// unique_ptrs move and not their objects.
struct TPrims {
    std::vector<std::unique_ptr<TPrimitive>> Owned;
    std::vector<TPrimitive*> List;
    void Add(std::unique_ptr<TPrimitive> P) {
        // The pointer has to be taken before the move, which leaves P null.
        List.push_back(P.get());
        Owned.push_back(std::move(P));
    }
};

TEST(AreaSplitTest, CentreLinesCutASquareIntoRegions) {
    // Cut lines reach beyond the square; their parts outside are dropped.
    constexpr Coord M = Side / 2, Out = 50 * Mil;
    struct TCase {
        const char* Name;
        // A function that builds the primitives, not a ready vector: unique_ptrs cannot be copied
        // out of an initializer list. The lambdas capture nothing, so they convert to this plain
        // pointer, and they can still read M and Out because both are constants.
        std::vector<std::unique_ptr<TPrimitive>> (*Make)();
        std::size_t Regions;
    } Cases[] = {
        {"one line",
         [] {
             std::vector<std::unique_ptr<TPrimitive>> V;
             V.push_back(MakeTrack(-Out, M, Side + Out, M));
             return V;
         },
         2},
        {"two crossing lines",
         [] {
             std::vector<std::unique_ptr<TPrimitive>> V;
             V.push_back(MakeTrack(-Out, M, Side + Out, M));
             V.push_back(MakeTrack(M, -Out, M, Side + Out));
             return V;
         },
         4},
        {"an arc",
         [] {
             std::vector<std::unique_ptr<TPrimitive>> V;
             // The half circle stands on the bottom edge, meeting it at x = 40 and x = 160 mil,
             // and so cuts a half disc from the square.
             V.push_back(MakeArc(M, 0, 60 * Mil, 0, 180));
             return V;
         },
         2},
        {"a dangling line",
         [] {
             std::vector<std::unique_ptr<TPrimitive>> V;
             // Ends at the centre of the square, so it reaches the border at one side and
             // separates nothing.
             V.push_back(MakeTrack(-Out, M, M, M));
             return V;
         },
         0},
        // Walks start only from cut pieces: a border alone encloses no region here.
        {"no line", [] { return std::vector<std::unique_ptr<TPrimitive>>{}; }, 0},
    };
    const TPolyOutline Area = SquareOutline(0, 0, Side);
    for (TCase& C : Cases) {
        TPrims P;
        for (auto& Q : C.Make()) P.Add(std::move(Q));
        TAreaSplitter S(nullptr, false, false, eTopLayer, P.List, nullptr, Area.Segments, Area.Count);
        EXPECT_FALSE(S.Map.NoBoundary);
        // Hides the coordinate Out of the enclosing scope until the end of this loop body.
        TOutlineList Out;
        S.Split(&Out);
        ASSERT_EQ(Out.size(), C.Regions) << C.Name;
        if (Out.empty()) continue;
        double Total = 0;
        for (const auto& O : Out) Total += AreaOf(*O);
        // The regions together must refill the square. The tolerance is 40 of its 40000 square
        // mils, so a missing or doubled region fails.
        EXPECT_NEAR(Total, double(Side) * Side, double(Side) * Side * 1e-3) << C.Name;
    }
    // With the inset border of the outline filler a dangling line leaves the area whole.
    for (bool Dangling : {false, true}) {
        TPrims P;
        if (Dangling) P.Add(MakeTrack(-Out, M, M, M));
        TAreaSplitter S(nullptr, true, true, eTopLayer, P.List, nullptr, Area.Segments, Area.Count);
        TOutlineList Regions;
        ASSERT_TRUE(S.Split(&Regions)) << Dangling;
        // Stops the test here when the count is wrong, as the next check reads Regions[0].
        ASSERT_EQ(Regions.size(), 1u) << Dangling;
        // The inset takes 10 mil from both sides of each dimension: 180 by 180 mil, 32400 square
        // mils.
        const double Inner = double(Side - 20 * Mil) * (Side - 20 * Mil);  // inset by 10 mil
        EXPECT_NEAR(AreaOf(*Regions[0]), Inner, Inner * 0.01) << Dangling;
    }
}

TEST(AreaSplitTest, EmptySplitAndConverterModes) {
    auto Empty = TAreaSplitter::CreateWithoutArea(nullptr, false, eTopLayer, {});
    EXPECT_TRUE(Empty->Map.NoBoundary);
    TOutlineList Out;
    EXPECT_FALSE(Empty->Split(&Out));
    // Without a boundary Split reports failure and accepts a null list.
    EXPECT_FALSE(Empty->Split(nullptr));

    // A 4 by 4 mil region is below the minimum area: dropped by default, kept without it.
    const TPolyOutline Small = SquareOutline(0, 0, 4 * Mil);
    TPrims P;
    // Cuts the square at half height, leaving two pieces of 4 by 2 mil. These are the two regions
    // that are dropped or kept.
    P.Add(MakeTrack(-Mil, 2 * Mil, 5 * Mil, 2 * Mil));
    for (bool RemoveSmall : {true, false}) {
        TAreaSplitter S(nullptr, false, false, eTopLayer, P.List, nullptr, Small.Segments, Small.Count);
        // Has to come before Split, whose result depends on the mode set here.
        SetConverterModes(S, false, false, RemoveSmall);
        EXPECT_EQ(S.Converter.Mode, RemoveSmall ? cmDropSmall : 0);
        TOutlineList Regions;
        // With both pieces dropped Split returns false, just as it does when there was nothing to
        // split.
        EXPECT_EQ(S.Split(&Regions), !RemoveSmall);
        EXPECT_EQ(Regions.size(), RemoveSmall ? 0u : 2u);
    }
}

TEST(AreaSplitTest, PolygonsAreSplitPlanesOnInternalPlanes) {
    const TPolyOutline O = SquareOutline(0, 0, Side);
    for (auto [Layer, Type] : {std::pair{eInternalPlane1, ptSplitPlane}, std::pair{eTopLayer, ptPolygon}}) {
        auto S = TAreaSplitter::CreateWithoutArea(nullptr, false, Layer, {});
        // A null outline gives no polygon instead of an empty one.
        EXPECT_EQ(S->MakePolygon(nullptr), nullptr);
        auto Poly = S->MakePolygon(&O);
        ASSERT_NE(Poly, nullptr);
        EXPECT_EQ(Poly->Layer, Layer);
        EXPECT_EQ(Poly->PolygonType, Type);
        EXPECT_EQ(Poly->SegmentCount, 4);
        // Index 4 is one past SegmentCount: the closing copy of the first vertex must be carried
        // over too.
        EXPECT_EQ(Poly->Segments[4].Vx, 0);
        EXPECT_EQ(Poly->Segments[2].Vy, Side);
    }
}

TEST(AreaSplitTest, PolygonFromPrimitivesPicksLargestOrSmallest) {
    TBoard Board;
    TPrims P;
    // A square halved by a line: two halves and the whole outside boundary.
    P.Add(MakeTrack(0, 0, Side, 0));
    P.Add(MakeTrack(Side, 0, Side, Side));
    P.Add(MakeTrack(Side, Side, 0, Side));
    P.Add(MakeTrack(0, Side, 0, 0));
    P.Add(MakeTrack(Side / 2, 0, Side / 2, Side));
    TPolyOutline Largest, Smallest;
    // The fourth argument chooses copper outlines over centre lines, the fifth the largest region
    // over the smallest.
    ASSERT_TRUE(PolygonFromPrimitives(&Board, eTopLayer, Largest, false, true, P.List));
    ASSERT_TRUE(PolygonFromPrimitives(&Board, eTopLayer, Smallest, false, false, P.List));
    // The corners are whole coordinates, so the area is expected to within one square unit, not
    // within a percentage.
    EXPECT_NEAR(AreaOf(Largest), double(Side) * Side, 1);
    EXPECT_NEAR(AreaOf(Smallest), double(Side) * Side / 2, 1);
    EXPECT_FALSE(PolygonFromPrimitives(nullptr, eTopLayer, Largest, false, true, P.List));

    // With outlines the result is the outer boundary of the copper: the square grown by half
    // the track width, with round corners.
    constexpr Coord W = 10 * Mil;
    TPrims Ring;
    Ring.Add(MakeTrack(0, 0, Side, 0, W));
    Ring.Add(MakeTrack(Side, 0, Side, Side, W));
    Ring.Add(MakeTrack(Side, Side, 0, Side, W));
    Ring.Add(MakeTrack(0, Side, 0, 0, W));
    TPolyOutline Outer;
    ASSERT_TRUE(PolygonFromPrimitives(&Board, eTopLayer, Outer, true, true, Ring.List));
    // Each corner of the grown square loses a W/2 square and gets back a quarter disc. In mils:
    // 210 * 210 - (4 - pi) * 5 * 5, about 44078.5.
    const double Expected = double(Side + W) * (Side + W) - (4 - std::numbers::pi) * (W / 2.0) * (W / 2.0);
    EXPECT_NEAR(AreaOf(Outer), Expected, Expected * 2e-3);
}

TEST(AreaSplitTest, SplitAreaByPrimitivesAddsOnePolygonPerRegion) {
    // Declared ahead of Board, so it is destroyed after it.
    test::TRouterScope Router;
    TBoard Board;
    auto* Area = new TPoly;
    Area->Layer = eTopLayer;
    const TPolyOutline O = SquareOutline(0, 0, Side);
    Area->SetSegments(O.Segments, O.Count);
    Board.AddPrimitive(Area);
    // release() keeps the temporary unique_ptr from deleting the track at the end of this
    // statement, while the board still refers to it.
    auto* Cut = MakeTrack(-50 * Mil, Side / 2, Side + 50 * Mil, Side / 2, 10 * Mil).release();
    Cut->Layer = eTopLayer;
    Board.AddPrimitive(Cut);
    std::vector<TPrimitive*> Prims{Cut};
    SplitAreaByPrimitives(&Board, eTopLayer, Area, Prims);
    std::vector<TPoly*> Made;
    // Walks the layer's linked list and skips the original area, leaving the polygons that the
    // split added.
    for (TPrimitive* P = Board.Polygons[eTopLayer]; P; P = P->Next)
        if (P != Area) Made.push_back(static_cast<TPoly*>(P));
    ASSERT_EQ(Made.size(), 2u);
    // Each half, inset by the polygon's half track width and by half the cut's width.
    const double Gap = Area->TrackWidth / 2.0;
    for (TPoly* P : Made) {
        EXPECT_EQ(P->PolygonType, ptPolygon);
        const double A = std::fabs(PolySegmentsArea(P->GetSegments(), P->SegmentCount, 1));
        // The outer border takes Gap from three sides of a half; the side along the cut loses Gap
        // plus 5 mil, half the cut's width. If TrackWidth were 8 mil, a half would measure 192 by
        // 91 mil.
        const double Expected = (Side - 2 * Gap) * (Side / 2.0 - Gap - 5 * Mil);
        EXPECT_NEAR(A, Expected, Expected * 0.01);
    }
}

// The arc records of an outline, each as centre, radius and its run of angles (start below
// end, both within 0 to 360).
struct TArcRecord {
    Coord Cx, Cy;
    Integer R;
    double From, To;
    // Compares centres alone, which is enough while no two arcs of an outline share one.
    bool operator<(const TArcRecord& O) const { return std::tie(Cx, Cy) < std::tie(O.Cx, O.Cy); }
};

std::vector<TArcRecord> ArcsOf(const TPolyOutline& O) {
    std::vector<TArcRecord> Arcs;
    // Stops before index Count, where the closing vertex lies, so that it is not taken for another
    // segment.
    for (Integer I = 0; I < O.Count; ++I) {
        const TPolySegment& S = O.Segments[static_cast<std::size_t>(I)];
        if (S.Kind != PolySegmentArc) continue;
        double From = std::fmod(S.StartAngle, 360.0), To = std::fmod(S.EndAngle, 360.0);
        // fmod turns an end of 360 into 0, and this restores it: 270 to 360 becomes 270 to 0, then
        // 270 to 360 again. Equal angles become a full turn.
        if (To <= From) To += 360;
        Arcs.push_back({S.Cx, S.Cy, S.R, From, To});
    }
    // An outline may start at any corner, so the records are put in a fixed order that can be
    // compared by index.
    std::sort(Arcs.begin(), Arcs.end());
    return Arcs;
}

TEST(AreaSplitTest, OutlineFromKeepOutTracksAndArcsKeepsTheArcs) {
    // A rounded rectangle: four tracks and four quarter arcs, one of them ending at 360.
    constexpr Coord W = 400 * Mil, H = 300 * Mil, R = 50 * Mil, Width = Mil;
    for (bool UseOutlines : {false, true}) {
        for (bool Reversed : {false, true}) {
            TBoard Board;
            TPrims P;
            auto Track = [&](Coord X1, Coord Y1, Coord X2, Coord Y2) {
                // Reversing swaps the ends of the tracks but not those of the arcs, which keep
                // their start and end angles. The chain then meets its arcs against their own
                // direction.
                P.Add(Reversed ? MakeTrack(X2, Y2, X1, Y1, Width) : MakeTrack(X1, Y1, X2, Y2, Width));
            };
            Track(R, 0, W - R, 0);
            Track(W, R, W, H - R);
            Track(W - R, H, R, H);
            Track(0, H - R, 0, R);
            // Runs from (350, 0) to (400, 50) mil, joining the end of the first track to the start
            // of the second.
            P.Add(MakeArc(W - R, R, R, 270, 360, Width));
            P.Add(MakeArc(W - R, H - R, R, 0, 90, Width));
            P.Add(MakeArc(R, H - R, R, 90, 180, Width));
            P.Add(MakeArc(R, R, R, 180, 270, Width));
            if (Reversed) std::reverse(P.List.begin(), P.List.end());
            for (TPrimitive* Q : P.List) Q->Layer = eKeepOutLayer;
            TPolyOutline O;
            const std::string Name =
                std::string(UseOutlines ? "outlines" : "centre lines") + (Reversed ? ", chain reversed" : "");
            ASSERT_TRUE(PolygonFromPrimitives(&Board, eKeepOutLayer, O, UseOutlines, true, P.List)) << Name;
            // Four lines and four arcs: an arc broken into chords would raise the count.
            EXPECT_EQ(O.Count, 8) << Name;
            // The copper's outer boundary lies half a width out; the corners keep their centres.
            const double Grow = UseOutlines ? Width / 2.0 : 0;
            const Integer Radius = static_cast<Integer>(R + Grow);
            const std::vector<TArcRecord> Arcs = ArcsOf(O);
            // Listed in the order ArcsOf sorts by, Cx and then Cy.
            const std::vector<TArcRecord> Expected = {{R, R, Radius, 180, 270},
                                                      {R, H - R, Radius, 90, 180},
                                                      {W - R, R, Radius, 270, 360},
                                                      {W - R, H - R, Radius, 0, 90}};
            ASSERT_EQ(Arcs.size(), Expected.size()) << Name;
            for (std::size_t I = 0; I < Arcs.size(); ++I) {
                EXPECT_EQ(Arcs[I].Cx, Expected[I].Cx) << Name << " arc " << I;
                EXPECT_EQ(Arcs[I].Cy, Expected[I].Cy) << Name << " arc " << I;
                EXPECT_EQ(Arcs[I].R, Expected[I].R) << Name << " arc " << I;
                EXPECT_NEAR(Arcs[I].From, Expected[I].From, 1e-6) << Name << " arc " << I;
                EXPECT_NEAR(Arcs[I].To, Expected[I].To, 1e-6) << Name << " arc " << I;
            }
            const double Rg = R + Grow;
            // For centre lines, in mils: 400 * 300 - (4 - pi) * 50 * 50, about 117854. The
            // tolerance is near 12, so square corners would fail.
            const double Area = (W + 2 * Grow) * (H + 2 * Grow) - (4 - std::numbers::pi) * Rg * Rg;
            EXPECT_NEAR(AreaOf(O), Area, Area * 1e-4) << Name;
        }
    }
}

TEST(AreaSplitTest, OutlineRunsAgainstAnArcItPassesBackwards) {
    // A rectangle whose top-left corner is cut away by a quarter circle about the corner: the
    // outline runs along the arc clockwise, from its end at 360 degrees back to its start.
    constexpr Coord W = 400 * Mil, H = 300 * Mil, R = 100 * Mil;
    TBoard Board;
    TPrims P;
    P.Add(MakeTrack(0, 0, W, 0));
    P.Add(MakeTrack(W, 0, W, H));
    P.Add(MakeTrack(W, H, R, H));
    // Starts at (0, 200) and ends at (100, 300) mil, where the track before it arrives. Following
    // the chain therefore means entering the arc at its end.
    P.Add(MakeArc(0, H, R, 270, 360));
    P.Add(MakeTrack(0, H - R, 0, 0));
    for (TPrimitive* Q : P.List) Q->Layer = eKeepOutLayer;
    TPolyOutline O;
    ASSERT_TRUE(PolygonFromPrimitives(&Board, eKeepOutLayer, O, false, true, P.List));
    EXPECT_EQ(O.Count, 5);
    const std::vector<TArcRecord> Arcs = ArcsOf(O);
    ASSERT_EQ(Arcs.size(), 1u);
    EXPECT_EQ(Arcs[0].Cx, 0);
    EXPECT_EQ(Arcs[0].Cy, H);
    EXPECT_EQ(Arcs[0].R, R);
    // The record still runs from 270 to 360: the angles describe the arc, not the direction in
    // which the outline passes it.
    EXPECT_NEAR(Arcs[0].From, 270, 1e-6);
    EXPECT_NEAR(Arcs[0].To, 360, 1e-6);
    // Stepped the wrong way round the arc would add the other three quarters of the circle.
    const double Area = double(W) * H - std::numbers::pi * R * R / 4;
    // In mils: 400 * 300 less a quarter disc of 7854, about 112146.
    EXPECT_NEAR(AreaOf(O), Area, Area * 1e-4);
}

}  // namespace
}  // namespace trazelle
