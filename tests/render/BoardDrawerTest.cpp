// The board drawer on small boards built in memory: the layer order with the current layer,
// the passes, the grids and the plane polygon order, through the recording context; and
// pictures of a board at three zoom levels through the raster one.
#include "RenderFixture.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "render/DrawBoard.h"
#include "render/DrawTrack.h"
#include "services/editing/HandleServices.h"

#include <random>

using namespace trazelle;
using namespace platform;
using render_test::RenderTest;
using render_test::TRaster;

namespace {

class BoardDrawerTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        DrawLayersNamedByColour();
        P.LayerShown[eGridColor1] = P.LayerShown[eGridColor10] = false;
    }
    void TearDown() override {
        Board.reset();
        FreeDrawerTable();
        RenderTest::TearDown();
    }
    TTrack* Track(TLayer Layer, Coord Y, Coord Width = 20000) {
        auto* T = new TTrack;
        T->Layer = Layer;
        T->X1 = 100000, T->X2 = 500000, T->Y1 = T->Y2 = Y, T->Width = Width;
        Board->AddPrimitive(T);
        return T;
    }
    // The layers drawn, in order, read from the pen colours.
    std::vector<Integer> LayersDrawn() const {
        std::vector<Integer> Out;
        for (const auto& C : Recorder->Calls())
            if (C.Name == "SelectObject" && C.Text == "Pen" && C.Args[0] != PS_NULL &&
                (Out.empty() || Out.back() != C.Args[2]))
                Out.push_back(Integer(C.Args[2]));
        return Out;
    }
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

}  // namespace

TEST_F(BoardDrawerTest, LayersFollowTheDrawingOrderWithTheCurrentLayerAtEntryZero) {
    Track(eTopOverlay, 100000);
    Track(eTopLayer, 200000);
    Track(eBottomLayer, 300000);
    Track(TLayer(eMidLayer1 + 2), 400000);
    Track(eMultiLayer, 500000);
    P.CurrentLayer = TLayer(eMidLayer1 + 2);
    P.DrawPrimitive(Board.get());
    // Bottom up to the top, MidLayer3 at the place of the current layer, MultiLayer on top.
    EXPECT_EQ(LayersDrawn(), (std::vector<Integer>{eBottomLayer, eTopLayer, eMidLayer1 + 2, eTopOverlay, eMultiLayer}));
    EXPECT_FALSE(P.Drawing);
}

TEST_F(BoardDrawerTest, PassesDrawDisabledThenEnabledThenSelected) {
    TTrack* Selected = Track(eTopLayer, 100000);
    Selected->SetSelectedBit(true);
    Track(eBottomLayer, 200000)->SetEnabled(false);
    Track(eTopOverlay, 300000);
    P.DrawPrimitive(Board.get());
    // The disabled bottom track (faded toward black), the overlay, then the selected top
    // track: its body, then its highlight line.
    EXPECT_EQ(LayersDrawn(),
              (std::vector<Integer>{eBottomLayer - eBottomLayer * 84 / 100, eTopOverlay, eTopLayer, eHighlightLayer}));
}

TEST_F(BoardDrawerTest, NestedDrawingDoesNothing) {
    Track(eTopLayer, 100000);
    P.Drawing = true;
    P.DrawPrimitive(Board.get());
    EXPECT_TRUE(Recorder->Calls().empty());
    P.Drawing = false;
}

TEST_F(BoardDrawerTest, GridsCloserThanTenPixelsAreLeftOut) {
    Board->VisibleGridSize = 9000;  // 9 pixels at ten pixels to the mil
    Board->BigVisibleGridSize = 100000;  // 100 pixels
    P.LayerShown[eGridColor1] = P.LayerShown[eGridColor10] = true;
    P.DrawPrimitive(Board.get());
    std::size_t Lines = 0;
    for (const auto& C : Recorder->Calls()) Lines += C.Name == "LineTo";
    // The large grid only: 7 rows and 9 columns over 800 x 600 pixels (0 to 600 and 0 to 800).
    EXPECT_EQ(Lines, 7u + 9u);
}

TEST_F(BoardDrawerTest, APartialRedrawDrawsTheGridOnlyInsideItsArea) {
    Board->VisibleGridSize = 100000;  // 100 pixels
    Board->BigVisibleGridSize = 100000;
    P.LayerShown[eGridColor1] = true;
    P.SetDrawArea(0, 0, 200000, 200000);  // the lower-left 200 x 200 pixels
    P.DrawPrimitive(Board.get());
    std::size_t Lines = 0;
    for (const auto& C : Recorder->Calls()) {
        if (C.Name != "LineTo" && C.Name != "MoveToEx") continue;
        Lines += C.Name == "LineTo";
        EXPECT_LE(C.Args[0], 200);
        EXPECT_GE(C.Args[1], 400);  // device Y grows downwards from 600
    }
    EXPECT_EQ(Lines, 3u + 3u);  // rows and columns at 0, 100 and 200 pixels
}

