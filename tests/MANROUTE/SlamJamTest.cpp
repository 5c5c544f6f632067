// The slam-jam collision search: grow distances from the clearance rules, the first point of
// collision and of intersection for tracks and arcs, what is no obstacle, that the caller's
// objects stay as they were, and the snap back onto the grid.
#include "MANROUTE/SlamJam.h"

#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "rules/ObjectCheck.h"
#include "rules/Rule.h"
#include "rules/RuleUnit.h"
#include "setup/preferences/SystemOptions.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace trazelle;
constexpr Coord Mil = 10000;

class SlamJam : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModuleWideState();
        CreateEventRouter();
        CreateGlobalOptions();
        InstallRuleUnit();
        InstallRuleChecks();
        Board = std::make_unique<TBoard>();
    }
    void TearDown() override {
        Board.reset();
        ResetRuleChecks();
        FreeGlobalOptions();
        FreeEventRouter();
    }
    TTrack* Track(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width = 10 * Mil, bool OnBoard = true) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = Width;
        T->Layer = eTopLayer;
        T->Board = Board.get();
        if (OnBoard) Board->AddPrimitive(T);
        Owned.emplace_back(OnBoard ? nullptr : T);
        return T;
    }
    TArc* Arc(Coord X, Coord Y, Coord R, double S, double E) {
        auto* A = new TArc;
        A->XCenter = X, A->YCenter = Y, A->Radius = R, A->StartAngle = S, A->EndAngle = E;
        A->Width = 10 * Mil;
        A->Layer = eTopLayer;
        A->Board = Board.get();
        A->Validate();
        Owned.emplace_back(A);
        return A;
    }
    TVia* Via(Coord X, Coord Y, TLayer From, TLayer To) {
        auto* V = new TVia;
        V->X = X, V->Y = Y, V->Diameter = 50 * Mil;
        V->StartLayer = From, V->EndLayer = To;
        Board->AddPrimitive(V);
        return V;
    }
    struct TAnswer {
        bool Found;
        Coord X, Y;
        double A1, A2;
    };
    TAnswer Collide(TPrimitive& Moving, std::vector<TPrimitive*> Obstacles, Coord RefX, Coord RefY) {
        TAnswer A{};
        A.Found = FindTheFirstPointOfCollision(&Moving, Obstacles, RefX, RefY, A.X, A.Y, A.A1, A.A2);
        return A;
    }

    std::unique_ptr<TBoard> Board;
    std::vector<std::unique_ptr<TPrimitive>> Owned;
};

TEST_F(SlamJam, GrowDistanceIsTheClearancePlusHalfTheWidthRoundedUp) {
    TTrack* Moving = Track(0, 0, 1000 * Mil, 0, 10 * Mil + 1, false);
    TTrack* Obstacle = Track(500 * Mil, -100 * Mil, 500 * Mil, 100 * Mil, 10 * Mil, false);
    TSlamJam Search(*Moving, {}, 0, 0, false);
    EXPECT_EQ(Search.GrowDistance(*Obstacle), 10 * Mil + 5 * Mil + 1);  // no rule: 10 mil
    // The rule judges copper of different nets.
    TNet NetA, NetB;
    Moving->Net = &NetA;
    Obstacle->Net = &NetB;
    auto* Rule = new TClearanceConstraint;
    Rule->SetName("Gap");
    Rule->Gap = 7 * Mil;
    Rule->SetScope1Expression("All");
    Rule->SetScope2Expression("All");
    Board->AddPrimitive(Rule);
    Rule->SetRuleEnabled(true);
    EXPECT_EQ(Search.GrowDistance(*Obstacle), 7 * Mil + 5 * Mil + 1);
    EXPECT_EQ(SlamJamClearance(*Moving, *Obstacle), 7 * Mil);
    Moving->Net = Obstacle->Net = nullptr;
}

TEST_F(SlamJam, ATrackStopsAtTheClearanceOutlineOfEachKind) {
    // The moving track runs along +X from the origin, 10 mil wide: the grow distance is 15 mil.
    TTrack* Moving = Track(0, 0, 1000 * Mil, 0);
    struct TCase {
        const char* What;
        TPrimitive* Obstacle;
        Coord X;  // where the centre line stops
    };
    auto* Pad = new TPad;
    Pad->X = 600 * Mil, Pad->Y = 0;
    Pad->SetTopShape(PadShape::Rectangular), Pad->SetTopXSize(40 * Mil), Pad->SetTopYSize(20 * Mil);
    Pad->HoleSize = 0;
    Pad->Layer = eTopLayer;
    Board->AddPrimitive(Pad);
    const TCase Cases[] = {
        // track of 10 mil across: 15 + 5 mil before its centre line
        {"track", Track(500 * Mil, -100 * Mil, 500 * Mil, 100 * Mil), 480 * Mil},
        // through via of 50 mil: 15 + 25 mil before its centre
        {"via", Via(300 * Mil, 0, eTopLayer, eBottomLayer), 260 * Mil},
        // rectangular pad 40 mil wide: 15 + 20 mil
        {"pad", Pad, 565 * Mil},
    };
    for (const TCase& C : Cases) {
        const TAnswer A = Collide(*Moving, {C.Obstacle}, 0, 0);
        EXPECT_TRUE(A.Found) << C.What;
        EXPECT_EQ(A.X, C.X) << C.What;
        EXPECT_EQ(A.Y, 0) << C.What;
        EXPECT_EQ(A.A1, 0) << C.What;
    }
    // The nearest of several wins.
    EXPECT_EQ(Collide(*Moving, {Cases[0].Obstacle, Cases[1].Obstacle, Cases[2].Obstacle}, 0, 0).X, 260 * Mil);
    // Measured from the far end the far side of the last outline comes first.
    EXPECT_EQ(Collide(*Moving, {Cases[0].Obstacle}, 1000 * Mil, 0).X, 520 * Mil);
}

