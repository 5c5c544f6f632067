// The graphical view frame and the bird's-eye view on small boards built in memory: click
// selection with and without "ClickClearsSelection", the layer tabs, the fader's range, and
// the overview's framing, its rectangle drags and how they reach the main view.
#include "render/GraphicalView.h"

#include "DemoBoard.h"
#include "RenderFixture.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/Messages.h"
#include "render/BirdsEye.h"
#include "render/DrawPrimitive.h"
#include "services/editing/GraphicalEditServices.h"
#include "services/server/PropertyDialogs.h"

#include <algorithm>

using namespace trazelle;
using namespace platform;
using render_test::TRaster;

namespace {

// The frame shows a small in-memory board, and the tests drive it by setting a pick point and
// calling the frame's own methods. At 0.001 pixel per board unit, the 400 x 300 pixel view spans
// 400000 x 300000 units around (1000000, 1000000). 10000 units are one mil, so one mil is ten
// pixels.
class GraphicalViewTest : public ::testing::Test {
protected:
    // The board has to exist before the frame, which is given its raw pointer at creation.
    void SetUp() override {
        (void)render_test::QtEnvironment;
        Module = std::make_unique<render_test::TViewModule>();
        Board = std::make_unique<TBoard>();
        Board->ElectricalGridEnabled = false;
        Frame = TComponent::Create<TGraphicalViewFrame>(nullptr, Board.get());
        Frame->SetBounds(0, 0, 400, 320);
        Frame->View().SetBounds(0, 0, 400, 300);
        Frame->View().SetView(0.001, CenteredWindow(1000000, 1000000, 400, 300, 0.001));
    }
    // Takes things down in the reverse order of SetUp: the frame refers to the board, so it goes
    // before the board does.
    void TearDown() override {
        delete Frame;
        Board.reset();
        Module.reset();
    }
    // Adds a horizontal track 200000 units long, centred on X 1000000. With a width of 50000 it
    // covers Y - 25000 to Y + 25000, so tracks at Y 1000000 and 1100000 leave a gap of 50000
    // between them.
    TTrack* AddTrack(Coord Y, TLayer Layer = eTopLayer) {
        auto* T = new TTrack;
        T->Layer = Layer;
        T->X1 = 900000, T->X2 = 1100000, T->Y1 = T->Y2 = Y, T->Width = 50000;
        Board->AddPrimitive(T);
        return T;
    }
    // Click takes no coordinates: the place of the click comes from the view's pick point, which
    // therefore has to be set first.
    void ClickAt(Coord X, Coord Y, TShiftState Shift = 0) {
        Frame->View().SetPickPoint(X, Y);
        Frame->Click(Shift);
    }
    std::unique_ptr<render_test::TViewModule> Module;
    std::unique_ptr<TBoard> Board;
    // Created with a null first argument and held as a plain pointer, so TearDown deletes it.
    TGraphicalViewFrame* Frame = nullptr;
};

// Each row sets the option and the starting selection, clicks once and compares which of the two
// tracks are selected afterwards.
TEST_F(GraphicalViewTest, ClickSelection) {
    TTrack* A = AddTrack(1000000);
    TTrack* B = AddTrack(1100000);
    struct TCase {
        const char* Name;
        bool ClickClears;
        std::vector<TTrack*> Before;
        Coord Y;  // where the click falls; 0 for empty space
        TShiftState Shift;
        // Listed in the order A, B, because the result is gathered in that order and the vectors
        // are compared element by element.
        std::vector<TTrack*> After;
    } Cases[] = {
        {"toggle adds", false, {A}, 1100000, 0, {A, B}},
        {"toggle removes", false, {A, B}, 1100000, 0, {A}},
        {"the only selected one is deselected", true, {A}, 1000000, 0, {}},
        {"a selected one clears all", true, {A, B}, 1000000, 0, {}},
        {"an unselected one becomes the only one", true, {A}, 1100000, 0, {B}},
        {"Shift toggles", true, {A}, 1100000, ssShift, {A, B}},
        {"empty space clears", true, {A, B}, 0, 0, {}},
        {"empty space keeps without the option", false, {A, B}, 0, 0, {A, B}},
        {"empty space with Ctrl keeps", true, {A, B}, 0, ssCtrl, {A, B}},
        {"Shift and Ctrl on a track do not select", true, {}, 1000000, ssShift | ssCtrl, {}},
    };
    for (const TCase& C : Cases) {
        GlobalSystemOptions->ClickClearsSelection = C.ClickClears;
        // The selected state of the tracks and the board's Selection list are both emptied, so
        // that no row starts from the result of the row before.
        for (TTrack* T : {A, B}) T->SetSelected(false);
        Board->Selection->Clear();
        for (TTrack* T : C.Before) T->SetSelected(true);
        // X 1000000 is the middle of both tracks, so Y alone decides what is hit. A row with Y 0
        // clicks at 900000, which is 75000 units below the lower edge of A (975000).
        ClickAt(1000000, C.Y ? C.Y : 900000, C.Shift);
        std::vector<TTrack*> After;
        for (TTrack* T : {A, B})
            if (T->GetSelected()) After.push_back(T);
        EXPECT_EQ(After, C.After) << C.Name;
    }
}

TEST_F(GraphicalViewTest, ShiftAndCtrlOnATrackBreakItAtTheLocation) {
    struct TBreaker : TGraphicalEditServices {
        void BreakPrimitive(IPCBGraphicalViewInterface* View, TBoard&, TPrimitive& Track) override {
            Broken = &Track;
            // Read during the call, because the check is about the pick point the service sees
            // while it is breaking the track.
            PickX = View->GetPickX();
        }
        TPrimitive* Broken = nullptr;
        Coord PickX = 0;
    } Breaker;
    // The service is a local object installed by pointer, so it is uninstalled right after the
    // click, before it goes out of scope.
    InstallGraphicalEditServices(&Breaker);
    Board->SnapGridSize = 50000;  // 5 mil
    TTrack* A = AddTrack(1000000);
    // 1012000 is 12000 past a grid line, less than half of the 50000 step, so it snaps back to
    // 1000000.
    ClickAt(1012000, 1000000, ssShift | ssCtrl);
    ResetGraphicalEditServices();
    EXPECT_EQ(Breaker.Broken, A);
    EXPECT_EQ(Breaker.PickX, 1000000);  // the snapped location
    EXPECT_FALSE(A->GetSelected());
}

// Runs the edit once with a dialog that changes the track and once with one that reports no
// change, and compares the order of the events sent. Both runs must open and close the same
// brackets and differ in how the modify ends.
TEST_F(GraphicalViewTest, ADoubleClickEditIsOneCommandWithOneModifyBracket) {
    constexpr Integer DialogOk = 1;
    // Answers at once instead of opening a window. The width is changed inside the call, as a real
    // dialog would do it, and just for the OK answer. The cast relies on this test editing nothing
    // but a track.
    struct TDialogs : TPropertyDialogServices {
        Integer RunChangeTrackDialog(TBoard*, TPrimitive* Track) override {
            if (Answer == DialogOk) static_cast<TTrack*>(Track)->Width = 120000;
            return Answer;
        }
        Integer Answer = DialogOk;
    } Dialogs;
    // Keeps the code of each event it is handed, in order of arrival.
    struct TRecorder : TRobot {
        TRecorder() : TRobot(100, "Recorder") {}
        void HandleEvent(const TPCBEvent& E) override { Codes.push_back(E.CodeValue()); }
        std::vector<Integer> Codes;
    };
    // The router is created before the first recorder is constructed, since the test registers the
    // recorder nowhere else. The last lines of the test undo these steps in reverse.
    ResetModuleWideState();
    CreateEventRouter();
    InstallPropertyDialogServices(&Dialogs);
    TTrack* A = AddTrack(1000000);
    using C = TPCBEventCode;
    auto Code = [](C Value) { return Integer(Value); };
    const std::vector<Integer> Begin{Code(C::BeginOperation), Code(C::BeginBatch), Code(C::BeginModify)};
    const std::vector<Integer> End{Code(C::EndBatchConnectivity), Code(C::EndBatchProcess), Code(C::EndOperation)};
    for (const Integer Answer : {DialogOk, DialogNoChange}) {
        Dialogs.Answer = Answer;
        // A new recorder for each answer, so its list starts empty.
        TRecorder Robot;
        Frame->View().SetPickPoint(1000000, 1000000);
        Frame->EditObjectAtPick();
        std::vector<Integer> Expected = Begin;
        // Full expectation of seven codes: three that open, one that ends the modify, three that
        // close.
        Expected.push_back(Code(Answer == DialogOk ? C::EndModify : C::ModifyCancelled));
        Expected.insert(Expected.end(), End.begin(), End.end());
        std::vector<Integer> Seen;
        // Other events the edit sends are ignored. Both modify endings are kept whatever the
        // answer, otherwise a wrong extra one would be filtered out as unexpected and the
        // comparison would still pass. Repeated codes are kept too, so a second bracket shows up
        // as a difference.
        for (Integer Got : Robot.Codes)
            if (std::find(Expected.begin(), Expected.end(), Got) != Expected.end() || Got == Code(C::EndModify) ||
                Got == Code(C::ModifyCancelled))
                Seen.push_back(Got);
        EXPECT_EQ(Seen, Expected) << Answer;
        // Whichever way the dialog ends, the track must be left visible.
        EXPECT_TRUE(A->GetVisible());
    }
    // The width from the OK pass survives the second pass, whose answer changes nothing.
    EXPECT_EQ(A->Width, 120000);
    ResetPropertyDialogServices();
    FreeEventRouter();
    ResetModuleWideState();
}

TEST_F(GraphicalViewTest, LayerTabsFollowTheShownLayers) {
    Frame->SetVisible(true);
    TPcbView& View = Frame->View();
    View.SetCurrentLayer(eBottomLayer);
    View.SetLayerShown(eBottomLayer, false);
    Frame->UpdateLayerTabs();
    // Stops here if there are no tabs, because the code below indexes the list.
    ASSERT_FALSE(Frame->TabLayers().empty());
    // The current layer has no tab: the first tab is chosen.
    EXPECT_EQ(Frame->TabWindow().TabIndex(), 0);
    for (TLayer L : Frame->TabLayers()) EXPECT_TRUE(View.GetLayerShown(L)) << int(L);
    // Choosing a tab makes its layer current.
    const Integer Last = Integer(Frame->TabLayers().size()) - 1;
    // The last tab is picked because the first is already chosen, as checked above.
    Frame->TabWindow().SetTabIndex(Last);
    EXPECT_EQ(View.GetCurrentLayer(), Frame->TabLayers()[Last]);
    // Stepping the layer in the view moves the tab with it.
    View.SetCurrentLayer(eTopLayer);
    EXPECT_EQ(Frame->TabLayers()[Frame->TabWindow().TabIndex()], eTopLayer);
}

// The limits must hold for the track bar itself and for the painter's mask level: 5 becomes 10 and
// 120 becomes 95 in both.
TEST_F(GraphicalViewTest, TheFaderStaysBetween10And95) {
    Frame->ShowFader();
    ASSERT_NE(Frame->Fader(), nullptr);
    TTrackBar* Track = Frame->Fader()->TrackBar();
    Track->SetPosition(5);
    EXPECT_EQ(Track->Position(), 10);
    EXPECT_EQ(Frame->View().GetPainter().MaskLevel, 10);
    Track->SetPosition(120);
    EXPECT_EQ(Track->Position(), 95);
    EXPECT_EQ(Frame->View().GetPainter().MaskLevel, 95);
    // Esc closes it; it comes back with the painter's level.
    ASSERT_TRUE(Frame->Fader()->Visible());
    std::uint16_t Key = VK_ESCAPE;
    Frame->Fader()->KeyDown(Key, 0);
    EXPECT_FALSE(Frame->Fader()->Visible());
    // The level changes while the fader is closed. Showing it again has to read 40 from the
    // painter, not keep the 95 it had when it closed.
    Frame->View().GetPainter().SetMaskLevel(40);
    Frame->ShowFader();
    EXPECT_TRUE(Frame->Fader()->Visible());
    EXPECT_EQ(Frame->Fader()->TrackBar()->Position(), 40);
}

// ---- The bird's-eye view ----------------------------------------------------------------------

class BirdsEyeTest : public GraphicalViewTest {
protected:
    // The base runs first, because the overview is built on its board and linked to its frame.
    void SetUp() override {
        GraphicalViewTest::SetUp();
        Overview = TComponent::Create<TPanelPCBView>(nullptr, nullptr, Board.get());
        // 200 x 150 has the same 4:3 shape as the main view. The tests below use the height of 150
        // to turn board Y into device Y.
        Overview->SetBounds(0, 0, 200, 150);
        Overview->SetView(Frame);
    }
    // The overview refers to the frame and the board, so it is deleted before the base frees them.
    void TearDown() override {
        delete Overview;
        GraphicalViewTest::TearDown();
    }
    // A mechanical-layer frame of W x H mil from (1000, 1000) mil.
    void MechanicalFrame(Coord W, Coord H) {
        // The first pass makes the left edge, the second the bottom edge. No right edge is needed,
        // since the bottom and top tracks already reach the full width. For 1500 x 900 the extent
        // runs from 10000000 to 25000000 in X and to 19000000 in Y.
        for (int I = 0; I < 2; ++I) {
            auto* T = new TTrack;
            T->Layer = eMechanical1;
            T->X1 = 10000000, T->Y1 = 10000000;
            T->X2 = I ? T->X1 + W * 10000 : T->X1;
            T->Y2 = I ? T->Y1 : T->Y1 + H * 10000;
            T->Width = 1;
            Board->AddPrimitive(T);
        }
        auto* T = new TTrack;  // the top edge
        T->Layer = eMechanical1;
        T->X1 = 10000000, T->X2 = 10000000 + W * 10000, T->Y1 = T->Y2 = 10000000 + H * 10000, T->Width = 1;
        Board->AddPrimitive(T);
    }
    TPanelPCBView* Overview = nullptr;
};

TEST_F(BirdsEyeTest, FramesTheMechanicalObjectsOfABoardWithoutAnOutline) {
    MechanicalFrame(1500, 900);
    Coord X1, Y1, X2, Y2;
    ASSERT_TRUE(Overview->BoardExtent(X1, Y1, X2, Y2));
    // Layout fits the painter's window to the extent, so it has to run before the window is read.
    Overview->Layout();
    const TBoardWindow& W = Overview->GetPainter().BoardWindow;
    // Centred on the frame and holding it.
    EXPECT_NEAR((double(W.LeftX) + W.RightX) / 2, 10000000 + 7500000, 20000);
    EXPECT_LE(W.LeftX, X1);
    EXPECT_GE(W.RightX, X2);
    EXPECT_GE(W.TopY, Y2);
}

TEST_F(BirdsEyeTest, ANarrowBoardIsNotDrawn) {
    // 800 mil wide is too narrow although the frame is 5000 mil high.
    MechanicalFrame(800, 5000);
    Coord X1, Y1, X2, Y2;
    EXPECT_FALSE(Overview->BoardExtent(X1, Y1, X2, Y2));
    TRaster R(200, 150);
    Overview->Paint(R.Dc);
    EXPECT_EQ(Overview->DrawnCount(), 0);
    // Without an extent to frame, the window reaches to the end of the coordinate range.
    EXPECT_EQ(Overview->GetPainter().BoardWindow.RightX, MaxViewCoord);
}

TEST_F(BirdsEyeTest, MovingTheRectangleStaysInRangeAndPansTheMainView) {
    MechanicalFrame(3000, 2000);
    Overview->Layout();
    // The main view's area near the lower-left corner of the range.
    const TBoardWindow W = Overview->GetPainter().BoardWindow;
    // The rectangle starts 10 mil inside the window and measures 400 x 300 mil.
    const Coord AX1 = W.LeftX + 100000, AY1 = W.BottomY + 100000;
    Overview->SetViewArea(AX1, AY1, AX1 + 4000000, AY1 + 3000000);
    // BoardToDevice converts a length, so the window's origin is subtracted first. Device Y runs
    // downward, hence the subtraction from the panel height of 150 on the next line.
    Integer CX = Overview->GetPainter().BoardToDevice(double(AX1) + 2000000 - W.LeftX);
    Integer CY = 150 - Overview->GetPainter().BoardToDevice(double(AY1) + 1500000 - W.BottomY);
    // The middle of the rectangle must be a move spot, otherwise the drag below would test
    // something else.
    ASSERT_EQ(Overview->HitTest(CX, CY), TPanelPCBView::dmMove);
    // With Ctrl held the main view waits for the release.
    const double Before = Frame->View().Scale();
    Overview->MouseDown(TMouseButton::mbLeft, ssLeft | ssCtrl, CX, CY);
    // 30 pixels to the right and 20 up, as a smaller device Y is higher on the board.
    Overview->MouseMove(ssLeft | ssCtrl, CX + 30, CY - 20);
    EXPECT_EQ(Frame->View().Scale(), Before);
    Overview->MouseUp(TMouseButton::mbLeft, ssCtrl, CX + 30, CY - 20);
    // The main view started at 0.001. Fitting 4000000 units into its 400 pixels needs a scale of
    // about 0.0001, so the change shows that the release reached it.
    EXPECT_NE(Frame->View().Scale(), Before);
    EXPECT_GT(Frame->View().Window().LeftX, AX1);
    // Without Ctrl it follows at once; pushed far left and down it stops at 0.
    Overview->SetViewArea(W.LeftX, W.BottomY, W.LeftX + 4000000, W.BottomY + 3000000);
    CX = Overview->GetPainter().BoardToDevice(2000000.0);
    CY = 150 - Overview->GetPainter().BoardToDevice(1500000.0);
    Overview->MouseDown(TMouseButton::mbLeft, ssLeft, CX, CY);
    Overview->MouseMove(ssLeft, CX - 500, CY + 500);
    EXPECT_GE(Overview->DragRectX1(), 0);
    EXPECT_GE(Overview->DragRectY1(), 0);
    // Stopping at the limit shifts the rectangle as a whole: its width must stay 4000000, not be
    // cut off.
    EXPECT_EQ(Overview->DragRectX2() - Overview->DragRectX1(), 4000000);
    Overview->MouseUp(TMouseButton::mbLeft, 0, CX - 500, CY + 500);
    EXPECT_FALSE(Overview->IsDragging());
}

// Drags the top right corner outward. The dragged edges must move while the left edge keeps its
// place.
TEST_F(BirdsEyeTest, ACornerDragResizesTheRectangle) {
    MechanicalFrame(3000, 2000);
    Overview->Layout();
    const TBoardWindow W = Overview->GetPainter().BoardWindow;
    // 500 mil in from the window's corner, with an area of 800 x 600 mil.
    const Coord X1 = W.LeftX + 5000000, Y1 = W.BottomY + 5000000;
    Overview->SetViewArea(X1, Y1, X1 + 8000000, Y1 + 6000000);
    TPainter& P = Overview->GetPainter();
    const Integer PX = P.BoardToDevice(double(X1 + 8000000) - W.LeftX);
    const Integer PY = 150 - P.BoardToDevice(double(Y1 + 6000000) - W.BottomY);
    // One pixel outside the corner still counts as the corner.
    ASSERT_EQ(Overview->HitTest(PX + 1, PY - 1), TPanelPCBView::dmTopRight);
    Overview->MouseDown(TMouseButton::mbLeft, ssLeft, PX, PY);
    // Right and up on screen, which makes both X2 and Y2 grow.
    Overview->MouseMove(ssLeft, PX + 10, PY - 10);
    EXPECT_GT(Overview->DragRectX2(), X1 + 8000000);
    EXPECT_GT(Overview->DragRectY2(), Y1 + 6000000);
    EXPECT_EQ(Overview->DragRectX1(), X1);
    Overview->MouseUp(TMouseButton::mbLeft, 0, PX + 10, PY - 10);
    // The main view now shows the grown rectangle.
    EXPECT_LE(Frame->View().Window().LeftX, X1 + 1000000);
}

TEST_F(BirdsEyeTest, PictureOfTheDemoBoard) {
    render_test::BuildDemoBoard(*Board);
    // Set before painting and equal to the raster's size, so the whole panel lands in the picture.
    Overview->SetBounds(0, 0, 320, 240);
    Overview->SetViewArea(8000000, 11000000, 14000000, 15000000);
    TRaster R(320, 240);
    Overview->Paint(R.Dc);
    // The keep-out frame (2000 mil wide) is framed: the overlay label texts are drawn and the
    // view rectangle with them.
    EXPECT_GT(Overview->DrawnCount(), 0);
    const auto Pixels = R.Pixels();
    const COLORREF Face = GetSysColor(COLOR_BTNFACE);
    EXPECT_GT(std::count(Pixels.begin(), Pixels.end(), Face), 100);
    // The file is meant for looking at; the test checks that it exists, not what it shows.
    EXPECT_TRUE(std::filesystem::exists(render_test::SavePicture(R.Dc, "birds-eye.png")));
}

}  // namespace
