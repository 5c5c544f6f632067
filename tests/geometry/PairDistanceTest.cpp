#include "geometry/PairDistance.h"

#include "../model/TestPrimitives.h"
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace trazelle {
namespace {

constexpr Coord Mil = 10000;
using PrimPtr = std::unique_ptr<TPrimitive>;

// Primitives on a board of four copper layers (Top, Mid1, Mid2, Bottom). They are not members
// of the board: the distances only read their board link and the layer stack.
struct PairDistanceTest : ::testing::Test {
    TBoard Board;

    PairDistanceTest() {
        Board.LayerStack->InsertLayer(eMidLayer1);
        Board.LayerStack->InsertLayer(eMidLayer1 + 1);
    }

    template <class T>
    std::unique_ptr<T> OnBoard(std::unique_ptr<T> P, TLayer L) {
        P->Board = &Board;
        P->Layer = L;
        return P;
    }
    PrimPtr Track(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width, TLayer L = eTopLayer) {
        auto T = std::make_unique<TTrack>();
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = Width;
        return OnBoard(std::move(T), L);
    }
    PrimPtr Arc(Coord CX, Coord CY, Coord R, double Start, double End, Coord Width, TLayer L = eTopLayer) {
        auto A = std::make_unique<TArc>();
        A->XCenter = CX, A->YCenter = CY, A->Radius = R, A->StartAngle = Start, A->EndAngle = End;
        A->Width = Width;
        A->Validate();
        return OnBoard(std::move(A), L);
    }
    PrimPtr Via(Coord X, Coord Y, Coord Diameter, TLayer Start = eTopLayer, TLayer End = eBottomLayer) {
        auto V = std::make_unique<TVia>();
        V->X = X, V->Y = Y, V->Diameter = Diameter, V->StartLayer = Start, V->EndLayer = End;
        return OnBoard(std::move(V), eMultiLayer);
    }
    template <class T = TFill>
    PrimPtr Rect(Coord X1, Coord Y1, Coord X2, Coord Y2, double Rotation = 0, TLayer L = eTopLayer) {
        auto F = std::make_unique<T>();
        F->X1 = X1, F->Y1 = Y1, F->X2 = X2, F->Y2 = Y2, F->Rotation = Rotation;
        return OnBoard(std::move(F), L);
    }
    std::unique_ptr<TPad> Pad(Coord X, Coord Y, TShapeKind Shape, Coord SX, Coord SY, double Rotation = 0,
                              TLayer L = eMultiLayer) {
        auto P = std::make_unique<TPad>();
        P->X = X, P->Y = Y, P->Rotation = Rotation;
        P->SetTopShape(Shape);
        P->SetTopXSize(SX);
        P->SetTopYSize(SY);
        return OnBoard(std::move(P), L);
    }
    // What the pad's substitutes on the top layer answer one by one against Other (the least of
    // an octagon's parts); NoDistance for a pad without one.
    Integer BySubstitutes(const TPad& P, const TPrimitive& Other) {
        TOctagonFills Fills;
        if (OctagonalPadAsFills(P, eTopLayer, Fills)) {
            Integer Least = NoDistance;
            for (TFill& F : Fills) {
                F.Board = &Board;
                Least = std::min(Least, PrimitiveDistance(&Other, &F));
            }
            return Least;
        }
        TTrack T;
        TVia V;
        TFill F;
        const TPrimitive* S = PadAsPrimitive(T, V, F, eTopLayer, P);
        if (!S) return NoDistance;
        const_cast<TPrimitive*>(S)->Board = &Board;
        return PrimitiveDistance(&Other, S);
    }
};

// Both orders give the same answer.
Integer Both(const TPrimitive& A, const TPrimitive& B) {
    const Integer D = PrimitiveDistance(&A, &B);
    EXPECT_EQ(D, PrimitiveDistance(&B, &A)) << "the two argument orders differ";
    return D;
}

struct TPairCase {
    const char* Name;
    std::function<PrimPtr(PairDistanceTest&)> A, B;
    Integer Expected;
    Integer Tolerance = 0;
};

// An axis-aligned square of side 20 mil at the origin turned by 45 degrees reaches 14.1421 mil.
const Integer DiamondTip = 141421;

TEST_F(PairDistanceTest, SimplePairsMeasureEdgeToEdgeInBothOrders) {
    using T = PairDistanceTest;
    const std::vector<TPairCase> Cases = {
        {"track-track parallel 30 mil, 10 mil wide", [](T& t) { return t.Track(0, 0, 100 * Mil, 0, 10 * Mil); },
         [](T& t) { return t.Track(0, 30 * Mil, 100 * Mil, 30 * Mil, 10 * Mil); }, 20 * Mil},
        {"track-track crossing", [](T& t) { return t.Track(-50 * Mil, -50 * Mil, 50 * Mil, 50 * Mil, 10 * Mil); },
         [](T& t) { return t.Track(-50 * Mil, 50 * Mil, 50 * Mil, -50 * Mil, 10 * Mil); }, 0},
        {"track-track overlapping widths", [](T& t) { return t.Track(0, 0, 100 * Mil, 0, 10 * Mil); },
         [](T& t) { return t.Track(0, 8 * Mil, 100 * Mil, 8 * Mil, 10 * Mil); }, 0},
        {"track-track collinear, 50 mil gap", [](T& t) { return t.Track(0, 0, 100 * Mil, 0, 10 * Mil); },
         [](T& t) { return t.Track(150 * Mil, 0, 250 * Mil, 0, 20 * Mil); }, 35 * Mil},
        {"track-track odd widths truncate", [](T& t) { return t.Track(0, 0, 100 * Mil, 0, 3); },
         [](T& t) { return t.Track(0, 100, 100 * Mil, 100, 5); }, 100 - 1 - 2},
        {"track-arc below the arc's ends", [](T& t) { return t.Arc(0, 0, 100 * Mil, 0, 180, 10 * Mil); },
         [](T& t) { return t.Track(-200 * Mil, -50 * Mil, 200 * Mil, -50 * Mil, 10 * Mil); }, 40 * Mil},
        {"track-arc through the arc's span", [](T& t) { return t.Arc(0, 0, 100 * Mil, 0, 180, 10 * Mil); },
         [](T& t) { return t.Track(-200 * Mil, 130 * Mil, 200 * Mil, 130 * Mil, 10 * Mil); }, 20 * Mil},
        {"arc-arc concentric, overlapping spans", [](T& t) { return t.Arc(0, 0, 100 * Mil, 0, 90, 10 * Mil); },
         [](T& t) { return t.Arc(0, 0, 150 * Mil, 45, 180, 10 * Mil); }, 40 * Mil},
        {"arc-arc concentric, opposite quadrants", [](T& t) { return t.Arc(0, 0, 100 * Mil, 0, 90, 10 * Mil); },
         [](T& t) { return t.Arc(0, 0, 100 * Mil, 180, 270, 10 * Mil); }, 1414214 - 10 * Mil},
        {"arc-arc crossing", [](T& t) { return t.Arc(0, 0, 100 * Mil, 0, 360, 10 * Mil); },
         [](T& t) { return t.Arc(150 * Mil, 0, 100 * Mil, 0, 360, 10 * Mil); }, 0},
        {"via-track", [](T& t) { return t.Via(0, 0, 20 * Mil); },
         [](T& t) { return t.Track(30 * Mil, -50 * Mil, 30 * Mil, 50 * Mil, 10 * Mil); }, 15 * Mil},
        {"via-via", [](T& t) { return t.Via(0, 0, 20 * Mil); }, [](T& t) { return t.Via(50 * Mil, 0, 30 * Mil); },
         25 * Mil},
        {"via-via touching", [](T& t) { return t.Via(0, 0, 20 * Mil); },
         [](T& t) { return t.Via(25 * Mil, 0, 30 * Mil); }, 0},
        {"arc-via at the centre", [](T& t) { return t.Arc(0, 0, 100 * Mil, 0, 360, 10 * Mil); },
         [](T& t) { return t.Via(0, 0, 20 * Mil); }, 85 * Mil},
        {"arc-via beyond the span", [](T& t) { return t.Arc(0, 0, 100 * Mil, 0, 90, 10 * Mil); },
         [](T& t) { return t.Via(100 * Mil, -40 * Mil, 20 * Mil); }, 25 * Mil},
        {"via-fill", [](T& t) { return t.Via(0, 0, 20 * Mil); },
         [](T& t) { return t.Rect(30 * Mil, -10 * Mil, 50 * Mil, 10 * Mil); }, 20 * Mil},
        {"via inside a fill", [](T& t) { return t.Via(40 * Mil, 0, 2 * Mil); },
         [](T& t) { return t.Rect(30 * Mil, -10 * Mil, 50 * Mil, 10 * Mil); }, 0},
        {"track-fill", [](T& t) { return t.Track(0, -50 * Mil, 0, 50 * Mil, 10 * Mil); },
         [](T& t) { return t.Rect(30 * Mil, -10 * Mil, 50 * Mil, 10 * Mil); }, 25 * Mil},
        {"track inside a fill", [](T& t) { return t.Track(35 * Mil, 0, 45 * Mil, 0, 1 * Mil); },
         [](T& t) { return t.Rect(30 * Mil, -10 * Mil, 50 * Mil, 10 * Mil); }, 0},
        {"arc-fill", [](T& t) { return t.Arc(0, 0, 100 * Mil, 0, 360, 10 * Mil); },
         [](T& t) { return t.Rect(-20 * Mil, -20 * Mil, 20 * Mil, 20 * Mil); }, 1000000 - 282843 - 5 * Mil, 2},
        {"fill-fill", [](T& t) { return t.Rect(0, 0, 20 * Mil, 20 * Mil); },
         [](T& t) { return t.Rect(40 * Mil, 0, 60 * Mil, 20 * Mil); }, 20 * Mil},
        // Turned about its centre (50, 10) the first fill spans x 40 to 60 mil.
        {"fill-fill, one turned by 90", [](T& t) { return t.Rect(0, 0, 100 * Mil, 20 * Mil, 90); },
         [](T& t) { return t.Rect(80 * Mil, 0, 100 * Mil, 20 * Mil); }, 20 * Mil},
        {"fill-fill, one turned by 270", [](T& t) { return t.Rect(0, 0, 100 * Mil, 20 * Mil, 270); },
         [](T& t) { return t.Rect(80 * Mil, 0, 100 * Mil, 20 * Mil); }, 20 * Mil},
        {"fill turned by 45 against a track", [](T& t) { return t.Rect(-10 * Mil, -10 * Mil, 10 * Mil, 10 * Mil, 45); },
         [](T& t) { return t.Track(30 * Mil, -50 * Mil, 30 * Mil, 50 * Mil, 10 * Mil); }, 25 * Mil - DiamondTip, 2},
        {"fill turned by 45 against a fill", [](T& t) { return t.Rect(-10 * Mil, -10 * Mil, 10 * Mil, 10 * Mil, 45); },
         [](T& t) { return t.Rect(30 * Mil, -50 * Mil, 40 * Mil, 50 * Mil); }, 30 * Mil - DiamondTip, 2},
        {"fill turned by 45 against a via", [](T& t) { return t.Rect(-10 * Mil, -10 * Mil, 10 * Mil, 10 * Mil, 45); },
         [](T& t) { return t.Via(0, 30 * Mil, 10 * Mil); }, 25 * Mil - DiamondTip, 2},
        {"fill turned by 45 against an arc", [](T& t) { return t.Rect(-10 * Mil, -10 * Mil, 10 * Mil, 10 * Mil, 45); },
         [](T& t) { return t.Arc(0, 0, 30 * Mil, 0, 360, 10 * Mil); }, 25 * Mil - DiamondTip, 2},
        {"text like a fill", [](T& t) { return t.Rect<TText>(0, 0, 100 * Mil, 20 * Mil, 90); },
         [](T& t) { return t.Rect(80 * Mil, 0, 100 * Mil, 20 * Mil); }, 20 * Mil},
        {"text against a track", [](T& t) { return t.Rect<TText>(30 * Mil, -10 * Mil, 50 * Mil, 10 * Mil); },
         [](T& t) { return t.Track(0, -50 * Mil, 0, 50 * Mil, 10 * Mil); }, 25 * Mil},
        {"far apart stays exact", [](T& t) { return t.Via(-40000 * Mil, 0, 10 * Mil); },
         [](T& t) { return t.Via(40000 * Mil, 0, 10 * Mil); }, 80000 * Mil - 10 * Mil},
    };
    for (const TPairCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const PrimPtr A = C.A(*this), B = C.B(*this);
        EXPECT_NEAR(Both(*A, *B), C.Expected, C.Tolerance);
    }
}

TEST_F(PairDistanceTest, TextMeasuresLikeTheFillOfItsRectangle) {
    for (const double Rotation : {0.0, 90.0, 180.0, 30.0, 135.0}) {
        SCOPED_TRACE(Rotation);
        const PrimPtr Text = Rect<TText>(0, 0, 100 * Mil, 20 * Mil, Rotation);
        const PrimPtr Fill = Rect(0, 0, 100 * Mil, 20 * Mil, Rotation);
        for (const PrimPtr& Other : {Track(-60 * Mil, 70 * Mil, 140 * Mil, 90 * Mil, 10 * Mil),
                                     Arc(50 * Mil, 10 * Mil, 90 * Mil, 200, 340, 8 * Mil), Via(150 * Mil, 0, 20 * Mil),
                                     Rect(-50 * Mil, -50 * Mil, -30 * Mil, -20 * Mil, 10)}) {
            const Integer D = Both(*Text, *Other);
            EXPECT_EQ(D, Both(*Fill, *Other));
            EXPECT_GT(D, 0);
            EXPECT_LT(D, NoDistance);
        }
        EXPECT_EQ(Both(*Text, *Fill), 0);
    }
}

TEST_F(PairDistanceTest, LayerRuleDecidesWhetherTwoSingleLayerPrimitivesMeet) {
    struct TLayerCase {
        TLayer L1, L2;
        bool Touch;
    };
    const TLayerCase Cases[] = {
        {eTopLayer, eTopLayer, true},        {eTopLayer, eBottomLayer, false},     {eMidLayer1, eMidLayer1 + 1, false},
        {eKeepOutLayer, eTopLayer, true},    {eMultiLayer, eMidLayer1, true},      {eKeepOutLayer, eBottomLayer, true},
        {eKeepOutLayer, eMultiLayer, true},  {eKeepOutLayer, eKeepOutLayer, true}, {eKeepOutLayer, eTopOverlay, false},
        {eMultiLayer, eMechanical1, false},  {eTopOverlay, eTopOverlay, true},     {eMechanical1, eTopLayer, false},
        {eInternalPlane1, eTopLayer, false},
    };
    for (const TLayerCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.L1) + " / " + std::to_string(C.L2));
        const PrimPtr A = Track(0, 0, 100 * Mil, 0, 10 * Mil, C.L1);
        const PrimPtr B = Track(0, 30 * Mil, 100 * Mil, 30 * Mil, 10 * Mil, C.L2);
        EXPECT_EQ(LayersCanTouch(A.get(), B.get()), C.Touch);
        EXPECT_EQ(LayersCanTouch(B.get(), A.get()), C.Touch);
        EXPECT_EQ(Both(*A, *B), C.Touch ? 20 * Mil : NoDistance);
        // The same rule holds for arcs and fills.
        const PrimPtr F = Rect(0, 40 * Mil, 100 * Mil, 60 * Mil, 0, C.L2);
        EXPECT_EQ(Both(*A, *F), C.Touch ? 35 * Mil : NoDistance);
        const PrimPtr R = Arc(50 * Mil, -100 * Mil, 50 * Mil, 0, 360, 10 * Mil, C.L2);
        EXPECT_EQ(Both(*A, *R), C.Touch ? 40 * Mil : NoDistance);
    }
}

