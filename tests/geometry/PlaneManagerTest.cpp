#include "model/board/PlaneManager.h"

#include "geometry/PlaneRebuild.h"
#include "geometry/TrackArcIntersect.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Breaker.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/PlaneRobots.h"
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "services/geometry/PrimitiveCrossings.h"
#include "tests/model/TestPrimitives.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {
namespace {

constexpr Coord Mil = 10000;
constexpr Coord Org = 1000 * Mil;
constexpr Coord W = 2000 * Mil;  // board width
constexpr Coord H = 1000 * Mil;  // board height
constexpr Coord PullBack = 20 * Mil;
constexpr TLayer Plane1 = eInternalPlane1;
constexpr TLayer Plane2 = static_cast<TLayer>(eInternalPlane1 + 1);

std::vector<TPolySegment> Rect(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    std::vector<TPolySegment> R(5);
    const Coord P[5][2] = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, {X1, Y1}};
    for (int I = 0; I < 5; ++I) R[I].Vx = P[I][0], R[I].Vy = P[I][1];
    return R;
}

double AreaOf(const TPoly& P) { return std::fabs(PolySegmentsArea(P.GetSegments(), P.SegmentCount, 1)); }

struct PlaneFixture : ::testing::Test {
    PlaneFixture() {
        InstallTrackArcCrossings();
        InstallPlaneRebuildUnit();
        Board = std::make_unique<TBoard>();
        Board->LayerStack->InsertLayer(Plane1);
        Board->LayerStack->GetPlane(Plane1)->PullBack = PullBack;
        Board->SetPlaneNetName(Plane1, "VCC");
        Gnd = AddNet("GND");
        Vcc = AddNet("VCC");
        Sig = AddNet("SIG");
        Outline = Board->EnsureBoardOutline();
        Outline->SetSegments(Rect(Org, Org, Org + W, Org + H), 4);
        Outline->Validate();
    }
    ~PlaneFixture() override {
        Board.reset();
        ResetPlaneGeometry();
        ResetPrimitiveCrossings();
        InstallOwnerServices(nullptr);
    }
    TNet* AddNet(const char* Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    // A 10 mil track of Net across the middle half of the board, level at half its height.
    TTrack* MiddleTrack(TLayer L, TNet* Net) const {
        auto* T = new TTrack;
        T->X1 = Org + W / 4, T->Y1 = Org + H / 2, T->X2 = Org + 3 * W / 4, T->Y2 = Org + H / 2;
        T->Width = 10 * Mil;
        T->Layer = L;
        T->Net = Net;
        return T;
    }
    // An old split plane covering X1..X2 of the board's whole height.
    TPoly* OldPlane(Coord X1, Coord X2, TNet* Net, TLayer L = Plane1) {
        auto* P = new TPoly;
        P->Layer = L;
        P->PolygonType = ptSplitPlane;
        P->SetSegments(Rect(Org + X1, Org, Org + X2, Org + H), 4);
        P->Net = Net;
        Board->AddPrimitive(P);
        return P;
    }
    TTrack* Line(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer L = Plane1) {
        auto* T = new TTrack;
        T->X1 = Org + X1, T->Y1 = Org + Y1, T->X2 = Org + X2, T->Y2 = Org + Y2;
        T->Width = 10 * Mil;
        T->Layer = L;
        Board->AddPrimitive(T);
        return T;
    }
    // Through the board's own operation and one closing update, as a command would.
    void Rebuild(TLayer L = Plane1) {
        Board->RebuildSplitPlanesOfLayer(L);
        Board->PlaneManager->BeginUpdate();
        Board->PlaneManager->EndUpdate();
    }
    std::vector<TPoly*> PlanesOn(TLayer L = Plane1) {
        std::vector<TPoly*> V;
        for (TPrimitive* P = Board->Polygons[L]; P; P = P->Next) V.push_back(static_cast<TPoly*>(P));
        return V;
    }
    // The new polygon whose outline holds the board point (X, Y).
    TPoly* PlaneAt(Coord X, Coord Y, TLayer L = Plane1) {
        for (TPoly* P : PlanesOn(L))
            if (PointInPolySegments(P->GetSegments(), P->SegmentCount, Org + X, Org + Y)) return P;
        return nullptr;
    }

    test::TRouterScope Router;
    std::unique_ptr<TBoard> Board;
    TBoardOutline* Outline = nullptr;
    TNet* Gnd = nullptr;
    TNet* Vcc = nullptr;
    TNet* Sig = nullptr;
};

TEST_F(PlaneFixture, SplitLineGivesTwoRegionsThatKeepTheNetOfTheLargestOverlap) {
    // The first rebuild over an old polygon on the left 40% of the plane.
    OldPlane(0, W * 4 / 10, Gnd);
    Line(W / 2, -50 * Mil, W / 2, H + 50 * Mil);
    Rebuild();
    ASSERT_EQ(PlanesOn().size(), 2u);
    TPoly* Left = PlaneAt(W / 4, H / 2);
    TPoly* Right = PlaneAt(3 * W / 4, H / 2);
    ASSERT_TRUE(Left && Right);
    ASSERT_NE(Left, Right);
    EXPECT_EQ(Left->Net, Gnd);
    EXPECT_EQ(Right->Net, Vcc);  // shares nothing with GND: the plane's net
    for (TPoly* P : PlanesOn()) {
        EXPECT_FALSE(P->GetMoveable());
        EXPECT_EQ(P->TrackWidth, 20);
        EXPECT_EQ(P->PolygonType, ptSplitPlane);
        EXPECT_EQ(P->Layer, Plane1);
        EXPECT_EQ(P->ChildCount(), 0);
        // Inside the pulled-back ring: the regions never reach the board edge.
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        EXPECT_GE(X1, Org + PullBack - Mil);
        EXPECT_GE(Y1, Org + PullBack - Mil);
        EXPECT_LE(X2, Org + W - PullBack + Mil);
        EXPECT_LE(Y2, Org + H - PullBack + Mil);
    }

    // The split line moves right: the new left region overlaps both old halves and keeps the
    // net of the larger overlap; the right one overlaps only the old right half.
    Right->Net = Sig;
    // (The rebuild broke the line where it crossed the ring: its pieces go.)
    for (TPrimitive* P = Board->Tracks[Plane1]; P;) {
        TPrimitive* Next = P->Next;
        if (P->Polygon != Outline) {
            Board->RemovePrimitive(P);
            Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
        }
        P = Next;
    }
    Line(W * 6 / 10, -50 * Mil, W * 6 / 10, H + 50 * Mil);
    Rebuild();
    ASSERT_EQ(PlanesOn().size(), 2u);
    EXPECT_EQ(PlaneAt(W / 4, H / 2)->Net, Gnd);
    EXPECT_EQ(PlaneAt(9 * W / 10, H / 2)->Net, Sig);
}

// The whole road of a split line drawn by a command: the split-plane robot hands the change to
// the plane manager at the end of the command, the plane is cut into two regions that keep their
// nets, and one undo takes the line and the rebuild away together.
TEST(SplitPlaneCommandTest, SplitLineDrawnInACommandIsUndoneWithItsRebuild) {
    InstallTrackArcCrossings();
    InstallPlaneRebuildUnit();
    {
        test::TRouterScope Router;
        test::THistoryDocument Doc;
        auto Board = std::make_unique<TBoard>(&Doc);
        Doc.History = std::make_unique<TUndoRedo>(Board.get());
        TUndoRedoRobot UndoRobot;
        CreatePlaneRobots();
        Board->LayerStack->InsertLayer(Plane1);
        Board->LayerStack->GetPlane(Plane1)->PullBack = PullBack;
        auto* Gnd = new TNet;
        Gnd->SetName("GND");
        Board->AddPrimitive(Gnd);
        auto* Vcc = new TNet;
        Vcc->SetName("VCC");
        Board->AddPrimitive(Vcc);
        Board->SetPlaneNetName(Plane1, "VCC");
        TBoardOutline* Outline = Board->EnsureBoardOutline();
        Outline->SetSegments(Rect(Org, Org, Org + W, Org + H), 4);
        Outline->Validate();
        auto* Old = new TPoly;  // the left 40% of the plane is GND
        Old->Layer = Plane1;
        Old->PolygonType = ptSplitPlane;
        Old->SetSegments(Rect(Org, Org, Org + W * 4 / 10, Org + H), 4);
        Old->Net = Gnd;
        Board->AddPrimitive(Old);

        const auto PlaneNets = [&] {
            std::vector<std::string> Names;
            for (TPrimitive* P = Board->Polygons[Plane1]; P; P = P->Next) {
                const auto* Net = static_cast<TPoly*>(P)->Net;
                Names.push_back(Net ? static_cast<const TNet*>(Net)->GetName() : "");
            }
            std::sort(Names.begin(), Names.end());
            return Names;
        };
        test::Command(*Board, [&] {
            auto* T = new TTrack;
            T->X1 = Org + W / 2, T->Y1 = Org - 50 * Mil, T->X2 = Org + W / 2, T->Y2 = Org + H + 50 * Mil;
            T->Width = 10 * Mil;
            T->Layer = Plane1;
            Board->AddPrimitive(T);
        });
        EXPECT_EQ(PlaneNets(), (std::vector<std::string>{"GND", "VCC"}));
        for (TPrimitive* P = Board->Polygons[Plane1]; P; P = P->Next)
            EXPECT_GT(AreaOf(*static_cast<TPoly*>(P)), 0.4 * double(W) * double(H)) << "two halves";

        test::Command(*Board, [&] { Doc.History->Undo(); });
        for (TPrimitive* P = Board->Tracks[Plane1]; P; P = P->Next)
            EXPECT_EQ(P->Polygon, Outline) << "only the outline's ring is left on the plane";
        EXPECT_EQ(PlaneNets(), std::vector<std::string>{"GND"}) << "the old split plane is back";

        FreePlaneRobots();
        Doc.History.reset();
        Board.reset();
    }
    ResetPlaneGeometry();
    ResetPrimitiveCrossings();
    InstallOwnerServices(nullptr);
}

TEST_F(PlaneFixture, RegionWithoutOverlapTakesPlaneNetOrNone) {
    Line(W / 2, -50 * Mil, W / 2, H + 50 * Mil);
    Rebuild();
    ASSERT_EQ(PlanesOn().size(), 2u);
    for (TPoly* P : PlanesOn()) EXPECT_EQ(P->Net, Vcc);

    // A plane net name that names no net gives no net; the regions now match their own
    // polygons (equal rectangles) and keep VCC, so clear those first.
    for (TPoly* P : PlanesOn()) {
        Board->RemovePrimitive(P);
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
    Board->SetPlaneNetName(Plane1, "NOSUCHNET");
    Rebuild();
    ASSERT_EQ(PlanesOn().size(), 2u);
    for (TPoly* P : PlanesOn()) EXPECT_EQ(P->Net, nullptr);
}

TEST_F(PlaneFixture, PlaneWithoutSplitLinesIsOneRegionInsideThePullBack) {
    Rebuild();
    auto Planes = PlanesOn();
    ASSERT_EQ(Planes.size(), 1u);
    EXPECT_EQ(Planes[0]->Net, Vcc);
    const double Expected = double(W - 2 * PullBack) * double(H - 2 * PullBack);
    EXPECT_NEAR(AreaOf(*Planes[0]), Expected, Expected * 0.02);

    // Rebuilt again, the region matches its own polygon and keeps the net it has by then.
    Planes[0]->Net = Gnd;
    Rebuild();
    Planes = PlanesOn();
    ASSERT_EQ(Planes.size(), 1u);
    EXPECT_EQ(Planes[0]->Net, Gnd);
}

TEST_F(PlaneFixture, LoopInsideAnOldPolygonIsNotMatchedToItUntilTheNextRebuild) {
    Rebuild();
    ASSERT_EQ(PlanesOn().size(), 1u);
    PlanesOn()[0]->Net = Gnd;
    // A closed square well inside the whole-plane GND polygon.
    const Coord A = 400 * Mil, B = 800 * Mil, Y1 = 300 * Mil, Y2 = 700 * Mil;
    Line(A, Y1, B, Y1);
    Line(B, Y1, B, Y2);
    Line(B, Y2, A, Y2);
    Line(A, Y2, A, Y1);
    Rebuild();
    TPoly* Inner = PlaneAt((A + B) / 2, (Y1 + Y2) / 2);
    TPoly* Outer = PlaneAt(100 * Mil, 100 * Mil);
    ASSERT_TRUE(Inner && Outer);
    ASSERT_NE(Inner, Outer);
    EXPECT_EQ(Outer->Net, Gnd);
    EXPECT_EQ(Inner->Net, Vcc);  // its rectangle lies strictly inside GND's

    Inner->Net = Sig;
    Rebuild();
    Inner = PlaneAt((A + B) / 2, (Y1 + Y2) / 2);
    ASSERT_TRUE(Inner);
    EXPECT_EQ(Inner->Net, Sig);  // equal rectangles: matched by area
    EXPECT_EQ(PlaneAt(100 * Mil, 100 * Mil)->Net, Gnd);
}

TEST_F(PlaneFixture, WithoutBoardOutlineThePlanePolygonsStay) {
    std::unique_ptr<TBoardOutline> Kept = std::move(Board->BoardOutline);  // the board has no outline
    TPoly* Old = OldPlane(0, W, Gnd);
    Line(W / 2, 0, W / 2, H);
    Rebuild();
    ASSERT_EQ(PlanesOn(), std::vector<TPoly*>{Old});
    EXPECT_EQ(Old->Net, Gnd);
    EXPECT_TRUE(Board->PlaneManager->IsPlaneValid(Plane1));
    Board->BoardOutline = std::move(Kept);
}

TEST_F(PlaneFixture, StrayLineOutsideTheOutlineIsRemoved) {
    TTrack* Stray = Line(W + 100 * Mil, 0, W + 300 * Mil, 0);
    // Reaches outside the board, its middle inside (and clear of the ring, so not broken).
    TTrack* Kept = Line(W / 4, H / 2, 3 * W / 4, H / 2);
    Rebuild();
    EXPECT_FALSE(Stray->GetInBoard());
    EXPECT_TRUE(Kept->GetInBoard());
    // The outline's own ring is never taken for a stray line.
    bool RingOnPlane = false;
    Outline->IterateChildren([&](TPrimitive* C) { RingOnPlane |= C->Layer == Plane1 && C->GetInBoard(); }, AllObjects);
    EXPECT_TRUE(RingOnPlane);
}

TEST_F(PlaneFixture, RepeatedRebuildsKeepOneRingAndOneSetOfPolygons) {
    Line(W / 2, -50 * Mil, W / 2, H + 50 * Mil);
    std::size_t Ring = 0;
    for (int I = 0; I < 5; ++I) {
        Board->PlaneManager->BeginUpdate();
        Board->PlaneManager->NotePrimitiveChange(Outline, 2);
        Outline->InvalidatePlaneOutline(Plane1);
        Board->PlaneManager->EndUpdate();
        std::size_t N = 0;
        Outline->IterateChildren([&](TPrimitive* C) { N += C->Layer == Plane1; }, AllObjects);
        if (I == 0) Ring = N;
        EXPECT_EQ(N, Ring);
        EXPECT_EQ(PlanesOn().size(), 2u);
    }
    EXPECT_GT(Ring, 0u);
}

TEST_F(PlaneFixture, EndUpdateNestsAndNeverGoesBelowZero) {
    TPlaneManager& M = *Board->PlaneManager;
    M.EndUpdate();  // unmatched
    EXPECT_EQ(M.GetUpdateDepth(), 0);

    M.BeginUpdate();
    M.BeginUpdate();
    M.InvalidatePlane(Plane1);
    M.EndUpdate();
    EXPECT_EQ(M.GetUpdateDepth(), 1);
    EXPECT_FALSE(M.IsPlaneValid(Plane1));
    EXPECT_TRUE(PlanesOn().empty());
    M.EndUpdate();
    EXPECT_EQ(M.GetUpdateDepth(), 0);
    EXPECT_TRUE(M.IsPlaneValid(Plane1));
    EXPECT_EQ(PlanesOn().size(), 1u);

    // An unmatched EndUpdate at depth 0 rebuilds too.
    M.InvalidatePlane(Plane1);
    M.EndUpdate();
    EXPECT_EQ(M.GetUpdateDepth(), 0);
    EXPECT_TRUE(M.IsPlaneValid(Plane1));
}

TEST_F(PlaneFixture, NotePrimitiveChangeMarksThePlanesTouched) {
    TPlaneManager& M = *Board->PlaneManager;
    const auto Invalid = [&] {
        std::vector<Integer> V;
        for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
            if (!M.IsPlaneValid(L)) V.push_back(L);
        return V;
    };
    const auto Reset = [&] { M.RebuildInvalidPlanes(); };

    // A split line moved from one plane to another: its snapshot names the old layer.
    TTrack Moved;
    Moved.Layer = Plane1;
    Moved.BeginModify();
    Moved.Layer = Plane2;
    M.NotePrimitiveChange(&Moved, 2);
    Moved.EndModify();
    EXPECT_EQ(Invalid(), (std::vector<Integer>{Plane1, Plane2}));
    Reset();

    TArc OnPlane;
    OnPlane.Layer = Plane2;
    M.NotePrimitiveChange(&OnPlane, 0);
    EXPECT_EQ(Invalid(), std::vector<Integer>{Plane2});
    Reset();

    TTrack Top;
    Top.Layer = eTopLayer;
    Top.BeginModify();
    M.NotePrimitiveChange(&Top, 2);
    Top.EndModify();
    TVia Via;
    Via.Layer = Plane1;  // not a kind that marks
    M.NotePrimitiveChange(&Via, 1);
    M.NotePrimitiveChange(nullptr, 0);
    M.InvalidatePlane(eTopLayer);
    EXPECT_TRUE(Invalid().empty());

    TPoly Poly;
    Poly.Layer = static_cast<TLayer>(eInternalPlane1 + 5);
    M.NotePrimitiveChange(&Poly, 1);
    EXPECT_EQ(Invalid(), std::vector<Integer>{eInternalPlane1 + 5});
    Reset();

    M.NotePrimitiveChange(Outline, 2);
    EXPECT_EQ(Invalid().size(), 16u);
    Reset();
    EXPECT_TRUE(Invalid().empty());
}

TEST_F(PlaneFixture, PlaneOutsideTheStackIsNotRebuiltButBecomesValid) {
    TPoly* Old = OldPlane(0, W, Gnd, Plane2);
    Board->PlaneManager->InvalidateAllPlanes();
    Board->PlaneManager->BeginUpdate();
    Board->PlaneManager->EndUpdate();
    EXPECT_TRUE(Board->PlaneManager->IsPlaneValid(Plane2));
    EXPECT_EQ(PlanesOn(Plane2), std::vector<TPoly*>{Old});
    EXPECT_EQ(PlanesOn(Plane1).size(), 1u);  // in the stack: rebuilt
}

TEST(PlaneRegionRectsTest, StrictInsideRuleAndMinimumOverlap) {
    const struct {
        const char* Name;
        Coord A[4];
        Coord B[4];
        bool Match;
    } Cases[] = {
        {"region strictly inside", {10, 10, 90, 90}, {0, 0, 100, 100}, false},
        {"polygon strictly inside", {0, 0, 100, 100}, {10, 10, 90, 90}, false},
        {"equal rectangles", {0, 0, 1000, 1000}, {0, 0, 1000, 1000}, true},
        {"inside but sharing an edge", {0, 10, 900, 900}, {0, 0, 1000, 1000}, true},
        {"overlap of exactly 100", {0, 0, 1000, 1000}, {900, 0, 2000, 1000}, true},
        {"overlap of 99", {0, 0, 1000, 1000}, {901, 0, 2000, 1000}, false},
        {"apart", {0, 0, 1000, 1000}, {2000, 2000, 3000, 3000}, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(PlaneRegionRectsMatch(C.A[0], C.A[1], C.A[2], C.A[3], C.B[0], C.B[1], C.B[2], C.B[3]), C.Match);
    }
}

TEST_F(PlaneFixture, RebuildOfABoardWithOutlineNeedsThePlaneGeometry) {
    ResetPlaneGeometry();
    TPoly* Old = OldPlane(0, W, Gnd);
    EXPECT_THROW(Board->PlaneManager->RebuildPlane(Plane1), EPlaneGeometryMissing);
    EXPECT_EQ(PlanesOn(), std::vector<TPoly*>{Old});
    Board->PlaneManager->RebuildPlane(eTopLayer);  // not a plane: nothing at all
}

TEST_F(PlaneFixture, RebuildSplitPlanesOfLayerMarksOnlyInternalPlanes) {
    Outline->Rebuild();
    ASSERT_TRUE(Outline->IsPlaneOutlineValid(Plane1));
    Board->RebuildSplitPlanesOfLayer(eTopLayer);
    EXPECT_TRUE(Board->PlaneManager->IsPlaneValid(Plane1));
    Board->RebuildSplitPlanesOfLayer(Plane1);
    EXPECT_FALSE(Outline->IsPlaneOutlineValid(Plane1));
    EXPECT_FALSE(Board->PlaneManager->IsPlaneValid(Plane1));
    EXPECT_TRUE(PlanesOn().empty());  // rebuilt only at the closing update
}

TEST_F(PlaneFixture, DissolvePlanePolygonsFreesTheChildrenAndRebuilds) {
    Board->LayerStack->GetPlane(Plane1)->PullBack = 50 * Mil;
    TPoly* Old = OldPlane(0, W, Gnd);
    // Clear of the ring, so the rebuild's breaking leaves it whole.
    TTrack* Child = MiddleTrack(Plane1, Gnd);
    Board->AddPrimitive(Child);
    Old->AddPrimitive(Child);
    Gnd->AddPrimitive(Child);

    EXPECT_TRUE(Board->DissolvePlanePolygons());

    EXPECT_TRUE(Child->GetInBoard());
    EXPECT_EQ(Child->Polygon, nullptr);
    EXPECT_FALSE(Child->GetInPolygon());
    EXPECT_EQ(Child->Net, nullptr);
    EXPECT_FALSE(Child->GetInNet());
    EXPECT_EQ(Gnd->ChildCount(), 0);
    EXPECT_EQ(Board->GetPlanePullBack(Plane1), 10000);
    // The plane was rebuilt at once: the old polygon is gone, new split planes replace it.
    const auto Planes = PlanesOn();
    EXPECT_FALSE(Planes.empty());
    for (TPoly* P : Planes) EXPECT_NE(P, Old);
    EXPECT_FALSE(Old->GetInBoard());
}

// With no internal plane in the stack and no polygon on a plane layer, the dissolve says it
// changed nothing, and it did not: the board's track and extent stay as they were.
TEST_F(PlaneFixture, DissolvePlanePolygonsWithoutPlanesChangesNothing) {
    Board->LayerStack->RemoveLayer(Board->GetLayer(Plane1));
    TTrack* T = MiddleTrack(eTopLayer, Gnd);
    Board->AddPrimitive(T);
    Gnd->AddPrimitive(T);
    Board->UpdateExtents();
    Coord X1, Y1, X2, Y2;
    Board->GetBoundingRect(X1, Y1, X2, Y2);

    EXPECT_FALSE(Board->DissolvePlanePolygons());

    EXPECT_EQ(T->Net, Gnd);
    EXPECT_TRUE(T->GetInNet());
    EXPECT_TRUE(PlanesOn().empty());
    Coord A1, B1, A2, B2;
    Board->UpdateExtents();
    Board->GetBoundingRect(A1, B1, A2, B2);
    EXPECT_EQ(std::vector<Coord>({A1, B1, A2, B2}), std::vector<Coord>({X1, Y1, X2, Y2}));
}

}  // namespace
}  // namespace trazelle
