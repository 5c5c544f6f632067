/*
 * Tests the polygon object by itself: its outline, its children, its snapshot, its repour state
 * and its properties dialog. Most tests set an outline of line and arc records, call Validate and
 * then compare the geometry with numbers that can be worked out by hand. An outline of N sides has
 * N + 1 records, the last closing it at the first vertex. Children are linked to the polygon but
 * not owned by it, so a test that allocates them also frees them. The pour and dialog services are
 * global and are reset when a fixture or a fake goes out of scope.
 */
#include "model/primitives/Polyobj.h"

#include "TestPrimitives.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/PadCache.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "services/geometry/PolygonPourServices.h"
#include "services/server/PrimitiveUiServices.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace trazelle {
namespace {

// Coordinates are whole numbers at 10000 to the mil.
constexpr Coord Mil = 10000;

// Sets the vertex only; the other fields keep the defaults of TPolySegment, and ArcRecord builds
// on it.
TPolySegment Line(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

// The angles are in degrees and go in as given, with no check or normalising, so that tests can
// pass -90, 450 or NaN and see what the polygon does with them.
TPolySegment ArcRecord(Coord VX, Coord VY, Coord CX, Coord CY, Integer R, double A1, double A2) {
    TPolySegment S = Line(VX, VY);
    S.Kind = PolySegmentArc;
    S.Cx = CX;
    S.Cy = CY;
    S.R = R;
    S.StartAngle = A1;
    S.EndAngle = A2;
    return S;
}

// A square of side Side with its lower-left corner at (X, Y), counter-clockwise.
void MakeSquare(TPoly& P, Coord X, Coord Y, Coord Side) {
    const std::vector<TPolySegment> R{Line(X, Y), Line(X + Side, Y), Line(X + Side, Y + Side), Line(X, Y + Side),
                                      Line(X, Y)};
    P.SetSegments(R, 4);
    P.Validate();
}

// The reset in the destructor also covers a test that installs a pour service and then stops
// early.
struct PolyTest : ::testing::Test {
    PolyTest() = default;
    ~PolyTest() override {
        InstallOwnerServices(nullptr);
        InstallTextComponentServices(nullptr);
        ResetPolygonPourServices();
    }
    test::TRouterScope Router;
};

TEST_F(PolyTest, NewPolygonHasTheDefaultsAndNoOutline) {
    TPoly P;
    EXPECT_EQ(P.ObjectId, ePolyObject);
    EXPECT_EQ(P.GetObjectKind(), ePolyObject);
    EXPECT_EQ(P.Layer, eTopLayer);
    EXPECT_EQ(P.PolygonType, ptPolygon);
    EXPECT_EQ(P.GridSize, 20 * Mil);
    EXPECT_EQ(P.TrackWidth, 8 * Mil);
    EXPECT_EQ(P.MinPrimLength, 3 * Mil);
    EXPECT_EQ(P.HatchStyle, hs90Degree);
    EXPECT_TRUE(P.AvoidObstacles);
    EXPECT_FALSE(P.RemoveDead || P.UseOctagons || P.PourOver || P.NeedsRepour || P.IsRepouring());
    EXPECT_EQ(P.SegmentCount, 0);
    EXPECT_EQ(P.GetChildren()->GetStorageKind(), 2);

    // Without segments: no snap points and the empty outline rectangle.
    auto Points = std::make_unique<TCoordinates>();
    EXPECT_FALSE(P.GetSnapPoints(*Points));
    EXPECT_EQ(Points->Count, 0);
    P.Validate();
    Coord X1, Y1, X2, Y2;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    // The empty rectangle is inside out: its lower corner lies far above its upper one, so it
    // cannot be taken for a real outline.
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{999990000, 999990000, 0, 0}));
    EXPECT_EQ(PolyTypeName(ptSplitPlane), "Split Plane");
    EXPECT_EQ(HatchStyleDisplayName(hsNone), "No Hatching");
    EXPECT_EQ(HatchStyleStoredName(hs45Degree), "45Degree");
}

