// The polygon and room editors in a view: their handles (none on an outline with an arc, and
// the click agrees), the resize a handle starts in one modify bracket, the polygon vertex
// command with its cancelled drags, the placements (a polygon needs three vertices; a room
// gets a unique name and the scope of the components inside it), the room's move with its
// components and their copper, and the room vertex command.
#include "KindEditorsFixture.h"
#include "ModuleDefaults.h"
#include "editing/OutlineEditProcesses.h"
#include "editing/PlaceObject.h"
#include "editing/PolygonEditor.h"
#include "editing/RoomEditor.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "query/QueryRuns.h"
#include "rules/RoomRules.h"
#include "rules/RuleKinds.h"
#include "rules/RuleUnit.h"
#include "services/server/PrimitiveUiServices.h"

#include <memory>
#include <vector>

using namespace trazelle;
using namespace platform;
using editing_test::KindEditorsFixture;
using editing_test::TEventCounter;

namespace {

using P = trazelle::TPoint;

std::vector<P> Points(std::span<const TPolySegment> S, Integer N) {
    std::vector<P> V;
    for (Integer I = 0; I <= N; ++I) V.push_back({S[std::size_t(I)].Vx, S[std::size_t(I)].Vy});
    return V;
}

TPolySegmentArray Box(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    TPolySegmentArray S{};
    const P Corners[] = {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, {X1, Y1}};
    for (std::size_t I = 0; I < 5; ++I) S[I].Vx = Corners[I].X, S[I].Vy = Corners[I].Y;
    return S;
}

// The polygon's property dialog: OK (a change) or Cancel.
struct TPolygonDialog : TPrimitiveUiServices {
    bool RunPolygonPlaneDialog(TPrimitive*, TBoard*) override { return Answer; }
    bool Answer = true;
};

// The module's defaults, with the polygon and the room at hand.
class TDefaults : public editing_test::TModuleDefaults {
public:
    TPoly& Poly = Of<TPoly>(ePolyObject);
    TConfinementConstraint& Room = Of<TConfinementConstraint>(eRuleObject);
};

class OutlineEditorTest : public KindEditorsFixture {
protected:
    void SetUp() override {
        KindEditorsFixture::SetUp();
        InstallPrimitiveUiServices(&Dialog);
        Defaults.Poly.Layer = eTopLayer;
        Defaults.Room.SetName("Room");
    }
    void TearDown() override {
        ResetPrimitiveUiServices();
        KindEditorsFixture::TearDown();
    }
    // A polygon on the top layer over the box, in the board.
    TPoly* AddPolygon(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* Poly = new TPoly;
        Poly->Layer = eTopLayer;
        Poly->SetSegments(Box(X1, Y1, X2, Y2), 4);
        Board->AddPrimitive(Poly);
        Poly->Validate();
        return Poly;
    }
    TConfinementConstraint* AddRoom(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* Room = new TConfinementConstraint;
        Room->SetName("Room");
        Room->SetRectangle(X1, Y1, X2, Y2);
        Room->SetRoomLayer(eTopLayer);
        Board->AddPrimitive(Room);
        return Room;
    }
    std::vector<TPoly*> Polygons() {
        std::vector<TPoly*> Found;
        Board->ForEachPolygon([&](TPrimitive* Q) { Found.push_back(static_cast<TPoly*>(Q)); });
        return Found;
    }
    TDefaults Defaults;
    TPolygonDialog Dialog;
};

}  // namespace

// ---- The polygon editor ---------------------------------------------------------------------------