TEST_F(SlamJam, WhatIsNoObstacle) {
    TTrack* Moving = Track(0, 0, 1000 * Mil, 0);
    constexpr TLayer eMidLayer2 = eMidLayer1 + 1;
    // A blind via that does not reach the top layer.
    EXPECT_FALSE(Collide(*Moving, {Via(300 * Mil, 0, eMidLayer1, eMidLayer2)}, 0, 0).Found);
    // A parallel track: the outline's lines never cross; only the caps would.
    TTrack* Parallel = Track(100 * Mil, 40 * Mil, 900 * Mil, 40 * Mil);
    EXPECT_FALSE(Collide(*Moving, {Parallel}, 0, 0).Found);
    // Ending exactly on the outline counts (the end rests on it).
    TTrack* Short = Track(0, 0, 480 * Mil, 0);
    const TAnswer Touch = Collide(*Short, {Track(500 * Mil, -100 * Mil, 500 * Mil, 100 * Mil)}, 0, 0);
    EXPECT_TRUE(Touch.Found);
    EXPECT_EQ(Touch.X, 480 * Mil);
    // Polygon copper is ignored while plowing through polygons.
    TTrack* Hatch = Track(500 * Mil, -100 * Mil, 500 * Mil, 100 * Mil);
    Hatch->SetInPolygon(true);
    GlobalSystemOptions->PlowThroughPolygons = true;
    EXPECT_FALSE(Collide(*Moving, {Hatch}, 0, 0).Found);
    GlobalSystemOptions->PlowThroughPolygons = false;
    EXPECT_TRUE(Collide(*Moving, {Hatch}, 0, 0).Found);
    // Nothing but a track or an arc moves; a nil one writes nothing.
    TAnswer A{true, 1, 2, 3, 4};
    EXPECT_FALSE(FindTheFirstPointOfCollision(nullptr, {}, 0, 0, A.X, A.Y, A.A1, A.A2));
    EXPECT_EQ(A.X, 1);
    EXPECT_EQ(A.A2, 4);
    TVia* V = Via(0, 0, eTopLayer, eBottomLayer);
    EXPECT_FALSE(FindTheFirstPointOfCollision(V, std::vector<TPrimitive*>{Hatch}, 0, 0, A.X, A.Y, A.A1, A.A2));
    EXPECT_EQ(A.X, 0);
    EXPECT_EQ(A.A2, 0);
}

TEST_F(SlamJam, TheCallersObjectsStayAsTheyWere) {
    // A track obstacle off the board with its ends in reverse order, and an arc across 0.
    TTrack* Obstacle = Track(500 * Mil, 100 * Mil, 500 * Mil, -100 * Mil, 10 * Mil, false);
    TTrack* Moving = Track(0, 0, 1000 * Mil, 0);
    const TAnswer A = Collide(*Moving, {Obstacle}, 0, 0);
    EXPECT_TRUE(A.Found);
    EXPECT_EQ(A.X, 480 * Mil);
    EXPECT_EQ(Obstacle->Y1, 100 * Mil);
    EXPECT_EQ(Obstacle->Y2, -100 * Mil);

    TArc* Moving2 = Arc(0, 0, 100 * Mil, 340, 20);
    TTrack* Across = Track(0, 0, 200 * Mil, 0);  // crosses the arc at 0 degrees
    const TAnswer B = Collide(*Moving2, {Across}, 94 * Mil, -34 * Mil);
    EXPECT_TRUE(B.Found);
    EXPECT_EQ(Moving2->StartAngle, 340);
    EXPECT_EQ(Moving2->EndAngle, 20);
    // From the start (nearer the reference point) to the first crossing of the outline
    // (15 mil plus 5 mil below the track's centre line: the angle asin(-20/100)).
    EXPECT_EQ(B.A1, 340);
    EXPECT_NEAR(B.A2, 360 - 11.537, 0.01);
    EXPECT_NEAR(B.X, 98 * Mil, 0.1 * Mil);
    EXPECT_EQ(B.Y, -20 * Mil);
    // From the other end the crossing nearest the end is the outline's upper line.
    const TAnswer C = Collide(*Moving2, {Across}, 94 * Mil, 34 * Mil);
    EXPECT_NEAR(C.A1, 11.537, 0.01);
    EXPECT_EQ(C.A2, 20);
}