TEST_F(PolyTest, SquareOutlineAreaInsideAndLocation) {
    TPoly P;
    MakeSquare(P, 100 * Mil, 200 * Mil, 100 * Mil);
    EXPECT_TRUE(P.IsPointInside(150 * Mil, 250 * Mil));
    EXPECT_FALSE(P.IsPointInside(50 * Mil, 250 * Mil));
    EXPECT_TRUE(P.HitTest(150 * Mil, 250 * Mil));
    EXPECT_FALSE(P.HitTest(250 * Mil, 250 * Mil));
    // Multiplied as double, since 1000000 times 1000000 is 10^12 and does not fit 32 bits.
    EXPECT_DOUBLE_EQ(P.Area, double(100 * Mil) * (100 * Mil));
    // The location is read from the outline: here the first vertex, which is also the lower-left
    // corner.
    EXPECT_EQ(P.GetX(), 100 * Mil);
    EXPECT_EQ(P.GetY(), 200 * Mil);
    Coord X1, Y1, X2, Y2;
    P.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::vector<Coord>{X1, Y1, X2, Y2}), (std::vector<Coord>{100 * Mil, 200 * Mil, 200 * Mil, 300 * Mil}));
    // Setting the location moves only the group's fields.
    P.SetX(0);
    EXPECT_EQ(P.GetX(), 100 * Mil);

    auto Points = std::make_unique<TCoordinates>();
    ASSERT_TRUE(P.GetSnapPoints(*Points));
    // Four points and not five, as the closing record would only repeat the first. Index 2 is the
    // corner diagonally opposite the first.
    ASSERT_EQ(Points->Count, 4);
    EXPECT_EQ(Points->X[2], 200 * Mil);
    EXPECT_EQ(Points->Y[2], 300 * Mil);
}

TEST_F(PolyTest, ValidateNormalisesArcAnglesAndKeeps360) {
    TPoly P;
    // Angles are brought into one turn: -90 becomes 270 and 450 becomes 90. An end of 360 has to
    // stay, because as 0 it would turn the full circle 0 to 360 into an arc of no length.
    const std::vector<TPolySegment> R{ArcRecord(0, 0, 0, 0, 100, -90, 450), ArcRecord(0, 0, 0, 0, 100, 0, 360),
                                      Line(0, 0)};
    P.SetSegments(R, 2);
    P.Validate();
    EXPECT_DOUBLE_EQ(P.Segments[0].StartAngle, 270);
    EXPECT_DOUBLE_EQ(P.Segments[0].EndAngle, 90);
    EXPECT_DOUBLE_EQ(P.Segments[1].EndAngle, 360);
}

TEST_F(PolyTest, OutlineWritersRefuseBadCountsAndAngles) {
    TPoly P;
    MakeSquare(P, 0, 0, 100);
    std::vector<TPolySegment> Many(MaxPolySegmentRecords + 1, Line(0, 0));
    // 500 sides are the most an outline takes: 501 are refused here, while the last call below
    // gets 500 in.
    EXPECT_THROW(P.SetSegments(Many, 501), EPolygonError);
    // Three sides need four records with the closing one, and the span holds only three.
    EXPECT_THROW(P.SetSegments(std::span(Many).first(3), 3), EPolygonError);  // too few records
    EXPECT_THROW(P.SetSegment(501, Line(0, 0)), EPolygonError);
    // Comparisons with NaN are false, so a plain range check can let it slip through; infinity is
    // no usable rotation angle either.
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TPolySegment> Bad{ArcRecord(0, 0, 0, 0, 10, NaN, 90), Line(0, 0)};
    EXPECT_THROW(P.SetSegments(Bad, 1), EPolygonError);
    EXPECT_THROW(P.RotateAroundXY(0, 0, std::numeric_limits<double>::infinity()), EPolygonError);
    // Nothing changed.
    EXPECT_EQ(P.SegmentCount, 4);
    // The refused calls must leave the old outline whole, so the input has to be checked before
    // anything is written.
    EXPECT_EQ(P.Segments[1].Vx, 100);
    // The largest outline fits.
    EXPECT_NO_THROW(P.SetSegments(Many, 500));
    EXPECT_EQ(P.SegmentCount, 500);
}

