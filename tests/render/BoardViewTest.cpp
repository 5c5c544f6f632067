// The board view: the zoom, pan and snap arithmetic as tables; the mouse state machine driven
// through the platform queue with the fake clock (thresholds, the press timer, the wait for a
// double click, panning, the rubber band); zoom history; and pictures of a small board
// through the view at three zoom levels.
#include "render/BoardView.h"

#include "DemoBoard.h"
#include "RenderFixture.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/board/Sheet.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "render/DrawPrimitive.h"
#include "render/ViewState.h"

using namespace trazelle;
using namespace platform;
using render_test::TRaster;

namespace {

// ---- Arithmetic -------------------------------------------------------------------------------

TEST(ViewStateTest, ZoomStepsWithinTheLimits) {
    struct TCase {
        TZoomStep Step;
        double From;
        bool Changes;
        double To;
    } Cases[] = {
        {TZoomStep::InDouble, 0.02, true, 0.032},   {TZoomStep::InDouble, 0.001, true, 0.002},
        {TZoomStep::InDouble, 0.032, false, 0},     {TZoomStep::OutStep, 4.2e-7, true, 4e-7},
        {TZoomStep::OutStep, 0.0011, true, 0.001},  {TZoomStep::OutHalf, 4e-7, false, 0},
        {TZoomStep::OutHalf, 7e-7, true, 4e-7},     {TZoomStep::OutHalf, 0.002, true, 0.001},
        {TZoomStep::OutFine, 1e-5, true, 4e-7},     {TZoomStep::OutFine, 2e-5, true, 1e-5},
        {TZoomStep::InFine, 0.0319, true, 0.03191}, {TZoomStep::InFine, 0.031995, true, 0.032},
        {TZoomStep::InStep, 0.031, true, 0.032},    {TZoomStep::InStep, 0.01, true, 0.011},
        {TZoomStep::InStep, 0.032, false, 0},
    };
    for (const TCase& C : Cases) {
        double To = -1;
        EXPECT_EQ(NextZoomScale(C.Step, C.From, To), C.Changes) << int(C.Step) << " from " << C.From;
        if (C.Changes) {
            EXPECT_NEAR(To, C.To, 1e-12) << int(C.Step) << " from " << C.From;
        }
    }
}

TEST(ViewStateTest, WindowsStayOnPixelsWithTheirCentreInsideTheRange) {
    // 400 x 300 pixels at ten pixels to the mil: 400000 x 300000 units.
    struct TCase {
        Coord X, Y;
        Coord Left, Bottom;
    } Cases[] = {
        {1000000, 1000000, 800000, 850000},  // centred
        {0, 0, -200000, -150000},  // centred on the origin too: a board there lies in the middle
        {-500000, -500000, -200000, -150000},  // the centre never leaves the range
        {MaxViewCoord, MaxViewCoord, MaxViewCoord - 200000, MaxViewCoord - 150000},
        {1000050, 1000000, 800000, 850000},  // half a pixel: to the nearest whole pixel
    };
    for (const TCase& C : Cases) {
        const TBoardWindow W = CenteredWindow(C.X, C.Y, 400, 300, 0.001);
        EXPECT_EQ(W.LeftX, C.Left) << C.X;
        EXPECT_EQ(W.BottomY, C.Bottom) << C.Y;
        EXPECT_EQ(W.RightX - W.LeftX, 400000);
        EXPECT_EQ(W.TopY - W.BottomY, 300000);
    }
    // Anchored: the board point stays at its pixel.
    const TBoardWindow A = AnchoredWindow(2000000, 2000000, 100, 50, 400, 300, 0.001);
    EXPECT_EQ(A.LeftX, 2000000 - 100000);
    EXPECT_EQ(A.TopY, 2000000 + 50000);
}

TEST(ViewStateTest, ScrollingFittingAndScrollBars) {
    TBoardWindow W;
    W.LeftX = 50000, W.BottomY = 0, W.RightX = 450000, W.TopY = 300000;
    // Scrolling left past the range's left edge stops with the window's centre at 0; the size
    // is kept.
    TBoardWindow S = ScrolledWindow(W, 100, 0, 0.001);
    EXPECT_EQ(S.LeftX, -50000);
    S = ScrolledWindow(W, 1000, 0, 0.001);
    EXPECT_EQ(S.LeftX, -200000);
    EXPECT_EQ(S.RightX, 200000);
    S = ScrolledWindow(W, -30, -20, 0.001);
    EXPECT_EQ(S.LeftX, 80000);
    EXPECT_EQ(S.BottomY, 20000);
    W.LeftX = MaxViewCoord - 400000, W.RightX = MaxViewCoord;
    EXPECT_EQ(ScrolledWindow(W, -1000, 0, 0.001).RightX, MaxViewCoord + 200000);

    EXPECT_EQ(FitScale(0, 0, 0, 1000, 400, 300), 0);  // no width: nothing to fit
    EXPECT_DOUBLE_EQ(FitScale(0, 0, 400000, 100000, 400, 300), 0.001);  // the smaller ratio
    EXPECT_DOUBLE_EQ(FitScale(0, 0, 10, 10, 400, 300), MaxPainterScale);

    Integer H, V;
    W.LeftX = 0, W.RightX = 2 * 499995000, W.BottomY = 0, W.TopY = 0;
    ScrollBarPositions(W, H, V);
    EXPECT_EQ(H, 16000);
    EXPECT_EQ(V, 32000);  // the bottom of the board is the bottom of the bar
    EXPECT_EQ(ScrollBarToBoard(32000), MaxViewCoord);
    EXPECT_EQ(StepInside(-25, 0, 100, 10), 5);
    EXPECT_EQ(StepInside(130, 0, 100, 10), 100);
}

TEST(ViewStateTest, LayerCycleFollowsTheStackAndTheJumps) {
    std::array<bool, LastLayer + 1> Shown{};
    TLayerCycle Cycle;
    // A two-layer stack: top then bottom.
    Cycle.StackNeighbour = [](TLayer L, bool Forward) -> TLayer {
        if (L == eTopLayer && Forward) return eBottomLayer;
        if (L == eBottomLayer && !Forward) return eTopLayer;
        return 0;
    };
    Cycle.Candidate = [&](TLayer L) { return Shown[L]; };
    EXPECT_EQ(StepLayer(eTopLayer, true, Cycle), eBottomLayer);
    EXPECT_EQ(StepLayer(eBottomLayer, true, Cycle), eMechanical1);
    EXPECT_EQ(StepLayer(eMechanical16, true, Cycle), eTopOverlay);
    EXPECT_EQ(StepLayer(eBottomSolder, true, Cycle), eDrillGuide);
    EXPECT_EQ(StepLayer(eKeepOutLayer, true, Cycle), eDrillDrawing);
    EXPECT_EQ(StepLayer(eMultiLayer, true, Cycle), eTopLayer);
    EXPECT_EQ(StepLayer(eTopOverlay, false, Cycle), eMechanical16);
    EXPECT_EQ(StepLayer(eTopLayer, false, Cycle), eMultiLayer);
    EXPECT_EQ(NextCandidateLayer(eTopLayer, true, Cycle), 0);  // nothing shown
    Shown[eTopLayer] = Shown[eTopOverlay] = Shown[eMultiLayer] = true;
    EXPECT_EQ(NextCandidateLayer(eTopLayer, true, Cycle), eTopOverlay);
    EXPECT_EQ(NextCandidateLayer(eTopOverlay, true, Cycle), eMultiLayer);
    EXPECT_EQ(NextCandidateLayer(eMultiLayer, true, Cycle), eTopLayer);
    EXPECT_EQ(NextCandidateLayer(eTopLayer, false, Cycle), eMultiLayer);
}

// ---- The view -------------------------------------------------------------------------------

struct TRecordingOwner : TPcbViewOwner {
    void ViewClick(TShiftState) override { ++Clicks; }
    void ViewDoubleClick(TShiftState) override { ++DoubleClicks; }
    void ViewShowMenu(const std::string& Name) override { Menus.push_back(Name); }
    int Clicks = 0;
    int DoubleClicks = 0;
    std::vector<std::string> Menus;
};

class BoardViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        (void)render_test::QtEnvironment;
        Module = std::make_unique<render_test::TViewModule>();
        Board = std::make_unique<TBoard>();
        Board->ElectricalGridEnabled = false;
        Board->SnapGridSize = 0;
        View = TComponent::Create<TPcbView>(nullptr, &Owner, Board.get());
        View->SetBounds(0, 0, 400, 300);
        // Ten pixels to the mil: 40 x 30 mil around (100 mil, 100 mil).
        View->SetView(0.001, CenteredWindow(1000000, 1000000, 400, 300, 0.001));
        (void)View->Handle();
    }
    void TearDown() override {
        delete View;
        Board.reset();
        Module.reset();
    }
    // A track across the view's middle (pixels 50 to 350 with its ends, rows 100 to 200).
    TTrack* AddTrack() {
        auto* T = new TTrack;
        T->Layer = eTopLayer;
        T->X1 = 900000, T->X2 = 1100000, T->Y1 = T->Y2 = 1000000, T->Width = 100000;
        Board->AddPrimitive(T);
        return T;
    }
    void Mouse(UINT Message, int X, int Y) {
        PostMouseInput(View->Handle(), Message, POINT{X, Y});
        Pump();
    }
    void Pump() {
        for (int I = 0; I < 3; ++I) ProcessPendingMessages();
    }
    TRecordingOwner Owner;
    std::unique_ptr<render_test::TViewModule> Module;
    std::unique_ptr<TBoard> Board;
    TPcbView* View = nullptr;
};