TEST_F(PairDistanceTest, ViasMeetOnlyTheLayersTheySpan) {
    // Stack: Top, Mid1, Mid2, Bottom.
    const PrimPtr Blind = Via(0, 0, 20 * Mil, eTopLayer, eMidLayer1 + 1);
    struct TViaCase {
        TLayer TrackLayer;
        Integer Expected;
    };
    for (const TViaCase& C :
         {TViaCase{eTopLayer, 15 * Mil}, TViaCase{eMidLayer1, 15 * Mil}, TViaCase{eMidLayer1 + 1, 15 * Mil},
          TViaCase{eBottomLayer, NoDistance}, TViaCase{eKeepOutLayer, 15 * Mil}, TViaCase{eTopOverlay, NoDistance},
          TViaCase{eMidLayer1 + 5, NoDistance}}) {
        SCOPED_TRACE(C.TrackLayer);
        const PrimPtr T = Track(30 * Mil, -50 * Mil, 30 * Mil, 50 * Mil, 10 * Mil, C.TrackLayer);
        EXPECT_EQ(Both(*Blind, *T), C.Expected);
        EXPECT_EQ(ViaTrackDistance(Blind.get(), T.get()), C.Expected);
    }
    // Two vias meet when one reaches an end layer of the other.
    struct TPairCase2 {
        TLayer S1, E1, S2, E2;
        bool Meet;
    };
    for (const TPairCase2& C : {TPairCase2{eTopLayer, eMidLayer1, eMidLayer1 + 1, eBottomLayer, false},
                                TPairCase2{eTopLayer, eMidLayer1, eMidLayer1, eBottomLayer, true},
                                TPairCase2{eTopLayer, eBottomLayer, eMidLayer1, eMidLayer1 + 1, true},
                                TPairCase2{eMidLayer1 + 1, eBottomLayer, eTopLayer, eMidLayer1 + 1, true}}) {
        const PrimPtr A = Via(0, 0, 20 * Mil, C.S1, C.E1), B = Via(50 * Mil, 0, 30 * Mil, C.S2, C.E2);
        EXPECT_EQ(Both(*A, *B), C.Meet ? 25 * Mil : NoDistance);
    }
    // A via off a board reaches no layer.
    PrimPtr Loose = Via(0, 0, 20 * Mil);
    Loose->Board = nullptr;
    const PrimPtr T = Track(30 * Mil, -50 * Mil, 30 * Mil, 50 * Mil, 10 * Mil);
    EXPECT_EQ(Both(*Loose, *T), NoDistance);
}

TEST_F(PairDistanceTest, PadShapesAreMeasuredThroughTheirSubstitutes) {
    using T = PairDistanceTest;
    using namespace PadShape;
    // A vertical track at x = 100 mil, 10 mil wide, on TopLayer; a through-hole pad at the origin.
    auto Wall = [](T& t) { return t.Track(100 * Mil, -500 * Mil, 100 * Mil, 500 * Mil, 10 * Mil); };
    struct TPadCase {
        const char* Name;
        TShapeKind Shape;
        Coord SX, SY;
        double Rotation;
        Integer Expected;
    };
    // Turned shapes reach as far as their corner or end point, rounded to the unit; the
    // distance is then exact.
    const double S30 = std::sin(30 * M_PI / 180), C30 = std::cos(30 * M_PI / 180);
    auto Reach = [](double X) { return Integer(std::lround(X)); };
    const TPadCase Cases[] = {
        {"round", Round, 60 * Mil, 60 * Mil, 0, 65 * Mil},
        {"terminator counts as round", Terminator, 60 * Mil, 60 * Mil, 0, 65 * Mil},
        {"oblong wide", Round, 80 * Mil, 40 * Mil, 0, 55 * Mil},
        {"oblong tall", Round, 40 * Mil, 80 * Mil, 0, 75 * Mil},
        // Odd sizes: the centre line's half length and the half width both truncate.
        {"oblong wide, odd length", Round, 80 * Mil + 1, 40 * Mil, 0, 55 * Mil},
        {"oblong wide, odd width", Round, 80 * Mil, 40 * Mil + 1, 0, 55 * Mil + 1},
        {"oblong wide turned by 90", Round, 80 * Mil, 40 * Mil, 90, 75 * Mil},
        {"oblong tall turned by 270", Round, 40 * Mil, 80 * Mil, 270, 55 * Mil},
        {"oblong wide turned by 180", Round, 80 * Mil, 40 * Mil, 180, 55 * Mil},
        // The end centre lies 20 mil along the turned axis; the round end reaches 20 mil more.
        {"oblong wide turned by 30", Round, 80 * Mil, 40 * Mil, 30, 95 * Mil - Reach(20 * Mil * C30) - 20 * Mil},
        {"oblong tall turned by 30", Round, 40 * Mil, 80 * Mil, 30, 95 * Mil - Reach(20 * Mil * S30) - 20 * Mil},
        {"rectangle", Rectangular, 80 * Mil, 40 * Mil, 0, 55 * Mil},
        {"rectangle turned by 90", Rectangular, 80 * Mil, 40 * Mil, 90, 75 * Mil},
        {"rectangle turned by 30", Rectangular, 80 * Mil, 40 * Mil, 30,
         95 * Mil - Reach(40 * Mil * C30 + 20 * Mil * S30)},
        {"octagon", Octagonal, 60 * Mil, 60 * Mil, 0, 65 * Mil},
        {"octagon turned by 45: the chamfer faces the track", Octagonal, 60 * Mil, 60 * Mil, 45,
         95 * Mil - Reach(45 * Mil / std::sqrt(2.0))},
        {"no copper shape", PadShape::Arc, 60 * Mil, 60 * Mil, 0, NoDistance},
    };
    for (const TPadCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const auto P = Pad(0, 0, C.Shape, C.SX, C.SY, C.Rotation);
        const PrimPtr W = Wall(*this);
        EXPECT_EQ(Both(*P, *W), C.Expected);
        EXPECT_EQ(PadDistance(W.get(), P.get()), C.Expected);
    }
}

TEST_F(PairDistanceTest, OctagonIsMeasuredToItsChamferNotItsBoundingSquare) {
    const auto P = Pad(0, 0, PadShape::Octagonal, 60 * Mil, 60 * Mil);
    // Parallel to the top-right chamfer (from (30, 15) to (15, 30)), 45 / sqrt 2 mil from it.
    const PrimPtr Diagonal = Track(60 * Mil, 30 * Mil, 30 * Mil, 60 * Mil, 10 * Mil);
    const Integer Chamfer = static_cast<Integer>(std::lround(45 * Mil / std::sqrt(2.0))) - 5 * Mil;
    EXPECT_EQ(Both(*P, *Diagonal), Chamfer);
    const PrimPtr Square = Rect(-30 * Mil, -30 * Mil, 30 * Mil, 30 * Mil);
    EXPECT_LT(Both(*Square, *Diagonal), Chamfer - 40000);

    // The six fills cover the octagon and nothing beyond it.
    TOctagonFills Fills;
    ASSERT_TRUE(OctagonalPadAsFills(*P, eTopLayer, Fills));
    for (const TFill& F : Fills) EXPECT_EQ(F.Layer, eTopLayer);
    auto Covered = [&](Coord X, Coord Y) {
        const PrimPtr Dot = Via(X, Y, 0);
        return std::any_of(Fills.begin(), Fills.end(),
                           [&](const TFill& F) { return PrimitiveDistance(Dot.get(), &F) == 0; });
    };
    EXPECT_TRUE(Covered(0, 0));
    EXPECT_TRUE(Covered(29 * Mil, 0));
    EXPECT_TRUE(Covered(22 * Mil, 22 * Mil));  // just inside the chamfer x + y = 45
    EXPECT_FALSE(Covered(23 * Mil, 23 * Mil));  // just outside it
    EXPECT_FALSE(Covered(29 * Mil, 29 * Mil));  // the corner of the bounding square

    const auto Round = Pad(0, 0, PadShape::Round, 60 * Mil, 60 * Mil);
    EXPECT_FALSE(OctagonalPadAsFills(*Round, eTopLayer, Fills));
}

