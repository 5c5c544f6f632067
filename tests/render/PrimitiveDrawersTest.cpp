// The per-kind drawers on small fixtures through the recording context: connection lines, pad
// shapes and holes, vias, texts, polygons and the board outline, rooms, components, net
// flashing and dimension hot spots.
#include "RenderFixture.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/dimensions/DimOriginal.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Clock.h"
#include "render/DrawDimension.h"
#include "render/DrawGroup.h"
#include "render/DrawPad.h"
#include "render/DrawPoly.h"
#include "render/DrawText.h"
#include "render/DrawTrack.h"
#include "services/rules/RoomOutlineServices.h"

using namespace trazelle;
using namespace platform;
using render_test::RenderTest;

// Text measuring starts the system's font configuration, which keeps its caches to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

constexpr Coord Mil = 10000;  // ten pixels at the fixture's scale

// Runs single drawers against the recording context and reads the result from the calls. Layers
// are coloured by their own number, so a colour in a recorded pen or brush tells which layer was
// being drawn.
class PrimitiveDrawersTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        DrawLayersNamedByColour();
        GlobalSystemOptions->BoardAreaColor = 0;
        P.SetDrawMode(DrawModeNormal);
    }
    // The board is a member and would otherwise outlive this method, so it is released here, ahead
    // of the drawer table and the base fixture.
    void TearDown() override {
        Board.reset();
        FreeDrawerTable();
        RenderTest::TearDown();
    }
    // The colours of the brushes (solids) or pens (lines) selected, in order, without repeats.
    std::vector<Integer> Colors(const char* What) const {
        std::vector<Integer> Out;
        for (const auto& C : Recorder->Calls()) {
            if (C.Name != "SelectObject" || C.Text != What) continue;
            // The style is the first recorded argument of pens and brushes alike. The colour is
            // the third for a pen, after its width, but the second for a brush.
            const bool Null = std::string(What) == "Pen" ? C.Args[0] == PS_NULL : C.Args[0] == BS_NULL;
            const Integer Color = Integer(std::string(What) == "Pen" ? C.Args[2] : C.Args[1]);
            // Null pens and brushes are skipped. Only neighbouring repeats are merged, so a colour
            // that comes back after another one is listed again.
            if (!Null && (Out.empty() || Out.back() != Color)) Out.push_back(Color);
        }
        return Out;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> Out;
        for (const auto& C : Recorder->Calls())
            if (C.Name == "TextOut") Out.push_back(C.Text);
        return Out;
    }
    // Puts a top-layer pad without a hole at (400, 300) pixels. The sizes are in board units and
    // the reference stays good until the pad is taken off the board and deleted.
    TPad& NewPad(TShapeKind Shape, Coord XSize, Coord YSize, double Rotation = 0) {
        auto* Pad = new TPad;
        Pad->Layer = eTopLayer, Pad->X = 400000, Pad->Y = 300000, Pad->Rotation = Rotation, Pad->HoleSize = 0;
        Pad->SetTopShape(Shape), Pad->SetTopXSize(XSize), Pad->SetTopYSize(YSize);
        Board->AddPrimitive(Pad);
        return *Pad;
    }
    // Made by the constructor, so it already exists when SetUp runs.
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

}  // namespace

// ---- Connections ----

TEST_F(PrimitiveDrawersTest, ConnectionLinesAreDottedWhenMarkedAndHiddenWithTheirNet) {
    // Declared before the connection that points to it, so it outlives it.
    TNet Net;
    Net.Color = 4242;
    TConnection C;
    C.X1 = 100000, C.Y1 = 100000, C.X2 = 300000, C.Y2 = 200000, C.Net = &Net;
    TDrawConnection D;
    D.DrawSolidPart(C, P);
    // The line takes the colour of the net, not that of a layer.
    EXPECT_EQ(Colors("Pen"), std::vector<Integer>{4242});
    EXPECT_EQ(Count("LineTo"), 1u);
    Recorder->ClearCalls();
    C.NodeHasNonPad = 1;
    D.DrawSolidPart(C, P);
    bool Dotted = false;
    for (const auto& Call : Recorder->Calls())
        Dotted |= Call.Name == "SelectObject" && Call.Text == "Pen" && Call.Args[0] == PS_DOT;
    EXPECT_TRUE(Dotted);
    Recorder->ClearCalls();
    Net.ConnectionsVisible = 0;  // the net hides its connections, though ConnectLayer is shown
    // Called directly to show that the drawer itself checks the net and does not rely on its
    // caller to ask IsLayerShown first.
    D.DrawSolidPart(C, P);
    EXPECT_FALSE(D.IsLayerShown(C, P));
    EXPECT_EQ(Count("LineTo"), 0u);
}

