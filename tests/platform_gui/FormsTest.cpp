/*
 * Takes forms through showing, closing, modal answers, keys, focus, placement and embedding,
 * mostly without a display. TModalScript plays the user: a test queues its answers first, and
 * ShowModal then works through them in order. The script is one shared instance, so the fixture
 * resets it before and after each test. Handlers write to local logs and counters, which are
 * compared with the expected order of events. The last test turns headless mode off to run the
 * real modal loop, and is skipped unless TRAZELLE_DISPLAY_TESTS is set.
 */
#include "platform/gui/Forms.h"

#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Every test runs without a display, and modal forms are answered by script even where a
// display exists.
// TRAZELLE_DISPLAY_TESTS=1 (under xvfb-run) runs the real event loop test on the display.
const bool DisplayTests = std::getenv("TRAZELLE_DISPLAY_TESTS") != nullptr;
// Has to stay below DisplayTests: statics of one file are initialised in the order they are
// written, and the lambda reads that flag.
const bool OffscreenSet = [] {
    if (!DisplayTests) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TModalScript::Instance().SetHeadless(true);
    return true;
}();

// A small OK/Cancel dialog as the dialogs of the system build theirs.
class TTestDialog : public TForm {
public:
    // The names set here are the ones the scripts pass to PressButton. The controls are created in
    // the order edit, OK, Cancel, which the tab order test relies on, and the centring test counts
    // on the size of 300 by 120. All three are owned by the form.
    explicit TTestDialog(TComponent* AOwner) : TForm(AOwner) {
        SetName("TestDialog");
        SetCaption("Edit Rule");
        SetBounds(0, 0, 300, 120);
        Edit = new TEdit(this);
        Edit->SetName("Edit_Name");
        Edit->SetParent(this);
        Ok = new TButton(this);
        Ok->SetName("Button_OK");
        Ok->SetCaption("OK");
        // A click hands this value to the form as its modal result, which is what ends ShowModal.
        Ok->ModalResult = mrOk;
        Ok->Default = true;
        Ok->SetParent(this);
        Cancel = new TButton(this);
        Cancel->SetName("Button_Cancel");
        Cancel->SetCaption("Cancel");
        Cancel->ModalResult = mrCancel;
        // The first Cancel is the pointer, the second the button's flag that makes it answer Esc.
        Cancel->Cancel = true;
        Cancel->SetParent(this);
    }
    TEdit* Edit;
    TButton* Ok;
    TButton* Cancel;
};

class FormsTest : public ::testing::Test {
protected:
    // Clears answers left over from elsewhere, which ShowModal would otherwise take as meant for
    // this test.
    void SetUp() override { TModalScript::Instance().Reset(); }
    void TearDown() override { TModalScript::Instance().Reset(); }
};

TEST_F(FormsTest, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    struct Case {
        std::uint16_t Key;
        TShiftState Shift;
        bool FocusOnCancel;
        TModalResult Expected;
    };
    const Case Cases[] = {
        {VK_RETURN, 0, false, mrOk},
        {VK_ESCAPE, 0, false, mrCancel},
        // A focused button takes Enter itself.
        {VK_RETURN, 0, true, mrCancel},
        // With a modifier the dialog keys do nothing.
        {VK_RETURN, ssShift, false, mrNone},
    };
    for (const Case& C : Cases) {
        TTestDialog D(nullptr);
        TModalResult Result = mrNone;
        TModalAnswer A;
        // Runs inside ShowModal, once the form is up and can take the focus. The result is read
        // before mrAbort overwrites it; without mrAbort the case that expects mrNone would leave
        // the form open.
        A.Action = [&](TCustomForm& F) {
            if (C.FocusOnCancel) D.Cancel->SetFocus();
            // KeyDown takes the key by reference and handlers may change it, so it gets a copy of
            // the constant table entry.
            std::uint16_t Key = C.Key;
            (C.FocusOnCancel ? static_cast<TWinControl*>(D.Cancel) : D.Edit)->KeyDown(Key, C.Shift);
            Result = F.ModalResult();
            F.SetModalResult(mrAbort);  // close in any case
        };
        TModalScript::Instance().Answer(A);
        D.ShowModal();
        EXPECT_EQ(Result, C.Expected) << C.Key << " " << C.Shift;
    }
}

// 'A' (65) passes the form and then the edit. 'X' (88) is set to 0 by the form and never reaches
// the edit. Enter presses the default button before either handler sees it, so only "ok" is
// logged.
TEST_F(FormsTest, DialogKeysComeBeforeKeyPreviewAndTheControlsOwnEvents) {
    TTestDialog D(nullptr);
    std::vector<std::string> Log;
    D.KeyPreview = true;
    D.OnKeyDown = [&](TObject*, std::uint16_t& Key, TShiftState) {
        Log.push_back("form " + std::to_string(Key));
        if (Key == 'X') Key = 0;  // swallowed for the control
    };
    D.Edit->OnKeyDown = [&](TObject*, std::uint16_t& Key, TShiftState) {
        Log.push_back("edit " + std::to_string(Key));
    };
    D.Ok->OnClick = [&](TObject*) { Log.push_back("ok"); };
    D.Show();
    std::uint16_t K = 'A';
    D.Edit->KeyDown(K, 0);
    K = 'X';
    D.Edit->KeyDown(K, 0);
    K = VK_RETURN;
    D.Edit->KeyDown(K, 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"form 65", "edit 65", "form 88", "ok"}));
}

