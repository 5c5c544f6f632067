// The modal event handler driven by a scripted queue under the fake clock: the click wait,
// the commit test, the wheel sum, modifier keys, key dispatch and the keys passed on to the
// host, auto-pan directions, quit and close requests kept for the main loop, and a pump that
// sleeps while the queue is empty.
#include "editing/ModalEventHandler.h"

#include "EditingFixture.h"
#include "editing/InputSeam.h"

#include <functional>
#include <vector>

using namespace trazelle;
using namespace platform;
using editing_test::ViewFixture;

namespace {

// Records every event it is handed; finishes on Enter and on a left click unless told to
// keep going, cancels as the base does.
class TRecorder : public TModalEventHandler {
public:
    TRecorder(TBoard* B, IPCBGraphicalViewInterface* V) : TModalEventHandler(B, V, 0, 0, 999990000, 999990000) {}
    // The event is noted before the base class acts on it, so the click or key that ends a run is
    // still the last entry of Events. Keys gets an entry for key events alone and is therefore not
    // index-aligned with Events.
    void DispatchEvent() override {
        Events.push_back(EventCode);
        if (EventCode == ModalEvent::KeyDown) Keys.push_back(KeyCode);
        TModalEventHandler::DispatchEvent();
    }
    // FinishRequested must stay in this test, because the override replaces the base's own and a
    // requested finish would otherwise be ignored. With FinishOnClick off, Enter is the one input
    // that finishes, which lets a test collect several clicks in one run.
    bool IsFinished() override {
        return FinishRequested || TestEventMask(FinishOnClick ? ModalMask::BaseFinish : ModalMask::Enter);
    }
    void HandleKeySpace() override { ++Spaces; }
    void Commit() override { ++Commits; }
    void Cancel() override { ++Cancels; }
    std::vector<Byte> Events;
    std::vector<Word> Keys;
    bool FinishOnClick = true;
    int Spaces = 0, Commits = 0, Cancels = 0;
};

class ModalEventHandlerTest : public ViewFixture {};

// The cases fit a step of 75, taken off at most twice and not once 75 or less is left. 500 gives
// 375, less 150, so 225; 200 gives 150, less one step, so 75; 100 gives 75 and 40 gives 30, both
// left whole.
TEST(ClickWait, ThreeQuartersOfTheDoubleClickTimeLessUpToTwoSteps) {
    const struct {
        Cardinal DoubleClick, Wait;
    } Cases[] = {{500, 225}, {400, 150}, {200, 75}, {100, 75}, {40, 30}, {1000, 600}};
    for (const auto& C : Cases) EXPECT_EQ(ClickWaitTime(C.DoubleClick), C.Wait) << C.DoubleClick;
}

TEST_F(ModalEventHandlerTest, StillClickCancelsUnlessTheProcessCommitsWithoutMove) {
    for (const bool WithoutMove : {false, true}) {
        const POINT P = Screen(200, 150);
        PointerAt(P);
        // The recorder is made after the pointer is placed and the click lands on the same pixel,
        // so no CursorMoved comes first. Both passes see the same single event, and
        // CommitWithoutMove alone decides between commit and cancel.
        TRecorder R(Board.get(), View);
        R.CommitWithoutMove = WithoutMove;
        Click(P);
        EXPECT_EQ(R.Execute(), WithoutMove);
        EXPECT_EQ(R.Events, (std::vector<Byte>{ModalEvent::LeftClick}));
        EXPECT_EQ(R.Commits, WithoutMove ? 1 : 0);
        EXPECT_EQ(R.Cancels, WithoutMove ? 0 : 1);
    }
}

// Hands the scripted steps to the queue one at a time, each when the queue has run empty
// (as a user's input arrives), counting the reads and sleeps of the pump.
class TLazyInput : public TModalInput {
public:
    std::vector<std::function<void()>> Steps;
    std::size_t Next = 0;
    int EmptyPeeks = 0, Waits = 0;
    // The real queue is tried first, so a step never overtakes input already posted. A filtered
    // read that finds nothing returns without using up a step; only an unfiltered one moves the
    // script on. The second read picks up what the step posted, and still returns false after a
    // step that posts nothing, such as a clock advance.
    bool Peek(MSG& Msg, HWND Window, UINT Min, UINT Max, bool Remove) override {
        if (TModalInput::Peek(Msg, Window, Min, Max, Remove)) return true;
        if (Min != 0 || Max != 0) return false;
        ++EmptyPeeks;
        if (Next < Steps.size()) Steps[Next++]();
        return TModalInput::Peek(Msg, Window, Min, Max, Remove);
    }
    // A sleep also runs the next step, standing for input that arrives while the pump waits. Once
    // the script is used up, the real wait takes over with its timeout.
    void Wait(DWORD TimeoutMs) override {
        ++Waits;
        if (Next < Steps.size())
            Steps[Next++]();
        else
            TModalInput::Wait(TimeoutMs);
    }
};

class LazyInputTest : public ModalEventHandlerTest {
protected:
    void SetUp() override {
        ModalEventHandlerTest::SetUp();
        SetModalInput(&Input);
    }
    void TearDown() override {
        // The handler holds a pointer to the fixture's own Input, so it is taken out before the
        // fixture goes away.
        SetModalInput(nullptr);
        ModalEventHandlerTest::TearDown();
    }
    TLazyInput Input;
};

TEST_F(ModalEventHandlerTest, ClickAfterMovingCommits) {
    PointerAt(Screen(200, 150));
    TRecorder R(Board.get(), View);
    Move(Screen(220, 150));
    Click(Screen(220, 150));
    EXPECT_TRUE(R.Execute());
    EXPECT_EQ(R.Events, (std::vector<Byte>{ModalEvent::CursorMoved, ModalEvent::LeftClick}));
}

TEST_F(LazyInputTest, HeldPressGivesTwoClicksAndAStillClickAfterTheDoubleClickTimeCommits) {
    const POINT P = Screen(200, 150);
    PointerAt(P);
    TRecorder R(Board.get(), View);
    R.FinishOnClick = false;
    // The steps have to arrive one by one: posted up front, press and release would both be queued
    // before the clock moved, and the press would not count as held. The one press and release
    // pair yields both LeftClick entries, and the run commits although the pointer never leaves P.
    Input.Steps = {[&] { Mouse(WM_LBUTTONDOWN, P); }, [&] { Clock->Advance(300); }, [&] { Mouse(WM_LBUTTONUP, P); },
                   [&] { Clock->Advance(300); }, [&] { Key(VK_RETURN); }};
    EXPECT_TRUE(R.Execute());
    EXPECT_EQ(R.Events, (std::vector<Byte>{ModalEvent::LeftClick, ModalEvent::LeftClick, ModalEvent::KeyDown}));
}

TEST_F(LazyInputTest, PumpSleepsWhileTheQueueIsEmpty) {
    PointerAt(Screen(200, 150));
    TRecorder R(Board.get(), View);
    // Nothing for a long time, then Esc: the pump must wait, not spin.
    Input.Steps = {[] {}, [] {}, [&] { Key(VK_ESCAPE); }};
    EXPECT_FALSE(R.Execute());
    EXPECT_LE(Input.EmptyPeeks, 8);
    // This count is what proves the sleep. Pure polling would use up the three steps in three
    // empty peeks, within the bound above, without once calling Wait.
    EXPECT_GE(Input.Waits, 1);
}

TEST_F(ModalEventHandlerTest, WheelTurnsAddUpWithinOneWaitOnly) {
    const POINT P = Screen(200, 150);
    PointerAt(P);
    {
        TRecorder R(Board.get(), View);
        // Two turns of 60 make one full notch of 120 and so one WheelUp; the -120 is a whole notch
        // by itself.
        Wheel(60, P);
        Wheel(60, P);
        Wheel(-120, P);
        Key(VK_ESCAPE);
        R.Execute();
        EXPECT_EQ(R.Events, (std::vector<Byte>{ModalEvent::WheelUp, ModalEvent::WheelDown, ModalEvent::KeyDown}));
    }
    {
        TRecorder R(Board.get(), View);
        Wheel(60, P);
        // The move between the two half turns drops the first 60, so the second starts from zero
        // and no wheel event comes out.
        Move(Screen(230, 150));
        Wheel(60, P);
        Key(VK_ESCAPE);
        R.Execute();
        EXPECT_EQ(R.Events, (std::vector<Byte>{ModalEvent::CursorMoved, ModalEvent::KeyDown}));
    }
}

TEST_F(ModalEventHandlerTest, ModifierKeysAloneGiveNoEventAndKeysReachTheirHandlers) {
    PointerAt(Screen(200, 150));
    TRecorder R(Board.get(), View);
    for (int Vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) Key(Vk);
    Key(VK_SPACE);
    Key('Q');
    Key(VK_ESCAPE);
    EXPECT_FALSE(R.Execute());
    EXPECT_EQ(R.Keys, (std::vector<Word>{VK_SPACE, 'Q', VK_ESCAPE}));
    EXPECT_EQ(R.Spaces, 1);
}

TEST_F(ModalEventHandlerTest, MouseMoveWithinOneSnapStepGivesNoEvent) {
    PointerAt(Screen(200, 150));
    Board->SnapGridSize = Board->SnapGridSizeX = Board->SnapGridSizeY = 1000000;  // a thousand pixels a step
    // Puts the cursor on the coarse grid before the run. Otherwise the first mouse move could
    // shift it merely by snapping, and that would count as a CursorMoved.
    View->LocationFromMouse();
    TRecorder R(Board.get(), View);
    Move(Screen(201, 150));
    Move(Screen(202, 151));
    Key(VK_ESCAPE);
    R.Execute();
    EXPECT_EQ(R.Events, (std::vector<Byte>{ModalEvent::KeyDown}));
}

// No run is needed here: the event and key are set by hand and the mask is tested directly. A
// key-down bit matches whatever the key, while the Enter, Escape and Tab bits also look at
// KeyCode, and None matches nothing, not even AnyEvent.
TEST_F(ModalEventHandlerTest, EventMaskBits) {
    TRecorder R(Board.get(), View);
    const struct {
        Byte Event;
        Word Key;
        Cardinal Mask;
        bool Expected;
    } Cases[] = {
        {ModalEvent::LeftClick, 0, ModalMask::BaseFinish, true},
        {ModalEvent::RightUp, 0, ModalMask::BaseFinish, false},
        {ModalEvent::RightUp, 0, ModalMask::BaseCancel, true},
        {ModalEvent::KeyDown, VK_ESCAPE, ModalMask::BaseCancel, true},
        {ModalEvent::KeyDown, VK_RETURN, ModalMask::BaseCancel, false},
        {ModalEvent::KeyDown, VK_TAB, ModalMask::Tab, true},
        {ModalEvent::KeyDown, 'A', ModalMask::Event(ModalEvent::KeyDown), true},
        {ModalEvent::KeyDown, 'A', ModalMask::Enter | ModalMask::Escape, false},
        {ModalEvent::WheelUp, 0, ModalMask::AnyEvent, true},
        {ModalEvent::None, 0, ModalMask::AnyEvent, false},
    };
    for (const auto& C : Cases) {
        R.EventCode = C.Event;
        R.KeyCode = C.Key;
        EXPECT_EQ(R.TestEventMask(C.Mask), C.Expected) << int(C.Event) << " " << C.Key;
    }
}

TEST_F(ModalEventHandlerTest, AutoPanDirections) {
    GlobalSystemOptions->AutoPanMode = 2;
    // The window well inside the board, or with its left edge at the board's edge.
    const Coord Width = View->GetWindowRight() - View->GetWindowLeft();
    const struct {
        const char* Name;
        bool AtLeftEdge;
        int X, Y;  // client pixels; the view is 400 x 300
        bool Entered;
        Byte Direction;
    } Cases[] = {
        {"inside the view", false, 200, 150, true, 0},
        {"never entered", false, -20, 150, false, 0},
        {"left", false, -20, 150, true, 1},
        {"right", false, 420, 150, true, 2},
        {"up", false, 200, -20, true, 3},
        {"down", false, 200, 320, true, 4},
        {"down-left", false, -20, 320, true, 5},
        {"up-right", false, 420, -20, true, 8},
        {"down-left at the board's left edge pans down", true, -20, 320, true, 4},
    };
    for (const auto& C : Cases) {
        // Centring on half the width puts the left edge at 0: 400 pixels at 0.001 pixels a unit
        // are 400000 units, so the centre is 200000. No room is left to pan left, and down-left
        // becomes plain down.
        Frame->View().SetView(0.001, CenteredWindow(C.AtLeftEdge ? Width / 2 : 1000000, 1000000, 400, 300, 0.001));
        if (C.AtLeftEdge) ASSERT_EQ(View->GetWindowLeft(), 0);
        TRecorder R(Board.get(), View);
        R.PointerEntered = C.Entered;
        R.Pointer = Screen(C.X, C.Y);
        EXPECT_EQ(R.GetAutoPanDirection(), C.Direction) << C.Name;
    }
}

TEST_F(ModalEventHandlerTest, AutoPanScrollsTheViewWhileThePointerIsOutside) {
    GlobalSystemOptions->AutoPanMode = 2;
    GlobalSystemOptions->AutoPanSmallStep = 30;
    const Coord Left = View->GetWindowLeft();
    PointerAt(Screen(200, 150));
    TRecorder R(Board.get(), View);
    // This first move stays inside the view so that the pointer counts as entered; without that,
    // the move outside would not pan.
    Move(Screen(100, 150));
    Move(Screen(-30, 150));
    int Pans = 0;
    struct TStop : TRecorder {
        using TRecorder::TRecorder;
        int* Count = nullptr;
        void HandleAutoPan() override {
            TRecorder::HandleAutoPan();
            // The pointer stays outside, so panning would go on without end; the third pan asks
            // for the cancel. Count must be set before Execute, as it is dereferenced here.
            if (++*Count == 3) CancelRequested = true;
        }
    } S(Board.get(), View);
    S.Count = &Pans;
    S.Execute();
    EXPECT_EQ(Pans, 3);
    EXPECT_EQ(View->GetWindowLeft(), Left - 3 * View->DeviceToBoard(30));
}

TEST_F(ModalEventHandlerTest, QuitAndCloseEndTheRunCancelledAndStayQueued) {
    PointerAt(Screen(200, 150));
    const HWND Other = CreateWindow([](HWND W, UINT M, WPARAM A, LPARAM B) { return DefWindowProc(W, M, A, B); });
    {
        TRecorder R(Board.get(), View);
        Move(Screen(260, 150));
        // Posted between the move and the click, so the run ends before the click is read: it is
        // cancelled even though the pointer has moved.
        PostMessage(Other, WM_CLOSE, 0, 0);
        Click(Screen(260, 150));
        EXPECT_FALSE(R.Execute());
        EXPECT_EQ(R.Cancels, 1);
    }
    MSG Msg{};
    ASSERT_TRUE(PeekMessage(&Msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(Msg.hwnd, Other);
    // Empties the queue of what the first run left unread, such as the click, so that the second
    // run meets the quit alone.
    while (PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) {}
    {
        TRecorder R(Board.get(), View);
        PostQuitMessage(3);
        EXPECT_FALSE(R.Execute());
    }
    // Taking the quit off the queue checks that its exit code survived the run and keeps it from
    // reaching a later test.
    ASSERT_TRUE(PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Msg.message, WM_QUIT);
    EXPECT_EQ(Msg.wParam, 3u);
    DestroyWindow(Other);
}

TEST_F(ModalEventHandlerTest, RunHoldsTheCaptureAndTellsWhetherAProcessRuns) {
    PointerAt(Screen(200, 150));
    struct TProbe : TRecorder {
        using TRecorder::TRecorder;
        bool SawRunning = false;
        HWND Capture = nullptr;
        // The Space key serves as a probe: its handler is called in the middle of the run, the one
        // moment when the running state and the capture can be sampled.
        void HandleKeySpace() override {
            SawRunning = TModalEventHandler::AnyRunning();
            Capture = GetCapture();
        }
    };
    {
        TProbe R(Board.get(), View);
        Key(VK_SPACE);
        Key(VK_ESCAPE);
        R.Execute();
        EXPECT_TRUE(R.SawRunning);
        EXPECT_EQ(R.Capture, Window);
        // Checked while R still exists, so it is the end of Execute and not the destructor that
        // clears the running state.
        EXPECT_FALSE(TModalEventHandler::AnyRunning());
    }
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