TEST_F(BoardViewTest, AMoveOfMoreThanTwoPixelsStartsADrag) {
    ScopedFakeClock Clock;
    Mouse(WM_RBUTTONDOWN, 100, 100);
    EXPECT_EQ(View->GetMouseState(), TPcbView::msPressed);
    Mouse(WM_MOUSEMOVE, 102, 98);  // 2 pixels each way: still a press
    EXPECT_EQ(View->GetMouseState(), TPcbView::msPressed);
    Mouse(WM_MOUSEMOVE, 103, 100);
    EXPECT_EQ(View->GetMouseState(), TPcbView::msDragging);
    EXPECT_EQ(View->Cursor, TCursor::crHandPoint);
    // The right drag pans from where it started: 50 pixels right shows what lay 5 mil left.
    const Coord Left = View->Window().LeftX, Bottom = View->Window().BottomY;
    Mouse(WM_MOUSEMOVE, 153, 80);
    EXPECT_EQ(View->Window().LeftX, Left - 50000);
    EXPECT_EQ(View->Window().BottomY, Bottom - 20000);  // pointer up 20: the board moves up with it
    Mouse(WM_RBUTTONUP, 153, 80);
    EXPECT_EQ(View->GetMouseState(), TPcbView::msIdle);
    EXPECT_EQ(View->Cursor, TCursor::crDefault);
    EXPECT_TRUE(Owner.Menus.empty());  // a drag is no click
}