// ---- Pads ----

TEST_F(PrimitiveDrawersTest, PadShapesByKindAndRotation) {
    // Box is left empty where just the kind of call matters. As an example, 40 x 20 mil is 400 x
    // 200 pixels, so around (400, 300) it runs from 200 to 600 and 200 to 400, with one added to
    // the far edges.
    struct TCase {
        TShapeKind Shape;
        Coord X, Y;
        double Rotation;
        std::string Call;
        std::vector<std::int64_t> Box;  // the device call's first four arguments, when checked
    };
    // Pad centre at (400, 300) pixels; 10 pixels to the mil; right and bottom edges grow by one.
    const TCase Cases[] = {
        {PadShape::Round, 60 * Mil, 60 * Mil, 0, "Ellipse", {100, 0, 701, 601}},
        {PadShape::Round, 40 * Mil, 20 * Mil, 0, "RoundRect", {200, 200, 601, 401}},
        {PadShape::Rectangular, 40 * Mil, 20 * Mil, 0, "Rectangle", {200, 200, 601, 401}},
        {PadShape::Rectangular, 40 * Mil, 20 * Mil, 90, "Rectangle", {300, 100, 501, 501}},  // sizes exchanged
        {PadShape::Rectangular, 40 * Mil, 20 * Mil, 45, "Polygon", {}},
        {PadShape::Octagonal, 40 * Mil, 20 * Mil, 0, "Polygon", {}},
        {PadShape::Round, 40 * Mil, 20 * Mil, 30, "LineTo", {}},  // a round-ended stroke
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Call + " at " + std::to_string(C.Rotation));
        TPad& Pad = NewPad(C.Shape, C.X, C.Y, C.Rotation);
        Recorder->ClearCalls();
        TDrawPad::DrawPadShape(Pad, P, 0, eTopLayer);
        const auto Found = std::find_if(Recorder->Calls().begin(), Recorder->Calls().end(),
                                        [&](const TGdiCall& G) { return G.Name == C.Call; });
        // Ends the test if the call is missing, since the iterator is dereferenced below.
        ASSERT_NE(Found, Recorder->Calls().end());
        if (!C.Box.empty()) {
            EXPECT_EQ(std::vector<std::int64_t>(Found->Args.begin(), Found->Args.begin() + 4), C.Box);
        }
        if (C.Shape == PadShape::Octagonal) {
            EXPECT_EQ(Found->Args.size(), 16u);  // eight points
        }
        // Taken off the board before it is deleted, so the board keeps no pointer to it and the
        // next row starts without it.
        Board->RemovePrimitive(&Pad);
        delete &Pad;
    }
}

// Tenting covers the pad with solder mask, so drawing it for the top solder layer must make no
// call at all.
TEST_F(PrimitiveDrawersTest, TentedPadsHaveNoMaskOpeningAndSmallHolesAreLeftOut) {
    TPad& Pad = NewPad(PadShape::Round, 60 * Mil, 60 * Mil);
    Pad.SetTentingTop(true);
    TDrawPad::DrawPadShape(Pad, P, 0, eTopSolder);
    EXPECT_TRUE(Recorder->Calls().empty());
    // A hole of radius 2 pixels is drawn, one of 1 pixel is not.
    Pad.HoleSize = Coord(0.4 * Mil);
    TDrawPad::DrawPadHole(Pad, P, true);
    EXPECT_EQ(Count("Ellipse"), 1u);
    Recorder->ClearCalls();
    // HoleSize is a diameter: 0.2 mil is 2 pixels, hence the radius of 1 that is left out.
    Pad.HoleSize = Coord(0.2 * Mil);
    TDrawPad::DrawPadHole(Pad, P, true);
    EXPECT_EQ(Count("Ellipse"), 0u);
}