TEST_F(PolyTest, MirrorKeepsArcsCounterClockwise) {
    TPoly P;
    const std::vector<TPolySegment> R{ArcRecord(100, 0, 0, 0, 100, 0, 90), Line(0, 100), Line(100, 0)};
    P.SetSegments(R, 2);
    P.Mirror(0, 0);  // about the vertical axis X = 0
    // Mirroring turns an angle A into 180 - A, which reverses the direction, so start and end also
    // change places: 0 to 90 becomes 90 to 180.
    EXPECT_DOUBLE_EQ(P.Segments[0].StartAngle, 90);
    EXPECT_DOUBLE_EQ(P.Segments[0].EndAngle, 180);
    // The records keep their order. The vertex of record 0 was the arc's start at (100, 0); at
    // (-100, 0) it now lies at the arc's end angle of 180.
    EXPECT_EQ(P.Segments[0].Vx, -100);
    EXPECT_EQ(P.Segments[1].Vx, 0);
}

TEST_F(PolyTest, MoveAndRotateTakeTheOutlineAndTheChildren) {
    TPoly P;
    MakeSquare(P, 0, 0, 100 * Mil);
    auto* T = new TTrack;
    T->X1 = 10 * Mil, T->Y1 = 10 * Mil, T->X2 = 20 * Mil, T->Y2 = 10 * Mil;
    P.AddPrimitive(T);
    P.MoveByXY(50 * Mil, 0);
    EXPECT_EQ(P.Segments[4].Vx, 50 * Mil);  // the closing record moves too
    EXPECT_EQ(T->X1, 60 * Mil);
    // The square now covers 50 to 150 mil in X, so a point at 140 is inside only if the move
    // reached the outline test as well.
    EXPECT_TRUE(P.IsPointInside(140 * Mil, 50 * Mil));

    P.RotateAroundXY(50 * Mil, 0, 90);
    // Vertex 1 stood at (150, 0) mil after the move, 100 to the right of the centre (50, 0); a
    // quarter turn counter-clockwise puts it 100 above the centre.
    EXPECT_EQ(P.Segments[1].Vx, 50 * Mil);
    EXPECT_EQ(P.Segments[1].Vy, 100 * Mil);
    // The track came from new and the polygon does not own it, so it has to be freed before P
    // goes.
    P.FreeAllPrimitives();
}

TEST_F(PolyTest, ChildrenAreLinkedAndReplicated) {
    TPoly P, Other;
    MakeSquare(P, 0, 0, 100);
    auto* T = new TTrack;
    P.AddPrimitive(T);
    EXPECT_EQ(T->Polygon, &P);
    EXPECT_TRUE(T->GetInPolygon());
    // A piece belongs to one polygon at a time: the second add is ignored and the link to P stays.
    Other.AddPrimitive(T);  // already in a polygon
    EXPECT_EQ(Other.ChildCount(), 0);
    Other.RemovePrimitive(T);  // not its child
    EXPECT_TRUE(T->GetInPolygon());

    // With false the children are copied too, as new objects that point back to the copy; with
    // true the copy has the outline but no children.
    std::unique_ptr<TPrimitive> R = P.Replicate(false);
    auto* Copy = dynamic_cast<TPoly*>(R.get());
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->SegmentCount, 4);
    EXPECT_EQ(Copy->Segments[2].Vx, 100);
    ASSERT_EQ(Copy->ChildCount(), 1);
    EXPECT_NE(Copy->ChildAt(0), T);
    EXPECT_EQ(Copy->ChildAt(0)->Polygon, Copy);
    std::unique_ptr<TPrimitive> Shallow = P.Replicate(true);
    EXPECT_EQ(static_cast<TPoly*>(Shallow.get())->ChildCount(), 0);

    // Removing only unlinks the track, so the test still has to delete it.
    P.RemovePrimitive(T);
    EXPECT_FALSE(T->GetInPolygon());
    EXPECT_EQ(P.ChildCount(), 0);
    delete T;
    Copy->FreeAllPrimitives();
}