TEST_F(BoardDrawerTest, LayerListsAreOrderedByAddress) {
    std::mt19937_64 Rng(3);
    std::vector<TPrimitive*> Scratch;
    for (std::size_t N : {0u, 5u, 255u, 256u, 5000u}) {
        std::vector<TPrimitive*> List;
        for (std::size_t I = 0; I < N; ++I)
            List.push_back(reinterpret_cast<TPrimitive*>(std::uintptr_t(0x10000 + (Rng() % (1u << 30)) * 16)));
        auto Want = List;
        std::sort(Want.begin(), Want.end(), std::less<TPrimitive*>());
        SortByAddress(List, Scratch);
        EXPECT_EQ(List, Want) << N;
    }
}

TEST_F(BoardDrawerTest, SnapToGridImperialAndMetric) {
    EXPECT_EQ(SnapToGrid(true, 123456, 0, 10000), 120000);
    EXPECT_EQ(SnapToGrid(true, 123456, 5000, 10000), 125000);
    // One millimetre is 39370.08 units: 1.6 mm snaps to 2 mm on a 1 mm grid.
    EXPECT_EQ(SnapToGrid(false, 62992, 0, 39370.08), 78740);
}

TEST_F(BoardDrawerTest, PlanePolygonOrderIsAStrictWeakOrder) {
    struct TBox : TPrimitive {
        Coord X1, Y1, X2, Y2;
        TBox(Coord A, Coord B, Coord C, Coord D) : X1(A), Y1(B), X2(C), Y2(D) { ObjectId = ePolyObject; }
        void GetBoundingRect(Coord& A, Coord& B, Coord& C, Coord& D) const override { A = X1, B = Y1, C = X2, D = Y2; }
    };
    TBox Outer(0, 0, 1000, 1000), Inner(100, 100, 200, 200), Left(2000, 0, 2100, 100), Right(3000, 0, 3100, 100);
    EXPECT_TRUE(PlanePolygonBefore(Outer, Inner));  // the container is drawn under
    EXPECT_FALSE(PlanePolygonBefore(Inner, Outer));
    EXPECT_TRUE(PlanePolygonBefore(Left, Right));  // disjoint equal ones: by the left edge
    EXPECT_FALSE(PlanePolygonBefore(Right, Left));
    EXPECT_FALSE(PlanePolygonBefore(Left, Left));
}

TEST_F(BoardDrawerTest, TrackDrawerPartsAndDraftThreshold) {
    TDrawTrack D;
    TTrack T;
    T.X1 = 100000, T.X2 = 300000, T.Y1 = T.Y2 = 300000, T.Layer = eTopLayer;
    T.Width = 15000;  // 1.5 mil, under the 2 mil draft threshold: a one-pixel line
    GlobalSystemOptions->DraftTrackThreshold = 20000;
    D.DrawDraftPart(T, P);
    EXPECT_EQ(Count("LineTo"), 1u);
    Recorder->ClearCalls();
    T.Width = 25000;  // the outline of the stroke: two sides and two caps
    D.DrawDraftPart(T, P);
    EXPECT_EQ(Count("LineTo"), 2u);
    EXPECT_EQ(Count("Arc"), 2u);
    Recorder->ClearCalls();
    // A keep-out track of 30 mil: a keep-out border around a 20 mil core.
    T.Width = 300000;
    T.SetKeepout(true);
    D.DrawSolidPart(T, P);
    std::vector<std::string> Pens;
    for (const auto& C : Recorder->Calls())
        if (C.Text == "Pen" && C.Args[0] != PS_NULL)
            Pens.push_back(std::to_string(C.Args[1]) + "/" + std::to_string(C.Args[2]));
    EXPECT_EQ(Pens,
              (std::vector<std::string>{"300/" + std::to_string(eKeepOutLayer), "200/" + std::to_string(eTopLayer)}));
    EXPECT_EQ(TDrawArc::MiddleAngle(350, 10), 360);
    EXPECT_EQ(TDrawArc::MiddleAngle(10, 350), 180);
}

