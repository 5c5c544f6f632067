// Loop removal after a new route: the old copper between the route's ends goes, what a branch
// needs stays, and teardrops, component copper and copper away from the ends are left alone.
#include "MANROUTE/LoopRemoval.h"

#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "setup/preferences/SystemOptions.h"
#include "tests/editing/EditingFixture.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace trazelle;
// The helpers below take mils and scale by this themselves, whereas RemoveLoop takes units. A
// value already scaled must not be passed to a helper.
constexpr Coord Mil = 10000;

class LoopRemoval : public editing_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The last test turns this global option off, so it is set anew for each test.
        GlobalSystemOptions->LoopRemoval = true;
        Net = Board->AddNewPrimitive(std::make_unique<TNet>());
        Net->SetName("N1");
    }
    TPad* PadAt(Coord X, Coord Y) {
        auto P = std::make_unique<TPad>();
        P->X = X * Mil, P->Y = Y * Mil;
        // On the multi-layer the pad meets the top-layer tracks that TrackAt makes.
        P->Layer = eMultiLayer;
        P->HoleSize = 30 * Mil;
        P->SetTopXSize(60 * Mil), P->SetTopYSize(60 * Mil);
        P->SetMidXSize(60 * Mil), P->SetMidYSize(60 * Mil);
        P->SetBotXSize(60 * Mil), P->SetBotYSize(60 * Mil);
        P->Net = Net;
        // The board takes ownership, and the returned pointer is only a handle for the checks.
        return Board->AddNewPrimitive(std::move(P));
    }
    TTrack* TrackAt(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto T = std::make_unique<TTrack>();
        T->X1 = X1 * Mil, T->Y1 = Y1 * Mil, T->X2 = X2 * Mil, T->Y2 = Y2 * Mil;
        T->Width = 10 * Mil;
        T->Layer = eTopLayer;
        T->Net = Net;
        return Board->AddNewPrimitive(std::move(T));
    }
    // The new route from (0, 0) to (1000, 0) mil along y = 100 mil.
    std::vector<TPrimitive*> NewRoute() {
        // Up, across and down: the route shares just its two end points with old copper along y =
        // 0, which closes the loop.
        return {TrackAt(0, 0, 0, 100), TrackAt(0, 100, 1000, 100), TrackAt(1000, 100, 1000, 0)};
    }
    std::vector<TPrimitive*> Remove(const std::vector<TPrimitive*>& Route) {
        // These ends must stay the same as the first and last points of NewRoute.
        return RemoveLoop(0, 0, 1000 * Mil, 0, Net, Board.get(), Route);
    }
    static bool Has(const std::vector<TPrimitive*>& L, const TPrimitive* P) {
        return std::find(L.begin(), L.end(), P) != L.end();
    }

    TNet* Net = nullptr;
};

TEST_F(LoopRemoval, AnOldTrackParallelToTheRouteGoes) {
    PadAt(0, 0);
    PadAt(1000, 0);
    TTrack* Old = TrackAt(0, 0, 1000, 0);
    const std::vector<TPrimitive*> Route = NewRoute();
    const std::vector<TPrimitive*> Removed = Remove(Route);
    ASSERT_EQ(Removed.size(), 1u);
    EXPECT_EQ(Removed[0], Old);
    // The track is read after its removal, so RemoveLoop has to take it off the board without
    // destroying it.
    EXPECT_FALSE(Old->GetInBoard());
    for (TPrimitive* P : Route) EXPECT_TRUE(P->GetInBoard());
}

TEST_F(LoopRemoval, AnOldPathOfManyPiecesGoesWhole) {
    PadAt(0, 0);
    PadAt(1000, 0);
    // The route comes first among the net's objects: the region must not depend on the order.
    const std::vector<TPrimitive*> Route = NewRoute();
    std::vector<TTrack*> Old{TrackAt(0, 0, 100, 0)};
    // X runs from 100 to 890 and gives 80 short pieces; with the two long end pieces, 82 tracks
    // have to go.
    for (Coord X = 100; X < 900; X += 10) Old.push_back(TrackAt(X, 0, X + 10, 0));
    Old.push_back(TrackAt(900, 0, 1000, 0));
    const std::vector<TPrimitive*> Removed = Remove(Route);
    EXPECT_EQ(Removed.size(), Old.size());
    for (const TTrack* T : Old) EXPECT_FALSE(T->GetInBoard());
}

TEST_F(LoopRemoval, ABranchKeepsWhatItNeeds) {
    PadAt(0, 0);
    PadAt(1000, 0);
    PadAt(500, -500);
    TTrack* ToJunction = TrackAt(0, 0, 500, 0);
    TTrack* ToEnd = TrackAt(500, 0, 1000, 0);
    // The pad at (500, -500) hangs on this branch. Taking away both halves of the old line would
    // cut it off, so one half has to stay.
    TTrack* Branch = TrackAt(500, 0, 500, -500);
    const std::vector<TPrimitive*> Removed = Remove(NewRoute());
    // The branch still reaches the left pad through ToJunction, and the right pad from there over
    // the new route, so only ToEnd is redundant.
    EXPECT_TRUE(Has(Removed, ToEnd));
    EXPECT_EQ(Removed.size(), 1u);
    EXPECT_TRUE(ToJunction->GetInBoard());
    EXPECT_TRUE(Branch->GetInBoard());
}

TEST_F(LoopRemoval, TeardropsAndFarCopperStayAndTheOptionTurnsItOff) {
    PadAt(0, 0);
    PadAt(1000, 0);
    // This track lies just where the first test's old track is removed, so here the teardrop flag
    // is what keeps it.
    TTrack* Tear = TrackAt(0, 0, 1000, 0);
    Tear->SetTearDrop(true);
    // The net's copper beyond another pad, away from the route's ends.
    PadAt(3000, 0);
    TTrack* Far1 = TrackAt(3000, 0, 4000, 0);
    TTrack* Far2 = TrackAt(3000, 0, 3000, 1000);
    EXPECT_TRUE(Remove(NewRoute()).empty());
    EXPECT_TRUE(Tear->GetInBoard());
    EXPECT_TRUE(Far1->GetInBoard() && Far2->GetInBoard());

    // With the flag cleared, only the switched-off option can keep the track. NewRoute lays a
    // second copy of the route over the first, which does no harm to the check.
    Tear->SetTearDrop(false);
    GlobalSystemOptions->LoopRemoval = false;
    EXPECT_TRUE(Remove(NewRoute()).empty());
    EXPECT_TRUE(Tear->GetInBoard());
    EXPECT_TRUE(RemoveLoop(0, 0, 1000 * Mil, 0, Net, Board.get(), {}).empty());
}

}  // namespace
