/*
 * Checks how tracks and arcs are cut where they cross, first in loose containers and then on the
 * layers of a board. The breaker gets its crossing points from an installed TPrimitiveCrossings,
 * so a CrossingsScope has to be alive before a break can work; the one used here computes them
 * with plane geometry. Loose tests build sources with MakeTrack and MakeArc, hand them to Pieces,
 * which owns them and cleans up the result, and compare coordinates relative to O. Board tests
 * give their tracks to a TBoard and read back track counts and the codes a recording robot
 * received.
 */
#include "model/primitives/Breaker.h"

#include "TestPrimitives.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/primitives/Trackobj.h"
#include "services/geometry/PrimitiveCrossings.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <vector>

namespace trazelle {
namespace {

// Centre-line crossings for the tests, from the plane geometry (the board's own come from the
// geometry unit above the model).
double AngleAbout(const TArc& A, const TRealPoint& P) {
    // atan2 answers between -180 and 180 degrees, so a negative result is lifted by a full turn
    // into the 0 to 360 range. A point straight below the centre gives -90 and comes out as 270.
    double D = std::atan2(P.Y - A.YCenter, P.X - A.XCenter) * 180 / std::numbers::pi;
    if (D < 0) D += 360;
    return D;
}
TRealArc RealArc(const TArc& A) {
    TRealArc R;
    R.CX = A.XCenter, R.CY = A.YCenter, R.R = A.Radius, R.StartAngle = A.StartAngle, R.EndAngle = A.EndAngle;
    ComputeArcEndPoints(R);
    return R;
}
bool TestTrackTrack(const TTrack& T1, const TTrack& T2, TRealPoint& P, Integer& Count) {
    Count = SegmentIntersection(T1.X1, T1.Y1, T1.X2, T1.Y2, T2.X1, T2.Y1, T2.X2, T2.Y2, true, P) ? 1 : 0;
    return Count > 0;
}
bool TestArcTrack(const TArc& A, const TTrack& T, double& A1, double& A2, TRealPoint& P1, TRealPoint& P2,
                  Integer& Count) {
    Count = ArcSegmentIntersection(RealArc(A), TRealSegment{double(T.X1), double(T.Y1), double(T.X2), double(T.Y2)}, P1,
                                   P2);
    // A1 and A2 are written only for points that were found. With a single crossing A2 keeps
    // whatever the caller had in it, so Count has to be read first.
    if (Count > 0) A1 = AngleAbout(A, P1);
    if (Count > 1) A2 = AngleAbout(A, P2);
    return Count > 0;
}
bool TestArcArc(const TArc& A, const TArc& B, double& A1, double& A2, TRealPoint& P1, TRealPoint& P2, Integer& Count) {
    TRealArc RA = RealArc(A), RB = RealArc(B);
    if (A.XCenter == B.XCenter && A.YCenter == B.YCenter && A.Radius == B.Radius) {
        Count = 0;  // one circle: the breaker's own rule applies
        return false;
    }
    Count = ArcArcIntersection(RA, RB, ArcBoundingRect(RA), ArcBoundingRect(RB), P1, P2);
    // Both angles are measured about A's centre, although the points lie on B as well.
    if (Count > 0) A1 = AngleAbout(A, P1);
    if (Count > 1) A2 = AngleAbout(A, P2);
    return Count > 0;
}
struct TTestCrossings : TPrimitiveCrossings {
    bool TrackTrack(const TTrack& T1, const TTrack& T2, TRealPoint& P, Integer& Count) override {
        return TestTrackTrack(T1, T2, P, Count);
    }
    bool ArcTrack(const TArc& A, const TTrack& T, double& A1, double& A2, TRealPoint& P1, TRealPoint& P2,
                  Integer& Count) override {
        return TestArcTrack(A, T, A1, A2, P1, P2, Count);
    }
    bool ArcArc(const TArc& A, const TArc& B, double& A1, double& A2, TRealPoint& P1, TRealPoint& P2,
                Integer& Count) override {
        return TestArcArc(A, B, A1, A2, P1, P2, Count);
    }
} TestCrossings;
// Keeps the crossings installed for the life of the object and resets them on the way out, also
// when an ASSERT leaves the test early. The setting is global, so a test that needs it absent must
// do that part before creating a scope.
struct CrossingsScope {
    CrossingsScope() { InstallPrimitiveCrossings(&TestCrossings); }
    ~CrossingsScope() { ResetPrimitiveCrossings(); }
};

// Everything well inside the positive quadrant, where the container walks look.
constexpr Coord O = 10000000;

// Coordinates are relative to O, so a test can use negative values and still stay in the positive
// quadrant.
std::unique_ptr<TTrack> MakeTrack(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer L = eTopLayer) {
    auto T = std::make_unique<TTrack>();
    T->X1 = O + X1, T->Y1 = O + Y1, T->X2 = O + X2, T->Y2 = O + Y2;
    T->Width = 10000;
    T->Layer = L;
    return T;
}

std::unique_ptr<TArc> MakeArc(Coord R, double A1, double A2) {
    auto A = std::make_unique<TArc>();
    A->XCenter = O, A->YCenter = O, A->Radius = R;
    A->StartAngle = A1, A->EndAngle = A2;
    A->Width = 10000;
    A->Validate();
    return A;
}

// Copies the pointers, so a caller can delete primitives while looping without walking the
// container itself. The cast is unchecked: the container must hold primitives only.
std::vector<TPrimitive*> Items(TContainer& C) {
    std::vector<TPrimitive*> V;
    for (Integer I = 0; I < C.Count(); ++I) V.push_back(static_cast<TPrimitive*>(C.GetItem(I)));
    return V;
}

// Owns what a test breaks: its sources and the pieces that are not sources.
struct Pieces {
    // Declared first and so destroyed last: the crossings stay installed until the containers and
    // sources are gone.
    CrossingsScope Crossing;
    std::vector<std::unique_ptr<TPrimitive>> Sources;
    TContainer Prims{skArray};
    TContainer Result{skArray};
    template <class T>
    T* Add(std::unique_ptr<T> P) {
        // Taken before the move empties P. It stays valid when Sources grows, because only the
        // owning pointers are relocated, not the primitives.
        T* Raw = P.get();
        Prims.Add(Raw);
        Sources.emplace_back(std::move(P));
        return Raw;
    }
    // Result can hold sources next to new pieces, as it does when identity is kept. Deleting a
    // source here would free it a second time when Sources is destroyed, so items are looked up by
    // address first.
    ~Pieces() {
        for (TPrimitive* P : Items(Result))
            if (std::none_of(Sources.begin(), Sources.end(), [&](auto& S) { return S.get() == P; })) delete P;
        Result.Clear();
        Prims.Clear();
    }
    bool Break(bool Keep, double MinLength = 100) {
        // Prims is passed for both inputs, so the primitives of a test cut one another.
        return BreakPrimitives(&Prims, &Prims, &Result, Keep, MinLength, 0.001);
    }
};

// Equality is exact and the order of the ends counts: a piece running right to left does not equal
// the same piece running left to right.
struct Seg {
    Coord X1, Y1, X2, Y2;
    friend bool operator==(const Seg&, const Seg&) = default;
};
Seg SegOf(const TPrimitive* P) {
    auto* T = static_cast<const TTrack*>(P);
    return {T->X1 - O, T->Y1 - O, T->X2 - O, T->Y2 - O};
}

// The tracks meet at (500000, 0). H is drawn from 1000000 down to 0, yet its expected pieces run
// from low to high X, so the order of the ends is checked along with the cut.
TEST(Breaker, CrossingTracksBecomeFourPiecesWithOrWithoutIdentity) {
    for (const bool Keep : {false, true}) {
        Pieces P;
        TTrack* H = P.Add(MakeTrack(1000000, 0, 0, 0));  // horizontal, drawn right to left
        TTrack* V = P.Add(MakeTrack(500000, -400000, 500000, 600000));  // vertical
        // A made-up address with no TNet behind it. It is only compared, so nothing done while
        // breaking may read through it.
        H->Net = reinterpret_cast<TNet*>(std::intptr_t{0x100000});
        H->SetPolygonOutline(true);
        ASSERT_TRUE(P.Break(Keep)) << Keep;
        std::vector<Seg> Got;
        for (TPrimitive* X : Items(P.Result)) Got.push_back(SegOf(X));
        const std::vector<Seg> Want{
            {0, 0, 500000, 0}, {500000, 0, 1000000, 0}, {500000, -400000, 500000, 0}, {500000, 0, 500000, 600000}};
        // The order of the pieces is left open. Finding four different segments and then a size of
        // 4 rules out extras and duplicates.
        for (const Seg& W : Want) EXPECT_NE(std::find(Got.begin(), Got.end(), W), Got.end()) << Keep;
        EXPECT_EQ(Got.size(), 4u);
        for (TPrimitive* X : Items(P.Result)) {
            if (X->Layer != eTopLayer) ADD_FAILURE();
            if (SegOf(X).Y1 == 0 && SegOf(X).Y2 == 0) {
                // Pieces carry the source's links and its polygon-outline mark, and are on no board.
                EXPECT_EQ(X->Net, H->Net);
                EXPECT_TRUE(X->GetPolygonOutline());
                EXPECT_FALSE(X->GetInBoard());
            }
        }
        if (Keep) {
            // Each source is the piece at its lower X (lower Y for the steep one) and stays in Result.
            EXPECT_EQ(SegOf(H), (Seg{0, 0, 500000, 0}));
            EXPECT_EQ(SegOf(V), (Seg{500000, -400000, 500000, 0}));
            const auto R = Items(P.Result);
            EXPECT_NE(std::find(R.begin(), R.end(), H), R.end());
            EXPECT_NE(std::find(R.begin(), R.end(), V), R.end());
        }
    }
}

// The first two tracks start together, and the third begins where the first ends. Neither contact
// counts as a crossing, although the second track's end at 600000 lies inside the first.
TEST(Breaker, TracksSharingAnEndAreNotBrokenEvenWhenOverlapping) {
    Pieces P;
    P.Add(MakeTrack(0, 0, 1000000, 0));
    P.Add(MakeTrack(0, 0, 600000, 0));  // overlaps the first along its length
    P.Add(MakeTrack(1000000, 0, 1000000, 500000));
    EXPECT_FALSE(P.Break(true));
    // A false answer does not mean an empty Result: all three tracks are still counted there.
    EXPECT_EQ(P.Result.Count(), 3);
}

TEST(Breaker, ShortPiecesAreNotMade) {
    Pieces P;
    TTrack* H = P.Add(MakeTrack(0, 0, 1000000, 0));
    // Crosses H 500 units from its start (beyond the geometry's 100-unit end tolerance), with
    // a minimum length of 1000.
    P.Add(MakeTrack(500, -500000, 500, 500000));
    // 800 units long and far from the cutter, so its length alone decides what happens to it.
    TTrack* Tiny = P.Add(MakeTrack(3000000, 0, 3000800, 0));
    P.Break(true, 1000);
    // The 500-unit stub is dropped: H now starts at the crossing.
    EXPECT_EQ(SegOf(H), (Seg{500, 0, 1000000, 0}));
    // A track shorter than the minimum makes no piece, keeps its geometry and is not in Result.
    EXPECT_EQ(SegOf(Tiny), (Seg{3000000, 0, 3000800, 0}));
    const auto R = Items(P.Result);
    EXPECT_EQ(std::find(R.begin(), R.end(), Tiny), R.end());
}

// Cuts come from cutter ends rounded to whole units, so angles are rounded to a thousandth of a
// degree: 329.99999 reads as 330. Sorting makes comparisons independent of the order in Result.
std::vector<std::pair<double, double>> ArcSpans(TContainer& C) {
    std::vector<std::pair<double, double>> V;
    for (TPrimitive* X : Items(C))
        if (X->ObjectId == eArcObject) {
            auto* A = static_cast<TArc*>(X);
            V.emplace_back(std::round(A->StartAngle * 1000) / 1000, std::round(A->EndAngle * 1000) / 1000);
        }
    std::sort(V.begin(), V.end());
    return V;
}

// The arc sweeps 120 degrees, from 300 through 0 to 60. Cuts at 330 and 20 must give 300 to 330,
// 330 to 20 and 20 to 60, which fails if angles are compared as plain numbers without the wrap.
TEST(Breaker, ArcPassingZeroIsCutIntoThreeAndTheMiddlePassesZero) {
    Pieces P;
    const Coord R = 1000000;
    TArc* A = P.Add(MakeArc(R, 300, 60));
    // Radial cutters through 330 and 20 degrees, from the centre to beyond the circle.
    for (const double Deg : {330.0, 20.0}) {
        const double Rad = Deg * std::numbers::pi / 180;
        P.Add(
            MakeTrack(0, 0, Coord(std::lround(1.5 * R * std::cos(Rad))), Coord(std::lround(1.5 * R * std::sin(Rad)))));
    }
    ASSERT_TRUE(P.Break(false));
    const auto Spans = ArcSpans(P.Result);
    ASSERT_EQ(Spans.size(), 3u);
    EXPECT_EQ(Spans[0], std::make_pair(20.0, 60.0));
    EXPECT_EQ(Spans[1], std::make_pair(300.0, 330.0));
    EXPECT_EQ(Spans[2], std::make_pair(330.0, 20.0));
    // The pieces' end points follow their angles.
    for (TPrimitive* X : Items(P.Result))
        if (X->ObjectId == eArcObject) {
            auto* Piece = static_cast<TArc*>(X);
            const TPoint S = Piece->PointAtAngle(Piece->StartAngle);
            EXPECT_EQ(Piece->StartX, S.X);
            EXPECT_EQ(Piece->StartY, S.Y);
        }
    (void)A;
}

// A covers 0 to 180 and B covers 90 to 270 of the same circle, a case for which TestArcArc reports
// no points. The cuts must therefore come from the ends: B's start cuts A at 90, and A's end cuts
// B at 180.
TEST(Breaker, ArcsOverlappingOnOneCircleAreBrokenAtEachOthersEnds) {
    Pieces P;
    TArc* A = P.Add(MakeArc(1000000, 0, 180));
    TArc* B = P.Add(MakeArc(1000000, 90, 270));
    ASSERT_TRUE(P.Break(true));
    // With identity kept, each source is its first piece.
    EXPECT_DOUBLE_EQ(A->StartAngle, 0);
    EXPECT_DOUBLE_EQ(A->EndAngle, 90);
    EXPECT_DOUBLE_EQ(B->StartAngle, 90);
    EXPECT_DOUBLE_EQ(B->EndAngle, 180);
    EXPECT_EQ(B->EndX, B->PointAtAngle(180).X);
    const auto Spans = ArcSpans(P.Result);
    // The shared stretch from 90 to 180 is listed twice, once for each source, so overlapping
    // pieces are not merged.
    EXPECT_EQ(Spans, (std::vector<std::pair<double, double>>{{0, 90}, {90, 180}, {90, 180}, {180, 270}}));
}

TEST(Breaker, ManyCrossingsOnOneArcKeepItsEnd) {
    Pieces P;
    const Coord R = 5000000;
    TArc* A = P.Add(MakeArc(R, 0, 180));
    // More crossing tracks than the angle list holds; the last piece must still end at 180.
    for (int I = 0; I < 1100; ++I) {
        // Cutters stand 0.15 degrees apart, about 13000 units along this circle and well above the
        // minimum length of 100. The last one is at 0.1 + 1099 * 0.15 = 164.95 degrees, which
        // leaves a clear tail up to 180.
        const double Rad = (0.1 + I * 0.15) * std::numbers::pi / 180;
        P.Add(MakeTrack(Coord(std::lround(0.9 * R * std::cos(Rad))), Coord(std::lround(0.9 * R * std::sin(Rad))),
                        Coord(std::lround(1.1 * R * std::cos(Rad))), Coord(std::lround(1.1 * R * std::sin(Rad)))));
    }
    ASSERT_TRUE(P.Break(false));
    double MaxEnd = 0;
    for (TPrimitive* X : Items(P.Result))
        if (X->ObjectId == eArcObject) MaxEnd = std::max(MaxEnd, static_cast<TArc*>(X)->EndAngle);
    EXPECT_DOUBLE_EQ(MaxEnd, 180);
    (void)A;
}

TEST(Breaker, MissingContainerAnswersFalseAndMissingGeometryRaises) {
    TContainer C(skArray);
    // Must run before the scope below exists. Even empty containers raise, so the check does not
    // wait for a crossing to be needed.
    EXPECT_THROW(BreakPrimitives(&C, &C, &C, true, 100, 0.001), EBreakerServicesMissing);
    CrossingsScope Crossing;
    EXPECT_FALSE(BreakPrimitives(nullptr, &C, &C, true, 100, 0.001));
    EXPECT_FALSE(BreakPrimitives(&C, nullptr, &C, true, 100, 0.001));
    TPrimBreaker B(&C, &C, nullptr, true, 100, 0.001);
    EXPECT_FALSE(B.Execute());
}

TEST(Breaker, BreakAgainstReplacesThePrimitivesOnlyWhenBroken) {
    CrossingsScope Crossing;
    auto H = MakeTrack(0, 0, 1000000, 0);
    auto V = MakeTrack(500000, -500000, 500000, 500000);
    auto Far = MakeTrack(0, 3000000, 1000000, 3000000);
    TContainer Prims(skArray), Cut(skArray);
    Prims.Add(Far.get());
    Cut.Add(V.get());
    // Far lies at Y 3000000 while the cutter ends at 500000, so nothing is cut and Prims must keep
    // its single entry.
    EXPECT_FALSE(BreakAgainst(&Prims, &Cut, true, 100, 0.001));
    EXPECT_EQ(Prims.Count(), 1);
    Prims.Add(H.get());
    ASSERT_TRUE(BreakAgainst(&Prims, &Cut, true, 100, 0.001));
    // Far plus the two halves of H: an unbroken primitive stays in the list when another one is
    // replaced by its pieces.
    ASSERT_EQ(Prims.Count(), 3);
    EXPECT_EQ(SegOf(V.get()), (Seg{500000, -500000, 500000, 500000}));  // cutters are not cut
    // H serves as one of its own halves, and H and Far belong to their unique_ptrs, so just the
    // one new piece is deleted here.
    for (TPrimitive* X : Items(Prims))
        if (X != H.get() && X != Far.get()) delete X;
    Prims.Clear();
}

// ---------------------------------------------------------------------------------------------

struct BreakOnLayer : ::testing::Test {
    BreakOnLayer() { RegisterRobot(&Recorder); }
    // This body runs before the members are destroyed. Recorder goes before Board, so leaving it
    // registered would keep a pointer to a dead robot while the board is torn down.
    ~BreakOnLayer() override {
        UnregisterRobot(&Recorder);
        InstallOwnerServices(nullptr);
    }
    // Gives the track up to the board; the returned pointer is for looking at it only and must not
    // be deleted by the test.
    TTrack* Put(std::unique_ptr<TTrack> T) {
        TTrack* Raw = T.release();
        Board.AddPrimitive(Raw);
        return Raw;
    }
    // Returns the codes sent about one object, in the order they arrived. In the tests below an
    // untouched track gets 1 then 4, and a cut one gets 1 then 3.
    std::vector<Integer> CodesFor(void* Subject) const {
        std::vector<Integer> C;
        for (const auto& E : Recorder.Events)
            if (E.Subject == Subject) C.push_back(E.Code);
        return C;
    }
    Integer Tracks(TLayer L) { return Board.CountObjects(MakeObjectSet({eTrackObject}), LayerSet{L}, 0); }