// A pour's hand-over gives the polygon its pieces at once: the same children in the same order
// and the same links as adds one by one; a piece of another polygon, one named twice and nil
// are left out as AddPrimitive leaves them.
TEST_F(PolyTest, PiecesAddedAtOnceAreTheChildrenAddsOneByOneMake) {
    std::vector<std::unique_ptr<TTrack>> Single, Many;
    TPoly One, Batch, Other;  // gone first: their containers hold the tracks, never own them
    for (int I = 0; I < 300; ++I) {
        // Scatters the tracks the same way on each run: I = 1 lands at (119, 129) mil. The
        // children's order is therefore not simply that of one coordinate.
        const Coord X = (I * 7919 % 300) * Mil, Y = (I * 104729 % 200) * Mil;
        for (auto* List : {&Single, &Many}) {
            auto T = std::make_unique<TTrack>();
            T->X1 = X, T->Y1 = Y, T->X2 = X + (I % 5) * Mil, T->Y2 = Y + (I % 3) * Mil;
            List->push_back(std::move(T));
        }
    }
    // Number 7 of each set belongs to Other beforehand, so neither way of adding may take it over.
    Other.AddPrimitive(Single[7].get());
    Other.AddPrimitive(Many[7].get());
    std::vector<TPrimitive*> Named;
    for (std::size_t I = 0; I < Many.size(); ++I) {
        One.AddPrimitive(Single[I].get());
        Named.push_back(Many[I].get());
        // The duplicate and the nil go in at the same place on both sides, so the two ways get the
        // same sequence.
        if (I == 40) {
            One.AddPrimitive(Single[I].get());
            Named.push_back(Many[I].get());
            One.AddPrimitive(nullptr);
            Named.push_back(nullptr);
        }
    }
    Batch.AddPieces(Named);
    // 300 tracks less number 7; the repeated track and the nil add nothing.
    ASSERT_EQ(Batch.ChildCount(), 299);
    ASSERT_EQ(One.ChildCount(), Batch.ChildCount());
    const auto Place = [](const std::vector<std::unique_ptr<TTrack>>& List, const TPrimitive* P) {
        for (std::size_t I = 0; I < List.size(); ++I)
            if (List[I].get() == P) return static_cast<int>(I);
        return -1;
    };
    // The two sets hold different objects, so children are compared by their place in their own
    // list.
    for (Integer K = 0; K < One.ChildCount(); ++K)
        EXPECT_EQ(Place(Single, One.ChildAt(K)), Place(Many, Batch.ChildAt(K))) << K;
    for (std::size_t I = 0; I < Many.size(); ++I) {
        EXPECT_EQ(Many[I]->Polygon, I == 7 ? &Other : &Batch) << I;
        EXPECT_TRUE(Many[I]->GetInPolygon()) << I;
    }
}

// The freed waiting pieces leave the polygon and their nets, whose other members keep their
// order: plain tracks and arcs of the polygon's net (its bulk removal), pieces of a class of
// their own, of another net and of none, with members between them; each piece is freed once
// (the sanitizers see the rest).
TEST_F(PolyTest, FreedWaitingPiecesLeaveThePolygonAndTheirNets) {
    int Freed = 0;
    // Counts its destructions through a reference to the test's counter; as a class of its own it
    // also stands apart from the plain tracks.
    struct TOwnTrack : TTrack {
        explicit TOwnTrack(int& Count) : Freed(Count) {}
        ~TOwnTrack() override { ++Freed; }
        int& Freed;
    };
    TNet Ground, Other;
    std::vector<std::unique_ptr<TTrack>> Stay;
    std::vector<TPrimitive*> GroundKept, OtherKept;
    TPoly Poly;
    // Names the polygon's net without making the polygon a member of it, so the member counts
    // below concern tracks and arcs alone.
    Poly.Net = &Ground;
    int Own = 0;
    for (int I = 0; I < 300; ++I) {
        // Every seventh object is a member that stays, placed between the pieces: 7 goes to Other,
        // 14 to Ground. They show whether the removal disturbs its neighbours.
        if (I % 7 == 0) {
            Stay.push_back(std::make_unique<TTrack>());
            TNet& N = I % 2 ? Other : Ground;
            N.AddPrimitive(Stay.back().get());
            (I % 2 ? OtherKept : GroundKept).push_back(Stay.back().get());
            continue;
        }
        TPrimitive* P = nullptr;
        // The kinds are mixed by remainder: 1 is an arc, 2 a track of the own class, 3 a plain
        // track.
        if (I % 5 == 1) {
            P = new TArc;
        } else if (I % 11 == 2) {
            P = new TOwnTrack(Freed);
            ++Own;
        } else {
            P = new TTrack;
        }
        P->Layer = eTopLayer;
        Poly.AddPrimitive(P);
        // The nets are mixed on another remainder: 3 goes to Other, 4 to no net and 5 to Ground,
        // the polygon's own net.
        if (I % 13 == 3)
            Other.AddPrimitive(P);
        else if (I % 17 != 4)
            Ground.AddPrimitive(P);
        Poly.DeferReadPiece(P, nullptr);
    }
    ASSERT_TRUE(Poly.HasDeferredPieces());
    Poly.FreeDeferredPieces();
    EXPECT_FALSE(Poly.HasDeferredPieces());
    EXPECT_EQ(Poly.ChildCount(), 0);
    // Equal counts mean that each track of the own class was destroyed once.
    EXPECT_EQ(Freed, Own);
    for (auto [N, Kept] : {std::pair{&Ground, &GroundKept}, std::pair{&Other, &OtherKept}}) {
        ASSERT_EQ(N->ChildCount(), static_cast<Integer>(Kept->size()));
        for (Integer K = 0; K < N->ChildCount(); ++K) EXPECT_EQ(N->ChildAt(K), (*Kept)[static_cast<std::size_t>(K)]);
    }
    for (const auto& T : Stay) EXPECT_TRUE(T->GetInNet());
}

