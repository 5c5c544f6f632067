// Drawing outlines vertex by vertex: the corner modes, fixing and taking back legs, the merge
// of straight runs, closing, the mode cycle and the 501-record limit; the room placement
// driven in a view.
#include "ScriptedSteps.h"
#include "editing/PolyShapeOutline.h"
#include "editing/PolyShapePlacement.h"
#include "rules/RuleKinds.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

#include <gtest/gtest.h>
#include <vector>

using namespace trazelle;

namespace {

struct TEntryTest : ::testing::Test {
    TInteractiveRoutingOptions Options;
    TPolyOutline Outline;
    TOutlineEntry Entry{Outline, Options};

    void StartAt(Coord X, Coord Y, Byte Mode = 3) {
        Outline.Segments[0].Vx = X;
        Outline.Segments[0].Vy = Y;
        Options.PlaceTrackMode = Mode;
        Entry.Start(X, Y);
    }
    // The cursor moves to (X, Y) and the user clicks there.
    void ClickAt(Coord X, Coord Y) {
        Entry.ComputeCorner(X, Y);
        Entry.FixLeg(X, Y);
    }
    std::vector<TPoint> Vertices() const {
        std::vector<TPoint> V;
        for (Integer I = 0; I <= Outline.Count; ++I) V.push_back({Outline.Segments[I].Vx, Outline.Segments[I].Vy});
        return V;
    }
};

using P = TPoint;

}  // namespace

TEST_F(TEntryTest, StraightRunsMergeAndCloseRepeatsTheFirstVertex) {
    StartAt(0, 0, 1);
    ClickAt(1000, 0);
    ClickAt(2000, 0);  // along the same line: the run is extended
    EXPECT_EQ(Vertices(), (std::vector<P>{{0, 0}, {2000, 0}}));
    ClickAt(2000, 1000);
    EXPECT_EQ(Outline.Count, 2);
    EXPECT_TRUE(Entry.Placing());
    Entry.Close();  // a right click with three fixed vertices
    EXPECT_EQ(Vertices(), (std::vector<P>{{0, 0}, {2000, 0}, {2000, 1000}, {0, 0}}));
    EXPECT_EQ(Outline.Segments[3].Kind, PolySegmentLine);
}

TEST_F(TEntryTest, DiagonalRunsAreNotMergedAndAClickOnTheLastVertexAddsNothing) {
    StartAt(0, 0, 1);
    ClickAt(1000, 1000);
    ClickAt(1000, 1000);
    ClickAt(2000, 2000);
    EXPECT_EQ(Vertices(), (std::vector<P>{{0, 0}, {1000, 1000}, {2000, 2000}}));
}

TEST_F(TEntryTest, CornerModesPlaceTheCornerByTheCursorSlope) {
    struct Case {
        Byte Mode;
        Coord Cx, Cy;
        P Mid;
    } Cases[] = {
        {1, 300, 170, {300, 170}},     {2, 1000, 100, {1000, 0}},  // shallow: horizontal first
        {2, 100, 1000, {0, 1000}},  // steep: vertical first
        {2, 1000, 577, {0, 577}},  // 30 degrees: vertical up to the cursor's height
        {3, 1000, 577, {577, 577}},  // 30 degrees: the 45-degree diagonal first
        {3, 1000, 1732, {1000, 1000}},  // 60 degrees: the diagonal, then vertical
        {3, -1000, 577, {-577, 577}},  {3, 1000, -1732, {1000, -1000}}, {2, -1000, -1732, {-1000, 0}},
    };
    for (const Case& C : Cases) {
        StartAt(0, 0, C.Mode);
        Entry.ComputeCorner(C.Cx, C.Cy);
        EXPECT_EQ((P{Entry.MidX(), Entry.MidY()}), C.Mid) << int(C.Mode) << " " << C.Cx << "," << C.Cy;
    }
}