TEST_F(PairDistanceTest, PadLayersDecideWhereAPadIsMeasured) {
    const PrimPtr TopTrack = Track(100 * Mil, -50 * Mil, 100 * Mil, 50 * Mil, 10 * Mil, eTopLayer);
    const PrimPtr MidTrack = Track(100 * Mil, -50 * Mil, 100 * Mil, 50 * Mil, 10 * Mil, eMidLayer1);
    const PrimPtr BottomTrack = Track(100 * Mil, -50 * Mil, 100 * Mil, 50 * Mil, 10 * Mil, eBottomLayer);
    const PrimPtr KeepOut = Track(100 * Mil, -50 * Mil, 100 * Mil, 50 * Mil, 10 * Mil, eKeepOutLayer);
    const PrimPtr Under = Track(-50 * Mil, 0, 50 * Mil, 0, 10 * Mil, eMidLayer1);  // beneath the pad's centre

    // A through-hole pad with a simple stack meets a track on any signal layer of the stack.
    const auto Through = Pad(0, 0, PadShape::Round, 60 * Mil, 60 * Mil);
    for (const PrimPtr* T : {&TopTrack, &MidTrack, &BottomTrack, &KeepOut}) EXPECT_EQ(Both(*Through, **T), 65 * Mil);

    // A surface pad on TopLayer meets only TopLayer (and keep-out).
    const auto Smd = Pad(0, 0, PadShape::Rectangular, 60 * Mil, 60 * Mil, 0, eTopLayer);
    EXPECT_EQ(Both(*Smd, *TopTrack), 65 * Mil);
    EXPECT_EQ(Both(*Smd, *KeepOut), 65 * Mil);
    EXPECT_EQ(Both(*Smd, *BottomTrack), NoDistance);
    EXPECT_EQ(Both(*Smd, *MidTrack), NoDistance);
    // Octagons alike (their parts are measured on their shapes, under one layer rule).
    const auto ThroughOctagon = Pad(0, 0, PadShape::Octagonal, 60 * Mil, 60 * Mil);
    for (const PrimPtr* T : {&TopTrack, &MidTrack, &BottomTrack, &KeepOut})
        EXPECT_EQ(Both(*ThroughOctagon, **T), 65 * Mil);
    const auto SmdOctagon = Pad(0, 0, PadShape::Octagonal, 60 * Mil, 60 * Mil, 0, eTopLayer);
    EXPECT_EQ(Both(*SmdOctagon, *TopTrack), 65 * Mil);
    EXPECT_EQ(Both(*SmdOctagon, *KeepOut), 65 * Mil);
    EXPECT_EQ(Both(*SmdOctagon, *BottomTrack), NoDistance);
    EXPECT_EQ(Both(*SmdOctagon, *MidTrack), NoDistance);

    // A surface pad whose stack is in full mode still has copper on its own layer only: a track
    // on an inner layer under its centre is not a short.
    const auto SmdFull = Pad(0, 0, PadShape::Rectangular, 60 * Mil, 60 * Mil, 0, eTopLayer);
    SmdFull->SetPadStackMode(PadStackFull);
    ASSERT_TRUE(SmdFull->IsComplexStack());
    EXPECT_EQ(Both(*SmdFull, *Under), NoDistance);
    EXPECT_EQ(Both(*SmdFull, *TopTrack), 65 * Mil);

    // A complex stack is measured with the shape of each layer.
    const auto Stack = Pad(0, 0, PadShape::Round, 60 * Mil, 60 * Mil);
    Stack->SetPadStackMode(PadStackFull);
    Stack->SetStackShape(eMidLayer1, PadShape::Rectangular);
    Stack->SetStackXSize(eMidLayer1, 100 * Mil);
    Stack->SetStackYSize(eMidLayer1, 20 * Mil);
    Stack->SetStackXSize(eBottomLayer, 0);  // no copper on the bottom
    EXPECT_EQ(Both(*Stack, *TopTrack), 65 * Mil);
    EXPECT_EQ(Both(*Stack, *MidTrack), 45 * Mil);
    EXPECT_EQ(Both(*Stack, *BottomTrack), NoDistance);
    const PrimPtr UnderOnBottom = Track(-50 * Mil, 0, 50 * Mil, 0, 10 * Mil, eBottomLayer);
    EXPECT_EQ(Both(*Stack, *UnderOnBottom), NoDistance);
    EXPECT_EQ(Both(*Stack, *KeepOut), 45 * Mil);  // the nearest layer wins
    // A track on one signal layer meets the shape of that layer only: a nearer octagon (its
    // parts from their cache) on another layer adds nothing to it.
    const auto OctagonBelow = Pad(0, 0, PadShape::Round, 60 * Mil, 60 * Mil);
    OctagonBelow->SetPadStackMode(PadStackFull);
    OctagonBelow->SetStackShape(eMidLayer1, PadShape::Octagonal);
    OctagonBelow->SetStackXSize(eMidLayer1, 120 * Mil);
    OctagonBelow->SetStackYSize(eMidLayer1, 120 * Mil);
    EXPECT_EQ(Both(*OctagonBelow, *TopTrack), 65 * Mil);
    EXPECT_EQ(Both(*OctagonBelow, *BottomTrack), 65 * Mil);
    EXPECT_EQ(Both(*OctagonBelow, *MidTrack), 35 * Mil);
    EXPECT_EQ(Both(*OctagonBelow, *KeepOut), 35 * Mil);

    // A pad is measured in the layer stack of the board of the other primitive (of either pad
    // for two pads); with no board at all there is no distance.
    const auto Loose = Pad(0, 0, PadShape::Round, 60 * Mil, 60 * Mil);
    const auto Loose2 = Pad(100 * Mil, 0, PadShape::Round, 60 * Mil, 60 * Mil);
    Loose->Board = Loose2->Board = nullptr;
    PrimPtr LooseTrack = Track(100 * Mil, -50 * Mil, 100 * Mil, 50 * Mil, 10 * Mil);
    LooseTrack->Board = nullptr;
    EXPECT_EQ(Both(*Through, *LooseTrack), NoDistance);
    EXPECT_EQ(Both(*Loose, *TopTrack), 65 * Mil);
    EXPECT_EQ(Both(*Loose2, *Through), 40 * Mil);
    EXPECT_EQ(Both(*Loose, *Loose2), NoDistance);
}

TEST_F(PairDistanceTest, PadsAgainstViasArcsFillsAndPads) {
    const auto P = Pad(0, 0, PadShape::Round, 60 * Mil, 60 * Mil);
    const auto Rect80 = Pad(100 * Mil, 0, PadShape::Rectangular, 40 * Mil, 80 * Mil);
    const auto Oct = Pad(0, 100 * Mil, PadShape::Octagonal, 60 * Mil, 60 * Mil);
    const auto SmdTop = Pad(0, 0, PadShape::Round, 60 * Mil, 60 * Mil, 0, eTopLayer);
    const auto SmdBottom = Pad(100 * Mil, 0, PadShape::Round, 60 * Mil, 60 * Mil, 0, eBottomLayer);
    const auto KeepOutPad = Pad(100 * Mil, 0, PadShape::Round, 60 * Mil, 60 * Mil, 0, eKeepOutLayer);
    struct TCase {
        const char* Name;
        const TPrimitive* A;
        PrimPtr B;
        Integer Expected;
    };
    TCase Cases[] = {
        {"pad-via", P.get(), Via(60 * Mil, 0, 20 * Mil), 20 * Mil},
        {"pad-blind via on a layer of the pad", P.get(), Via(60 * Mil, 0, 20 * Mil, eMidLayer1, eMidLayer1 + 1),
         20 * Mil},
        {"surface pad-blind via below it", SmdTop.get(), Via(60 * Mil, 0, 20 * Mil, eMidLayer1, eBottomLayer),
         NoDistance},
        {"pad-arc", P.get(), Arc(0, 0, 100 * Mil, 0, 360, 10 * Mil), 65 * Mil},
        {"pad-fill", P.get(), Rect(50 * Mil, -10 * Mil, 60 * Mil, 10 * Mil), 20 * Mil},
        {"pad-text", P.get(), Rect<TText>(50 * Mil, -10 * Mil, 60 * Mil, 10 * Mil), 20 * Mil},
        {"pad-component (no routine)", P.get(), std::make_unique<test::TTestBox>(eComponentObject, eTopLayer),
         NoDistance},
        {"pad-polygon (no routine)", P.get(), std::make_unique<test::TTestBox>(ePolyObject, eTopLayer), NoDistance},
    };
    for (TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.B->Board = &Board;
        EXPECT_EQ(Both(*C.A, *C.B), C.Expected);
    }
    EXPECT_EQ(Both(*P, *Rect80), 50 * Mil);
    EXPECT_EQ(Both(*Rect80, *Oct), IntDistance(80 * Mil, 40 * Mil, 30 * Mil, 85 * Mil));  // corner to chamfer point
    EXPECT_EQ(Both(*P, *Oct), 40 * Mil);
    EXPECT_EQ(Both(*SmdTop, *SmdBottom), NoDistance);
    EXPECT_EQ(Both(*SmdTop, *KeepOutPad), 40 * Mil);
    EXPECT_EQ(Both(*SmdBottom, *KeepOutPad), 0);
    EXPECT_EQ(Both(*P, *P), 0);
}

TEST_F(PairDistanceTest, PairsWithoutARoutineAndMismatchedObjectsGiveNoDistance) {
    const PrimPtr T = Track(0, 0, 100 * Mil, 0, 10 * Mil);
    test::TTestBox Component(eComponentObject, eTopLayer);
    test::TTestBox Fake(eTrackObject, eTopLayer);  // says it is a track but is not one
    Component.Board = Fake.Board = &Board;
    EXPECT_EQ(Both(*T, Component), NoDistance);
    EXPECT_EQ(Both(*T, Fake), NoDistance);
    // Kinds derived from a track and a fill are measured as the track and the fill they are.
    struct TMarkedTrack : TTrack {};
    struct TMarkedFill : TFill {};
    TMarkedTrack Marked;
    Marked.X1 = 0, Marked.Y1 = 60 * Mil, Marked.X2 = 100 * Mil, Marked.Y2 = 80 * Mil, Marked.Width = 10 * Mil;
    Marked.Layer = eTopLayer, Marked.Board = &Board;
    TMarkedFill MarkedFill;
    MarkedFill.X1 = 20 * Mil, MarkedFill.Y1 = -90 * Mil, MarkedFill.X2 = 70 * Mil, MarkedFill.Y2 = -40 * Mil;
    MarkedFill.Layer = eTopLayer, MarkedFill.Board = &Board;
    const PrimPtr Plain = Track(0, 60 * Mil, 100 * Mil, 80 * Mil, 10 * Mil);
    EXPECT_EQ(Both(*T, Marked), Both(*T, *Plain));
    EXPECT_EQ(Both(*T, MarkedFill), 35 * Mil);
    EXPECT_EQ(Both(Marked, MarkedFill), Both(*Plain, MarkedFill));
    EXPECT_EQ(PrimitiveDistance(T.get(), nullptr), NoDistance);
    EXPECT_EQ(GetDistanceFunction(eTrackObject, eComponentObject), nullptr);
    EXPECT_EQ(GetDistanceFunction(eTextObject, eTextObject), &FillFillDistance);
    EXPECT_EQ(GetDistanceFunction(0, eTrackObject), nullptr);
    EXPECT_EQ(GetDistanceFunction(eTrackObject, 18), nullptr);
    // A table routine handed the wrong kinds answers NoDistance.
    const PrimPtr V = Via(0, 0, 10 * Mil);
    EXPECT_EQ(ArcTrackDistance(T.get(), V.get()), NoDistance);
    EXPECT_EQ(TrackTrackDistance(T.get(), V.get()), NoDistance);
}