TEST_F(OutlineEditorTest, PolygonHandlesAreOfferedOnlyWithoutArcsOrSplitPlanes) {
    TPoly* Poly = AddPolygon(C0, C0, C0 + 20 * Mil, C0 + 40 * Mil);
    TGraphicallyEditPrimitive* Editor = EditorOf(*Poly);
    ASSERT_NE(Editor, nullptr);
    struct Case {
        Coord X, Y;
        Byte Code;
    } Cases[] = {{C0, C0, 9},
                 {C0, C0 + 40 * Mil, 8},
                 {C0 + 20 * Mil, C0 + 20 * Mil, 7},
                 {C0 + 10 * Mil, C0 + 40 * Mil, 6},
                 {C0 + 5 * Mil, C0 + 8 * Mil, 2},
                 {C0 - 5 * Mil, C0, 0}};
    for (const Case& C : Cases) EXPECT_EQ(Editor->HitTest(*Poly, C.X, C.Y, View), C.Code) << C.X << "," << C.Y;

    // With an arc for its top edge only the body is hit, and neither the hit test nor a
    // resize scales an outline whose arc would come off its vertices.
    TPolySegment Arc = Poly->Segments[2];
    Arc.Kind = PolySegmentArc, Arc.Cx = C0 + 10 * Mil, Arc.Cy = C0 + 40 * Mil, Arc.R = 10 * Mil;
    Arc.StartAngle = 0, Arc.EndAngle = 180;
    Poly->SetSegment(2, Arc);
    Poly->Validate();
    // Just inside, within reach of the right-middle handle and of the first corner.
    const Coord In = 2000;
    EXPECT_EQ(Editor->HitTest(*Poly, C0 + 20 * Mil - In, C0 + 20 * Mil, View), 2);
    EXPECT_EQ(Editor->HitTest(*Poly, C0 + In, C0 + In, View), 2);
    TEventCounter Counter;
    EXPECT_FALSE(ResizePolygon(*Poly, 2, View));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{0, 0, 0}));

    // Straight again, but a split plane.
    Poly->SetSegments(Box(C0, C0, C0 + 20 * Mil, C0 + 40 * Mil), 4);
    Poly->PolygonType = ptSplitPlane;
    Poly->Validate();
    EXPECT_EQ(Editor->HitTest(*Poly, C0 + 20 * Mil - In, C0 + 20 * Mil, View), 2);
}

// The view shows 40 by 30 mil about its centre: the scripted points stay inside it.
TEST_F(OutlineEditorTest, RightMiddleHandleResizesOnlyTheWidthInOneBracket) {
    TPoly* Poly = AddPolygon(C0 - 10 * Mil, C0 - 10 * Mil, C0, C0 + 10 * Mil);
    TEventCounter Counter;
    Start(At(0, 0));
    MoveTo(At(3 * Mil, 5 * Mil));
    ClickAt(At(5 * Mil, 7 * Mil));
    EXPECT_TRUE(EditorOf(*Poly)->EditAtPoint(*Poly, C0, C0, View));
    const std::vector<P> Wider = Points(Box(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 5 * Mil, C0 + 10 * Mil), 4);
    EXPECT_EQ(Points(Poly->Segments, Poly->SegmentCount), Wider);
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));

    // Given up: the outline as it was, and modify-cancelled without an end-modify.
    MoveTo(At(-3 * Mil, -4 * Mil));
    Press(VK_ESCAPE);
    EXPECT_FALSE(ResizePolygon(*Poly, 7, View));
    EXPECT_EQ(Points(Poly->Segments, Poly->SegmentCount), Wider);
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{2, 1, 1}));
}

TEST_F(OutlineEditorTest, PolygonVertexCommandDragsAndCancelledDragsLeaveNoInsertedVertex) {
    TPoly* Poly = AddPolygon(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 10 * Mil, C0 + 10 * Mil);
    const std::vector<P> Before = Points(Poly->Segments, Poly->SegmentCount);
    TEventCounter Counter;
    Start(At(0, 0));
    ClickAt(At(0, 0));  // "Choose a polygon."
    ClickAt(At(10 * Mil, 0));  // the middle of the right edge: a vertex goes there
    MoveTo(At(15 * Mil, 2 * Mil));
    Press(VK_ESCAPE);  // the drag is given up
    ClickAt(At(10 * Mil, 10 * Mil));  // vertex 2
    MoveTo(At(12 * Mil, 12 * Mil));
    ClickAt(At(14 * Mil, 13 * Mil));
    // The script ends: Esc gives the next choice up, then the polygon choice.
    EditPolygonVertices(Board.get(), View);
    std::vector<P> After = Before;
    After[2] = {C0 + 14 * Mil, C0 + 13 * Mil};
    EXPECT_EQ(Points(Poly->Segments, Poly->SegmentCount), After);
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{3, 1, 2}));
    EXPECT_TRUE(Poly->GetEnabled());
}

TEST_F(OutlineEditorTest, PlacedPolygonNeedsThreeVertices) {
    // The dialog cancelled: nothing is asked for.
    Dialog.Answer = false;
    ClickAt(At(0, 0));
    EXPECT_EQ(EditorOf(Defaults.Poly)->PlaceInteractively(Defaults.Poly, 0, View), PlaceResult::Cancelled);
    EXPECT_EQ(Input.Next, 0u);
    Input.Steps.clear();
    Dialog.Answer = true;

    Start(At(-15 * Mil, -12 * Mil));
    ClickAt(At(0, 0));  // the start point
    ClickAt(At(10 * Mil, 0));
    ClickAt(At(0, 0));  // closed after two vertices
    EXPECT_EQ(PlaceObject(*Board, View, ePolyObject, "", 0), nullptr);
    EXPECT_TRUE(Polygons().empty());

    MoveTo(At(-15 * Mil, -12 * Mil));
    ClickAt(At(0, 0));
    ClickAt(At(10 * Mil, 0));
    ClickAt(At(10 * Mil, 10 * Mil));
    ClickAt(At(0, 0));  // a straight leg onto the first vertex closes
    TPrimitive* Placed = PlaceObject(*Board, View, ePolyObject, "", 0);
    ASSERT_NE(Placed, nullptr);
    auto* Poly = static_cast<TPoly*>(Placed);
    EXPECT_EQ(Points(Poly->Segments, Poly->SegmentCount),
              (std::vector<P>{{C0, C0}, {C0 + 10 * Mil, C0}, {C0 + 10 * Mil, C0 + 10 * Mil}, {C0, C0}}));
    EXPECT_EQ(Polygons().size(), 1u);
}

