/*
 * Runs OutlineSelectedPrimitives on a small board and judges it by what appears there. Each test
 * places its primitives, selects some, takes a snapshot with All, makes the call and then looks at
 * the difference. The snapshot has to follow the placing, or the test's own primitives would count
 * as new. The outline is checked by its measured distance from the selected track, not by a fixed
 * list of pieces, so it may be divided into tracks and arcs in any way.
 */
#include "geometry/PourConnect.h"

#include "../model/TestPrimitives.h"
#include "geometry/PairDistance.h"
#include "geometry/PolyPour.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace trazelle {
namespace {

constexpr Coord Mil = 10000;
// 100,000,000 units: a 200 mil track drawn from here runs to 102,000,000.
constexpr Coord Org = 10000 * Mil;

struct OutlineSelectedFixture : ::testing::Test {
    OutlineSelectedFixture() = default;
    // The board goes first, while the owner services are still installed. Left to the member's own
    // destructor, it would go after this body, when they have already been taken away.
    ~OutlineSelectedFixture() override {
        Board.reset();
        InstallOwnerServices(nullptr);
    }
    // Takes offsets from Origin, so a test that moves Origin must do so before calling this. The
    // fixture never deletes the track itself; it hands it to the board and returns the pointer for
    // selecting and measuring.
    TTrack* Track(Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer Layer) {
        auto* T = new TTrack;
        T->X1 = Origin + X1, T->Y1 = Origin + Y1, T->X2 = Origin + X2, T->Y2 = Origin + Y2;
        T->Width = 10 * Mil;
        T->Layer = Layer;
        Board->AddPrimitive(T);
        return T;
    }
    TPad* Pad(Coord X, Coord Y, TLayer Layer) {
        auto* P = new TPad;
        // Pads are placed from the constant Org, so changing Origin does not move them.
        P->X = Org + X, P->Y = Org + Y;
        P->Layer = Layer;
        P->SetTopShape(PadShape::Round);
        P->SetTopXSize(60 * Mil);
        P->SetTopYSize(60 * Mil);
        P->HoleSize = 0;
        Board->AddPrimitive(P);
        return P;
    }
    // Every object on the layer that is not in Before.
    std::vector<TPrimitive*> NewOn(TLayer Layer, const std::set<TPrimitive*>& Before) const {
        std::vector<TPrimitive*> L;
        Board->ForEachObject(
            [&](TPrimitive* P) {
                if (!Before.count(P)) L.push_back(P);
            },
            AllObjects, LayerSet{Layer}, 0);
        return L;
    }
    // Gathers objects of all layers by address, so two snapshots are equal only if nothing was
    // added or removed between them.
    std::set<TPrimitive*> All() const {
        std::set<TPrimitive*> S;
        Board->ForEachObject([&S](TPrimitive* P) { S.insert(P); }, AllObjects, LayerSet::All(), 0);
        return S;
    }

    Coord Origin = Org;  // where the fixture's tracks are drawn
    test::TRouterScope Router;
    // Declared after Router, so the board is built once the router scope exists.
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

TEST_F(OutlineSelectedFixture, SelectedTrackGetsAFreeKeepAwayOutlineOnItsLayer) {
    TTrack* T = Track(0, 0, 200 * Mil, 0, eTopLayer);
    // Lies 500 mil away on the same layer, so an outline drawn round it as well would fail the
    // distance check below.
    TTrack* Unselected = Track(0, 500 * Mil, 200 * Mil, 500 * Mil, eTopLayer);
    Track(0, 0, 200 * Mil, 0, eMidLayer1);  // not selected: no outline on its layer
    T->SetSelected(true);
    const std::set<TPrimitive*> Before = All();

    OutlineSelectedPrimitives(*Board);

    const std::vector<TPrimitive*> New = NewOn(eTopLayer, Before);
    ASSERT_FALSE(New.empty());
    // The box starts inside out, so the first piece sets all four sides.
    Coord X1 = MaxCoord, Y1 = MaxCoord, X2 = MinCoord, Y2 = MinCoord;
    for (TPrimitive* P : New) {
        SCOPED_TRACE(P->ObjectId);
        EXPECT_TRUE(P->ObjectId == eTrackObject || P->ObjectId == eArcObject);
        EXPECT_FALSE(P->GetInPolygon());
        EXPECT_EQ(P->Polygon, nullptr);
        EXPECT_EQ(P->Net, nullptr);
        EXPECT_TRUE(P->IsTopLevelObject());
        // The default polygon track width, drawn at the pour clearance from the track.
        if (P->ObjectId == eTrackObject) {
            EXPECT_EQ(static_cast<TTrack*>(P)->Width, 8 * Mil);
        }
        // The limits allow 2 units either way, which is 0.0002 mil.
        const Integer D = PrimitiveDistance(P, T);
        EXPECT_GE(D, DefaultPourClearance - 2);
        EXPECT_LE(D, DefaultPourClearance + 2);
        EXPECT_GT(PrimitiveDistance(P, Unselected), DefaultPourClearance);
        Coord A1, B1, A2, B2;
        P->GetBoundingRect(A1, B1, A2, B2);
        X1 = std::min(X1, A1), Y1 = std::min(Y1, B1), X2 = std::max(X2, A2), Y2 = std::max(Y2, B2);
    }
    // The pieces close round the track.
    EXPECT_LT(X1, T->X1);
    EXPECT_GT(X2, T->X2);
    // The track is level, with Y1 and Y2 both at 100,000,000, so these two checks need pieces
    // below it as well as above.
    EXPECT_LT(Y1, T->Y1);
    EXPECT_GT(Y2, T->Y2);
    EXPECT_TRUE(NewOn(eMidLayer1, Before).empty());
    // No polygon is left on the board.
    Integer Polygons = 0;
    Board->ForEachPolygon([&Polygons](TPrimitive*) { ++Polygons; });
    EXPECT_EQ(Polygons, 0);
}

// A board drawn at negative coordinates is searched like any other.
TEST_F(OutlineSelectedFixture, TracksAtNegativeCoordinatesAreOutlinedToo) {
    // Set before the track is drawn, which then runs from -100,000,000 to -98,000,000.
    Origin = -Org;
    TTrack* T = Track(0, 0, 200 * Mil, 0, eTopLayer);
    T->SetSelected(true);
    const std::set<TPrimitive*> Before = All();
    OutlineSelectedPrimitives(*Board);
    const std::vector<TPrimitive*> New = NewOn(eTopLayer, Before);
    ASSERT_FALSE(New.empty());
    for (TPrimitive* P : New) {
        const Integer D = PrimitiveDistance(P, T);
        EXPECT_GE(D, DefaultPourClearance - 2);
        EXPECT_LE(D, DefaultPourClearance + 2);
    }
}

TEST_F(OutlineSelectedFixture, SelectedPadsAndViasAloneGiveNoOutline) {
    TPad* P = Pad(0, 0, eTopLayer);
    auto* V = new TVia;
    V->X = Org + 300 * Mil, V->Y = Org;
    Board->AddPrimitive(V);
    P->SetSelected(true);
    V->SetSelected(true);
    const std::set<TPrimitive*> Before = All();
    OutlineSelectedPrimitives(*Board);
    // Compares the whole board, so an added piece on any layer fails the test, and so does a lost
    // pad or via.
    EXPECT_EQ(All(), Before);
}

}  // namespace
}  // namespace trazelle