TEST_F(BoardDrawerTest, PicturesOfABoardAtThreeZoomLevels) {
    GlobalSystemOptions->SetDefaults();
    GlobalSystemOptions->BoardAreaColor = RGB(0, 0, 0);
    std::mt19937 Rng(7);
    std::uniform_int_distribution<Coord> Pos(200000, 9800000);
    const TLayer Layers[] = {eTopLayer, eBottomLayer, eTopOverlay, eMidLayer1};
    for (int I = 0; I < 120; ++I) {
        auto* T = new TTrack;
        T->Layer = Layers[I % 4];
        T->X1 = Pos(Rng), T->Y1 = Pos(Rng);
        T->X2 = I % 2 ? T->X1 + 1500000 : T->X1;
        T->Y2 = I % 2 ? T->Y1 : T->Y1 + 1500000;
        T->Width = 80000 + 20000 * (I % 5);
        Board->AddPrimitive(T);
    }
    for (int I = 0; I < 12; ++I) {
        auto* A = new TArc;
        A->Layer = eTopLayer, A->XCenter = Pos(Rng), A->YCenter = Pos(Rng), A->Radius = 500000;
        A->StartAngle = 30 * I, A->EndAngle = 30 * I + 200, A->Width = 100000;
        Board->AddPrimitive(A);
        auto* F = new TFill;
        F->Layer = eBottomLayer, F->X1 = Pos(Rng), F->Y1 = Pos(Rng);
        F->X2 = F->X1 + 600000, F->Y2 = F->Y1 + 300000, F->Rotation = 15 * I;
        Board->AddPrimitive(F);
    }
    Board->VisibleGridSize = 1000000;
    Board->BigVisibleGridSize = 5000000;
    P.LayerShown.fill(true);
    P.CurrentLayer = eTopLayer;
    const double Scales[] = {0.00006, 0.00015, 0.0004};
    for (double S : Scales) {
        TRaster R(600, 600);
        P.DetachDC();
        P.DeviceRect = RECT{0, 0, 600, 600};
        P.SetScale(S);
        const Coord Span = RoundToInt(600 / S);
        P.SetBoardWindow(5000000 - Span / 2, 5000000 - Span / 2, 5000000 + Span / 2, 5000000 + Span / 2);
        P.SetDrawArea(5000000 - Span / 2, 5000000 - Span / 2, 5000000 + Span / 2, 5000000 + Span / 2);
        P.AttachDC(R.Dc);
        P.ClearDeviceRect();
        P.DrawPrimitive(Board.get());
        const auto Pixels = R.Pixels();
        EXPECT_GT(std::count_if(Pixels.begin(), Pixels.end(), [](COLORREF C) { return C != 0; }), 1000);
        R.Save("board-zoom-" + std::to_string(int(S * 1e6)) + ".png");
        P.DetachDC();
    }
}

namespace {
// The editing unit's answer for a board: one primitive under point editing and its handle.
struct TFakePointEdit final : THandleServices {
    TPrimitive* Edited = nullptr;
    Integer Handle = 0;
    TPrimitive* PointEditPrimitive(TBoard&, Integer& HandleIndex) override {
        HandleIndex = Handle;
        return Edited;
    }
};
}  // namespace

TEST_F(BoardDrawerTest, EditHandlesOfThePrimitiveUnderPointEditing) {
    TTrack* T = Track(eBottomLayer, 300000);
    const auto Targets = [&] {
        // Each target is two inverted discs; the brush colour before each names its handle.
        std::vector<std::string> Out;
        std::int64_t Brush = -1;
        bool Inverting = false;
        for (const auto& C : Recorder->Calls()) {
            if (C.Name == "SetROP2") Inverting = C.Args[0] == R2_XORPEN;
            if (C.Name == "SelectObject" && C.Text == "Brush") Brush = C.Args[1];
            if (C.Name == "Ellipse" && Inverting)
                Out.push_back(std::to_string(Brush) + "@" + std::to_string((C.Args[0] + C.Args[2]) / 2) + "," +
                              std::to_string((C.Args[1] + C.Args[3]) / 2));
        }
        return Out;
    };
    P.DrawPrimitive(Board.get());
    EXPECT_TRUE(Targets().empty()) << "without the editing unit no handles are drawn";

    TFakePointEdit Edit;
    Edit.Edited = T, Edit.Handle = 2;
    InstallHandleServices(&Edit);
    Recorder->ClearCalls();
    P.DrawPrimitive(Board.get());
    // The track's two ends at (100, 300) and (500, 300) pixels: the second is the one edited.
    const std::string Layer = std::to_string(eBottomLayer), Highlight = std::to_string(eHighlightLayer);
    EXPECT_EQ(Targets(), (std::vector<std::string>{Layer + "@100,300", Layer + "@100,300", Highlight + "@500,300",
                                                   Highlight + "@500,300"}));
    EXPECT_EQ(P.GetDrawMode(), DrawModeNormal) << "the draw mode is restored";

    // Handle -1: the whole primitive inverted, no targets.
    Edit.Handle = -1;
    Recorder->ClearCalls();
    P.DrawPrimitive(Board.get());
    EXPECT_TRUE(Targets().empty());
    EXPECT_EQ(Count("LineTo"), 2u) << "the track once in the pass, once inverted";
    ResetHandleServices();
}