TEST_F(BoardViewTest, AButtonHeldStillFor250MillisecondsStartsADrag) {
    ScopedFakeClock Clock;
    AddTrack();
    Mouse(WM_LBUTTONDOWN, 30, 90);
    Clock.Advance(249);
    Pump();
    EXPECT_EQ(View->GetMouseState(), TPcbView::msPressed);
    Clock.Advance(1);
    Pump();
    EXPECT_EQ(View->GetMouseState(), TPcbView::msDragging);
    // Without an editor the left drag is a rubber band: the band over the whole track
    // selects it.
    Mouse(WM_MOUSEMOVE, 370, 210);
    Mouse(WM_LBUTTONUP, 370, 210);
    EXPECT_EQ(View->GetMouseState(), TPcbView::msIdle);
    EXPECT_EQ(Board->Selection->Count(), 1);
    EXPECT_EQ(Owner.Clicks, 0);
}

TEST_F(BoardViewTest, ClicksWaitForADoubleClickOnlyOverAnObject) {
    ScopedFakeClock Clock;
    AddTrack();
    // Empty space: the click comes at once.
    std::uint64_t Before = GetTickCount64();
    Mouse(WM_LBUTTONDOWN, 50, 30);
    Mouse(WM_LBUTTONUP, 50, 30);
    EXPECT_EQ(Owner.Clicks, 1);
    EXPECT_EQ(GetTickCount64(), Before);
    // On the track: half the double-click time passes first.
    SetDoubleClickTime(500);
    Before = GetTickCount64();
    Mouse(WM_LBUTTONDOWN, 200, 150);
    Mouse(WM_LBUTTONUP, 200, 150);
    EXPECT_EQ(Owner.Clicks, 2);
    EXPECT_GE(GetTickCount64() - Before, 250u);
    EXPECT_LT(GetTickCount64() - Before, 300u);
    // A double click queued behind the release is taken by the wait: no click.
    PostMouseInput(View->Handle(), WM_LBUTTONDOWN, POINT{200, 150});
    PostMouseInput(View->Handle(), WM_LBUTTONUP, POINT{200, 150});
    PostMouseInput(View->Handle(), WM_LBUTTONDBLCLK, POINT{200, 150});
    PostMouseInput(View->Handle(), WM_LBUTTONUP, POINT{200, 150});
    Pump();
    EXPECT_EQ(Owner.Clicks, 2);
    EXPECT_EQ(Owner.DoubleClicks, 1);
    EXPECT_EQ(View->GetMouseState(), TPcbView::msIdle);
}