TEST_F(PolyTest, SnapshotRestoresTheOutline) {
    TPoly P;
    MakeSquare(P, 0, 0, 100);
    P.PushState();
    // Overwrites the outline and then a plain setting, so PopState has to bring back both.
    MakeSquare(P, 500, 500, 10);
    P.GridSize = 1;
    P.PopState();
    EXPECT_EQ(P.SegmentCount, 4);
    EXPECT_EQ(P.Segments[2].Vx, 100);
    EXPECT_EQ(P.GridSize, 20 * Mil);
}

// The pour of the tests: counts its runs and tries to start another from inside.
int PourRuns = 0;
// The inner Rebuild must be turned away while the outer one runs; without that guard the two would
// call each other without end.
void TestPour(TPoly& P) {
    ++PourRuns;
    P.Rebuild();  // re-entry returns at once
}
struct TTestPourService : TPolygonPourServices {
    void PourPolygon(TPoly& P) override { TestPour(P); }
} TestPourService;

TEST_F(PolyTest, RebuildPoursOnceAndSaysWhenNoPourExists) {
    TPoly P;
    MakeSquare(P, 0, 0, 100);
    P.MarkNeedsRepour();
    // No pour service is installed yet: the rebuild does nothing, says so in LastPourResult and
    // keeps the mark, which the RepourIfNeeded below then relies on.
    P.Rebuild();
    EXPECT_TRUE(P.GetNeedsRepour()) << "a polygon that was not poured still needs its pour";
    EXPECT_EQ(P.LastPourResult, TPourResult::NoPourService);
    EXPECT_FALSE(P.IsRepouring());

    PourRuns = 0;
    InstallPolygonPourServices(&TestPourService);
    P.RepourIfNeeded();
    EXPECT_EQ(PourRuns, 1);
    EXPECT_FALSE(P.GetNeedsRepour());
    EXPECT_EQ(P.LastPourResult, TPourResult::Poured);
    P.RepourIfNeeded();  // nothing to do
    EXPECT_EQ(PourRuns, 1);

    // A split plane is not poured here, yet its mark is cleared.
    P.PolygonType = ptSplitPlane;
    P.MarkNeedsRepour();
    // The run count stays at 1: for a split plane the rebuild never reaches the pour service.
    P.Rebuild();
    EXPECT_EQ(PourRuns, 1);
    EXPECT_FALSE(P.GetNeedsRepour());
    EXPECT_EQ(P.LastPourResult, TPourResult::NotPoured);
}