// ---------------------------------------------------------------------------------------------
// Brute force: the outlines as point sets in reals, sampled densely, against the exact
// distance to the other outline.

struct TRealPart {
    enum { Point, Segment, ArcCurve, Polygon } Kind = Point;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // point, segment; arc centre in X1, Y1
    double R = 0, A1 = 0, A2 = 0;  // arc radius and span (degrees, counter-clockwise)
    std::vector<TRealPoint> Poly;  // convex, filled
    double HalfWidth = 0;
};

TRealPart PointPart(double X, double Y, double HalfWidth) {
    TRealPart P;
    P.Kind = TRealPart::Point, P.X1 = X, P.Y1 = Y, P.HalfWidth = HalfWidth;
    return P;
}
TRealPart SegmentPart(double X1, double Y1, double X2, double Y2, double HalfWidth) {
    TRealPart P = PointPart(X1, Y1, HalfWidth);
    P.Kind = TRealPart::Segment, P.X2 = X2, P.Y2 = Y2;
    return P;
}
TRealPart PolygonPart(std::vector<TRealPoint> Poly) {
    TRealPart P;
    P.Kind = TRealPart::Polygon, P.Poly = std::move(Poly);
    return P;
}

double SegDist(double PX, double PY, double X1, double Y1, double X2, double Y2) {
    const double DX = X2 - X1, DY = Y2 - Y1, L = DX * DX + DY * DY;
    double T = L > 0 ? ((PX - X1) * DX + (PY - Y1) * DY) / L : 0;
    T = std::clamp(T, 0.0, 1.0);
    return std::hypot(PX - X1 - T * DX, PY - Y1 - T * DY);
}
bool InSpan(double A, double S, double E) {
    auto N = [](double V) {
        V = std::fmod(V, 360);
        return V < 0 ? V + 360 : V;
    };
    const double Span = E - S >= 360 ? 360 : N(E - S);
    return E - S >= 360 || N(A - S) <= Span;
}
TRealPoint ArcPoint(const TRealPart& P, double A) {
    return {P.X1 + P.R * std::cos(A * M_PI / 180), P.Y1 + P.R * std::sin(A * M_PI / 180)};
}
double ArcSpan(const TRealPart& P) {
    double S = P.A2 - P.A1;
    while (S <= 0) S += 360;
    return std::min(S, 360.0);
}
double PointDist(double X, double Y, const TRealPart& P) {
    switch (P.Kind) {
        case TRealPart::Point: return std::hypot(X - P.X1, Y - P.Y1);
        case TRealPart::Segment: return SegDist(X, Y, P.X1, P.Y1, P.X2, P.Y2);
        case TRealPart::ArcCurve: {
            const double A = std::atan2(Y - P.Y1, X - P.X1) * 180 / M_PI;
            if (InSpan(A, P.A1, P.A1 + ArcSpan(P))) return std::fabs(std::hypot(X - P.X1, Y - P.Y1) - P.R);
            const TRealPoint S = ArcPoint(P, P.A1), E = ArcPoint(P, P.A1 + ArcSpan(P));
            return std::min(std::hypot(X - S.X, Y - S.Y), std::hypot(X - E.X, Y - E.Y));
        }
        case TRealPart::Polygon: {
            bool Inside = true, Pos = false, Neg = false;
            double Best = 1e300;
            for (std::size_t I = 0; I < P.Poly.size(); ++I) {
                const TRealPoint& A = P.Poly[I];
                const TRealPoint& B = P.Poly[(I + 1) % P.Poly.size()];
                const double Cross = (B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X);
                Pos |= Cross > 0, Neg |= Cross < 0;
                Best = std::min(Best, SegDist(X, Y, A.X, A.Y, B.X, B.Y));
            }
            Inside = !(Pos && Neg);
            return Inside ? 0 : Best;
        }
    }
    return 1e300;
}
// Points along the part's centre geometry (a polygon's boundary).
std::vector<TRealPoint> Samples(const TRealPart& P, int N) {
    std::vector<TRealPoint> S;
    auto Along = [&](TRealPoint A, TRealPoint B, int K) {
        for (int I = 0; I <= K; ++I) S.push_back({A.X + (B.X - A.X) * I / K, A.Y + (B.Y - A.Y) * I / K});
    };
    switch (P.Kind) {
        case TRealPart::Point: S.push_back({P.X1, P.Y1}); break;
        case TRealPart::Segment: Along({P.X1, P.Y1}, {P.X2, P.Y2}, N); break;
        case TRealPart::ArcCurve:
            for (int I = 0; I <= N; ++I) S.push_back(ArcPoint(P, P.A1 + ArcSpan(P) * I / N));
            break;
        case TRealPart::Polygon:
            for (std::size_t I = 0; I < P.Poly.size(); ++I) Along(P.Poly[I], P.Poly[(I + 1) % P.Poly.size()], N / 4);
            break;
    }
    return S;
}
double BruteDistance(const std::vector<TRealPart>& A, const std::vector<TRealPart>& B) {
    double Best = 1e300;
    for (const TRealPart& PA : A)
        for (const TRealPart& PB : B) {
            double D = 1e300;
            for (const TRealPoint& S : Samples(PA, 20000)) D = std::min(D, PointDist(S.X, S.Y, PB));
            for (const TRealPoint& S : Samples(PB, 20000)) D = std::min(D, PointDist(S.X, S.Y, PA));
            Best = std::min(Best, std::max(0.0, D - PA.HalfWidth - PB.HalfWidth));
        }
    return Best;
}

std::vector<TRealPoint> TurnedBox(double CX, double CY, double W, double H, double Rot) {
    std::vector<TRealPoint> Q;
    const double C = std::cos(Rot * M_PI / 180), S = std::sin(Rot * M_PI / 180);
    for (const auto& [U, V] : {std::pair{-W / 2, -H / 2}, {W / 2, -H / 2}, {W / 2, H / 2}, {-W / 2, H / 2}})
        Q.push_back({CX + U * C - V * S, CY + U * S + V * C});
    return Q;
}