TEST_F(BoardViewTest, RightClickNamesTheMenuOfWhatLiesUnderIt) {
    ScopedFakeClock Clock;
    AddTrack();
    Mouse(WM_RBUTTONDOWN, 200, 150);
    Mouse(WM_RBUTTONUP, 200, 150);
    Mouse(WM_RBUTTONDOWN, 20, 20);
    Mouse(WM_RBUTTONUP, 20, 20);
    EXPECT_EQ(Owner.Menus, (std::vector<std::string>{"PUPCBMenu_Primitive", "PUPCBMenu_FreeSpace"}));
}

TEST_F(BoardViewTest, ScrollBarsFollowTheWindowAndTheirMessagesScrollTheView) {
    const HWND Window = View->Handle();
    View->SetView(0.001, CenteredWindow(250000000, 750000000, 400, 300, 0.001));
    View->Paint(HDC{});
    for (int Bar : {SB_HORZ, SB_VERT}) {
        int Min = -1, Max = -1;
        ASSERT_TRUE(GetScrollRange(Window, Bar, &Min, &Max));
        EXPECT_EQ(Min, 0);
        EXPECT_EQ(Max, 32000);
    }
    // A quarter across, a quarter down from the top of the board.
    EXPECT_EQ(GetScrollPos(Window, SB_HORZ), 8000);
    EXPECT_EQ(GetScrollPos(Window, SB_VERT), 8000);

    // Lines and pages move by a tenth of the window's width, five tenths for a page; down and
    // right show what lies below and right of the window.
    struct TCase {
        UINT Message;
        int Code;
        Coord DX, DY;
    } Cases[] = {
        {WM_HSCROLL, SB_LINERIGHT, 40000, 0},  {WM_HSCROLL, SB_LINELEFT, -40000, 0},
        {WM_HSCROLL, SB_PAGERIGHT, 200000, 0}, {WM_VSCROLL, SB_LINEDOWN, 0, -40000},
        {WM_VSCROLL, SB_LINEUP, 0, 40000},     {WM_VSCROLL, SB_PAGEDOWN, 0, -200000},
        {WM_VSCROLL, SB_ENDSCROLL, 0, 0},
    };
    for (const TCase& C : Cases) {
        const TBoardWindow Before = View->Window();
        SendMessage(Window, C.Message, MAKEWPARAM(WORD(C.Code), 0), 0);
        EXPECT_EQ(View->Window().LeftX - Before.LeftX, C.DX) << C.Message << "/" << C.Code;
        EXPECT_EQ(View->Window().BottomY - Before.BottomY, C.DY) << C.Message << "/" << C.Code;
    }
    // The thumb dragged to the middle of both bars centres the window on the board's middle
    // (within one step of the bar, 31250 units).
    SendMessage(Window, WM_HSCROLL, MAKEWPARAM(WORD(SB_THUMBTRACK), WORD(16000)), 0);
    SendMessage(Window, WM_VSCROLL, MAKEWPARAM(WORD(SB_THUMBPOSITION), WORD(16000)), 0);
    const TBoardWindow& W = View->Window();
    EXPECT_NEAR((double(W.LeftX) + W.RightX) / 2, 499995000, 31250);
    EXPECT_NEAR((double(W.BottomY) + W.TopY) / 2, 499995000, 31250);
    View->Paint(HDC{});
    EXPECT_EQ(GetScrollPos(Window, SB_HORZ), 16000);
    EXPECT_EQ(GetScrollPos(Window, SB_VERT), 16000);
}