TEST_F(TEntryTest, ArcCornerFixesAQuarterCircleAndTwoVertices) {
    StartAt(0, 0, 4);
    Entry.ComputeCorner(1000, 1732);  // 60 degrees: the corner shares X with the cursor
    EXPECT_TRUE(Entry.IsArcCorner());
    EXPECT_EQ(Entry.Arc(), (TCornerArc{0, 1000, 1000, 270, 360}));
    Entry.FixLeg(1000, 1732);
    EXPECT_EQ(Vertices(), (std::vector<P>{{0, 0}, {1000, 1000}}));
    const TPolySegment& A = Outline.Segments[0];
    EXPECT_EQ(A.Kind, PolySegmentArc);
    EXPECT_EQ(A.R, 1000);
    EXPECT_EQ(A.StartAngle, 270);

    // The other quadrants, centred on (Mx, By) where the corner does not share X with the cursor.
    struct Case {
        Coord Cx, Cy;
        TCornerArc Arc;
    } Cases[] = {
        {1000, 577, {577, 0, 577, 90, 180}},
        {-1000, 577, {-577, 0, 577, 0, 90}},
        {-1000, -577, {-577, 0, 577, 270, 360}},
        {1000, -577, {577, 0, 577, 180, 270}},
    };
    for (const Case& C : Cases) {
        StartAt(0, 0, 4);
        Entry.ComputeCorner(C.Cx, C.Cy);
        EXPECT_EQ(Entry.Arc(), C.Arc) << C.Cx << "," << C.Cy;
    }
}

TEST_F(TEntryTest, OnlyAStraightLegOnTheFirstVertexCloses) {
    StartAt(0, 0, 1);
    ClickAt(1000, 0);
    ClickAt(1000, 1000);
    ClickAt(0, 0);
    EXPECT_FALSE(Entry.Placing());
    Entry.Close();
    EXPECT_EQ(Vertices(), (std::vector<P>{{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}}));

    // An arc leg that ends on the first vertex leaves the entry going.
    StartAt(0, 0, 1);
    ClickAt(1000, 1000);
    Entry.SetMode(4);
    Entry.ComputeCorner(-732, 0);  // from (1000, 1000): corner (0, 0), an arc of radius 1000
    ASSERT_TRUE(Entry.IsArcCorner());
    ASSERT_EQ((P{Entry.MidX(), Entry.MidY()}), (P{0, 0}));
    Entry.FixLeg(-732, 0);
    EXPECT_TRUE(Entry.Placing());
}

TEST_F(TEntryTest, PolygonEntryClosesWithinTheTrackWidth) {
    TOutlineEntry Wide(Outline, Options, 100);
    Outline.Segments[0].Vx = Outline.Segments[0].Vy = 0;
    Options.PlaceTrackMode = 1;
    Wide.Start(0, 0);
    for (P C : {P{1000, 0}, P{1000, 1000}, P{150, 60}}) {
        Wide.ComputeCorner(C.X, C.Y);
        Wide.FixLeg(C.X, C.Y);
    }
    EXPECT_TRUE(Wide.Placing());  // 150 is not within 100
    Wide.ComputeCorner(99, -99);
    Wide.FixLeg(99, -99);
    EXPECT_FALSE(Wide.Placing());
}

TEST_F(TEntryTest, TakeBackReturnsToTheStartAndNoFurther) {
    StartAt(100, 200, 1);
    ClickAt(1000, 200);
    Entry.TakeBack(500, 500);
    EXPECT_EQ(Outline.Count, 0);
    EXPECT_EQ((P{Entry.BeginX(), Entry.BeginY()}), (P{100, 200}));
    Entry.TakeBack(500, 500);
    EXPECT_EQ(Outline.Count, 0);
    EXPECT_EQ((P{Entry.BeginX(), Entry.BeginY()}), (P{100, 200}));
    EXPECT_EQ((P{Entry.MidX(), Entry.MidY()}), (P{500, 500}));  // the corner follows the cursor
}

TEST_F(TEntryTest, SpaceCyclesTheAllowedModes) {
    struct Case {
        Byte Allowed;
        std::vector<int> Modes;
    } Cases[] = {{AllCornerModes, {4, 1, 2, 3, 4}}, {StraightCornerModes, {1, 2, 3, 1}}, {0, {1, 1}}};
    for (const Case& C : Cases) {
        StartAt(0, 0, 3);
        Entry.SetAllowedCornerModes(C.Allowed);
        std::vector<int> Seen;
        for (std::size_t I = 0; I < C.Modes.size(); ++I) {
            Entry.NextCornerMode(10, 10);
            Seen.push_back(Entry.Mode());
        }
        EXPECT_EQ(Seen, C.Modes) << int(C.Allowed);
    }
}