TEST_F(PolyTest, CompareByAreaAndLayers) {
    TPoly Big, Small;
    MakeSquare(Big, 0, 0, 1000);
    MakeSquare(Small, 0, 0, 10);
    EXPECT_EQ(CompareByArea(&Big, &Big), 0);
    EXPECT_EQ(CompareByArea(&Big, nullptr), 0);
    // The larger area sorts first, and the reversed version puts the smaller one first. A null or
    // the same polygon twice counts as equal.
    EXPECT_EQ(CompareByArea(&Big, &Small), -1);
    EXPECT_EQ(CompareByArea(&Small, &Big), 1);
    EXPECT_EQ(CompareByAreaReversed(&Small, &Big), -1);

    EXPECT_TRUE(Big.IsLayerAllowed(eTopLayer));
    EXPECT_FALSE(Big.IsLayerAllowed(eInternalPlane1));
    Big.PolygonType = ptSplitPlane;
    EXPECT_TRUE(Big.IsLayerAllowed(eInternalPlane1));
    EXPECT_FALSE(Big.IsLayerAllowed(eTopLayer));
}

TEST_F(PolyTest, OutlinePrimitivesCrossingsAndTouching) {
    TPoly P;
    // A square with a half circle on top: the arc about (50, 100) mil with radius 50 leads from
    // the right side at 0 degrees to the left side at 180, and the last line closes the left side.
    const std::vector<TPolySegment> R{Line(0, 0), Line(100 * Mil, 0),
                                      ArcRecord(100 * Mil, 100 * Mil, 50 * Mil, 100 * Mil, 50 * Mil, 0, 180),
                                      Line(0, 100 * Mil), Line(0, 0)};
    P.SetSegments(R, 4);
    P.Validate();

    TContainer C(skArray);
    P.CreateOutlinePrimitives(C);
    ASSERT_EQ(C.Count(), 4);
    // One primitive is made per side, in outline order, so item 2 is the arc.
    auto* A = dynamic_cast<TArc*>(static_cast<TPrimitive*>(C.GetItem(2)));
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->Layer, eMultiLayer);
    EXPECT_EQ(A->Width, P.TrackWidth);
    EXPECT_EQ(A->Polygon, &P);
    EXPECT_EQ(A->Radius, 50 * Mil);
    // The container's primitives were made for this call and are not wanted further, so they are
    // freed here.
    C.FreeAll();

    // Through the bottom edge; through the arc's top; wholly outside.
    EXPECT_TRUE(SegmentCrossesOutline(P.GetSegments(), 4, 50 * Mil, -10 * Mil, 50 * Mil, 10 * Mil));
    // The arc's top is at 100 + 50 = 150 mil, between the ends at 140 and 160; both ends are well
    // above the square, so only the arc can be hit.
    EXPECT_TRUE(SegmentCrossesOutline(P.GetSegments(), 4, 50 * Mil, 140 * Mil, 50 * Mil, 160 * Mil));
    EXPECT_FALSE(SegmentCrossesOutline(P.GetSegments(), 4, 300 * Mil, 0, 400 * Mil, 0));
    // Five sides would need six records and R has five, so the call must throw instead of reading
    // past the end.
    EXPECT_THROW(SegmentCrossesOutline(std::span(R), 5, 0, 0, 1, 1), EPolySegmentError);

    TTrack Inside, Crossing, Far;
    Inside.X1 = Inside.X2 = 50 * Mil, Inside.Y1 = 40 * Mil, Inside.Y2 = 60 * Mil;
    // Its reference point lies outside; it crosses the left edge.
    Crossing.X1 = -20 * Mil, Crossing.Y1 = 50 * Mil, Crossing.X2 = 10 * Mil, Crossing.Y2 = 50 * Mil;
    Far.X1 = 500 * Mil, Far.Y1 = 500 * Mil, Far.X2 = 600 * Mil, Far.Y2 = 500 * Mil;
    EXPECT_FALSE(P.ContainsOrTouches(nullptr));
    EXPECT_TRUE(P.ContainsOrTouches(&Inside));
    EXPECT_TRUE(P.ContainsOrTouches(&Crossing));
    EXPECT_FALSE(P.ContainsOrTouches(&Far));

    TPointArray Points;
    PolygonToPoints(&P, Points, 10);
    // The outline has five records, so more points than that show that the arc was broken into
    // short steps.
    EXPECT_GT(Points.size(), 5u);
    // A null polygon must also clear the points left from the call before.
    PolygonToPoints(nullptr, Points, 10);
    EXPECT_TRUE(Points.empty());
}