TEST_F(PrimitiveDrawersTest, MultiLayerPadWithOneShapeIsDrawnOnceOnTheFirstCopperLayerOfTheOrder) {
    TPad& Pad = NewPad(PadShape::Round, 60 * Mil, 60 * Mil);
    Pad.Layer = eMultiLayer;
    Pad.HoleSize = 30 * Mil;
    const TDrawLayerList List = TDrawPad::BuildPadLayerList(Pad, P);
    std::vector<TLayer> Copper;
    // The list may also hold layers that are not copper, so signal layers and MultiLayer are
    // picked out before comparing.
    for (Integer I = 0; I < List.Count; ++I)
        if (IsSignalLayer(List.Items[I]) || List.Items[I] == eMultiLayer) Copper.push_back(List.Items[I]);
    // MultiLayer leads the default drawing order; the copper layers look the same and drop out.
    EXPECT_EQ(Copper, std::vector<TLayer>{eMultiLayer});
}

// The pad number comes first and the test point text second. With both test point flags set there
// is one combined text instead of two.
TEST_F(PrimitiveDrawersTest, PadTextsNeedRoomOnScreen) {
    GlobalSystemOptions->ShowPadNumbers = true;
    GlobalSystemOptions->ShowTestPoints = true;
    TPad& Pad = NewPad(PadShape::Rectangular, 3 * Mil, 2 * Mil);  // 30 x 20 pixels
    Pad.Layer = eMultiLayer;
    Pad.SetName("7");
    Pad.SetTestPointTop(true), Pad.SetTestPointBottom(true);
    TDrawPad::DrawPadTexts(Pad, P);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"7", "Top & Bottom Test-Point"}));
    Recorder->ClearCalls();
    P.SetScale(5e-6);  // zoomed out to the limit: no texts
    TDrawPad::DrawPadTexts(Pad, P);
    EXPECT_TRUE(Texts().empty());
}

// ---- Vias ----

TEST_F(PrimitiveDrawersTest, ThroughViaIsOneDiscOverItsMaskOpening) {
    auto* V = new TVia;
    V->X = 400000, V->Y = 300000, V->Diameter = 40 * Mil, V->HoleSize = 20 * Mil;
    Board->AddPrimitive(V);
    TDrawVia D;
    D.DrawSolidPart(*V, P);
    // The mask opening first (under), then the copper disc of the first layer of the order,
    // then the hole.
    EXPECT_EQ(Colors("Brush"), (std::vector<Integer>{eTopSolder, eMultiLayer, eViaHoleLayer}));
    Recorder->ClearCalls();
    // With the top tented the mask opening drops out, while the copper and the hole stay as they
    // were.
    V->SetTentingTop(true);
    D.DrawSolidPart(*V, P);
    EXPECT_EQ(Colors("Brush"), (std::vector<Integer>{eMultiLayer, eViaHoleLayer}));
}

// The hole of a via that does not go through shows its span: one pie in the colour of the start
// layer and one in that of the end layer.
TEST_F(PrimitiveDrawersTest, BlindViaHoleIsSplitIntoTheColoursOfItsLayers) {
    auto* V = new TVia;
    V->X = 400000, V->Y = 300000, V->Diameter = 40 * Mil, V->HoleSize = 20 * Mil;
    V->StartLayer = eTopLayer, V->EndLayer = TLayer(eMidLayer1 + 1);
    Board->AddPrimitive(V);
    TDrawVia::DrawViaHole(*V, P);
    EXPECT_EQ(Count("Pie"), 2u);
    EXPECT_EQ(Colors("Brush"), (std::vector<Integer>{eTopLayer, eMidLayer1 + 1}));
}

// The name is shown by the via's diameter on screen: 9 pixels is too small, 11 is enough. The via
// gets both the net pointer and the in-net flag.
TEST_F(PrimitiveDrawersTest, ViaNetNamesAppearFromElevenPixels) {
    GlobalSystemOptions->ShowViaNets = true;
    TNet Net;
    Net.SetName("GND");
    TVia V;
    V.X = 400000, V.Y = 300000, V.HoleSize = 0, V.Net = &Net;
    V.SetInNet(true);
    V.Diameter = Coord(0.9 * Mil);  // 9 pixels
    TDrawVia::DrawViaTexts(V, P);
    EXPECT_TRUE(Texts().empty());
    V.Diameter = Coord(1.1 * Mil);
    TDrawVia::DrawViaTexts(V, P);
    EXPECT_EQ(Texts(), std::vector<std::string>{"GND"});
}