TEST_F(TEntryTest, ALegAwayFromTheLastVertexKeepsItsStart) {
    StartAt(0, 0, 1);
    ClickAt(1000, 0);
    // Something else moved the shared corner state's begin point.
    Options.Coords[corner_field::BeginX] = 1000;
    Options.Coords[corner_field::BeginY] = 500;
    ClickAt(3000, 2000);
    EXPECT_EQ(Vertices(), (std::vector<P>{{0, 0}, {1000, 0}, {1000, 500}, {3000, 2000}}));
}

TEST_F(TEntryTest, AFullOutlineIsNeverWrittenPastAndStillCloses) {
    StartAt(0, 0, 1);
    for (Coord I = 1; I <= 520; ++I) ClickAt(I * 10, (I % 2) * 1000 + I);
    EXPECT_EQ(Outline.Count, MaxOutlineVertices);
    const TPolySegment Last = Outline.Segments[MaxOutlineVertices];
    EXPECT_EQ(Last.Vx, 5000);  // the 500th click; the later ones were dropped
    Entry.Close();
    EXPECT_EQ(Outline.Count, MaxOutlineVertices);
    EXPECT_EQ((P{Outline.Segments[500].Vx, Outline.Segments[500].Vy}), (P{0, 0}));
}

// ---- The room placement driven in a view -------------------------------------------------------------

namespace {

class RoomPlacementTest : public editing_test::StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        GlobalSystemOptions->DoOnlineDRC = false;
        Room.Board = Board.get();
        Room.Vertices[0].Vx = C0;
        Room.Vertices[0].Vy = C0;
        Room.VertexCount = 0;
        Start(At(0, 0));
        View->SetLocation(C0, C0);
    }
    std::vector<P> RoomVertices() const {
        std::vector<P> V;
        for (Integer I = 0; I <= Room.VertexCount; ++I) V.push_back({Room.Vertices[I].Vx, Room.Vertices[I].Vy});
        return V;
    }
    TConfinementConstraint Room;
};

TEST_F(RoomPlacementTest, RightClickAfterThreeVerticesClosesTheOutline) {
    GlobalInteractiveRoutingOptions->PlaceTrackMode = 2;
    ClickAt(At(10 * Mil, 0));
    ClickAt(At(10 * Mil, 8 * Mil));
    RightClickAt(At(-5 * Mil, 3 * Mil));
    {
        TProcessGraphicallyPlaceRoom Place(Board.get(), View, &Room);
        EXPECT_EQ(Place.Entry.Mode(), 3);
        EXPECT_TRUE(Place.Execute());
    }
    EXPECT_EQ(RoomVertices(), (std::vector<P>{{C0, C0}, {C0 + 10 * Mil, C0}, {C0 + 10 * Mil, C0 + 8 * Mil}, {C0, C0}}));
    EXPECT_EQ(GlobalInteractiveRoutingOptions->PlaceTrackMode, 2);  // the mode in force before
}

TEST_F(RoomPlacementTest, SpaceOffersNoArcsAndEscPutsTheRoomBack) {
    MoveTo(At(6 * Mil, 2 * Mil));
    Press(platform::VK_SPACE);
    ClickAt(At(6 * Mil, 2 * Mil));
    Press(platform::VK_ESCAPE);
    TProcessGraphicallyPlaceRoom Place(Board.get(), View, &Room);
    Byte SeenMode = 0;
    // The first leg fixed in mode 1 goes straight to the cursor.
    EXPECT_FALSE(Place.Execute());
    SeenMode = Place.Entry.Mode();
    EXPECT_EQ(SeenMode, 1);
    EXPECT_EQ(Place.Outline.Count, 1);
    EXPECT_EQ((P{Place.Outline.Segments[1].Vx, Place.Outline.Segments[1].Vy}), (P{C0 + 6 * Mil, C0 + 2 * Mil}));
    EXPECT_EQ(RoomVertices(), (std::vector<P>{{C0, C0}}));
}

}  // namespace