// A view that shows the layers it is given and records what is asked of it.
struct TFakeUi : TPrimitiveUiServices {
    TFakeUi() { InstallPrimitiveUiServices(this); }
    ~TFakeUi() override { ResetPrimitiveUiServices(); }
    bool RunPolygonPlaneDialog(TPrimitive*, TBoard*) override {
        ++PolygonDialogs;
        return Answer;
    }
    bool RunSplitPlaneDialog(TPrimitive*, TBoard*) override {
        ++SplitDialogs;
        return Answer;
    }
    bool IsLayerShown(IPCBGraphicalViewInterface&, Integer L) override { return Shown.Contains(L); }
    void SetCurrentLayer(IPCBGraphicalViewInterface&, Integer L) override { Current = L; }
    LayerSet Shown;
    bool Answer = true;
    int PolygonDialogs = 0, SplitDialogs = 0;
    Integer Current = 0;
};

TEST_F(PolyTest, EditPropertiesMovesThePolygonToALayerOfItsKind) {
    TFakeUi Ui;
    int ViewObject = 0;
    // Just an address: the fake takes the view by reference and never reads through it.
    auto* View = reinterpret_cast<IPCBGraphicalViewInterface*>(&ViewObject);
    TPoly P;
    P.PolygonType = ptSplitPlane;
    // The polygon starts on the top layer, which is shown but not open to a split plane, so the
    // lowest shown plane has to win over the higher one.
    Ui.Shown = {eTopLayer, eInternalPlane1 + 1, eInternalPlane1 + 4};
    EXPECT_EQ(P.EditProperties(View), 1);
    EXPECT_EQ(P.Layer, eInternalPlane1 + 1);
    EXPECT_EQ(Ui.SplitDialogs, 1);
    EXPECT_EQ(Ui.Current, eInternalPlane1 + 1);

    // A polygon on a plane goes to the lowest shown layer that is not a plane, TopLayer when
    // none is shown; a dialog that changed nothing answers 7.
    P.PolygonType = ptPolygon;
    Ui.Shown = {eInternalPlane1 + 1};
    Ui.Answer = false;
    EXPECT_EQ(P.EditProperties(View), 7);
    EXPECT_EQ(P.Layer, eTopLayer);
    EXPECT_EQ(Ui.PolygonDialogs, 1);
    // Without a view the layer stays.
    P.Layer = eInternalPlane1;
    P.EditProperties(nullptr);
    EXPECT_EQ(P.Layer, eInternalPlane1);
}

TEST_F(PolyTest, DescriptionNamesTypeNetAndLayer) {
    TPoly P;
    std::string Text;
    P.GetDescription(Text);
    // A search with rfind from position 0 that finds 0 means "starts with"; the layer's name
    // behind it is left open.
    EXPECT_EQ(Text.rfind("Polygon  (No Net)  on ", 0), 0u) << Text;
    P.PolygonType = ptSplitPlane;
    P.GetDescription(Text);
    EXPECT_EQ(Text.rfind("Split Plane  (No Net)  on ", 0), 0u) << Text;
}

TEST_F(PolyTest, PadsAndViasSeeSplitPlanesThroughTheInstalledServices) {
    TPoly P;
    MakeSquare(P, 0, 0, 100);
    EXPECT_FALSE(SplitPlaneServices().IsSplitPlane(P));
    P.PolygonType = ptSplitPlane;
    EXPECT_TRUE(SplitPlaneServices().IsSplitPlane(P));
    // 100 by 100 units gives 10000.
    EXPECT_DOUBLE_EQ(SplitPlaneServices().GetArea(P), 10000);
    test::TTestBox NotAPolygon;
    // An object that is no polygon has to be answered with false, so callers may ask about any
    // primitive.
    EXPECT_FALSE(SplitPlaneServices().IsSplitPlane(NotAPolygon));
}

}  // namespace
}  // namespace trazelle