TEST_F(FormsTest, CloseQueryCanRefuseAndOnCloseChoosesTheAction) {
    TForm F(nullptr);
    bool Allow = false;
    int Closes = 0;
    F.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = Allow; };
    F.OnClose = [&](TObject*, TCloseAction& Action) {
        ++Closes;
        if (Closes == 1) Action = TCloseAction::caNone;
    };
    F.Show();
    F.Close();
    EXPECT_TRUE(F.Visible());
    // A refused query ends the closing before OnClose is asked, so the count is still 0.
    EXPECT_EQ(Closes, 0);
    Allow = true;
    F.Close();  // OnClose answers caNone: stays
    EXPECT_TRUE(F.Visible());
    F.Close();
    EXPECT_FALSE(F.Visible());
    EXPECT_EQ(Closes, 2);
}

TEST_F(FormsTest, ModalCloseQueryRefusalKeepsTheFormOpenUntilItAgrees) {
    TTestDialog D(nullptr);
    int Asked = 0;
    // The first query gets 1 >= 2, which is false, and the second 2 >= 2, which is true. After the
    // refusal ShowModal carries on and takes the next queued press.
    D.OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = ++Asked >= 2; };
    TModalScript::Instance().PressButton("TestDialog", "Button_OK");  // refused
    TModalScript::Instance().PressButton("TestDialog", "Button_OK");  // accepted
    EXPECT_EQ(D.ShowModal(), mrOk);
    EXPECT_EQ(Asked, 2);
    EXPECT_FALSE(D.Visible());
}

TEST_F(FormsTest, EventsRunInClassicOrder) {
    std::vector<std::string> Log;
    // Made on the heap so that Free can run OnDestroy before the log is compared.
    auto* F = TComponent::Create<TTestDialog>(nullptr);
    // Assigned after construction, as a dialog's own constructor would: OnCreate has run.
    F->OnShow = [&](TObject*) { Log.push_back("show"); };
    F->OnCloseQuery = [&](TObject*, bool&) { Log.push_back("closequery"); };
    F->OnClose = [&](TObject*, TCloseAction&) { Log.push_back("close"); };
    F->OnHide = [&](TObject*) { Log.push_back("hide"); };
    F->OnDestroy = [&](TObject*) { Log.push_back("destroy"); };
    // Logs "ok:1" because the form already holds mrOk, which is 1, when OnClick runs.
    F->Ok->OnClick = [&](TObject*) { Log.push_back("ok:" + std::to_string(F->ModalResult())); };
    TModalScript::Instance().PressButton("", "Button_OK");
    EXPECT_EQ(F->ShowModal(), mrOk);
    F->Free();
    EXPECT_EQ(Log, (std::vector<std::string>{"show", "ok:1", "closequery", "close", "hide", "destroy"}));

    bool Created = false;
    TForm Lazy(nullptr);
    Lazy.OnCreate = [&](TObject*) { Created = true; };
    Lazy.Show();  // made with new/stack: OnCreate runs at the first showing
    EXPECT_TRUE(Created);
}

TEST_F(FormsTest, ButtonClickHandlerMayTakeTheModalResultBack) {
    TTestDialog D(nullptr);
    int Tries = 0;
    D.Ok->OnClick = [&](TObject*) {
        // This works only because the button sets the form's result before it calls OnClick. Back
        // at mrNone, the form stays open and the second press is taken.
        if (++Tries == 1) D.SetModalResult(mrNone);  // validation failed: stay open
    };
    TModalScript::Instance().PressButton("TestDialog", "Button_OK");
    TModalScript::Instance().PressButton("TestDialog", "Button_OK");
    EXPECT_EQ(D.ShowModal(), mrOk);
    EXPECT_EQ(Tries, 2);
}