// ---- Texts ----

class TextDrawerTest : public PrimitiveDrawersTest {
protected:
    // The base runs first because the text goes onto its board. The text tests need stroke font 1
    // and are skipped where it cannot be loaded.
    void SetUp() override {
        PrimitiveDrawersTest::SetUp();
#ifdef TRAZELLE_FONT_DIR
        SetStrokeFontFolder(TRAZELLE_FONT_DIR);
        // A failed load is not an error here; the check below finds the font missing and skips the
        // test.
        try {
            LoadStrokeFonts();
        } catch (const EStrokeFontError&) {}
#endif
        // Skipping leaves SetUp at once, with T still null. The test body is then not run, but
        // TearDown is.
        if (!StrokeFontLoaded(1)) GTEST_SKIP() << "no stroke fonts built";
        T = new TText;
        T->X = 100000, T->Y = 100000, T->Layer = eTopOverlay, T->Width = 1 * Mil;
        T->SetText("AB");
        Board->AddPrimitive(T);
    }
    // The fonts and their folder are shared by the whole program, so both are reset for the tests
    // that follow.
    void TearDown() override {
        FreeStrokeFonts();
        SetStrokeFontFolder("");
        PrimitiveDrawersTest::TearDown();
    }
    TText* T = nullptr;
};

TEST_F(TextDrawerTest, SmallSquareTextsAreRectanglesRotatedOnesAreStroked) {
    // The text is 3 pixels high, under this limit of 4, so it is drawn as a block.
    GlobalSystemOptions->TextToRectSize = 4;
    T->Height = Coord(0.3 * Mil);  // 3 pixels
    T->Validate();
    TDrawText D;
    D.DrawSolidPart(*T, P);
    EXPECT_EQ(Count("Rectangle"), 1u);
    EXPECT_EQ(Count("LineTo"), 0u);
    Recorder->ClearCalls();
    // The size is unchanged. The rotation alone makes the text go back to strokes, as a Rectangle
    // call cannot be turned.
    T->Rotation = 45;
    T->Validate();
    D.DrawSolidPart(*T, P);
    EXPECT_EQ(Count("Rectangle"), 0u);
    EXPECT_GT(Count("LineTo"), 0u);
}

TEST_F(TextDrawerTest, DraggingDrawsOnePixelStrokesAndKeepsTheStrokeWidth) {
    T->Height = 20 * Mil;
    T->Width = 2 * Mil;  // 20 pixels
    T->Validate();
    TDrawText D;
    D.DrawParts(*T, P, DrawModeInvert, dpSolid);
    // Makes sure that strokes were drawn at all, as the loop below checks nothing when no pen was
    // selected.
    EXPECT_GT(Count("LineTo"), 0u);
    for (const auto& C : Recorder->Calls())
        if (C.Name == "SelectObject" && C.Text == "Pen" && C.Args[0] != PS_NULL) {
            // The second recorded argument of a pen is its width: 1, not the 20 pixels of the
            // text.
            EXPECT_EQ(C.Args[1], 1);
        }
    // The thin strokes must not leave a trace in the text itself.
    EXPECT_EQ(T->Width, 2 * Mil);
}

// ---- Polygons, the board outline and rooms ----

namespace {
// A square outline of records 0..4 (record 4 repeats record 0).
std::array<TPolySegment, 5> Square(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    std::array<TPolySegment, 5> S{};
    // Goes round from (X1, Y1) by way of (X2, Y1), with the fifth corner closing the outline.
    // Callers pass a count of 4, since the closing record is not an edge of its own.
    const Coord Xs[5] = {X1, X2, X2, X1, X1}, Ys[5] = {Y1, Y1, Y2, Y2, Y1};
    for (int I = 0; I < 5; ++I) S[I].Vx = Xs[I], S[I].Vy = Ys[I];
    return S;
}
}  // namespace

