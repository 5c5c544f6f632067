// The online check while a track moves: a track carried within the clearance of a track of
// another net marks that track while the move lasts (and unmarks it when the move ends), and
// after the commit the board's online check reports the violation. A moved component's pads
// are checked one by one, as its own rules leave them out.
#include "EditingFixture.h"
#include "editing/GraphicalEdit.h"
#include "editing/GraphicalEditMove.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "rules/DRCSettings.h"
#include "tests/rules/RuleCheckBoard.h"

using namespace trazelle;
using namespace platform;

namespace {

class OnlineCheckTest : public test::RuleCheckTest {
protected:
    void SetUp() override {
        (void)editing_test::QtEnvironment;
        ResetMessageSystem();
        CreateDrawerTable();
        Clock = std::make_unique<ScopedFakeClock>(100000);
        GlobalSystemOptions->DoOnlineDRC = true;
        GlobalSystemOptions->SnapToCentre = false;
        Board->ElectricalGridEnabled = false;
        Board->SnapGridSize = Board->SnapGridSizeX = Board->SnapGridSizeY = 10000;
        TDRCSettings Settings;
        ReadDRCSettings(*Board, Settings);
        Settings.OnLineRuleSetToCheck[0] = true;
        WriteDRCSettings(*Board, Settings);
        Frame = TComponent::Create<TGraphicalViewFrame>(nullptr, Board.get());
        Frame->SetBounds(0, 0, 400, 320);
        Frame->View().SetBounds(0, 0, 400, 300);
        Frame->View().SetView(0.001, CenteredWindow(1000000, 1000000, 400, 300, 0.001));
        View = Frame->ViewInterface();
        Window = View->GetViewHandle();
    }
    void TearDown() override {
        delete Frame;
        Clock.reset();
        FreeDrawerTable();
        ResetMessageSystem();
    }
    POINT ScreenOf(Coord X, Coord Y) {
        Integer PX = X, PY = Y;
        View->BoardToDevicePoint(PX, PY);
        POINT P{PX, PY};
        ClientToScreen(Window, &P);
        return P;
    }
    std::unique_ptr<ScopedFakeClock> Clock;
    TGraphicalViewFrame* Frame = nullptr;
    IPCBGraphicalViewInterface* View = nullptr;
    HWND Window = nullptr;
};

// The location process, noting after every event whether the other track is marked.
class TWatchedMove : public TGraphicallyEditLocation {
public:
    TWatchedMove(TBoard* B, IPCBGraphicalViewInterface* V, TPrimitive* P, TPrimitive* AWatched)
        : TGraphicallyEditLocation(B, V, P), Watched(AWatched) {}
    void AfterDispatch() override {
        TGraphicallyEditLocation::AfterDispatch();
        Marked.push_back(Watched->GetDRCError());
    }
    TPrimitive* Watched;
    std::vector<bool> Marked;
};

TEST_F(OnlineCheckTest, TrackOverAnotherNetIsMarkedWhileItMovesAndReportedAfterTheCommit) {
    Clearance(10 * test::Mil);
    TTrack* Moved = Track(950000, 1000000, 1050000, 1000000, Net("GND"));
    TTrack* Other = Track(950000, 1200000, 1050000, 1200000, Net("SIG"));
    Moved->Width = Other->Width = 10000;
    SetCursorPos(ScreenOf(1000000, 1000000).X, ScreenOf(1000000, 1000000).Y);
    View->SetLocation(1000000, 1000000);
    ASSERT_TRUE(Check(Moved, {0}).empty());

    PostMouseInput(Window, WM_MOUSEMOVE, ScreenOf(1000000, 1150000));  // 4 mil from the other track
    PostMouseInput(Window, WM_MOUSEMOVE, ScreenOf(1000000, 1050000));  // 14 mil: clear again
    PostMouseInput(Window, WM_MOUSEMOVE, ScreenOf(1000000, 1150000));
    PostMouseInput(Window, WM_LBUTTONDOWN, ScreenOf(1000000, 1150000));
    PostMouseInput(Window, WM_LBUTTONUP, ScreenOf(1000000, 1150000));
    // As a process brackets the move.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    Moved->BeginModify();
    DispatchPCBEvent(Moved, nullptr, TPCBEventCode::BeginModify, nullptr);
    {
        TWatchedMove Process(Board.get(), View, Moved, Other);
        EXPECT_TRUE(Process.Execute());
        EXPECT_EQ(Process.Marked, (std::vector<bool>{true, false, true, true}));
    }
    EXPECT_FALSE(Other->GetDRCError());  // the marks go with the process
    Moved->EndModify();
    DispatchPCBEvent(Moved, nullptr, TPCBEventCode::EndModify, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    EXPECT_EQ(Moved->Y1, 1150000);
    EXPECT_GT(Moved->GetViolationCount(), 0);  // the online check of the board after the change
    EXPECT_FALSE(Check(Moved, {0}).empty());
}

// A pad of a moved component within the clearance of a track of another net marks the track.
TEST_F(OnlineCheckTest, APadOfAMovedComponentMarksTheCopperItComesTooClose) {
    Clearance(10 * test::Mil);
    auto* C = new TComp;
    C->X = 1000000, C->Y = 1000000;
    TPad* Pad = ComponentPad(*C, 1000000, 1000000, "1", Net("GND"));
    Pad->Layer = eTopLayer;
    Pad->SetStackXSize(eTopLayer, 40000);
    Pad->SetStackYSize(eTopLayer, 40000);
    Board->AddPrimitive(C);
    C->Validate();
    TTrack* Other = Track(900000, 1200000, 1100000, 1200000, Net("SIG"));
    Other->Width = 10000;
    SetCursorPos(ScreenOf(1000000, 1000000).X, ScreenOf(1000000, 1000000).Y);
    View->SetLocation(1000000, 1000000);

    PostMouseInput(Window, WM_MOUSEMOVE, ScreenOf(1000000, 1150000));  // the pad 5 mil from the track
    PostMouseInput(Window, WM_MOUSEMOVE, ScreenOf(1000000, 1000000));  // back, clear
    PostKeyInput(Window, WM_KEYDOWN, VK_ESCAPE);
    C->BeginModify();
    {
        TWatchedMove Process(Board.get(), View, C, Other);
        EXPECT_FALSE(Process.Execute());
        EXPECT_EQ(Process.Marked, (std::vector<bool>{true, false, false}));  // the last after Esc
    }
    EXPECT_FALSE(Other->GetDRCError());
    EXPECT_EQ(Pad->Y, 1000000);
}

}  // namespace
