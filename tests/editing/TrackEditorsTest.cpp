// The track, arc and via editors in a view: the hit codes of bodies and handles turned with the
// object, the hot spots offered to the cursor snap (ends, grid points along axis tracks, the
// probe of a 45-degree track), objects off a board, and the placement answers.
#include "editing/TrackEditors.h"

#include "EditingFixture.h"
#include "ModuleDefaults.h"
#include "editing/EditorTable.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>

using namespace trazelle;
using namespace platform;
using editing_test::ViewFixture;

namespace {

// Checks the editors of tracks, arcs and vias by asking them directly for hit codes and snap
// points, and by running their placement on posted mouse and key messages. The fixture supplies
// the editor table, a visible current top layer and helpers that put objects on the board and
// query their editor. Most tests walk a table of cases, each with its expected answer. Placement
// runs its own input loop until it ends, so a test posts the whole input first and only then makes
// the call.
class TrackEditorsTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        CreateEditorTable();
        View->SetLayerShown(eTopLayer, true);
        View->SetCurrentLayer(eTopLayer);
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = false;
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the table goes while the base's view and board
        // still exist.
        FreeEditorTable();
        ViewFixture::TearDown();
    }
    TTrack* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* T = new TTrack;
        T->Layer = eTopLayer;
        // With this width the copper reaches 5000 to each side of the centre line, so a point
        // 50000 away is clearly a miss.
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10000;
        Board->AddPrimitive(T);
        return T;
    }
    TArc* AddArc(double Start, double End) {
        auto* A = new TArc;
        A->Layer = eTopLayer;
        A->XCenter = 1000000, A->YCenter = 1000000, A->Radius = 100000, A->Width = 10000;
        A->StartAngle = Start, A->EndAngle = End;
        // Runs once the geometry is complete and before the board gets the arc.
        A->Validate();
        Board->AddPrimitive(A);
        return A;
    }
    // The answer is the code of the handle or body found at the point, and 0 when nothing is hit.
    Byte Hit(TPrimitive& P, Coord X, Coord Y) { return EditorOf(P)->HitTest(P, X, Y, View); }
    // The hot spots the editor offers with the pointer (and the grid cursor) at (X, Y).
    std::set<std::pair<Coord, Coord>> HotSpots(TPrimitive& P, Coord X, Coord Y, bool* Answer = nullptr) {
        View->SetLocation(X, Y);
        // Works out the grid cursor from the location just set; the raw location is then put back,
        // so the editor sees both the grid point and the unrounded pointer.
        View->SnapLocation();
        View->SetLocation(X, Y);  // the raw pointer, as during the snap search
        TCoordinates Points;
        const bool A = EditorOf(P)->SnapToPrimitive(P, Points, View);
        if (Answer) *Answer = A;
        std::set<std::pair<Coord, Coord>> Out;
        // A set drops repeats and order, so a grid point that coincides with an end counts once in
        // the comparisons.
        for (Integer I = 0; I < Points.Count; ++I) Out.insert({Points.X[I], Points.Y[I]});
        return Out;
    }
};

TEST_F(TrackEditorsTest, TrackHitCodesTurnWithTheTrack) {
    // The code depends on the handle and on the direction of the track: the end gives 7 and the
    // middle 6 on a horizontal track, the reverse on a vertical one, and 9 and 8 on a diagonal.
    // The body gives 2. The last track is only 4000 long, so its end lies 2000 from its middle and
    // both are in reach; the 6 shows that the middle is chosen.
    struct TCase {
        const char* Name;
        std::array<Coord, 4> Ends;
        Coord X, Y;
        Byte Expected;
    } Cases[] = {
        {"horizontal end", {900000, 1000000, 1100000, 1000000}, 900000, 1000000, 7},
        {"horizontal middle", {900000, 1000000, 1100000, 1000000}, 1000000, 1000000, 6},
        {"horizontal body", {900000, 1000000, 1100000, 1000000}, 950000, 1000000, 2},
        {"beside", {900000, 1000000, 1100000, 1000000}, 950000, 1050000, 0},
        {"vertical end", {1000000, 900000, 1000000, 1100000}, 1000000, 1100000, 6},
        {"vertical middle", {1000000, 900000, 1000000, 1100000}, 1000000, 1000000, 7},
        {"diagonal end", {900000, 900000, 1100000, 1100000}, 900000, 900000, 9},
        {"diagonal middle", {900000, 900000, 1100000, 1100000}, 1000000, 1000000, 8},
        {"short: the middle wins", {1000000, 1000000, 1004000, 1000000}, 1000000, 1000000, 6},
    };
    for (const TCase& C : Cases) {
        TTrack* T = AddTrack(C.Ends[0], C.Ends[1], C.Ends[2], C.Ends[3]);
        EXPECT_EQ(Hit(*T, C.X, C.Y), C.Expected) << C.Name;
        Board->RemovePrimitive(T);
        // The board lets go of the track first and is then handed its ownership, so T must not be
        // used after this.
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(T));
    }
}

