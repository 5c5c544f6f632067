#include "geometry/MapFillers.h"

#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace trazelle {
namespace {

constexpr Coord Mil = 10000;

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

// Owns the primitives of a test and lists them for a filler.
struct TPrims {
    std::vector<std::unique_ptr<TPrimitive>> Owned;
    std::vector<TPrimitive*> List;
    template <class T>
    T* Add(std::unique_ptr<T> P) {
        T* Raw = P.get();
        List.push_back(Raw);
        Owned.push_back(std::move(P));
        return Raw;
    }
    void Square(Coord X, Coord Y, Coord S) {
        Add(MakeTrack(X, Y, X + S, Y));
        Add(MakeTrack(X + S, Y, X + S, Y + S));
        Add(MakeTrack(X + S, Y + S, X, Y + S));
        Add(MakeTrack(X, Y + S, X, Y));
    }
};

// Fills a map from the filler, cycles it and converts the cycles with the mode.
TOutlineList Regions(TPrimCenterLineMapFiller& F, TEdgeVertexMap& Map, Byte Mode) {
    F.FillMap(Map);
    TMapCycler C;
    C.Cycle(Map);
    TMapCycleConverter Conv;
    Conv.Mode = Mode;
    TOutlineList Out;
    Conv.Convert(C.Cycles, Out);
    return Out;
}

double AreaOf(const TPolyOutline& O) { return std::fabs(PolySegmentsArea(O.Segments, O.Count, 1)); }

TEST(MapFillersTest, CrossingTracksMeetInOneVertexOfFourEdges) {
    TPrims P;
    P.Add(MakeTrack(-100 * Mil, 0, 100 * Mil, 0));
    P.Add(MakeTrack(0, -100 * Mil, 0, 100 * Mil));
    TPrimCenterLineMapFiller F(nullptr, eTopLayer, P.List, {}, 0);
    TEdgeVertexMap Map;
    Map.NoBoundary = true;
    F.Map = &Map;
    Map.AcceptDuplicates = true;
    F.Slice();
    F.SliceAll();
    ASSERT_EQ(Map.EdgeCount(), 4);
    TVertex* Centre = Map.FindVertex(0, 0);
    ASSERT_NE(Centre, nullptr);
    EXPECT_EQ(Centre->EdgeCount(), 4);
    // Nothing encloses a face: filling eats every dangling chain back.
    TEdgeVertexMap Filled;
    Filled.NoBoundary = true;
    TPrimCenterLineMapFiller F2(nullptr, eTopLayer, P.List, {}, 0);
    F2.FillMap(Filled);
    EXPECT_EQ(Filled.EdgeCount(), 0);
}

TEST(MapFillersTest, ArcsAreCutAtEveryCrossingAndShortPiecesBecomeStraight) {
    constexpr Coord R = 100 * Mil;
    {
        // Two circles of one radius whose centres lie R apart cross at 30 and 150 degrees of
        // the lower one: the half arc is cut into three, the full circle into three.
        TPrims P;
        P.Add(MakeArc(0, 0, R, 0, 180));
        P.Add(MakeArc(0, R, R, 0, 360));
        TPrimCenterLineMapFiller F(nullptr, eTopLayer, P.List, {}, 0);
        TEdgeVertexMap Map;
        Map.NoBoundary = true;
        F.Map = &Map;
        Map.AcceptDuplicates = true;
        F.Slice();
        F.SliceAll();
        EXPECT_EQ(Map.EdgeCount(), 6);
        const double H = R * std::sqrt(3.0) / 2;
        for (Coord X : {RoundToInt(H), RoundToInt(-H)}) {
            TVertex* V = Map.FindVertex(X, R / 2);
            ASSERT_NE(V, nullptr) << X;
            EXPECT_EQ(V->EdgeCount(), 4);
        }
    }
    {
        // A track 10 mil from the end of a quarter arc leaves a 5.7-degree piece (10 mil
        // long): it becomes a straight edge, the long piece stays an arc.
        TPrims P;
        P.Add(MakeArc(0, 0, R, 0, 90));
        P.Add(MakeTrack(10 * Mil, 0, 10 * Mil, 2 * R));
        TPrimCenterLineMapFiller F(nullptr, eTopLayer, P.List, {}, 0);
        TEdgeVertexMap Map;
        Map.NoBoundary = true;
        F.Map = &Map;
        F.Slice();
        F.SliceAll();
        Integer Arcs = 0, ShortStraight = 0;
        TContainerIterator It(&Map.EdgeList);
        for (TContainedObject* O = It.First(); O; O = It.Next()) {
            auto* E = static_cast<TEdge*>(O);
            if (E->IsArc())
                ++Arcs;
            else if (E->Vertex1->X != E->Vertex2->X)
                ++ShortStraight;  // the track's edges are vertical
        }
        EXPECT_EQ(Arcs, 1);
        EXPECT_EQ(ShortStraight, 1);
    }
}

TEST(MapFillersTest, ConverterModesDropNestedTwinsAndSmallRegions) {
    // A square of tracks has two faces, its inside and its outside, of equal area.
    struct TCase {
        Coord Side;
        Byte Mode;
        std::size_t Expected;
    } Cases[] = {
        {40000, 0, 2},
        {40000, cmDropSmall, 0},  // 1.6e9 is below the minimum
        {50000, cmDropSmall, 2},  // 2.5e9 is not
        {50000, cmDropSmallerNested, 1},
        {50000, cmDropLargerNested, 1},
    };
    for (const TCase& C : Cases) {
        TPrims P;
        P.Square(0, 0, C.Side);
        TPrimCenterLineMapFiller F(nullptr, eTopLayer, P.List, {}, 0);
        TEdgeVertexMap Map;
        Map.NoBoundary = true;
        const TOutlineList Out = Regions(F, Map, C.Mode);
        ASSERT_EQ(Out.size(), C.Expected) << C.Side << " mode " << int(C.Mode);
        for (const auto& O : Out) {
            EXPECT_EQ(O->Count, 4);
            EXPECT_NEAR(AreaOf(*O), double(C.Side) * C.Side, 1);
        }
    }
}

TEST(MapFillersTest, RegionsKeepTheirAreaThroughCyclingAndBack) {
    // A half disc: a diameter track and a half arc.
    constexpr Coord R = 200 * Mil;
    TPrims P;
    P.Add(MakeTrack(-R, 0, R, 0));
    P.Add(MakeArc(0, 0, R, 0, 180));
    TPrimCenterLineMapFiller F(nullptr, eTopLayer, P.List, {}, 0);
    TEdgeVertexMap Map;
    Map.NoBoundary = true;
    const TOutlineList Out = Regions(F, Map, cmDropSmallerNested);
    ASSERT_EQ(Out.size(), 1u);
    const TPolyOutline& O = *Out[0];
    EXPECT_TRUE(PolySegmentsHaveArc(O.Segments, O.Count));
    const double Half = std::numbers::pi * double(R) * R / 2;
    EXPECT_NEAR(AreaOf(O), Half, Half * 1e-3);
    EXPECT_EQ(O.Segments[O.Count].Vx, O.Segments[0].Vx);
    EXPECT_EQ(O.Segments[O.Count].Vy, O.Segments[0].Vy);

    // The outline drawn back as tracks and arcs traces the same region again.
    TPoly Poly;
    Poly.SetSegments(O.Segments, O.Count);
    TContainer Drawn(skArray);
    Poly.CreateOutlinePrimitives(Drawn);
    TPrims Again;
    for (Integer I = 0; I < Drawn.Count(); ++I)
        Again.Add(std::unique_ptr<TPrimitive>(static_cast<TPrimitive*>(Drawn.GetItem(I))));
    Drawn.Clear();
    TPrimCenterLineMapFiller F2(nullptr, eTopLayer, Again.List, {}, 0);
    TEdgeVertexMap Map2;
    Map2.NoBoundary = true;
    const TOutlineList Back = Regions(F2, Map2, cmDropSmallerNested);
    ASSERT_EQ(Back.size(), 1u);
    EXPECT_NEAR(AreaOf(*Back[0]), AreaOf(O), Half * 1e-3);
}

TEST(MapFillersTest, BadInputIsRefused) {
    TPolyOutline Area;
    EXPECT_THROW(TPrimCenterLineMapFiller(nullptr, eTopLayer, {}, Area.Segments, 501), EMapFillerError);
    EXPECT_THROW(TPrimCenterLineMapFiller(nullptr, eTopLayer, {}, std::span(Area.Segments).first(3), 4),
                 EMapFillerError);
    Area.Segments[0].Kind = PolySegmentArc;
    Area.Segments[0].EndAngle = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(TPrimCenterLineMapFiller(nullptr, eTopLayer, {}, Area.Segments, 1), EMapFillerError);

    TPrims P;
    TArc* A = P.Add(MakeArc(0, 0, 100 * Mil, 0, 90));
    A->EndAngle = std::numeric_limits<double>::infinity();
    TPrimCenterLineMapFiller F(nullptr, eTopLayer, P.List, {}, 0);
    TEdgeVertexMap Map;
    EXPECT_THROW(F.FillMap(Map), EMapFillerError);
}

TEST(MapFillersTest, RegionTooLargeForAnOutlineIsRefusedNotTorn) {
    // A 600-gon: its region needs 600 outline segments, more than a record holds.
    constexpr int N = 600;
    constexpr double R = 10000000;
    TPrims P;
    auto Corner = [&](int I) {
        const double A = 2 * std::numbers::pi * I / N;
        return std::pair{RoundToInt(R * std::cos(A)), RoundToInt(R * std::sin(A))};
    };
    for (int I = 0; I < N; ++I) {
        auto [X1, Y1] = Corner(I);
        auto [X2, Y2] = Corner(I + 1);
        P.Add(MakeTrack(X1, Y1, X2, Y2));
    }
    TPrimCenterLineMapFiller F(nullptr, eTopLayer, P.List, {}, 0);
    TEdgeVertexMap Map;
    Map.NoBoundary = true;
    F.FillMap(Map);
    TMapCycler C;
    C.Cycle(Map);
    ASSERT_EQ(C.Cycles.size(), 2u);
    TMapCycleConverter Conv;
    TOutlineList Out;
    EXPECT_THROW(Conv.Convert(C.Cycles, Out), EMapFillerError);
    EXPECT_TRUE(Out.empty());
}

TEST(MapFillersTest, OutlineFillerDropsCopperInsideOtherCopper) {
    // A thin track lying wholly inside a wide one leaves no edge; one that only reaches the
    // wide track's edge keeps its outline outside.
    TPrims P;
    P.Add(MakeTrack(0, 0, 100 * Mil, 0, 40 * Mil));
    P.Add(MakeTrack(20 * Mil, 0, 80 * Mil, 0, 2 * Mil));
    TPrimOutlineMapFiller F(nullptr, nullptr, false, eTopLayer, P.List, {}, 0);
    TEdgeVertexMap Map;
    Map.NoBoundary = true;
    F.FillMap(Map);
    ASSERT_GT(Map.EdgeCount(), 0);
    for (Integer I = 0; I < Map.VertexCount(); ++I) {
        const TVertex* V = Map.GetVertex(I);
        if (V->X > 0 && V->X < 100 * Mil) {
            EXPECT_GE(std::abs(V->Y), 19 * Mil) << V->X << "," << V->Y;
        }
    }
}

}  // namespace
}  // namespace trazelle