TEST_F(PrimitiveDrawersTest, SplitPlanesAreFilledOnlyInTheSolidPlaneView) {
    auto* Poly = new TPoly;
    Poly->Layer = eInternalPlane1, Poly->PolygonType = ptSplitPlane;
    const auto S = Square(100000, 100000, 300000, 300000);
    Poly->SetSegments(S, 4);
    Board->AddPrimitive(Poly);
    TDrawPoly D;
    // In mode 0 the drawer makes no call for the plane; mode 2 is the one that fills it.
    GlobalSystemOptions->PlaneDrawMode = 0;
    D.DrawSolidPart(*Poly, P);
    EXPECT_TRUE(Recorder->Calls().empty());
    GlobalSystemOptions->PlaneDrawMode = 2;
    D.DrawSolidPart(*Poly, P);
    EXPECT_EQ(Count("FillPath"), 1u);
    EXPECT_EQ(Count("LineTo"), 5u + 4u);  // the closed path, then the four edges at the track width
}

// When the outline surrounds the window, one Rectangle over the window replaces the path fill.
// When it lies outside, there is nothing to fill. The handles are drawn in both cases.
TEST_F(PrimitiveDrawersTest, SelectionOfALargePolygonFillsTheWindow) {
    auto* Poly = new TPoly;
    Poly->Layer = eTopLayer;
    Board->AddPrimitive(Poly);
    TDrawPoly D;
    const auto Huge = Square(-1000000, -1000000, 2000000, 2000000);  // around the whole window
    Poly->SetSegments(Huge, 4);
    D.DrawSelectedPart(*Poly, P);
    EXPECT_EQ(Count("FillPath"), 0u);
    EXPECT_EQ(Count("Rectangle"), 1u + 8u);  // the window, then eight handles
    Recorder->ClearCalls();
    const auto Away = Square(3000000, 3000000, 3100000, 3100000);  // outside the window
    Poly->SetSegments(Away, 4);
    D.DrawSelectedPart(*Poly, P);
    EXPECT_EQ(Count("FillPath"), 0u);
    EXPECT_EQ(Count("Rectangle"), 8u);  // handles only
}

TEST_F(PrimitiveDrawersTest, BoardOutlineIsOpaqueEvenWithTransparentLayers) {
    GlobalSystemOptions->UseTransparent = true;
    // An unusual value, so the brush can be recognised as the board area and not as a layer.
    GlobalSystemOptions->BoardAreaColor = 77;
    TBoardOutline* Outline = Board->EnsureBoardOutline();
    const auto S = Square(0, 0, 500000, 400000);
    Outline->SetSegments(S, 4);
    Outline->Validate();
    // Goes through the painter rather than a drawer of the test's own, so the drawer is the one
    // installed for outlines.
    P.DrawPrimitive(Outline);
    std::vector<std::int64_t> Rops;
    for (const auto& C : Recorder->Calls())
        if (C.Name == "SetROP2") Rops.push_back(C.Args[0]);
    ASSERT_FALSE(Rops.empty());
    EXPECT_EQ(Rops.front(), R2_COPYPEN);
    EXPECT_EQ(Colors("Brush"), std::vector<Integer>{77});
    // The outline is opaque without the global option being left changed.
    EXPECT_TRUE(GlobalSystemOptions->UseTransparent);
}

namespace {
// Answers one room outline for every rule.
class TFakeRooms : public TRoomOutlineServices {
public:
    // Ignores the rule it is asked about. The outline points into this object's own vector, so it
    // holds as long as the vector is not changed.
    bool GetRoomOutline(const TPrimitive&, TRoomOutline& Out) override {
        Out.Segments = Segments.data();
        Out.Count = Count;
        Out.Layer = eTopLayer;
        Out.Name = "Room1";
        return true;
    }
    std::vector<TPolySegment> Segments;
    // The number of edges, kept apart from the vector's size: the test below has nine records for
    // eight edges.
    Integer Count = 0;
};
}  // namespace