TEST_F(TrackEditorsTest, ArcHitCodesOfCentreEndsAndMiddle) {
    // The arc's middle at 45 degrees is 1000000 + 100000 * 0.70711 = 1070711 on both axes, and the
    // body point lies at 22.5 degrees, clear of the handles. From 270 to 90 the sweep runs through
    // 0, so the middle is at (1100000, 1000000); a plain average of the angles would give 180 and
    // put it on the opposite side, where the last case expects no hit.
    struct TCase {
        const char* Name;
        double Start, End;
        Coord X, Y;
        Byte Expected;
    } Cases[] = {
        {"centre", 0, 90, 1000000, 1000000, 2},
        {"start", 0, 90, 1100000, 1000000, 6},
        {"end", 0, 90, 1000000, 1100000, 7},
        {"middle", 0, 90, 1070711, 1070711, 9},
        {"body", 0, 90, 1092388, 1038268, 2},
        {"passing 0 degrees: the middle is on the far side", 270, 90, 1100000, 1000000, 7},
        {"passing 0 degrees: nothing opposite", 270, 90, 900000, 1000000, 0},
    };
    for (const TCase& C : Cases) {
        TArc* A = AddArc(C.Start, C.End);
        EXPECT_EQ(Hit(*A, C.X, C.Y), C.Expected) << C.Name;
        Board->RemovePrimitive(A);
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(A));
    }
}

TEST_F(TrackEditorsTest, TrackHotSpots) {
    // Grid points on a track are offered only while the pointer is within this distance of it:
    // below, 8000 away adds one and 30000 away leaves just the two ends.
    Board->ElectricalGridRange = 10000;
    using TSpots = std::set<std::pair<Coord, Coord>>;
    TTrack* Horizontal = AddTrack(900000, 1000000, 1100000, 1000000);
    EXPECT_EQ(HotSpots(*Horizontal, 905000, 1000000), (TSpots{{900000, 1000000}, {1100000, 1000000}}));
    // The extra point takes its X from the grid, 1003000 rounded to 1000000, and its Y from the
    // track, not from the pointer.
    EXPECT_EQ(HotSpots(*Horizontal, 1003000, 1008000),
              (TSpots{{900000, 1000000}, {1100000, 1000000}, {1000000, 1000000}}));
    EXPECT_EQ(HotSpots(*Horizontal, 1003000, 1030000), (TSpots{{900000, 1000000}, {1100000, 1000000}}));

    // The coarse grid rounds the pointer's Y of 1030000 to 1000000, below the track's start at
    // 1010000. The pointer is only 5000 from the track, so it is not the distance that rules the
    // point out.
    Board->SnapGridSize = Board->SnapGridSizeY = 100000;
    TTrack* Vertical = AddTrack(1000000, 1010000, 1000000, 1090000);
    EXPECT_EQ(HotSpots(*Vertical, 1005000, 1030000), (TSpots{{1000000, 1010000}, {1000000, 1090000}}))
        << "the grid Y lies outside the track";
    Board->SnapGridSize = Board->SnapGridSizeY = 10000;

    TTrack* Diagonal = AddTrack(900000, 900000, 1100000, 1100000);
    // The pointer's foot on the diagonal is (1000000, 1000000), about 7071 away. The mirrored
    // pointer in the next check is just as near but gets only the ends.
    EXPECT_EQ(HotSpots(*Diagonal, 1005000, 995000), (TSpots{{900000, 900000}, {1100000, 1100000}, {1000000, 1000000}}));
    EXPECT_EQ(HotSpots(*Diagonal, 995000, 1005000), (TSpots{{900000, 900000}, {1100000, 1100000}}))
        << "the probe runs to one side only";
    // One unit more in Y than in X and the track no longer counts as 45 degrees, so the extra
    // point is gone.
    TTrack* Nearly = AddTrack(900000, 900000, 1100000, 1100001);
    EXPECT_EQ(HotSpots(*Nearly, 1005000, 995000).size(), 2u);
}