// ---- The room editor ----------------------------------------------------------------------------------

TEST_F(OutlineEditorTest, RoomTopHandleResizesOnlyTheHeightAndArcsOfferNone) {
    TConfinementConstraint* Room = AddRoom(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 10 * Mil, C0 + 5 * Mil);
    TGraphicallyEditPrimitive* Editor = EditorOf(*Room);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->HitTest(*Room, C0, C0 + 5 * Mil, View), 6);
    TEventCounter Counter;
    Start(At(0, 5 * Mil));
    ClickAt(At(3 * Mil, 12 * Mil));
    EXPECT_TRUE(Editor->EditAtPoint(*Room, C0, C0 + 5 * Mil, View));
    EXPECT_EQ(Points(Room->GetOutline(), Room->VertexCount),
              Points(Box(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 10 * Mil, C0 + 12 * Mil), 4));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));

    TPolySegmentArray S = Room->Vertices;
    // The right edge bulges out as a half circle: the top handle's place is only body now.
    S[1].Kind = PolySegmentArc, S[1].Cx = C0 + 10 * Mil, S[1].Cy = C0 + Mil, S[1].R = 11 * Mil;
    S[1].StartAngle = 270, S[1].EndAngle = 90;
    Room->SetOutline(S, 4);
    EXPECT_EQ(Editor->HitTest(*Room, C0, C0 + 12 * Mil - 2000, View), 2);
    EXPECT_EQ(Editor->HitTest(*Room, C0 - 20 * Mil, C0, View), 0);
    EXPECT_FALSE(ResizeRoom(*Room, 1, View));
}

TEST_F(OutlineEditorTest, PolygonalRoomsEndWhenTheStartPointIsGivenUp) {
    Press(VK_ESCAPE);
    EXPECT_EQ(PlacePolygonalRooms(Board.get(), View), nullptr);

    Start(At(0, 0));
    ClickAt(At(0, 0));
    ClickAt(At(10 * Mil, 0));
    ClickAt(At(10 * Mil, 10 * Mil));
    RightClickAt(At(0, 10 * Mil));  // closes the outline
    TConfinementConstraint* Room = PlacePolygonalRooms(Board.get(), View);
    ASSERT_NE(Room, nullptr);
    EXPECT_EQ(Room->VertexCount, 3);
    EXPECT_TRUE(Room->GetSelected());
    EXPECT_EQ(Defaults.Room.VertexCount, 4);  // the default room keeps its own outline
}

TEST_F(OutlineEditorTest, RoomVertexCommandDragsAnEdgeAndACancelledDragChangesNothing) {
    TConfinementConstraint* Room = AddRoom(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 10 * Mil, C0 + 10 * Mil);
    TEventCounter Counter;
    Start(At(0, 0));
    ClickAt(At(0, 0));  // "Choose a room."
    ClickAt(At(10 * Mil, 5 * Mil));  // on the right edge
    MoveTo(At(15 * Mil, 8 * Mil));
    Press(VK_ESCAPE);  // given up: the room stays as it was
    ClickAt(At(10 * Mil, 5 * Mil));
    MoveTo(At(14 * Mil, 0));
    ClickAt(At(16 * Mil, 0));  // the right edge 6 mil further right
    EditRoomVertices(Board.get(), View);
    EXPECT_EQ(Points(Room->GetOutline(), Room->VertexCount),
              Points(Box(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 16 * Mil, C0 + 10 * Mil), 4));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{2, 1, 1}));
    EXPECT_TRUE(Room->GetVisible());
}