TEST_F(PrimitiveDrawersTest, RoomsBlendTowardTheBoardAreaAndLabelInside) {
    TFakeRooms Rooms;
    // A C shape whose centre (30, 30 mil) lies in the gap: the first quarter point inside is
    // the lower-left one.
    const Coord Pts[][2] = {{0, 0},           {600000, 0},      {600000, 200000}, {200000, 200000},
                            {200000, 400000}, {600000, 400000}, {600000, 600000}, {0, 600000}};
    for (const auto& Pt : Pts) {
        TPolySegment S;
        S.Vx = Pt[0], S.Vy = Pt[1];
        Rooms.Segments.push_back(S);
    }
    // Repeats the first vertex to close the outline; it is not counted below.
    Rooms.Segments.push_back(Rooms.Segments.front());
    Rooms.Count = 8;
    // Installed by pointer to a local object, so the services are reset before the test ends.
    InstallRoomOutlineServices(&Rooms);
    GlobalSystemOptions->LayerColors[eTopLayer] = RGB(200, 0, 0);
    // A bare primitive marked as a rule is enough, because the fake never looks at it.
    TPrimitive Rule;
    Rule.ObjectId = eRuleObject;
    TDrawConfinementConstraint D;
    D.DrawSolidPart(Rule, P);
    // 30 percent of the red on a black board area (merged and faded as masked).
    const auto Brushes = Colors("Brush");
    ASSERT_FALSE(Brushes.empty());
    EXPECT_EQ(Brushes.front(), Integer(RGB(60, 0, 0)));
    bool Labelled = false;
    for (const auto& C : Recorder->Calls())
        if (C.Name == "TextOut" && C.Text == "Room1") {
            Labelled = true;
            // The quarter point (150000, 150000) is pixel (150, 450). The label starts to the left
            // of it and lies below the gap, whose lower edge is row 400.
            EXPECT_LT(C.Args[0], 150);  // left of the gap, in the lower arm (device Y down)
            EXPECT_GT(C.Args[1], 400);
        }
    EXPECT_TRUE(Labelled);
    // 70 percent of the first colour is kept and 30 percent of white added: 200 x 0.7 + 255 x 0.3
    // = 216.5, rounded to 217, and 0 + 76.5, rounded to 77.
    EXPECT_EQ(BlendTowardLight(RGB(200, 0, 0), RGB(255, 255, 255), 70), RGB(217, 77, 77));
    ResetRoomOutlineServices();
}

// ---- Components, nets, dimensions ----

TEST_F(PrimitiveDrawersTest, ComponentSelectionFillsLargeRectanglesAndOutlinesSmallOnes) {
    auto* C = new TComp;
    C->X = 300000, C->Y = 300000;
    C->UnrotatedRect = TCoordRect{200000, 200000, 400000, 300000};  // 200 x 100 pixels
    Board->AddPrimitive(C);
    TDrawComp D;
    D.DrawSelectedPart(*C, P);
    EXPECT_EQ(Count("Polygon"), 1u);
    Recorder->ClearCalls();
    // The height is still 100 pixels, so the narrow side alone switches from the filled shape to
    // four outline strokes.
    C->UnrotatedRect = TCoordRect{200000, 200000, 205000, 300000};  // 5 pixels wide
    D.DrawSelectedPart(*C, P);
    EXPECT_EQ(Count("Polygon"), 0u);
    EXPECT_EQ(Count("LineTo"), 4u);
}

// A net with no connections has nothing to flash, yet the call must take at least 300 ms, from
// 1000 to 1300. The time is read from the fake clock, and nothing may be drawn.
TEST_F(PrimitiveDrawersTest, FlashingANetWithoutConnectionsStillWaits) {
    SetFakeClock(1000);
    TNet Net;
    FlashNet(Net, P);
    EXPECT_GE(GetTickCount(), 1300u);
    EXPECT_TRUE(Recorder->Calls().empty());
    // The clock is shared, so later tests need the real one back.
    UseRealClock();
}

TEST_F(PrimitiveDrawersTest, OriginalDimensionHotSpotsHaveGapMarkers) {
    TOriginalDimension Dim;
    Dim.Layer = eMechanical1;
    Dim.X = 100000, Dim.Y = 300000, Dim.SecondX = 500000, Dim.SecondY = 300000;
    // The markers run from half to twice the text height.
    Dim.TextHeight = 6 * Mil;  // markers from 3 to 12 mil, 30 to 120 pixels
    TDrawDimension D;
    D.DrawHotSpotPart(Dim, P);
    EXPECT_EQ(Count("Rectangle"), 2u);  // the handles at both ends
    std::vector<std::int64_t> Ys;
    // Keeps the points in column 100, the X of the start point, so the markers of the other end at
    // 500 do not mix in.
    for (const auto& C : Recorder->Calls())
        if ((C.Name == "MoveToEx" || C.Name == "LineTo") && C.Args[0] == 100) Ys.push_back(C.Args[1]);
    // Device Y 300 at the start point: up 30 to 120 pixels and down 30 to 120.
    EXPECT_NE(std::find(Ys.begin(), Ys.end(), 270), Ys.end());
    EXPECT_NE(std::find(Ys.begin(), Ys.end(), 180), Ys.end());
    EXPECT_NE(std::find(Ys.begin(), Ys.end(), 330), Ys.end());
    EXPECT_NE(std::find(Ys.begin(), Ys.end(), 420), Ys.end());
}