TEST_F(TrackEditorsTest, ObjectsOffTheBoard) {
    TTrack Track;
    Track.X1 = 900000, Track.Y1 = Track.Y2 = 1000000, Track.X2 = 1100000;
    // Starts as true so that the editor's false can be told from an answer that was not written.
    bool Answer = true;
    EXPECT_TRUE(HotSpots(Track, 1000000, 1000000, &Answer).empty());
    EXPECT_FALSE(Answer);
    EXPECT_EQ(Hit(Track, 1000000, 1000000), 0);
    EXPECT_FALSE(EditorOf(Track)->EditAtPoint(Track, 1000000, 1000000, View));

    TArc Arc;
    Arc.XCenter = Arc.YCenter = 1000000, Arc.Radius = 100000, Arc.StartAngle = 0, Arc.EndAngle = 90;
    // Unlike the track, an arc without a board still offers two points and answers true, even with
    // the pointer far away at (0, 0).
    EXPECT_EQ(HotSpots(Arc, 0, 0, &Answer).size(), 2u);
    EXPECT_TRUE(Answer);
    EXPECT_EQ(Hit(Arc, 1000000, 1000000), 0);
    EXPECT_FALSE(EditorOf(Arc)->EditAtPoint(Arc, 1000000, 1000000, View));

    TVia Via;
    Via.X = 500, Via.Y = 700;
    TCoordinates Points;
    // The via needs neither a board nor a view for this: it offers its centre, on the multi-layer.
    EXPECT_TRUE(EditorOf(Via)->SnapToPrimitive(Via, Points, nullptr));
    ASSERT_EQ(Points.Count, 1);
    EXPECT_EQ((std::array<Coord, 3>{Points.X[0], Points.Y[0], Points.Layer[0]}),
              (std::array<Coord, 3>{500, 700, eMultiLayer}));
}

TEST_F(TrackEditorsTest, EditHandleAtPointIsTheTrackMiddle) {
    // The odd length puts the exact middle at 1000000.5, which no coordinate can hold; the point
    // half a unit away must still count as the middle.
    TTrack* T = AddTrack(900000, 1000000, 1100001, 1000000);
    auto& E = *EditorOf(*T);
    EXPECT_TRUE(E.EditHandleAtPoint(*T, 1000000, 1000000, View));
    EXPECT_FALSE(E.EditHandleAtPoint(*T, 920000, 1000000, View));
}

TEST_F(TrackEditorsTest, PlacingATrackAnswersWhichStepEnded) {
    // A new track at the cursor; the location process commits on a still click, the drag of
    // its second end needs a move.
    const POINT Start = ScreenOf(1000000, 1000000), Far = ScreenOf(1100000, 1000000);
    // The answers tell how far the placement came: 1 when given up before the first point is
    // fixed, 0 when the second end is cancelled, and 2 when both ends are set.
    struct TCase {
        const char* Name;
        std::function<void()> Script;
        Integer Expected;
    } Cases[] = {
        {"given up while positioning", [&] { Key(VK_ESCAPE); }, 1},
        {"the end is cancelled",
         [&] {
             Click(Start);
             Key(VK_ESCAPE);
         },
         0},
        {"placed",
         [&] {
             Click(Start);
             Move(Far);
             Click(Far);
         },
         2},
    };
    for (const TCase& C : Cases) {
        PointerAt(Start);
        auto T = std::make_unique<TTrack>();
        // The track is not added to the board, only told which one it belongs to, so the test
        // keeps ownership and each case starts with a new track.
        T->Board = Board.get();
        T->Layer = eTopLayer;
        C.Script();
        PointerAt(Start);  // posting moved the pointer; the placement starts where it was
        EXPECT_EQ(EditorOf(*T)->PlaceInteractively(*T, 0, View), C.Expected) << C.Name;
        // The ends are compared only for a finished placement.
        if (C.Expected == 2)
            EXPECT_EQ((std::array<Coord, 4>{T->X1, T->Y1, T->X2, T->Y2}),
                      (std::array<Coord, 4>{1000000, 1000000, 1100000, 1000000}));
    }
}