TEST_F(FormsTest, VisibleFormCannotBeMadeModal) {
    TForm F(nullptr);
    F.Show();
    EXPECT_THROW(F.ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, OwnerFormCentrePlacesTheDialog) {
    TForm Main(nullptr);
    Main.SetBounds(100, 50, 600, 400);
    // The owner given here is the form the dialog centres on: left 100 + 150 = 250, top 50 + 140 =
    // 190.
    TTestDialog D(&Main);
    D.Position = TPosition::poOwnerFormCenter;
    TModalScript::Instance().CloseWith("", mrOk);
    D.ShowModal();
    EXPECT_EQ(D.Left(), 100 + (600 - 300) / 2);
    EXPECT_EQ(D.Top(), 50 + (400 - 120) / 2);
    TTestDialog S(nullptr);
    S.Position = TPosition::poScreenCenter;
    // Called directly, so the position can be checked without showing the form.
    S.ApplyPosition();
    EXPECT_EQ(S.Left(), (Screen().Width() - 300) / 2);
}

TEST_F(FormsTest, TabMovesTheFocusInTabOrderAndFiresEnterAndExit) {
    TTestDialog D(nullptr);
    std::vector<std::string> Log;
    D.Edit->OnExit = [&](TObject*) { Log.push_back("exit edit"); };
    D.Ok->OnEnter = [&](TObject*) { Log.push_back("enter ok"); };
    D.Show();
    EXPECT_EQ(D.ActiveControl(), D.Edit);
    std::uint16_t K = VK_TAB;
    D.Edit->KeyDown(K, 0);
    EXPECT_EQ(D.ActiveControl(), D.Ok);
    D.Ok->SetEnabled(false);
    // The search starts from the edit although the focus is on OK, so the edit logs no second
    // exit.
    D.SelectNext(D.Edit, true);  // the disabled button is skipped
    EXPECT_EQ(D.ActiveControl(), D.Cancel);
    // Freeing the focused control must also clear the form's pointer to it, or ActiveControl would
    // return a dead object.
    D.Cancel->Free();
    EXPECT_EQ(D.ActiveControl(), nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"exit edit", "enter ok"}));
}

TEST_F(FormsTest, ReleasedFormIsFreedAfterTheEvent) {
    auto* F = new TForm(nullptr);
    bool Destroyed = false;
    F->OnDestroy = [&](TObject*) { Destroyed = true; };
    // With caFree, Close only marks the form for release, so a handler of the form can still be
    // running when it closes. FreeReleased does the deletion, and F must not be used after it.
    F->OnClose = [](TObject*, TCloseAction& Action) { Action = TCloseAction::caFree; };
    F->Show();
    F->Close();
    EXPECT_FALSE(Destroyed);
    Application().FreeReleased();
    EXPECT_TRUE(Destroyed);
}

TEST_F(FormsTest, FormEmbeddedInAPanelIsAChildWindowAndSharesTheFocus) {
    TForm Host(nullptr);
    Host.SetBounds(0, 0, 300, 200);
    auto* Holder = new TPanel(&Host);
    Holder->SetParent(&Host);
    Holder->SetAlign(TAlign::alClient);
    // A form given a parent becomes a child widget of that parent and not a window of its own.
    // Focus inside it is recorded on the outermost form, so Host reports the edit as its active
    // control.
    auto* View = new TForm(&Host);
    View->BorderStyle = TFormBorderStyle::bsNone;
    auto* Edit = new TEdit(View);
    Edit->SetParent(View);
    View->SetParent(Holder);
    View->SetAlign(TAlign::alClient);
    View->Show();
    Host.Show();
    EXPECT_EQ(View->BoundsRect(), Holder->ClientRect());
    Edit->SetFocus();
    EXPECT_EQ(Host.ActiveControl(), Edit);
    SaveControlImage(Host, "embedded_form.png");
    ASSERT_NE(View->Widget(), nullptr);
    EXPECT_FALSE(View->Widget()->W->isWindow());
    EXPECT_TRUE(Host.Widget()->W->isWindow());
}

// On a real display: Enter typed into the edit travels through the message queue to the
// default button, and the modal loop sleeps while it waits.
TEST_F(FormsTest, RealEventLoopTakesKeysFromTheScreenAndSleepsWhileWaiting) {
    if (!DisplayTests) GTEST_SKIP() << "set TRAZELLE_DISPLAY_TESTS=1 and run under xvfb-run";
    TModalScript::Instance().SetHeadless(false);
    // Has to come before EnsureGui, since Qt picks its platform when the application object is
    // made.
    unsetenv("QT_QPA_PLATFORM");  // the other test files ask for the offscreen platform
    TApplication::EnsureGui();
    ASSERT_FALSE(Application().Headless());
    TTestDialog D(nullptr);
    // The timer can fire only once events are processed, which is inside ShowModal. The loop
    // therefore has about 400 ms of plain waiting before the key arrives.
    QTimer::singleShot(400, [&D] {
        QWidget* W = D.Edit->Widget()->W;
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(W, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(W, &Release);
    });
    // std::clock counts processor time, not elapsed time, so a sleeping loop adds next to nothing
    // to it.
    const std::clock_t Cpu = std::clock();
    const TModalResult R = D.ShowModal();
    const double CpuSeconds = double(std::clock() - Cpu) / CLOCKS_PER_SEC;
    // The script is shared, so the tests that follow need headless mode back.
    TModalScript::Instance().SetHeadless(true);
    EXPECT_EQ(R, mrOk);
    EXPECT_LT(CpuSeconds, 0.3);  // a spinning loop would burn the whole 0.4 s
}

}  // namespace