namespace {

// Rooms whose scopes the rule unit compiles and the query engine matches.
class RoomRulesTest : public OutlineEditorTest {
protected:
    void SetUp() override {
        InitQueryRuns();
        OutlineEditorTest::SetUp();
        InstallRuleUnit();
    }
    void TearDown() override {
        ResetRuleUnit();
        OutlineEditorTest::TearDown();
        FreeQueryRuns();
    }
    TComp* AddComp(const char* Designator, Coord X, Coord Y, TNet* Net) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        C->X = X, C->Y = Y, C->Layer = eTopLayer;
        auto* Pad = new TPad;
        Pad->X = X, Pad->Y = Y, Pad->Layer = eTopLayer, Pad->Net = Net;
        Pad->SetTopXSize(2 * Mil), Pad->SetTopYSize(2 * Mil), Pad->HoleSize = 0;
        C->AddPrimitive(Pad);
        Board->AddPrimitive(C);
        C->Validate();
        return C;
    }
};

}  // namespace

TEST_F(RoomRulesTest, AnEnabledRoomCarriesItsMovableComponentsAndTheirCopperInside) {
    auto* Net = new TNet;
    Net->SetName("N1");
    Board->AddPrimitive(Net);
    TComp* Free = AddComp("U1", C0 - 5 * Mil, C0, Net);
    TComp* Locked = AddComp("U2", C0 + 2 * Mil, C0 - 5 * Mil, nullptr);
    auto* Track = new TTrack;
    Track->X1 = C0 - 5 * Mil, Track->Y1 = C0, Track->X2 = C0 - 2 * Mil, Track->Y2 = C0 + 3 * Mil;
    Track->Width = Mil, Track->Layer = eTopLayer, Track->Net = Net;
    Board->AddPrimitive(Track);
    TConfinementConstraint* Room = AddRoom(C0 - 10 * Mil, C0 - 10 * Mil, C0 + 5 * Mil, C0 + 5 * Mil);
    Room->SetScopeFromOutline(Board.get());
    Locked->SetMoveable(false);

    Start(At(0, 0));
    View->SetLocation(C0, C0);
    MoveTo(At(3 * Mil, 2 * Mil));
    ClickAt(At(6 * Mil, 4 * Mil));
    EXPECT_TRUE(EditorOf(*Room)->MoveInteractively(*Room, View));
    Coord X1, Y1, X2, Y2;
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((P{X1, Y1}), (P{C0 - 4 * Mil, C0 - 6 * Mil}));
    EXPECT_EQ((P{Free->X, Free->Y}), (P{C0 + Mil, C0 + 4 * Mil}));
    EXPECT_EQ((P{Track->X2, Track->Y2}), (P{C0 + 4 * Mil, C0 + 7 * Mil}));
    EXPECT_EQ((P{Locked->X, Locked->Y}), (P{C0 + 2 * Mil, C0 - 5 * Mil}));
    EXPECT_FALSE(Room->GetSelected());
}

TEST_F(RoomRulesTest, PlacedRectangularRoomHasAUniqueNameAndTheScopeOfItsComponents) {
    AddRoom(C0 + 500 * Mil, C0, C0 + 600 * Mil, C0 + 100 * Mil);  // already named "Room"
    auto* Comp = new TComp;
    Comp->Designator->SetText("U1");
    Comp->X = C0 - 5 * Mil, Comp->Y = C0 - 3 * Mil, Comp->Layer = eTopLayer;
    auto* Pad = new TPad;
    Pad->X = Comp->X, Pad->Y = Comp->Y, Pad->Layer = eTopLayer;
    Pad->SetTopXSize(2 * Mil), Pad->SetTopYSize(2 * Mil), Pad->HoleSize = 0;
    Comp->AddPrimitive(Pad);
    Board->AddPrimitive(Comp);
    Comp->Validate();

    View->SetLayerShown(eMechanical1, true);
    View->SetCurrentLayer(eMechanical1);  // a room goes on the top layer all the same
    Start(At(-15 * Mil, -12 * Mil));
    ClickAt(At(0, 0));  // the 10-mil square lands
    MoveTo(At(-10 * Mil, -5 * Mil));
    ClickAt(At(-15 * Mil, -12 * Mil));  // its lower-left corner dragged
    TPrimitive* Placed = PlaceObject(*Board, View, eRuleObject, "", 0);
    auto* Room = dynamic_cast<TConfinementConstraint*>(Placed);
    ASSERT_NE(Room, nullptr);
    Coord X1, Y1, X2, Y2;
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ((std::array<Coord, 4>{X1, Y1, X2, Y2}),
              (std::array<Coord, 4>{C0 - 15 * Mil, C0 - 12 * Mil, C0 + 10 * Mil, C0 + 10 * Mil}));
    EXPECT_NE(Room->GetName(), "Room");
    EXPECT_EQ(Room->GetScope1Expression().rfind("InComponentClass('", 0), 0u) << Room->GetScope1Expression();
    EXPECT_TRUE(Room->GetEnabled());
    EXPECT_EQ(Room->Layer, eTopLayer);
}