    CrossingsScope Crossing;
    test::TRouterScope Router;
    TBoard Board;
    test::TRecordingRobot Recorder;
};

TEST_F(BreakOnLayer, NoCrossingsCancelsEveryModifyAndAddsNothing) {
    TTrack* A = Put(MakeTrack(0, 0, 1000000, 0, eInternalPlane1));
    TTrack* B = Put(MakeTrack(0, 500000, 1000000, 500000, eInternalPlane1));
    // Drops whatever was recorded while the tracks were put on the board, so that the codes
    // compared below come from the break alone.
    Recorder.Events.clear();
    BreakPrimitivesOnLayer(&Board, eInternalPlane1, false);
    EXPECT_EQ(CodesFor(A), (std::vector<Integer>{1, 4}));
    EXPECT_EQ(CodesFor(B), (std::vector<Integer>{1, 4}));
    EXPECT_EQ(Tracks(eInternalPlane1), 2);
}

TEST_F(BreakOnLayer, CrossingsOfTheLayerOnlyAreBrokenAndPiecesJoinTheBoard) {
    TTrack* A = Put(MakeTrack(0, 0, 1000000, 0, eInternalPlane1));
    TTrack* B = Put(MakeTrack(500000, -500000, 500000, 500000, eInternalPlane1));
    Put(MakeTrack(200000, -500000, 200000, 500000, eTopLayer));  // another layer: not a cutter
    Recorder.Events.clear();
    BreakPrimitivesOnLayer(&Board, eInternalPlane1, false);
    EXPECT_EQ(CodesFor(A), (std::vector<Integer>{1, 3}));
    EXPECT_EQ(CodesFor(B), (std::vector<Integer>{1, 3}));
    // Each track was cut once, so two sources and two new pieces remain. Had the top-layer track
    // at X 200000 acted as a cutter, A would end there and the count would be higher.
    EXPECT_EQ(Tracks(eInternalPlane1), 4);
    EXPECT_EQ(Tracks(eTopLayer), 1);
    EXPECT_EQ(SegOf(A), (Seg{0, 0, 500000, 0}));
    EXPECT_TRUE(A->GetInBoard());
    BreakPrimitivesOnLayer(nullptr, eInternalPlane1, false);  // no board: nothing
}

TEST_F(BreakOnLayer, CutsAtTheOutlineReachTheBoardWithoutFurtherCrossings) {
    TBoardOutline* Outline = Board.EnsureBoardOutline();
    const std::vector<TPolySegment> R = [] {
        std::vector<TPolySegment> V(5);
        // A square of 2000000 whose fifth entry repeats the first corner to close it, which is why
        // 4 is passed with five entries.
        const Coord Pts[5][2] = {{0, 0}, {2000000, 0}, {2000000, 2000000}, {0, 2000000}, {0, 0}};
        for (int I = 0; I < 5; ++I) V[I].Vx = O + Pts[I][0], V[I].Vy = O + Pts[I][1];
        return V;
    }();
    Outline->SetSegments(R, 4);
    Outline->Validate();
    // One track crossing the board edge, nothing else on the layer.
    TTrack* A = Put(MakeTrack(1000000, 1000000, 3000000, 1000000, eInternalPlane1));
    Recorder.Events.clear();
    BreakPrimitivesOnLayer(&Board, eInternalPlane1, true);
    EXPECT_EQ(CodesFor(A), (std::vector<Integer>{1, 3}));
    // The right edge at X 2000000 is the cut. The source keeps the inner half, and a new track
    // takes the part from 2000000 to 3000000.
    EXPECT_EQ(SegOf(A), (Seg{1000000, 1000000, 2000000, 1000000}));
    EXPECT_EQ(Tracks(eInternalPlane1), 2);  // the outer piece is on the board, not lost
}

}  // namespace
}  // namespace trazelle