TEST_F(PairDistanceTest, RandomPairsAgreeWithSampledOutlines) {
    const unsigned Seed = std::random_device{}();
    std::printf("pair distance brute-force seed: %u\n", Seed);
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    auto Uni = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Rng); };
    auto C = [&](double Lo, double Hi) { return static_cast<Coord>(std::lround(Uni(Lo, Hi) * Mil)); };
    auto Rot = [&]() {
        const int Pick = std::uniform_int_distribution<int>(0, 5)(Rng);
        return Pick < 4 ? Pick * 90.0 : std::round(Uni(0, 360) * 10) / 10;
    };

    struct TMade {
        PrimPtr Prim;
        std::vector<TRealPart> Parts;
    };
    auto Make = [&](int Kind) {
        TMade M;
        const Coord X = C(-150, 150), Y = C(-150, 150);
        switch (Kind) {
            case 0: {  // track
                const Coord W = C(1, 20);
                M.Prim = Track(X, Y, X + C(-80, 80), Y + C(-80, 80), W);
                auto* T = static_cast<TTrack*>(M.Prim.get());
                M.Parts.push_back(SegmentPart(T->X1, T->Y1, T->X2, T->Y2, W / 2));
                break;
            }
            case 1: {  // arc
                const Coord W = C(1, 20);
                M.Prim = Arc(X, Y, C(10, 60), std::round(Uni(0, 360)), std::round(Uni(0, 360)), W);
                auto* A = static_cast<TArc*>(M.Prim.get());
                TRealPart P = PointPart(A->XCenter, A->YCenter, 0);
                P.Kind = TRealPart::ArcCurve, P.R = A->Radius, P.A1 = A->StartAngle, P.A2 = A->EndAngle,
                P.HalfWidth = W / 2;
                M.Parts.push_back(P);
                break;
            }
            case 2: {  // via
                const Coord D = C(10, 50);
                M.Prim = Via(X, Y, D);
                M.Parts.push_back(PointPart(X, Y, D / 2));
                break;
            }
            case 3: {  // fill or text
                const double R = Rot();
                M.Prim = Uni(0, 1) < 0.5 ? Rect(X, Y, X + C(4, 60), Y + C(4, 60), R)
                                         : Rect<TText>(X, Y, X + C(4, 60), Y + C(4, 60), R);
                auto* F = static_cast<TRectangularPrimitive*>(M.Prim.get());
                M.Parts.push_back(PolygonPart(TurnedBox((F->X1 + double(F->X2)) / 2, (F->Y1 + double(F->Y2)) / 2,
                                                        F->X2 - double(F->X1), F->Y2 - double(F->Y1), R)));
                break;
            }
            default: {  // pad: round, oblong, rectangle, octagon
                const int Shape = std::uniform_int_distribution<int>(0, 3)(Rng);
                const double R = Rot();
                Coord SX = C(10, 80) & ~1, SY = Shape == 0 ? SX : C(10, 80) & ~1;
                if (Shape == 1 && SX == SY) SY += 2 * Mil;
                const TShapeKind K = Shape <= 1   ? PadShape::Round
                                     : Shape == 2 ? PadShape::Rectangular
                                                  : PadShape::Octagonal;
                auto P = Pad(X, Y, K, SX, SY, R);
                if (Shape == 0) {
                    M.Parts.push_back(PointPart(X, Y, SX / 2.0));
                } else if (Shape == 1) {
                    const double E = std::fabs(SX - SY) / 2.0;
                    const double A = (SX > SY ? R : R + 90) * M_PI / 180;
                    M.Parts.push_back(SegmentPart(X - E * std::cos(A), Y - E * std::sin(A), X + E * std::cos(A),
                                                  Y + E * std::sin(A), std::min(SX, SY) / 2.0));
                } else if (Shape == 2) {
                    M.Parts.push_back(PolygonPart(TurnedBox(X, Y, SX, SY, R)));
                } else {
                    const double HX = SX / 2.0, HY = SY / 2.0, Cut = std::floor(std::min(HX, HY) / 2);
                    const double Cs = std::cos(R * M_PI / 180), Sn = std::sin(R * M_PI / 180);
                    TRealPart Q = PolygonPart({});
                    for (const auto& [U, V] : {std::pair{HX, HY - Cut},
                                               {HX - Cut, HY},
                                               {-HX + Cut, HY},
                                               {-HX, HY - Cut},
                                               {-HX, -HY + Cut},
                                               {-HX + Cut, -HY},
                                               {HX - Cut, -HY},
                                               {HX, -HY + Cut}})
                        Q.Poly.push_back({X + U * Cs - V * Sn, Y + U * Sn + V * Cs});
                    M.Parts.push_back(Q);
                }
                M.Prim = std::move(P);
                break;
            }
        }
        return M;
    };

    for (int Case = 0; Case < 120; ++Case) {
        const int KA = std::uniform_int_distribution<int>(0, 4)(Rng),
                  KB = std::uniform_int_distribution<int>(0, 4)(Rng);
        const TMade A = Make(KA), B = Make(KB);
        const double Brute = BruteDistance(A.Parts, B.Parts);
        const Integer D = Both(*A.Prim, *B.Prim);
        SCOPED_TRACE("case " + std::to_string(Case) + " kinds " + std::to_string(KA) + "/" + std::to_string(KB));
        // Sampling errs only upwards (by at most half a sample step); the integer routines
        // round and treat points within 10 units as touching.
        EXPECT_LE(D, Brute + 20);
        EXPECT_GE(D, Brute - 150);
        if (Brute > 300) {
            EXPECT_GT(D, 0);
        }
    }
}

}  // namespace
// Pairs of octagonal pads (and an octagon against the other pad shapes, a track and a via):
// sizes, rotations, layers and gaps from overlapping to far apart. The answers were taken
// from the measurement as it stood before its work was cut down, and must not change.
TEST_F(PairDistanceTest, OctagonalPadPairsKeepTheirAnswers) {
    std::mt19937 Rng(424242);
    auto Uni = [&Rng](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    const double Rotations[] = {0, 90, 45, 30, 17.25, 180, 270};
    std::vector<Integer> Got;
    for (int Case = 0; Case < 160; ++Case) {
        auto Octagon = [&](Coord X, Coord Y) {
            const Coord SX = Uni(20, 90) * Mil, SY = Uni(0, 2) == 0 ? SX : Uni(20, 90) * Mil;
            return Pad(X, Y, PadShape::Octagonal, SX, SY, Rotations[Uni(0, 6)],
                       Uni(0, 3) == 0 ? eTopLayer : eMultiLayer);
        };
        const auto A = Octagon(0, 0);
        const Coord X = Uni(-150, 150) * Mil + Uni(0, 9999), Y = Uni(-150, 150) * Mil + Uni(0, 9999);
        PrimPtr B;
        switch (Case % 8) {
            case 5: B = Pad(X, Y, PadShape::Round, Uni(20, 90) * Mil, Uni(20, 90) * Mil, Rotations[Uni(0, 6)]); break;
            case 6:
                B = Pad(X, Y, PadShape::Rectangular, Uni(20, 90) * Mil, Uni(20, 90) * Mil, Rotations[Uni(0, 6)]);
                break;
            case 7:
                B = Case % 16 == 7 ? Track(X, Y, X + Uni(-90, 90) * Mil, Y + Uni(-90, 90) * Mil, Uni(5, 20) * Mil)
                                   : Via(X, Y, Uni(20, 60) * Mil);
                break;
            default: B = Octagon(X, Y); break;
        }
        Got.push_back(Both(*A, *B));
    }
    const std::vector<Integer> Want{
        110028, 269190,  321753,  147959,  39937,  139603,  0,       1315735, 0,       234216,  1063215, 265163,
        613127, 623592,  786518,  799559,  651240, 837878,  605523,  871236,  961146,  198037,  744006,  283149,
        69574,  987202,  0,       1093677, 854861, 394172,  472565,  733349,  1171789, 808469,  878872,  0,
        609561, 1364419, 312981,  508191,  0,      1083990, 1303945, 413172,  421373,  999530,  988579,  0,
        865352, 315008,  0,       75254,   414698, 239819,  745667,  615676,  238600,  313982,  364540,  0,
        765845, 700722,  1051334, 164554,  811848, 917601,  0,       528345,  352039,  1003426, 333136,  320544,
        268878, 283151,  668369,  1369223, 210566, 597605,  564741,  0,       374566,  5788,    1148414, 641167,
        852732, 259185,  321553,  1234900, 332223, 558874,  845418,  905068,  623412,  1275681, 122649,  325349,
        980076, 163804,  867747,  1222103, 361773, 877965,  0,       873110,  46381,   1254197, 833722,  363945,
        699601, 177571,  783426,  1031909, 123417, 784270,  990475,  410720,  1264680, 833594,  447912,  1199284,
        618810, 1032037, 1135757, 345843,  73234,  671448,  798373,  1073860, 747398,  0,       1013151, 977895,
        871403, 1099536, 1000836, 672464,  760734, 897593,  0,       517590,  1238087, 275487,  72545,   295257,
        703812, 0,       745636,  331114,  911956, 0,       820037,  702878,  852961,  811430,  805085,  830540,
        0,      799100,  29278,   7768,
    };
    EXPECT_EQ(Got, Want);
}

// Octagonal pads against one another and against round and rectangular pads from a few units
// of overlap to a few hundred units apart: facing sides, facing chamfers, turned. Around
// these gaps the integer routines round and count points within 10 units as touching; the
// answers were taken before the measurement was cut down, and must not change.
TEST_F(PairDistanceTest, OctagonalPadsNearlyTouchingKeepTheirAnswers) {
    const double Rotations[] = {0, 30, 17.25, 45};
    const Coord Gaps[] = {-5, 0, 1, 3, 9, 10, 11, 30, 63, 64, 65, 127, 128, 129, 200};
    const double H = 25 * Mil;  // half the octagon's size
    std::vector<Integer> Got;
    for (const double R : Rotations) {
        for (const Coord G : Gaps) {
            const auto A = Pad(0, 0, PadShape::Octagonal, 50 * Mil, 50 * Mil, R);
            // Along the pad's own axis, side to side; along its diagonal, chamfer to chamfer.
            auto At = [&](double Distance, double Angle) {
                return TPoint{RoundToInt(Distance * CosDeg(Angle)), RoundToInt(Distance * SinDeg(Angle))};
            };
            const TPoint Side = At(2 * H + G, R), Chamfer = At(3 * H / std::sqrt(2.0) + G, R + 45);
            Got.push_back(Both(*A, *Pad(Side.X, Side.Y, PadShape::Octagonal, 50 * Mil, 50 * Mil, R)));
            Got.push_back(Both(*A, *Pad(Chamfer.X, Chamfer.Y, PadShape::Octagonal, 50 * Mil, 50 * Mil, R)));
            const TPoint Round = At(1.5 * H / std::sqrt(2.0) + 15 * Mil + G, R + 45);
            Got.push_back(Both(*A, *Pad(Round.X, Round.Y, PadShape::Round, 30 * Mil, 30 * Mil)));
            const TPoint Rect = At(H + 10 * Mil + G, R + 90);
            Got.push_back(Both(*A, *Pad(Rect.X, Rect.Y, PadShape::Rectangular, 40 * Mil, 20 * Mil, R)));
        }
    }
    const std::vector<Integer> Want{
        0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   1,   0,   0,   0,   3,   0,   9,   8,   8,   9,   10,  10,
        10,  10,  11,  11,  11,  11,  30,  30,  30,  30,  63,  64,  64,  63,  64,  64,  64,  64,  65,  65,  65,  65,
        127, 127, 127, 127, 128, 129, 129, 128, 129, 129, 129, 129, 200, 199, 199, 200, 0,   0,   0,   0,   0,   0,
        1,   0,   0,   0,   2,   0,   0,   0,   3,   0,   9,   9,   9,   9,   10,  10,  10,  10,  12,  11,  11,  10,
        31,  31,  30,  30,  64,  63,  63,  62,  64,  64,  64,  64,  65,  65,  64,  64,  128, 127, 127, 127, 129, 128,
        128, 128, 129, 130, 129, 129, 201, 201, 200, 200, 0,   0,   0,   0,   0,   0,   1,   0,   0,   0,   2,   0,
        0,   0,   4,   0,   9,   9,   10,  9,   10,  9,   11,  10,  10,  11,  12,  10,  30,  30,  30,  29,  63,  63,
        64,  63,  64,  64,  65,  64,  65,  65,  65,  65,  127, 127, 127, 127, 128, 128, 128, 128, 129, 129, 129, 129,
        200, 200, 201, 200, 0,   0,   0,   0,   0,   0,   1,   0,   0,   0,   2,   0,   0,   0,   4,   0,   9,   9,
        10,  10,  9,   9,   11,  10,  11,  11,  12,  11,  30,  29,  31,  31,  63,  63,  64,  64,  64,  63,  65,  65,
        64,  65,  66,  65,  127, 127, 128, 127, 128, 127, 129, 129, 129, 129, 130, 130, 200, 199, 201, 201,
    };
    EXPECT_EQ(Got, Want);
}

}  // namespace trazelle