TEST_F(SlamJam, IntersectionFollowsTheCentreLines) {
    TTrack* Moving = Track(0, 0, 1000 * Mil, 0);
    TTrack* Across = Track(500 * Mil, -100 * Mil, 500 * Mil, 100 * Mil);
    TTrack* Nearer = Track(200 * Mil, -100 * Mil, 250 * Mil, 100 * Mil);
    TArc* Round = Arc(700 * Mil, 0, 50 * Mil, 90, 270);  // crosses at 650 mil
    Coord X, Y;
    double A1, A2;
    std::vector<TPrimitive*> Obstacles{Across, Round};
    ASSERT_TRUE(FindTheFirstPointOfIntersection(Moving, Obstacles, 1000 * Mil, 0, X, Y, A1, A2));
    EXPECT_EQ(X, 650 * Mil);
    Obstacles.push_back(Nearer);
    ASSERT_TRUE(FindTheFirstPointOfIntersection(Moving, Obstacles, 0, 0, X, Y, A1, A2));
    EXPECT_EQ(X, 225 * Mil);
    EXPECT_EQ(Y, 0);
    // A parallel centre line never crosses.
    std::vector<TPrimitive*> Parallel{Track(100 * Mil, 0, 900 * Mil, 0)};
    EXPECT_FALSE(FindTheFirstPointOfIntersection(Moving, Parallel, 0, 0, X, Y, A1, A2));
}

TEST_F(SlamJam, BreakPointsAtOneDistanceKeepTheFirst) {
    slamjam::TBreakPointSortedArray Points(0, 0);
    Points.Add(0, 10);
    Points.Add(10, 0);  // the same distance
    Points.Add(0, 5);
    EXPECT_EQ(Points.Count(), 2u);
    EXPECT_EQ(Points.First().Y, 5);
    Points.Add(3, 4);  // distance 5 again
    EXPECT_EQ(Points.First().X, 0);
}

TEST_F(SlamJam, RoundPadsAtAnOddAngleAreGrownTracks) {
    auto* Pad = new TPad;
    Pad->X = 500 * Mil, Pad->Y = 0;
    Pad->SetTopShape(PadShape::Round), Pad->SetTopXSize(60 * Mil), Pad->SetTopYSize(20 * Mil);
    Pad->HoleSize = 0;
    Pad->Layer = eTopLayer;
    Board->AddPrimitive(Pad);
    TTrack* Moving = Track(500 * Mil, 200 * Mil, 500 * Mil, -200 * Mil);
    // Upright (90 degrees) the stadium runs along Y: its top cap is 30 + 15 mil above the centre.
    Pad->Rotation = 90;
    EXPECT_EQ(Collide(*Moving, {Pad}, 500 * Mil, 200 * Mil).Y, 45 * Mil);
    // At 0 degrees it lies along X: 10 + 15 mil.
    Pad->Rotation = 0;
    EXPECT_EQ(Collide(*Moving, {Pad}, 500 * Mil, 200 * Mil).Y, 25 * Mil);
    // At 30 degrees the grown track between the end centres (20 mil apart each way from the
    // centre along 30 degrees) passes the vertical line higher than the flat stadium does.
    Pad->Rotation = 30;
    const TAnswer A = Collide(*Moving, {Pad}, 500 * Mil, 200 * Mil);
    EXPECT_TRUE(A.Found);
    EXPECT_GT(A.Y, 25 * Mil);
    EXPECT_LT(A.Y, 45 * Mil);
}

TEST(SlamJamGrid, SnapsBackAlongTheSegment) {
    struct TCase {
        Coord SX, SY, X, Y, WantX, WantY;
    };
    const double G = 100;
    const TCase Cases[] = {
        {0, 0, 350, 0, 300, 0},  // along +X: the last column at or before the point
        {0, 0, 300, 0, 300, 0},  // on a column already
        {1000, 0, 650, 0, 700, 0},  // along -X: the first column at or beyond the point
        {0, 0, 350, 350, 300, 300},  // diagonal through grid points
        {0, 0, 350, 175, 200, 100},  // half slope: every second column meets a row
        {0, 0, 50, 0, 0, 0},  // no column strictly beyond the start: the start
        {0, 0, 0, 250, 0, 200},  // along +Y on a grid column
        {20, 120, 20, 150, 20, 120},  // off the column: the start
        {0, 120, 0, 150, 0, 120},  // the row below lies behind the start: the start
        {0, 0, 350, 7, 200, 0},  // a shallow slope meets row 0 within 5 units at column 200
    };
    for (const TCase& C : Cases) {
        Coord X = C.X, Y = C.Y;
        GridSlamJamPoint(G, G, C.SX, C.SY, X, Y);
        EXPECT_EQ(X, C.WantX) << C.SX << "," << C.SY << " -> " << C.X << "," << C.Y;
        EXPECT_EQ(Y, C.WantY) << C.SX << "," << C.SY << " -> " << C.X << "," << C.Y;
    }
    // Without a grid the point stays.
    Coord X = 355, Y = 7;
    GridSlamJamPoint(0, 0, 0, 0, X, Y);
    EXPECT_EQ(X, 355);
    EXPECT_EQ(Y, 7);
}

}  // namespace