TEST_F(BoardViewTest, ADoubleClickMapsItsPixelInsideTheScrollBars) {
    // With both bars shown the client area may be smaller than the view: a double click on the
    // pixel where a board point is drawn picks that point, the same point the modal handler
    // maps from the view's top-left corner.
    // (Offscreen the bars take no room; on a display they take the right and bottom edges.)
    View->SetWindowScrollBars(true, true);
    Pump();
    const TBoardWindow& W = View->Window();
    TPainter& P = View->GetPainter();
    for (const POINT Board : {POINT{1000000, 1000000}, POINT{W.LeftX + 20000, W.BottomY + 30000},
                              POINT{W.RightX - 20000, W.TopY - 30000}}) {
        POINT Pixel{Board.X, Board.Y};
        P.BoardToDevicePoint(Pixel.X, Pixel.Y);
        const int Before = Owner.DoubleClicks;
        Mouse(WM_LBUTTONDBLCLK, Pixel.X, Pixel.Y);
        Mouse(WM_LBUTTONUP, Pixel.X, Pixel.Y);
        EXPECT_EQ(Owner.DoubleClicks, Before + 1);
        EXPECT_NEAR(View->GetPickX(), Board.X, 1000) << Board.X << "," << Board.Y;
        EXPECT_NEAR(View->GetPickY(), Board.Y, 1000) << Board.X << "," << Board.Y;
        EXPECT_EQ(View->GetPickX(), W.LeftX + P.DeviceToBoard(Pixel.X));
        EXPECT_EQ(View->GetPickY(), W.TopY - P.DeviceToBoard(Pixel.Y));
    }
}

TEST_F(BoardViewTest, LosingTheCaptureEndsADrag) {
    ScopedFakeClock Clock;
    Mouse(WM_MBUTTONDOWN, 100, 100);
    Mouse(WM_MOUSEMOVE, 110, 100);
    ASSERT_EQ(View->GetMouseState(), TPcbView::msDragging);
    ReleaseCapture();
    Pump();
    EXPECT_EQ(View->GetMouseState(), TPcbView::msIdle);
}

TEST_F(BoardViewTest, ZoomHistoryAndDegenerateRectangles) {
    const double Scale = View->Scale();
    const TBoardWindow Start = View->Window();
    View->ZoomToRect(0, 0, 0, 5000000);  // no width: nothing changes
    EXPECT_EQ(View->Scale(), Scale);
    View->ZoomToRectWithHistory(0, 0, 4000000, 3000000);
    EXPECT_DOUBLE_EQ(View->Scale(), 0.0001);
    EXPECT_EQ(View->Window().LeftX, 0);
    View->ZoomPrevious();
    EXPECT_EQ(View->Scale(), Scale);
    EXPECT_EQ(View->Window().LeftX, Start.LeftX);
    View->ZoomPrevious();
    View->ZoomPrevious();
    EXPECT_EQ(View->Scale(), Scale);
    EXPECT_EQ(View->Window().BottomY, Start.BottomY);
    // A zoom level in ten-thousandths of a pixel per unit, about the location.
    View->SetLocation(2000000, 2000000);
    View->ZoomToLevel("|ZoomLevel=20");
    EXPECT_DOUBLE_EQ(View->Scale(), 0.002);
    EXPECT_EQ(View->Window().LeftX, 2000000 - 100000);
    View->ZoomToLevel("|ZoomLevel=nonsense");
    EXPECT_DOUBLE_EQ(View->Scale(), 0.002);
    // Corners from the origin; one that is no number or leaves the coordinate range changes
    // nothing.
    const TBoardWindow Before = View->Window();
    for (const char* Bad : {"|Location1.X=0|Location1.Y=0|Location2.X=abc|Location2.Y=3000000",
                            "|Location1.X=0|Location1.Y=0|Location2.X=4000000|Location2.Y=99999999999",
                            "|Location1.X=-2147483649|Location1.Y=0|Location2.X=4000000|Location2.Y=3000000"}) {
        View->ZoomToLocations(Bad);
        EXPECT_DOUBLE_EQ(View->Scale(), 0.002) << Bad;
        EXPECT_EQ(View->Window().LeftX, Before.LeftX) << Bad;
    }
    View->ZoomToLocations("|Location1.X=0|Location1.Y=0|Location2.X=4000000|Location2.Y=3000000");
    EXPECT_DOUBLE_EQ(View->Scale(), 0.0001);
    View->ZoomPrevious();
    EXPECT_DOUBLE_EQ(View->Scale(), 0.002);
    // A step from 0.02 lands on the limit; the next one beeps and changes nothing.
    View->SetView(0.02, View->Window());
    View->ZoomInDouble();
    EXPECT_DOUBLE_EQ(View->Scale(), 0.032);
    View->ZoomInDouble();
    EXPECT_DOUBLE_EQ(View->Scale(), 0.032);
}