namespace {
// Logs the objects it is asked to erase, by kind letter.
class TEraseLog : public TDrawPrimitive {
public:
    // The string is held by reference, so several loggers can write to one log and show the order
    // between kinds. It has to outlive them.
    explicit TEraseLog(char Letter, std::string& Into) : L(Letter), Log(Into) {}
    void DrawErased(TPrimitive&, TPainter&) override { Log += L; }
    char L;
    std::string& Log;
};
}  // namespace

// Loggers take the place of the text and track drawers, so the log shows the order in which the
// component passes its parts on.
TEST_F(PrimitiveDrawersTest, ErasingAComponentErasesItsTextsThenItsPrimitives) {
    std::string Log;
    TEraseLog Texts('T', Log), Tracks('K', Log);
    // InstallDrawer hands back the drawer it replaces. Both are kept and put back at the end,
    // because the loggers are local and the table would point to them after the test.
    TDrawPrimitive* OldText = InstallDrawer(TObjectKind(eTextObject), &Texts);
    TDrawPrimitive* OldTrack = InstallDrawer(TObjectKind(eTrackObject), &Tracks);
    TComp C;
    TTrack Child;
    C.AddPrimitive(&Child);
    P.HidePrimitive(&C);
    EXPECT_EQ(Log, "TTK");  // designator, comment, then the children
    // The child is a local object, so the component has to let go of it before either is
    // destroyed.
    C.RemovePrimitive(&Child);
    InstallDrawer(TObjectKind(eTextObject), OldText);
    InstallDrawer(TObjectKind(eTrackObject), OldTrack);
}

// Mode 0 depends on the board's view mode and on the from-to being enabled. With it still
// disabled, mode 2 shows it and mode 1 does not.
TEST_F(PrimitiveDrawersTest, FromTosFollowTheirDisplayModeAndNeedBothPads) {
    TFromTo F;
    F.Board = Board.get();
    GlobalSystemOptions->FromTosDisplayMode = 0;  // only while the navigator browses from-tos
    EXPECT_FALSE(TDrawFromTo::IsShown(F));
    Board->FromToViewMode = true;
    EXPECT_TRUE(TDrawFromTo::IsShown(F));
    F.SetEnabled(false);
    EXPECT_FALSE(TDrawFromTo::IsShown(F));
    GlobalSystemOptions->FromTosDisplayMode = 2;
    EXPECT_TRUE(TDrawFromTo::IsShown(F));
    GlobalSystemOptions->FromTosDisplayMode = 1;
    EXPECT_FALSE(TDrawFromTo::IsShown(F));
    TDrawFromTo D;
    D.DrawSolidPart(F, P);  // no net, so neither pad: nothing
    EXPECT_TRUE(Recorder->Calls().empty());
    // The from-to was never added to the board, just lent its pointer, which is taken back before
    // it is destroyed.
    F.Board = nullptr;
}

// One selected track gets its handles and a selection of 25 gets none. The limit lies somewhere
// between and is not pinned down here.
TEST_F(PrimitiveDrawersTest, HandlesOnlyWithASmallSelection) {
    std::vector<TTrack*> Tracks;
    for (int I = 0; I < 25; ++I) {
        auto* T = new TTrack;
        T->Layer = eTopLayer, T->X1 = 100000, T->X2 = 300000, T->Y1 = T->Y2 = 100000 + 1000 * I, T->Width = 10000;
        Board->AddPrimitive(T);
        Tracks.push_back(T);
    }
    TDrawTrack D;
    Board->Selection->Add(Tracks[0]);
    D.DrawSelectedPart(*Tracks[0], P);
    EXPECT_EQ(Count("Rectangle"), 3u);  // both ends and the midpoint
    Recorder->ClearCalls();
    for (TTrack* T : Tracks) Board->Selection->Add(T);
    D.DrawSelectedPart(*Tracks[0], P);
    EXPECT_EQ(Count("Rectangle"), 0u);
    // Emptied while the tracks still exist, ahead of the board's release in TearDown.
    Board->Selection->Clear();
}
