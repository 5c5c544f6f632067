// Input scripts: each step's words and the errors of bad lines (with their line numbers), and
// the player, which hands one step over each time the queue runs empty while a window holds
// the capture, moves the fake clock for waits and presses Esc when the script runs out.
#include "platform/core/InputScript.h"

#include "platform/core/Clock.h"
#include "platform/core/Messages.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(InputScript, StepsAreRead) {
    std::vector<TInputStep> Steps;
    std::string Error;
    ASSERT_TRUE(
        ParseInputScript("# a path\n"
                         "move 10 20\n"
                         "MOVE 1.5mil -2mil   # board units\n"
                         "move 3mm 4MM\n"
                         "press right\n"
                         "release\n"
                         "click middle\n"
                         "key Shift+Ctrl+space\n"
                         "key F12\n"
                         "key a\n"
                         "wheel -120\n"
                         "wait 250\n"
                         "picture Mid Move.png\n",
                         Steps, Error))
        << Error;
    ASSERT_EQ(Steps.size(), 12u);
    EXPECT_EQ(Steps[0].Kind, TInputStep::Move);
    EXPECT_EQ(Steps[0].Unit, TInputStep::Pixels);
    EXPECT_EQ(Steps[0].Line, 2);
    // Words and units are read without regard to case, and a "#" after a step starts a comment.
    // Positions without a unit are pixels.
    EXPECT_EQ(Steps[1].Unit, TInputStep::Mils);
    EXPECT_DOUBLE_EQ(Steps[1].Y, -2);
    EXPECT_EQ(Steps[2].Unit, TInputStep::Millimetres);
    EXPECT_EQ(Steps[3].Button, 1);
    EXPECT_EQ(Steps[4].Kind, TInputStep::Release);
    // Buttons are numbered 0 for left, 1 for right and 2 for middle; a release that names none
    // means the left one.
    EXPECT_EQ(Steps[4].Button, 0);
    EXPECT_EQ(Steps[5].Button, 2);
    EXPECT_EQ(Steps[6].VirtualKey, VK_SPACE);
    EXPECT_TRUE(Steps[6].Shift && Steps[6].Ctrl && !Steps[6].Alt);
    EXPECT_EQ(Steps[7].VirtualKey, VK_F12);
    // A letter gives the code of its capital, as virtual keys do; a small or capital letter says
    // nothing about Shift.
    EXPECT_EQ(Steps[8].VirtualKey, 'A');
    EXPECT_EQ(Steps[9].WheelDelta, -120);
    EXPECT_EQ(Steps[10].Milliseconds, 250u);
    // The file name runs to the end of the line, so it may contain blanks.
    EXPECT_EQ(Steps[11].File, "Mid Move.png");
}

TEST(InputScript, BadLinesNameTheirLine) {
    const struct {
        const char* Text;
        const char* Error;
    } Cases[] = {
        {"move 1 2\nmove 1", "line 2: move takes two positions"},
        {"move 1mil 2", "line 1: move takes both positions in one unit"},
        {"move 1.5 2", "line 1: move takes two positions"},
        {"press both", "line 1: press takes a button"},
        {"key Hyper+A", "line 1: 'Hyper' is not a modifier"},
        {"key Shift+", "line 1: 'Shift+' is not a key name"},
        {"key F13", "line 1: 'F13' is not a key name"},
        {"key Ctrl+F13", "line 1: 'Ctrl+F13' is not a key name"},
        {"wheel 0", "line 1: wheel takes a turn"},
        {"wait -5", "line 1: wait takes milliseconds"},
        {"\n\njump 3", "line 3: 'jump' is not a step"},
        {"picture shot.jpg", "line 1: picture takes the name of a .png file"},
    };
    for (const auto& C : Cases) {
        std::vector<TInputStep> Steps;
        std::string Error;
        EXPECT_FALSE(ParseInputScript(C.Text, Steps, Error)) << C.Text;
        // rfind from position 0 can match only at the very start, so this is a prefix test: the
        // message may continue after the expected text.
        EXPECT_EQ(Error.rfind(C.Error, 0), 0u) << C.Text << " -> " << Error;
    }
}

TEST(InputScript, PlayerFeedsTheQueueOnlyWhileAWindowHoldsTheCapture) {
    ResetMessageSystem();
    // The script's wait runs on this clock, so 300 milliseconds pass without the test really
    // taking that long.
    ScopedFakeClock Clock(5000);
    const HWND Window = CreateWindow([](HWND W, UINT M, WPARAM A, LPARAM B) { return DefWindowProc(W, M, A, B); },
                                     nullptr, RECT{100, 100, 500, 400});
    std::vector<TInputStep> Steps;
    std::string Error;
    ASSERT_TRUE(ParseInputScript("move 10 20\nwait 300\nclick\nkey Shift+X\n", Steps, Error));
    {
        // The callback picks the window for each step and turns a move's client position into a
        // screen position. The window's left edge is at 100, so "move 10 20" arrives with a screen
        // X of 110, which the loop checks.
        TInputScriptPlayer Player(Steps, [Window](const TInputStep& S, HWND& W, POINT& Screen) {
            W = Window;
            if (S.Kind == TInputStep::Move) {
                Screen = POINT{int(S.X), int(S.Y)};
                ClientToScreen(Window, &Screen);
            }
            return true;
        });
        MSG Msg{};
        EXPECT_FALSE(PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE));  // no capture: nothing handed over
        SetCapture(Window);
        std::vector<UINT> Messages;
        const std::uint64_t Start = GetTickCount64();
        // The limit makes a player that never presses Esc fail the comparison below instead of
        // hanging the test.
        for (int I = 0; I < 40; ++I) {
            // A wait hands nothing over: the queue is read again after it, as a process does.
            if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) {
                WaitMessageTimeout(1);
                continue;
            }
            Messages.push_back(Msg.message);
            if (Msg.message == WM_MOUSEMOVE) EXPECT_EQ(Msg.pt.X, 110);
            // GetKeyState is negative while a key is held, so Shift must already be down when X
            // arrives.
            if (Msg.message == WM_KEYDOWN && Msg.wParam == 'X') EXPECT_LT(GetKeyState(VK_SHIFT), 0);
            if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE) break;
        }
        // The move gives one message and the click two. Shift+X gives four, with Shift pressed
        // first and released last: Shift down, X down, X up, Shift up. The final key down is the
        // Esc sent once the script has run out, where the loop stops.
        EXPECT_EQ(Messages, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYDOWN,
                                               WM_KEYUP, WM_KEYUP, WM_KEYDOWN}));
        // Only the wait should move the clock by much; the upper bound leaves less than 10
        // milliseconds for everything else.
        EXPECT_GE(GetTickCount64() - Start, 300u);
        EXPECT_LT(GetTickCount64() - Start, 310u);
        EXPECT_TRUE(Player.Finished());
        EXPECT_EQ(Player.Problem(), "");
        ReleaseCapture();
    }
    // The player is destroyed at the brace above, before the window that its callback refers to.
    DestroyWindow(Window);
    ResetMessageSystem();
}

}  // namespace