TEST_F(BoardViewTest, NoLayerShownSelectsTheTopLayer) {
    for (Integer L = 1; L <= LastLayer; ++L) View->SetLayerShown(L, false);
    View->SetCurrentLayer(eBottomLayer);
    View->NextShownLayer();
    EXPECT_EQ(View->GetCurrentLayer(), eTopLayer);
    EXPECT_TRUE(View->GetLayerShown(eTopLayer));
    // Top, bottom and the overlay shown: the signal steps skip the overlay.
    View->SetLayerShown(eBottomLayer, true);
    View->SetLayerShown(eTopOverlay, true);
    View->NextLayer();
    EXPECT_EQ(View->GetCurrentLayer(), eBottomLayer);
    View->NextLayer();
    EXPECT_EQ(View->GetCurrentLayer(), eTopLayer);
    View->NextShownLayer();
    EXPECT_EQ(View->GetCurrentLayer(), eBottomLayer);
    View->NextShownLayer();
    EXPECT_EQ(View->GetCurrentLayer(), eTopOverlay);
}

TEST_F(BoardViewTest, OnlyTheInvalidatedPartIsDrawnAgain) {
    TTrack* T = AddTrack();
    TRaster R(400, 300);
    View->Paint(R.Dc);
    EXPECT_TRUE(View->IsBufferValid());
    const COLORREF Before = GetPixel(R.Dc, 200, 150);
    EXPECT_NE(Before, GetPixel(R.Dc, 20, 20));  // the track is there
    // The track moves up 5 mil: only its old and new places are drawn again.
    View->InvalidatePrimitive(T);
    T->Y1 = T->Y2 = 1050000;
    View->InvalidatePrimitive(T);
    EXPECT_FALSE(View->IsBufferValid());
    View->Paint(R.Dc);
    EXPECT_TRUE(View->IsBufferValid());
    EXPECT_EQ(GetPixel(R.Dc, 200, 100), Before);
    EXPECT_EQ(GetPixel(R.Dc, 200, 150), GetPixel(R.Dc, 20, 20));
    // Scrolling shifts the image and draws the strip it uncovers.
    View->ScrollBy(0, 40);
    View->Paint(R.Dc);
    EXPECT_EQ(GetPixel(R.Dc, 200, 60), Before);
}

TEST_F(BoardViewTest, AFitFollowsResizesUntilTheViewIsZoomedOrScrolled) {
    // A track of 20 x 10 mil is the board's extent.
    TTrack* T = AddTrack();
    T->Width = 0;
    T->Y2 = 1100000;
    View->ZoomFitBoard(true);
    ASSERT_TRUE(View->IsFitKept());
    auto Framed = [&] {
        const TBoardWindow& W = View->Window();
        return W.LeftX <= Board->ExtentX1 && W.RightX >= Board->ExtentX2 && W.BottomY <= Board->ExtentY1 &&
               W.TopY >= Board->ExtentY2;
    };
    const double Small = View->Scale();
    View->SetBounds(0, 0, 800, 600);
    EXPECT_TRUE(Framed());
    EXPECT_DOUBLE_EQ(View->Scale(), 2 * Small);
    // The previous view of the zoom history is the one before the fit, not a resize.
    View->ZoomPrevious();
    EXPECT_FALSE(View->IsFitKept());
    View->ZoomFitBoard(false);
    View->ScrollBy(30, 0);
    EXPECT_FALSE(View->IsFitKept());
    // Now a resize keeps the scale and the bottom-left corner.
    const TBoardWindow Before = View->Window();
    const double Scale = View->Scale();
    View->SetBounds(0, 0, 400, 300);
    EXPECT_EQ(View->Scale(), Scale);
    EXPECT_EQ(View->Window().LeftX, Before.LeftX);
    EXPECT_EQ(View->Window().BottomY, Before.BottomY);
}