namespace trazelle {
namespace {

// The distance of two octagonal pads on the top layer as the nearest pair of their fills.
Integer NearestFillsDistance(const TPad& A, const TPad& B) {
    TOctagonFills FA, FB;
    EXPECT_TRUE(OctagonalPadAsFills(A, eTopLayer, FA));
    EXPECT_TRUE(OctagonalPadAsFills(B, eTopLayer, FB));
    Integer Least = NoDistance;
    for (const TFill& F : FA)
        for (const TFill& G : FB) Least = std::min(Least, FillFillDistance(&F, &G));
    return Least;
}

// Two octagonal pads measure as the nearest pair of their fills, also after a pad is moved,
// turned or resized in place between measurements (the parts made for its old fields must not
// be used again).
TEST_F(PairDistanceTest, OctagonalPadEditedInPlaceMeasuresItsNewFills) {
    const auto A = Pad(0, 0, PadShape::Octagonal, 60 * Mil, 60 * Mil, 0, eTopLayer);
    const auto B = Pad(90 * Mil, 40 * Mil, PadShape::Octagonal, 50 * Mil, 40 * Mil, 30, eTopLayer);
    const std::function<void()> Edits[] = {
        [] {},
        [&] { B->X += 7 * Mil + 3; },
        [&] { B->Y -= 35 * Mil; },
        [&] { B->Rotation = 45; },
        [&] { B->Rotation = 17.25; },
        [&] { B->SetTopXSize(80 * Mil); },
        [&] { B->SetTopYSize(20 * Mil); },
        [&] { A->Rotation = 90; },
        [&] { A->X = -3 * Mil, A->Y = 2 * Mil + 1; },
    };
    // A track beside B, measured against B's fills on the top layer.
    const auto T = Track(150 * Mil, -60 * Mil, 170 * Mil, 90 * Mil, 8 * Mil);
    auto TrackByFills = [&] {
        TOctagonFills Fills;
        EXPECT_TRUE(OctagonalPadAsFills(*B, eTopLayer, Fills));
        Integer Least = NoDistance;
        for (TFill& F : Fills) {
            F.Board = &Board;
            Least = std::min(Least, PrimitiveDistance(&F, T.get()));
        }
        return Least;
    };
    for (const auto& Edit : Edits) {
        Edit();
        const Integer Want = NearestFillsDistance(*A, *B);
        EXPECT_GT(Want, 0);
        EXPECT_EQ(Both(*A, *B), Want);
        EXPECT_EQ(Both(*B, *T), TrackByFills());
    }
}

// An octagon against an arc, a fill or a text takes its parts from the cache: the answer is
// the nearest of its six fills on the other's layer, measured as fills.
TEST_F(PairDistanceTest, CachedOctagonAgainstArcsFillsAndTextsMeasuresAsItsFills) {
    auto ByFills = [](const TPad& Octagon, const TPrimitive& Other) {
        TOctagonFills Fills;
        EXPECT_TRUE(OctagonalPadAsFills(Octagon, Other.Layer, Fills));
        Integer Least = NoDistance;
        for (const TFill& F : Fills) Least = std::min(Least, PrimitiveDistance(&F, &Other));
        return Least;
    };
    std::vector<PrimPtr> Others;
    for (const TLayer L : {eTopLayer, eBottomLayer}) {
        Others.push_back(Arc(0, 0, 50 * Mil, 0, 360, 8 * Mil, L));  // around the pad
        Others.push_back(Arc(45 * Mil, 45 * Mil, 20 * Mil, 180, 270, 6 * Mil, L));  // facing a chamfer
        Others.push_back(Arc(70 * Mil, 5 * Mil, 30 * Mil, 90, 200, 10 * Mil, L));  // crossing the side
        Others.push_back(Rect(40 * Mil, -10 * Mil, 60 * Mil, 10 * Mil, 0, L));
        Others.push_back(Rect(30 * Mil, 30 * Mil, 50 * Mil, 40 * Mil, 45, L));
        Others.push_back(Rect(-80 * Mil, 20 * Mil, -40 * Mil, 35 * Mil, 30, L));
        Others.push_back(Rect<TText>(35 * Mil, 35 * Mil, 60 * Mil, 45 * Mil, 0, L));
        Others.push_back(Rect<TText>(-20 * Mil, -70 * Mil, 20 * Mil, -45 * Mil, 17.25, L));
    }
    for (const double R : {0.0, 30.0, 45.0})
        for (const TLayer PadLayer : {eMultiLayer, eTopLayer}) {
            const auto Octagon = Pad(0, 0, PadShape::Octagonal, 60 * Mil, 50 * Mil, R, PadLayer);
            for (const PrimPtr& O : Others) {
                const Integer Want =
                    PadLayer == eTopLayer && O->Layer != eTopLayer ? NoDistance : ByFills(*Octagon, *O);
                EXPECT_EQ(Both(*Octagon, *O), Want)
                    << "turn " << R << ", kind " << int(O->ObjectId) << " at " << (&O - Others.data());
            }
        }
}

// Octagons well apart are measured from the corners and edges of their parts; parts whose
// edges run along an axis at a slight turn, parts shrunk to points (pads of a few units) and
// rectangles facing rectangles are measured as they are. Each answer is the nearest pair of
// the pads' fills.
TEST_F(PairDistanceTest, OctagonalPadsApartMeasureAsTheirNearestFills) {
    const double Rotations[] = {0, 1e-7, 0.001, 45, 89.9999, 30};
    const Coord Sizes[] = {2, 5, 40 * Mil};
    // The last two put the 40 mil pads, unturned, just below and just above 1024 units apart.
    const TPoint Offsets[] = {{0, 1500},
                              {1200, 1300},
                              {90 * Mil, 3},
                              {70 * Mil + 7, -60 * Mil},
                              {-3 * Mil, 80 * Mil},
                              {40 * Mil + 1020, 0},
                              {40 * Mil + 1030, 0}};
    std::mt19937 Rng(77);
    for (const double RA : Rotations)
        for (const Coord S : Sizes)
            for (const TPoint& O : Offsets) {
                const double RB = Rotations[std::uniform_int_distribution<int>(0, 5)(Rng)];
                const auto A = Pad(0, 0, PadShape::Octagonal, S, S + S / 2, RA);
                const auto B = Pad(O.X, O.Y, PadShape::Octagonal, S + 1, S, RB);
                EXPECT_EQ(Both(*A, *B), NearestFillsDistance(*A, *B)) << "turns " << RA << ", " << RB << ", size " << S;
            }
}

// Octagons well apart at every turn and with unequal sizes, facing side to side, chamfer to
// chamfer or at random bearings (where a corner meets an edge inside it, or lies beyond its
// ends): each answer is the nearest pair of the pads' fills.
TEST_F(PairDistanceTest, FarOctagonalPadsAtAnyBearingMeasureAsTheirNearestFills) {
    std::mt19937 Rng(5150);
    auto Uni = [&Rng](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    const double Turns[] = {0, 90, 45, 135, 30, 17.25, 1e-7, 270.5};
    for (int Case = 0; Case < 240; ++Case) {
        auto Turn = [&] { return Uni(0, 3) == 0 ? Uni(0, 359999) / 1000.0 : Turns[Uni(0, 7)]; };
        const Coord SA = Uni(3, 100) * Mil + Uni(0, 9), SB = Uni(3, 100) * Mil + Uni(0, 9);
        const auto A = Pad(Uni(-9, 9), Uni(-9, 9), PadShape::Octagonal, SA, Uni(0, 1) ? SA : SA * 3 / 4, Turn());
        // Far enough for the boxes of the corners to lie apart, at times only just.
        const double Reach = (SA + SB) * 0.75 + (Uni(0, 2) == 0 ? Uni(1100, 4000) : Uni(1, 300) * Mil);
        const double Bearing = Case % 3 == 0 ? 0 : Case % 3 == 1 ? 45 : Uni(0, 359999) / 1000.0;
        const auto B =
            Pad(RoundToInt(Reach * CosDeg(Bearing)), RoundToInt(Reach * SinDeg(Bearing)), PadShape::Octagonal, SB,
                Uni(0, 1) ? SB : SB * 2 / 3, Turn(), Uni(0, 1) ? eMultiLayer : eTopLayer);
        EXPECT_EQ(Both(*A, *B), NearestFillsDistance(*A, *B))
            << "case " << Case << ", turns " << A->Rotation << ", " << B->Rotation << ", bearing " << Bearing;
    }
}

// An octagon against tracks and vias all around it, near and far: along the axes, diagonal,
// passing over its centre, of no length or width; on the pad's layer or another. Each answer
// is the nearest of its six fills on the other's layer.
TEST_F(PairDistanceTest, OctagonalPadAgainstTracksAndViasMeasuresAsItsFills) {
    std::mt19937 Rng(8086);
    auto Uni = [&Rng](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    auto ByFills = [](const TPad& Octagon, const TPrimitive& Other, TLayer L) {
        TOctagonFills Fills;
        EXPECT_TRUE(OctagonalPadAsFills(Octagon, L, Fills));
        Integer Least = NoDistance;
        for (TFill& F : Fills) {
            F.Board = Octagon.Board;
            Least = std::min(Least, PrimitiveDistance(&F, &Other));
        }
        return Least;
    };
    for (int Case = 0; Case < 200; ++Case) {
        const double R = Case % 4 == 0 ? 0 : Case % 4 == 1 ? 45 : Uni(0, 35999) / 100.0;
        const TLayer PadLayer = Case % 5 == 0 ? eTopLayer : eMultiLayer;
        const auto Octagon = Pad(0, 0, PadShape::Octagonal, 60 * Mil, Case % 2 ? 60 * Mil : 40 * Mil, R, PadLayer);
        const Coord Far = Case % 3 == 0 ? 40 * Mil : 400 * Mil;
        const Coord X = Uni(-Far, Far), Y = Uni(-Far, Far);
        PrimPtr Other;
        TLayer L = Case % 7 == 0 ? eBottomLayer : eTopLayer;
        switch (Case % 6) {
            case 0: Other = Track(X, Y, X + Uni(-100, 100) * Mil, Y, Uni(0, 20) * Mil, L); break;
            case 1: Other = Track(X, Y, X, Y + Uni(-100, 100) * Mil, Uni(5, 20) * Mil, L); break;
            case 2: Other = Track(X, Y, -X, -Y, Uni(5, 20) * Mil, L); break;  // over the centre
            case 3: Other = Track(X, Y, X, Y, Uni(5, 20) * Mil, L); break;
            case 4: {
                const Coord D = Uni(-100, 100) * Mil;
                Other = Track(X, Y, X + D, Y + D, Uni(5, 20) * Mil, L);
                break;
            }
            default:
                if (Case % 12 == 5) {
                    Other = Via(X, Y, Uni(10, 60) * Mil);
                    L = eTopLayer;
                } else {
                    Other = Track(X, Y, X + Uni(-200, 200) * Mil, Y + Uni(-200, 200) * Mil, Uni(5, 20) * Mil, L);
                }
                break;
        }
        const Integer Want =
            PadLayer == eTopLayer && Other->Layer == eBottomLayer ? NoDistance : ByFills(*Octagon, *Other, L);
        EXPECT_EQ(Both(*Octagon, *Other), Want) << "case " << Case << ", turn " << R;
    }
    // Tracks ending over each side of the pad and leaving it at a slant, so that the nearest
    // point lies inside a side of a rectangle or square (and not at a corner any part shares).
    for (const double R : {0.0, 90.0, 30.0})
        for (const double Side : {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0})
            for (const double Slant : {-35.0, 20.0})
                for (const Coord Gap : {2 * Mil, 150 * Mil}) {
                    const auto Octagon = Pad(0, 0, PadShape::Octagonal, 60 * Mil, 60 * Mil, R);
                    const double Out = 30 * Mil + Gap, Along = 4 * Mil;
                    const double A = R + Side;
                    const Coord X = RoundToInt(Out * CosDeg(A) - Along * SinDeg(A));
                    const Coord Y = RoundToInt(Out * SinDeg(A) + Along * CosDeg(A));
                    const auto T = Track(X, Y, X + RoundToInt(50 * Mil * CosDeg(A + Slant)),
                                         Y + RoundToInt(50 * Mil * SinDeg(A + Slant)), 6 * Mil);
                    EXPECT_EQ(Both(*Octagon, *T), ByFills(*Octagon, *T, eTopLayer))
                        << "turn " << R << ", side " << Side << ", slant " << Slant << ", gap " << Gap;
                }
}

// PrimitiveDistanceBelow answers the lesser of the distance D and the limit, for limits about D.
void ExpectBelowAgrees(const TPrimitive& A, const TPrimitive& B, Integer D) {
    for (const Integer Limit : {D - 1, D, D + 1, D + 70, Integer{0}, Integer{-5}, Integer{1}, NoDistance})
        EXPECT_EQ(PrimitiveDistanceBelow(&A, &B, Limit), std::min(D, Limit)) << "limit " << Limit << ", distance " << D;
}

// A pad measured against many primitives in turn, as a pour's pieces and a check's candidates
// are, answers what its substitutes on the layer answer one by one (and, below a limit, the
// lesser of that and the limit), also when it is measured
// again after others, after an edit in place, and beside other pads taking its turn: every
// shape (rounded rectangles have no substitute), turned or not, against tracks (some of no
// length or width), arcs, vias, fills and texts from overlapping to well apart.
TEST_F(PairDistanceTest, PadsMeasuredInTurnAnswerAsTheirSubstitutes) {
    std::mt19937 Rng(4242);
    auto Uni = [&Rng](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    const TShapeKind Shapes[] = {PadShape::Round,      PadShape::Rectangular, PadShape::Octagonal,
                                 PadShape::Terminator, PadShape::RoundRect,   PadShape::Round};
    std::vector<std::unique_ptr<TPad>> Pads;
    for (int I = 0; I < 24; ++I) {
        const TShapeKind Shape = Shapes[I % 6];
        const Coord SX = Uni(10, 80) * Mil, SY = I % 6 == 0 ? SX : Uni(10, 80) * Mil;
        const double R = I % 3 == 0 ? 0 : I % 3 == 1 ? 90 * Uni(1, 3) : Uni(0, 35999) / 100.0;
        Pads.push_back(Pad(Uni(-60, 60) * Mil, Uni(-60, 60) * Mil, Shape, SX, SY, R, I % 4 ? eMultiLayer : eTopLayer));
        Pads.back()->HoleSize = I % 2 ? std::min(SX, SY) / 2 : 0;
    }
    std::vector<PrimPtr> Others;
    for (int I = 0; I < 60; ++I) {
        const Coord X = Uni(-150, 150) * Mil, Y = Uni(-150, 150) * Mil;
        switch (I % 6) {
            case 0:
                Others.push_back(Track(X, Y, X + Uni(-120, 120) * Mil, Y + Uni(-120, 120) * Mil, Uni(0, 20) * Mil));
                break;
            case 1: Others.push_back(Track(X, Y, X, Y, Uni(0, 20) * Mil)); break;
            case 2: Others.push_back(Arc(X, Y, Uni(5, 80) * Mil, Uni(0, 359), Uni(0, 359), Uni(1, 20) * Mil)); break;
            case 3: Others.push_back(Via(X, Y, Uni(10, 60) * Mil)); break;
            case 4:
                Others.push_back(Rect(X, Y, X + Uni(5, 60) * Mil, Y + Uni(5, 60) * Mil, Uni(0, 3) == 0 ? 30 : 0));
                break;
            default: Others.push_back(Rect<TText>(X, Y, X + Uni(5, 60) * Mil, Y + Uni(5, 60) * Mil, 90)); break;
        }
    }
    // Tracks along a side of the first pads, touching and a unit or two off.
    for (int I = 0; I < 6; ++I) {
        const TPad& P = *Pads[static_cast<std::size_t>(I)];
        const Coord Y = P.Y + P.GetYSizeOnLayer(eTopLayer) / 2 + I % 3;
        Others.push_back(Track(P.X - 40 * Mil, Y, P.X + 40 * Mil, Y, 0));
    }
    auto Check = [&](const char* Pass) {
        int Touching = 0, Apart = 0;
        // Each pad against a run of the others, the pads taking turns every few pairs.
        for (std::size_t Run = 0; Run < Others.size(); Run += 5)
            for (std::size_t K = 0; K < Pads.size(); ++K)
                for (std::size_t J = Run; J < std::min(Others.size(), Run + 5); ++J) {
                    const TPad& P = *Pads[K];
                    const TPrimitive& O = *Others[J];
                    const Integer Want = BySubstitutes(P, O);
                    EXPECT_EQ(PrimitiveDistance(&O, &P), Want) << Pass << ", pad " << K << ", other " << J;
                    EXPECT_EQ(PrimitiveDistance(&P, &O), Want) << Pass << ", pad " << K << ", other " << J;
                    ExpectBelowAgrees(O, P, Want);
                    Touching += Want == 0, Apart += Want > 0 && Want < NoDistance;
                }
        EXPECT_GT(Touching, 50) << Pass;
        EXPECT_GT(Apart, 500) << Pass;
    };
    Check("first");
    Check("again");
    // Pads against pads, and the others against each other.
    for (std::size_t K = 0; K < Pads.size(); ++K)
        for (std::size_t J = 0; J < Pads.size(); ++J)
            ExpectBelowAgrees(*Pads[K], *Pads[J], PrimitiveDistance(Pads[K].get(), Pads[J].get()));
    for (std::size_t K = 0; K < Others.size(); K += 3)
        for (std::size_t J = 0; J < Others.size(); ++J)
            ExpectBelowAgrees(*Others[K], *Others[J], PrimitiveDistance(Others[K].get(), Others[J].get()));
    // Each pad edited in place between two runs against the same others.
    auto EditEach = [&](const char* Pass) {
        for (std::size_t K = 0; K < Pads.size(); ++K) {
            TPad& P = *Pads[K];
            for (int Edit = 0; Edit < 5; ++Edit) {
                for (std::size_t J = 0; J < Others.size(); J += 7)
                    EXPECT_EQ(PrimitiveDistance(Others[J].get(), &P), BySubstitutes(P, *Others[J]))
                        << Pass << ", pad " << K << ", edit " << Edit << ", other " << J;
                switch (Edit) {
                    case 0: P.X += 3 * Mil; break;
                    case 1: P.Y -= 2 * Mil; break;
                    case 2: P.Rotation = NormalizedAngle(P.Rotation + 15); break;
                    case 3: P.SetTopXSize(P.GetXSizeOnLayer(eTopLayer) + 4 * Mil); break;
                    default:
                        P.SetTopShape(P.GetShapeOnLayer(eTopLayer) == PadShape::Octagonal ? PadShape::Round
                                                                                          : PadShape::Octagonal);
                        break;
                }
            }
        }
    };
    EditEach("edited");
    Check("edited");
    // The same while every pad's substitutes are kept (as a pour keeps them), a scope nested in
    // another: the pads edited inside are measured as they are, and so after it.
    {
        const TPadSubstitutesKept Outer;
        Check("kept");
        {
            const TPadSubstitutesKept Inner;
            EditEach("kept, edited");
        }
        Check("kept, edited");
    }
    EditEach("after the kept ones");
    Check("after the kept ones");
}

// While the pads stand fixed (as in a pour's cut), tracks measured against pads answer what they
// answer outside, the first time and from what was kept: every shape, turned or not, of simple,
// top-mid-bottom and full stacks, on the multi-layer and on one layer, against tracks along the
// axes a unit either side of the pads' sides and ends, slanted, of no length or width, on every
// layer of the stack and on one the stack lacks, below limits about each distance; more pairs
// than the table's places, so that pairs take each other's places over.
TEST_F(PairDistanceTest, TracksAgainstPadsStandingFixedAnswerAsOutside) {
    std::mt19937 Rng(9091);
    auto Uni = [&Rng](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    const TShapeKind Shapes[] = {PadShape::Round, PadShape::Rectangular, PadShape::Octagonal,
                                 PadShape::Round, PadShape::Terminator,  PadShape::RoundRect};
    const TLayer PadLayers[] = {eMultiLayer, eMultiLayer, eTopLayer, eBottomLayer, eMultiLayer};
    std::vector<std::unique_ptr<TPad>> Pads;
    for (int I = 0; I < 180; ++I) {
        const TShapeKind Shape = Shapes[I % 6];
        const Coord SX = Uni(10, 80) * Mil, SY = I % 4 == 0 ? SX : Uni(10, 80) * Mil;
        const double R = I % 3 == 0 ? 0 : I % 3 == 1 ? 90 * Uni(1, 3) : Uni(0, 35999) / 100.0;
        auto P = Pad((I % 30) * 150 * Mil, (I / 30) * 150 * Mil, Shape, SX, SY, R, PadLayers[I % 5]);
        if (I % 7 == 1) {
            P->SetPadStackMode(PadStackTopMidBottom);
            P->SetStackShape(eMidLayer1, Shapes[(I + 1) % 6]);
            P->SetStackXSize(eMidLayer1, SX / 2);
            P->SetStackShape(eBottomLayer, Shapes[(I + 2) % 6]);
        } else if (I % 7 == 2) {
            P->SetPadStackMode(PadStackFull);
            P->SetStackShape(eBottomLayer, Shapes[(I + 3) % 6]);
            P->SetStackXSize(eBottomLayer, 0);
        }
        Pads.push_back(std::move(P));
    }
    const TLayer TrackLayers[] = {eTopLayer, eBottomLayer, eMidLayer1, TLayer(eMidLayer1 + 1), TLayer(eMidLayer1 + 5)};
    struct TPair {
        PrimPtr Track;
        const TPad* Pad;
    };
    std::vector<TPair> Pairs;
    for (std::size_t K = 0; K < Pads.size(); ++K) {
        const TPad& P = *Pads[K];
        const Coord HX = P.GetXSizeOnLayer(eTopLayer) / 2, HY = P.GetYSizeOnLayer(eTopLayer) / 2;
        for (int J = 0; J < 14; ++J) {
            const TLayer L = TrackLayers[J < 10 ? J % 2 : J % 5];
            const Coord W = J == 3 ? 0 : Uni(1, 20) * Mil, Off = W / 2 + Uni(-1, 1) + (J % 3) * Mil;
            PrimPtr T;
            switch (J % 7) {
                case 0: T = Track(P.X - 60 * Mil, P.Y + HY + Off, P.X + 60 * Mil, P.Y + HY + Off, W, L); break;
                case 1: T = Track(P.X + HX + Off, P.Y - 60 * Mil, P.X + HX + Off, P.Y + 60 * Mil, W, L); break;
                case 2: T = Track(P.X + HX + Off, P.Y, P.X + 90 * Mil, P.Y, W, L); break;
                case 3:
                    T = Track(P.X - 70 * Mil, P.Y - HY - Off, P.X + Uni(-20, 20) * Mil, P.Y - HY - Off, W, L);
                    break;
                case 4: T = Track(P.X - 50 * Mil, P.Y - 40 * Mil, P.X + 45 * Mil, P.Y + 52 * Mil, W, L); break;
                case 5: T = Track(P.X + HX + Off, P.Y + HY + Off, P.X + HX + Off, P.Y + HY + Off, W, L); break;
                default: T = Track(P.X - 5 * Mil, P.Y, P.X + 5 * Mil, P.Y, W, L); break;
            }
            Pairs.push_back({std::move(T), &P});
        }
    }
    // A track on a layer of another board's stack (the place is kept per board).
    TBoard Other;
    Pairs.push_back({Track(-40 * Mil, 11 * Mil, 40 * Mil, 11 * Mil, 2 * Mil, eMidLayer1), Pads[0].get()});
    Pairs.back().Track->Board = &Other;
    std::vector<Integer> Want;
    for (const TPair& Q : Pairs) Want.push_back(PrimitiveDistance(Q.Track.get(), Q.Pad));
    int Touching = 0, Apart = 0, None = 0;
    for (const Integer D : Want) Touching += D == 0, Apart += D > 0 && D < NoDistance, None += D == NoDistance;
    EXPECT_GT(Touching, 200);
    EXPECT_GT(Apart, 500);
    EXPECT_GT(None, 200);
    auto Run = [&](const char* Pass) {
        for (std::size_t I = 0; I < Pairs.size(); ++I) {
            const TPrimitive& T = *Pairs[I].Track;
            const TPad& P = *Pairs[I].Pad;
            const Integer D = Want[I];
            ASSERT_EQ(PrimitiveDistance(&T, &P), D) << Pass << ", pair " << I;
            for (const Integer Limit : {D - 1, D, D + 1, D + 70, Integer{1}, NoDistance}) {
                ASSERT_EQ(PrimitiveDistanceBelow(&P, &T, Limit), std::min(D, Limit))
                    << Pass << ", pair " << I << ", limit " << Limit;
                ASSERT_EQ(PrimitiveDistanceBelow(&T, &P, Limit), std::min(D, Limit))
                    << Pass << ", track first, pair " << I << ", limit " << Limit;
            }
        }
    };
    {
        const TPadsStandFixed Fixed;
        Run("fixed");
        Run("fixed, kept");
        {
            const TPadSubstitutesKept Kept;
            const TPadsStandFixed Inner;
            Run("nested");
        }
        Run("after the nested");
    }
    Run("outside again");
}

// The clearance test at a gap while the pads stand fixed may stop measuring once it knows the
// answer (an octagon's parts and edges left unmeasured): it decides as the distance measured
// outside does, at gaps about each distance, for tracks along the axes and slanted, beside and
// over pads of every shape, turned or not; and the exact distances that follow are unchanged.
TEST_F(PairDistanceTest, WithinGapWhilePadsStandFixedDecidesAsTheDistance) {
    std::mt19937 Rng(5150);
    auto Uni = [&Rng](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    const TShapeKind Shapes[] = {PadShape::Octagonal, PadShape::Round, PadShape::Rectangular, PadShape::Octagonal};
    const double Turns[] = {0, 45, 90, 30.5};
    std::vector<std::unique_ptr<TPad>> Pads;
    for (int I = 0; I < 96; ++I) {
        const Coord SX = Uni(20, 80) * Mil, SY = I % 3 == 0 ? SX : Uni(20, 80) * Mil;
        Pads.push_back(Pad((I % 12) * 200 * Mil, (I / 12) * 200 * Mil, Shapes[I % 4], SX, SY, Turns[(I / 4) % 4],
                           I % 5 == 0 ? eTopLayer : eMultiLayer));
    }
    struct TPair {
        PrimPtr Track;
        const TPad* Pad;
        Integer D;
    };
    std::vector<TPair> Pairs;
    for (const auto& P : Pads) {
        const Coord Reach = std::max(P->GetXSizeOnLayer(eTopLayer), P->GetYSizeOnLayer(eTopLayer)) / 2;
        for (int J = 0; J < 24; ++J) {
            const Coord W = Uni(0, 20) * Mil, Off = Uni(-Reach - 30 * Mil, Reach + 30 * Mil);
            const Coord A = Uni(-90, 10) * Mil, B = Uni(-10, 90) * Mil;
            PrimPtr T;
            switch (J % 4) {
                case 0: T = Track(P->X + A, P->Y + Off, P->X + B, P->Y + Off, W); break;
                case 1: T = Track(P->X + Off, P->Y + B, P->X + Off, P->Y + A, W); break;
                case 2: T = Track(P->X + A, P->Y + Off + A, P->X + B, P->Y + Off + B, W); break;
                default: T = Track(P->X + A, P->Y + Off, P->X + B, P->Y + Off + Uni(-30, 30) * Mil, W); break;
            }
            T->Validate();
            const Integer D = PrimitiveDistance(T.get(), P.get());
            Pairs.push_back({std::move(T), P.get(), D});
        }
    }
    int Touching = 0, Near = 0;
    for (const TPair& Q : Pairs) Touching += Q.D == 0, Near += Q.D > 0 && Q.D < 40 * Mil;
    EXPECT_GT(Touching, 300);
    EXPECT_GT(Near, 600);
    const TPadsStandFixed Fixed;
    for (int Pass = 0; Pass < 2; ++Pass)
        for (std::size_t I = 0; I < Pairs.size(); ++I) {
            const TPair& Q = Pairs[I];
            for (const Coord Gap :
                 {Coord{0}, Coord{1}, Coord{20}, Coord{21}, Q.D - 1, Q.D + 19, Q.D + 20, Q.D + 21, Q.D + 40 * Mil}) {
                ASSERT_EQ(PrimitivesWithinGap(*Q.Track, *Q.Pad, Gap), WithinClearanceGap(Q.D, Gap))
                    << "pass " << Pass << ", pair " << I << ", gap " << Gap;
                ASSERT_EQ(PrimitivesWithinGap(*Q.Pad, *Q.Track, Gap), WithinClearanceGap(Q.D, Gap))
                    << "pad first, pass " << Pass << ", pair " << I << ", gap " << Gap;
            }
            ASSERT_EQ(PrimitiveDistanceBelow(Q.Track.get(), Q.Pad, NoDistance), Q.D) << "pair " << I;
        }
}

// A pad's place kept by the caller answers as the table does: one kept place per pad serves
// tracks of three layers and two boards in turn (its key changes under it), pairs of the pad
// first, a kept place handed another pad, and places kept in an earlier standing of the pads,
// read in a later one where the records were made in another order and the pads moved.
TEST_F(PairDistanceTest, KeptPadPlacesAnswerAsTheTable) {
    TBoard Other;
    Other.LayerStack->InsertLayer(eMidLayer1);
    std::mt19937 Rng(8462);
    auto Uni = [&Rng](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
    const TShapeKind Shapes[] = {PadShape::Octagonal, PadShape::Round, PadShape::Rectangular};
    std::vector<std::unique_ptr<TPad>> Pads;
    for (int I = 0; I < 48; ++I)
        Pads.push_back(Pad((I % 8) * 200 * Mil, (I / 8) * 200 * Mil, Shapes[I % 3], Uni(20, 80) * Mil,
                           Uni(20, 80) * Mil, I % 4 == 1 ? 45 : 0, I % 5 == 0 ? eTopLayer : eMultiLayer));
    const TLayer Layers[] = {eTopLayer, eBottomLayer, eMidLayer1};
    struct TPair {
        PrimPtr Track;
        std::size_t Pad;
        Integer D = 0;
    };
    std::vector<TPair> Pairs;
    const auto MakePairs = [&] {
        Pairs.clear();
        for (std::size_t P = 0; P < Pads.size(); ++P)
            for (int J = 0; J < 18; ++J) {
                const TPad& Q = *Pads[P];
                const Coord Off = Uni(-70, 70) * Mil, W = Uni(0, 16) * Mil;
                PrimPtr T = J % 2 ? Track(Q.X - 90 * Mil, Q.Y + Off, Q.X + 90 * Mil, Q.Y + Off, W, Layers[J % 3])
                                  : Track(Q.X + Off, Q.Y - 90 * Mil, Q.X + Off + Uni(-20, 20) * Mil, Q.Y + 90 * Mil, W,
                                          Layers[J % 3]);
                if (J % 4 == 3) T->Board = &Other;
                T->Validate();
                Pairs.push_back({std::move(T), P, 0});
            }
        std::shuffle(Pairs.begin(), Pairs.end(), Rng);
        for (TPair& Q : Pairs) Q.D = PrimitiveDistance(Q.Track.get(), Pads[Q.Pad].get());
    };
    std::vector<TKeptPadPlace> Kept(Pads.size());
    const auto Check = [&](const char* Stage) {
        int Touching = 0, Near = 0;
        for (std::size_t I = 0; I < Pairs.size(); ++I) {
            const TPair& Q = Pairs[I];
            const TPad& P = *Pads[Q.Pad];
            Touching += Q.D == 0, Near += Q.D > 0 && Q.D < 30 * Mil;
            // Every third pair hands its pad the kept place of another.
            TKeptPadPlace& K = Kept[I % 3 == 0 ? (Q.Pad + 1) % Pads.size() : Q.Pad];
            for (const Coord Gap : {Coord{0}, Coord{21}, Q.D - 1, Q.D + 20, Q.D + 21, Q.D + 30 * Mil}) {
                const bool Want = WithinClearanceGap(Q.D, Gap);
                ASSERT_EQ(PrimitivesWithinGap(*Q.Track, P, Gap, K), Want) << Stage << ", pair " << I << ", gap " << Gap;
                ASSERT_EQ(PrimitivesWithinGap(P, *Q.Track, Gap, K), Want) << Stage << ", pad first, pair " << I;
                ASSERT_EQ(PrimitivesWithinGap(*Q.Track, P, Gap), Want) << Stage << ", the table, pair " << I;
            }
        }
        EXPECT_GT(Touching, 100) << Stage;
        EXPECT_GT(Near, 100) << Stage;
    };
    {
        MakePairs();
        const TPadsStandFixed Fixed(Pads.size());
        Check("first standing");
    }
    // Outside a standing the kept places are not read; then the pads move, and a new standing
    // makes their records in the reverse order before the old places are handed in.
    MakePairs();
    for (std::size_t I = 0; I < Pairs.size(); ++I)
        ASSERT_EQ(PrimitivesWithinGap(*Pairs[I].Track, *Pads[Pairs[I].Pad], 21, Kept[Pairs[I].Pad]),
                  WithinClearanceGap(Pairs[I].D, 21))
            << "no standing, pair " << I;
    for (auto& P : Pads) P->X += 13 * Mil, P->Y -= 7 * Mil;
    MakePairs();
    const TPadsStandFixed Fixed(Pads.size());
    for (std::size_t I = Pairs.size(); I-- > 0;) PrimitivesWithinGap(*Pairs[I].Track, *Pads[Pairs[I].Pad], 21);
    Check("second standing");
}

// Pairs whose routine makes its own layer test (tracks, arcs and a via against a track) answer
// below a limit as the shared-layer test and the routine together do, on every pairing of
// signal layers, layers the stack lacks, the keep-out, multi- and a non-copper layer, and vias
// of three spans.
TEST_F(PairDistanceTest, OwnLayerTestsAnswerAsTheSharedLayerTest) {
    const TLayer Layers[] = {eTopLayer,     eBottomLayer, eMidLayer1, TLayer(eMidLayer1 + 5),
                             eKeepOutLayer, eMultiLayer,  eTopOverlay};
    std::vector<PrimPtr> Objects;
    for (const TLayer L : Layers) {
        Objects.push_back(Track(0, 0, 40 * Mil, 3 * Mil, 8 * Mil, L));
        Objects.push_back(Arc(20 * Mil, 30 * Mil, 20 * Mil, 200, 340, 6 * Mil, L));
    }
    Objects.push_back(Via(10 * Mil, 15 * Mil, 20 * Mil));
    Objects.push_back(Via(10 * Mil, 15 * Mil, 20 * Mil, eTopLayer, eMidLayer1));
    Objects.push_back(Via(10 * Mil, 15 * Mil, 20 * Mil, eMidLayer1, eBottomLayer));
    int Shared = 0, Apart = 0;
    for (const PrimPtr& A : Objects)
        for (const PrimPtr& B : Objects) {
            const TDistanceFunction F = GetDistanceFunction(A->ObjectId, B->ObjectId);
            if (!F || (A->ObjectId == eViaObject && B->ObjectId == eViaObject)) continue;
            const bool Share = PrimitivesShareLayer(A.get(), B.get());
            (Share ? Shared : Apart)++;
            for (const Integer Limit : {Integer{1}, 5 * Mil, NoDistance}) {
                const Integer Want = Share ? std::min(F(A.get(), B.get()), Limit) : Limit;
                ASSERT_EQ(PrimitiveDistanceBelow(A.get(), B.get(), Limit), Want)
                    << int(A->ObjectId) << " on " << int(A->Layer) << " against " << int(B->ObjectId) << " on "
                    << int(B->Layer) << ", limit " << Limit;
            }
        }
    EXPECT_GT(Shared, 60);
    EXPECT_GT(Apart, 60);
}

TEST_F(PairDistanceTest, KeptSubstitutesOfManyPadsAnswerAsTheirSubstitutes) {
    // More pads than the kept table's first size, each of every shape in turn, measured against
    // a track beside it twice (the second time from what was kept), then moved and measured
    // again; a pad freed and another made where it was measures as the new one.
    const TShapeKind Shapes[] = {PadShape::Round, PadShape::Rectangular, PadShape::Octagonal, PadShape::Round};
    std::vector<std::unique_ptr<TPad>> Pads;
    std::vector<PrimPtr> Tracks;
    for (int I = 0; I < 1500; ++I) {
        const Coord X = (I % 50) * 100 * Mil, Y = (I / 50) * 100 * Mil;
        const Coord SX = (20 + I % 7) * Mil, SY = I % 4 == 3 ? SX : (30 - I % 5) * Mil;
        Pads.push_back(Pad(X, Y, Shapes[I % 4], SX, SY, I % 3 == 0 ? 0 : 10.0 * (I % 9), eTopLayer));
        Tracks.push_back(Track(X - 40 * Mil, Y + (18 + I % 11) * Mil, X + 40 * Mil, Y + (20 + I % 13) * Mil, 8 * Mil));
    }
    auto Run = [&](const char* Pass) {
        for (std::size_t I = 0; I < Pads.size(); ++I) {
            const Integer Want = BySubstitutes(*Pads[I], *Tracks[I]);
            ASSERT_EQ(PrimitiveDistance(Tracks[I].get(), Pads[I].get()), Want) << Pass << ", pad " << I;
            ASSERT_EQ(PrimitiveDistanceBelow(Pads[I].get(), Tracks[I].get(), Want + 1), Want) << Pass << ", pad " << I;
        }
    };
    const TPadSubstitutesKept Kept;
    Run("first");
    Run("kept");
    for (std::size_t I = 0; I < Pads.size(); I += 3) Pads[I]->Y += (1 + I % 5) * Mil;
    Run("moved");
    for (std::size_t I = 0; I < Pads.size(); I += 10) {
        const Coord X = Pads[I]->X, Y = Pads[I]->Y;
        Pads[I].reset();
        Pads[I] = Pad(X + 2 * Mil, Y, Shapes[(I + 1) % 4], 24 * Mil, 22 * Mil, 45, eTopLayer);
    }
    Run("made again");
}

}  // namespace
}  // namespace trazelle