TEST_F(TrackEditorsTest, PlacingAnArcByEachMethod) {
    const POINT Centre = ScreenOf(1000000, 1000000), Edge = ScreenOf(1100000, 1000000), Up = ScreenOf(1000000, 1100000),
                Left = ScreenOf(900000, 1000000);
    // Mode picks the way the arc is drawn and so how many clicks the script needs. Radius is
    // compared only where Expected is 2, so the 0 in the last two rows is not looked at.
    struct TCase {
        Integer Mode;
        std::function<void()> Script;
        Integer Expected;
        Coord Radius;
    } Cases[] = {
        {0,
         [&] {
             Click(Centre);
             Move(Edge);
             Click(Edge);  // radius
             Move(Up);
             Click(Up);  // start angle 90
             Move(Left);
             Click(Left);  // end angle 180
         },
         2, 100000},
        {1,
         [&] {
             // The two clicks lie 100000 apart and become the ends of a quarter arc, whose radius
             // is that distance divided by the square root of 2, or 70711.
             Click(Centre);
             Move(Edge);
             Click(Edge);
         },
         2, 70711},
        {3,
         [&] {
             // Two clicks suffice here: the centre and a point on the circle, which gives a full
             // circle of radius 100000.
             Click(Centre);
             Move(Up);
             Click(Up);
         },
         2, 100000},
        {3, [&] { Key(VK_ESCAPE); }, 1, 0},
        {7, [] {}, 1, 0},
    };
    for (const TCase& C : Cases) {
        PointerAt(Centre);
        auto A = std::make_unique<TArc>();
        A->Board = Board.get();
        A->Layer = eTopLayer;
        // For mode 7 this posts nothing, so the placement has to answer 1 by itself without
        // waiting for input.
        C.Script();
        PointerAt(Centre);
        EXPECT_EQ(EditorOf(*A)->PlaceInteractively(*A, C.Mode, View), C.Expected) << C.Mode;
        if (C.Expected == 2) EXPECT_EQ(A->Radius, C.Radius) << C.Mode;
        if (C.Mode == 3 && C.Expected == 2) EXPECT_TRUE(A->IsFullCircle());
    }
}

TEST_F(TrackEditorsTest, PlaceViaPlacesOneAfterAnotherUntilATurnIsCancelled) {
    // Held in an optional so that the defaults can be taken down in the middle of the test, before
    // the last check.
    std::optional<editing_test::TModuleDefaults> Defaults(std::in_place);
    auto& Via = Defaults->Of<TVia>(eViaObject);
    Via.Diameter = 50000;
    const POINT A = ScreenOf(950000, 1000000), B = ScreenOf(1050000, 1050000);
    // Two vias and the Esc that ends the series are queued together, because the call below
    // returns only when a turn is cancelled.
    Move(A);
    Click(A);
    Move(B);
    Click(B);
    Key(VK_ESCAPE);
    TPrimitive* Last = PlaceTrackArcOrVia(*Board, View, eViaObject, "", 0);
    std::vector<std::pair<Coord, Coord>> Placed;
    Board->ForEachVia([&](TPrimitive* P) { Placed.push_back({P->GetX(), P->GetY()}); });
    // Sorted by X so that the comparison does not depend on the order in which the board lists its
    // vias.
    std::sort(Placed.begin(), Placed.end());
    EXPECT_EQ(Placed, (std::vector<std::pair<Coord, Coord>>{{950000, 1000000}, {1050000, 1050000}}));
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ((std::array<Coord, 2>{Last->GetX(), Last->GetY()}), (std::array<Coord, 2>{1050000, 1050000}));
    EXPECT_EQ(Via.GetX(), 0) << "the default itself stays where it was";
    // The reference Via goes with the defaults here and must not be used any more.
    Defaults.reset();
    EXPECT_EQ(PlaceTrackArcOrVia(*Board, View, eTrackObject, "", 0), nullptr) << "no default track";
}

}  // namespace