TEST_F(BoardViewTest, AFitOfTheBoardFramesItsOutlineInTheMiddleOfTheView) {
    // An outline of 200 x 50 mil at the origin, a track inside it well below its top, and a
    // text below it (as a dimension under the board): the objects' extent leaves the outline's
    // top out and reaches below 0.
    std::vector<TPolySegment> R(5);
    const Coord Xs[] = {0, 2000000, 2000000, 0, 0}, Ys[] = {0, 0, 500000, 500000, 0};
    for (int I = 0; I < 5; ++I) R[I].Vx = Xs[I], R[I].Vy = Ys[I];
    TBoardOutline* Outline = Board->EnsureBoardOutline();
    Outline->SetSegments(R, 4);
    Outline->Validate();
    TTrack* T = AddTrack();
    T->X1 = 100000, T->X2 = 1900000, T->Y1 = T->Y2 = -200000;
    View->ZoomFitBoard(true);
    ASSERT_LT(Board->ExtentY2, 500000);
    const TBoardWindow& W = View->Window();
    EXPECT_LE(W.LeftX, 0);
    EXPECT_GE(W.RightX, 2000000);
    EXPECT_GE(W.TopY, 500000);
    EXPECT_LE(W.BottomY, Board->ExtentY1);
    // The width fills the 400 pixels; the window is centred on the framed rectangle, below 0
    // as well.
    EXPECT_NEAR(double(W.RightX - W.LeftX), 2000000, 5000);
    EXPECT_NEAR((double(W.BottomY) + W.TopY) / 2, (double(Board->ExtentY1) + 500000) / 2, 5000);
}

TEST_F(BoardViewTest, APaintDrawsWhatIsDirtyWhateverKeysWait) {
    AddTrack();
    // Esc waits in the view's queue: a paint does not look, and draws everything.
    PostMessage(View->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    TRaster R(400, 300);
    View->InvalidateAll();
    View->Paint(R.Dc);
    EXPECT_TRUE(View->IsBufferValid());
    EXPECT_NE(GetPixel(R.Dc, 200, 150), GetPixel(R.Dc, 20, 20));
    Pump();
}

// Extents of objects near the coordinate limit span more than a coordinate holds: the fit
// measures them without wrapping (the sanitizer build runs this) and falls back to the
// document's objects.
TEST_F(BoardViewTest, ExtentsAcrossTheWholeCoordinateRangeFitWithoutWrapping) {
    View->SetBounds(0, 0, 640, 480);
    const double Before = View->Scale();
    Board->ExtentX1 = -MaxRoundedInt;
    Board->ExtentY1 = 0;
    Board->ExtentX2 = MaxRoundedInt;
    Board->ExtentY2 = 10000;
    View->ZoomFitBoard(false);
    EXPECT_EQ(View->Scale(), Before);
}

// ---- Pictures -------------------------------------------------------------------------------

TEST_F(BoardViewTest, PicturesOfABoardAtThreeZoomLevels) {
    GlobalSystemOptions->SetDefaults();
    render_test::BuildDemoBoard(*Board);
    for (Integer L = 1; L <= LastLayer; ++L) View->SetLayerShown(L, L != eGridColor1 && L != eGridColor10);
    View->SetBounds(0, 0, 640, 480);
    View->ZoomFitBoard(true);
    const double Fit = View->Scale();
    const double Scales[] = {Fit, Fit * 3, Fit * 10};
    for (int I = 0; I < 3; ++I) {
        // Zoomed in about the first component.
        View->SetView(Scales[I], CenteredWindow(I ? 1050 * 10000 : 1500 * 10000, I ? 1400 * 10000 : 1250 * 10000, 640,
                                                480, Scales[I]));
        TRaster R(640, 480);
        View->Paint(R.Dc);
        const auto Pixels = R.Pixels();
        const COLORREF Background = Pixels.front();
        EXPECT_GT(std::count_if(Pixels.begin(), Pixels.end(), [&](COLORREF C) { return C != Background; }), 2000);
        EXPECT_TRUE(
            std::filesystem::exists(render_test::SavePicture(R.Dc, "board-view-" + std::to_string(I + 1) + ".png")));
    }
}

}  // namespace
