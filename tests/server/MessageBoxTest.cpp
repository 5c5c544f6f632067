/*
 * Checks the message boxes at two levels: the plain notices and confirmations, read back from the
 * message transcript, and the form built from a text, a kind and a button set. Tests queue an
 * answer in the message service or in the modal script first, then show a box, then compare its
 * return value and what was recorded. Both queues are shared by the whole process, so the fixture
 * resets them around each test. The layout checks compare controls with each other rather than
 * with fixed pixel positions, so they don't depend on font metrics.
 */
#include "platform/core/MessageBox.h"

#include "model/base/MessageBoxes.h"
#include "platform/gui/Application.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "server/EDAClientMessageBox.h"
#include "server/Rt_forms.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace trazelle;
namespace pf = platform;

// The system font library keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// Runs during static initialisation, before any test can create a window. The last argument 0
// keeps a platform already set in the environment, and setenv returns 0 in that case too.
const bool OffscreenScreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

// Resetting on both sides keeps a leftover scripted answer from being taken by a box of another
// test, even when a test ends early on a failed assertion.
class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        pf::ResetMessageService();
        pf::TModalScript::Instance().Reset();
    }
    void TearDown() override {
        pf::ResetMessageService();
        pf::TModalScript::Instance().Reset();
        ResetFormBases();
    }
    // Needs at least one box shown since the reset, as back() on an empty transcript is undefined.
    // The entry is returned by value, so later boxes can't change it.
    static pf::TTranscriptEntry Last() { return pf::MessageTranscript().back(); }
};

TEST_F(MessageBoxes, CaptionsButtonsAndAnswersOfTheNotices) {
    struct TCase {
        const char* Name;
        std::function<int()> Show;  // the operation, its answer as a number
        const char* Caption;
        pf::UINT Icon;
        std::vector<int> Buttons;
        std::vector<std::pair<int, int>> Answers;  // scripted result -> operation's answer
    };
    // Adapts a notice that returns nothing to the table's int signature, with 0 as its answer. Op
    // is captured by value because the inner lambda outlives this call.
    const auto Notice = [](void (*Op)(const std::string&)) {
        return [Op] {
            Op("Text");
            return 0;
        };
    };
    const std::vector<TCase> Cases = {
        {"ShowError", Notice(ShowError), "Vexlor Error", pf::MB_ICONERROR, {1}, {{1, 0}}},
        {"ShowInformation", Notice(ShowInformation), "Vexlor Information", pf::MB_ICONINFORMATION, {1}, {{1, 0}}},
        {"ShowWarning", Notice(ShowWarning), "Vexlor Warning", pf::MB_ICONWARNING, {1}, {{1, 0}}},
        // True exactly for Yes: No and the close box (2) both answer false.
        {"ConfirmYesNo",
         [] { return ConfirmYesNo("Text") ? 1 : 0; },
         "Confirm",
         pf::MB_ICONQUESTION,
         {6, 7},
         {{6, 1}, {7, 0}, {2, 0}}},
        {"ConfirmYesNoCancel",
         [] { return ConfirmYesNoCancel("Text"); },
         "Vexlor",
         pf::MB_ICONQUESTION,
         {6, 7, 2},
         {{6, 6}, {7, 7}, {2, 2}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // One answer is queued for one box, and the box uses it up. That is why the unanswered
        // calls after the loop get their default although the last answer queued was 2.
        for (const auto& [Scripted, Answer] : C.Answers) {
            pf::ScriptMessageAnswer(Scripted);
            EXPECT_EQ(C.Show(), Answer);
            const pf::TTranscriptEntry E = Last();
            // A notice returns 0 whether or not it was scripted, so this flag is what shows that
            // the queued answer was really taken.
            EXPECT_TRUE(E.Scripted);
            EXPECT_EQ(E.Caption, C.Caption);
            EXPECT_EQ(E.Text, "Text");
            EXPECT_EQ(E.Buttons, C.Buttons);
            // Flags carries more than the icon, so the mask isolates the icon bits before
            // comparing.
            EXPECT_EQ(E.Flags & pf::MB_ICONMASK, C.Icon);
        }
    }
    // Unanswered boxes take their default button: OK, else Yes.
    EXPECT_TRUE(ConfirmYesNo("x"));
    EXPECT_EQ(ConfirmYesNoCancel("x"), 6);
    // An answer that is no button of the box is a script error, not a silent answer.
    pf::ScriptMessageAnswer(3);
    // The box offers 6 and 7 and also accepts 2 for closing, as the table shows; 3 is none of
    // these.
    EXPECT_THROW(ConfirmYesNo("x"), pf::EMessageScriptError);
}

TEST_F(MessageBoxes, AmpersandsShowLiterallyExceptThroughThePositionedBox) {
    ShowError("R&D && more");
    EXPECT_EQ(Last().Text, "R&D && more");
    // The positioned box gives the label the text unchanged: "&" marks a letter.
    ShowClientMessageBoxPos("R&D && more", "Title", mtCustom, mbOKOnly, -1, -1, -1, "");
    // The transcript holds the text as the label shows it: "&D" becomes "D" and "&&" becomes a
    // single "&".
    EXPECT_EQ(Last().Text, "RD & more");
    EXPECT_EQ(Last().Flags & pf::MB_ICONMASK, 0u);
    // Each ampersand is doubled on its own, pairs included: three in the input give six in the
    // output.
    EXPECT_EQ(DoubleAmpersands("a&b&&"), "a&&b&&&&");
}

TEST_F(MessageBoxes, DefaultAndCancelButtonsOfASet) {
    // Default and Cancel name buttons, with -1 for none, while DefaultResult is the number the box
    // returns when that default is taken.
    struct TCase {
        TMessageButtons Set;
        int Default, Cancel, DefaultResult;
    };
    const TCase Cases[] = {
        {mbOKOnly, mbOK, mbOK, 1},
        {mbYesNo, mbYes, mbNo, 6},
        {mbYesNoCancel, mbYes, mbCancel, 6},
        {static_cast<TMessageButtons>(ButtonBit(mbRetry) | ButtonBit(mbCancel)), mbRetry, mbCancel, 4},
        // Neither OK, Yes nor Retry: no default (closing answers 2); neither Cancel, No nor OK:
        // no cancel button.
        {static_cast<TMessageButtons>(ButtonBit(mbAbort) | ButtonBit(mbIgnore)), -1, -1, 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Set);
        EXPECT_EQ(DefaultMessageButton(C.Set), C.Default);
        EXPECT_EQ(CancelMessageButton(C.Set), C.Cancel);
        EXPECT_EQ(ClientMessageRequest("t", "c", mtCustom, C.Set).DefaultResult, C.DefaultResult);
    }
    // 0x7FF sets the lowest eleven bits, one for each button.
    const pf::TMessageRequest All = ClientMessageRequest("t", "c", mtCustom, 0x7FF);
    // Must stop the test on failure, because the checks below index up to Buttons[10].
    ASSERT_EQ(All.Buttons.size(), 11u);
    std::vector<int> Results;
    for (const auto& B : All.Buttons) Results.push_back(B.Result);
    // A button's position is not its result: Yes stands first with 6, NoToAll at index 8 gives 9,
    // and Help comes last with 0.
    EXPECT_EQ(Results, (std::vector<int>{6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0}));
    EXPECT_EQ(All.Buttons[0].Caption, "&Yes");
    EXPECT_EQ(All.Buttons[8].Name, "NoToAll");
    EXPECT_EQ(All.Buttons[10].Caption, "&Help");
}

// ---- The message form -------------------------------------------------------------------------

TEST_F(MessageBoxes, TheFormIsLaidOutFromItsTextAndButtons) {
    auto Form = CreateClientMessageForm("Remove all the tracks of the net?", mtConfirmation, mbYesNoCancel);
    auto* Image = Form->FindComponent<pf::TImage>("Image");
    auto* Label = Form->FindComponent<pf::TLabel>("Message");
    ASSERT_TRUE(Image && Label);
    EXPECT_EQ(Form->Owner(), &pf::Application());
    EXPECT_EQ(Image->StandardIcon(), pf::TStandardIcon::Question);
    EXPECT_EQ(Image->Width(), 32);
    EXPECT_EQ(Image->Height(), 32);
    EXPECT_TRUE(Label->WordWrap);
    EXPECT_EQ(Label->Caption(), "Remove all the tracks of the net?");
    // The icon's left offset serves as the side margin; the width check below expects at least the
    // same space to the right of the text.
    const int HMargin = Image->Left();
    EXPECT_GT(HMargin, 0);
    EXPECT_GT(Label->Left(), Image->Left() + 32);  // the text stands right of the icon

    std::vector<pf::TButton*> Buttons;
    for (const char* Name : {"Yes", "No", "Cancel"}) Buttons.push_back(Form->FindComponent<pf::TButton>(Name));
    ASSERT_TRUE(Buttons[0] && Buttons[1] && Buttons[2]);
    // The set has no OK button, so looking it up by name gives null.
    EXPECT_EQ(Form->FindComponent("OK"), nullptr);
    EXPECT_EQ((std::vector<int>{Buttons[0]->ModalResult, Buttons[1]->ModalResult, Buttons[2]->ModalResult}),
              (std::vector<int>{6, 7, 2}));
    EXPECT_TRUE(Buttons[0]->Default);
    EXPECT_TRUE(Buttons[2]->Cancel);
    EXPECT_FALSE(Buttons[1]->Default || Buttons[1]->Cancel);
    // Equal widths, equal gaps, the group centred, below the icon and text.
    const int Gap = Buttons[1]->Left() - Buttons[0]->BoundsRect().Right;
    // Gaps run from one button's right edge to the next one's left edge, so they don't depend on
    // the button width.
    EXPECT_EQ(Buttons[2]->Left() - Buttons[1]->BoundsRect().Right, Gap);
    EXPECT_EQ(Buttons[0]->Width(), Buttons[2]->Width());
    const int GroupW = Buttons[2]->BoundsRect().Right - Buttons[0]->Left();
    // The integer division matters when the spare width is odd: a client width of 401 and a group
    // of 200 give 100.
    EXPECT_EQ(Buttons[0]->Left(), (Form->ClientWidth() - GroupW) / 2);
    EXPECT_GT(Buttons[0]->Top(), Label->Top() + Label->Height());
    EXPECT_GE(Form->ClientWidth(), Label->Left() + Label->Width() + HMargin);
    // No caption was passed to this call, so the form takes the application's title.
    EXPECT_EQ(Form->Caption(), pf::Application().Title);
}

TEST_F(MessageBoxes, EmptyLongAndIconlessTexts) {
    // An empty text still has the 32 by 32 icon block and its buttons.
    auto Empty = CreateClientMessageForm("", mtError, mbOKOnly);
    auto* OK = Empty->FindComponent<pf::TButton>("OK");
    ASSERT_TRUE(OK && Empty->FindComponent("Image"));
    EXPECT_GE(OK->Top(), 32);
    // With a single button, OK is both the default and the cancel button.
    EXPECT_TRUE(OK->Default && OK->Cancel);

    // A long text wraps at half the screen width; one long word widens the window instead.
    std::string Long;
    // Gives 300 characters with a space after every fourth letter, so there are plenty of places
    // to break.
    for (int I = 0; I < 60; ++I) Long += "word ";
    auto Wrapped = CreateClientMessageForm(Long, mtCustom, mbOKOnly);
    auto* Label = Wrapped->FindComponent<pf::TLabel>("Message");
    EXPECT_EQ(Wrapped->FindComponent("Image"), nullptr);
    EXPECT_LE(Label->Width(), pf::Screen().Width() / 2);
    auto OneLine = CreateClientMessageForm("word", mtCustom, mbOKOnly);
    // At least twice the height of a one-word label means the text really took two lines or more.
    EXPECT_GE(Label->Height(), 2 * OneLine->FindComponent<pf::TLabel>("Message")->Height());
    auto Wide = CreateClientMessageForm(std::string(400, 'W'), mtCustom, mbOKOnly);
    // 400 letters without a space offer no place to break, so the half-screen limit gives way.
    EXPECT_GT(Wide->FindComponent<pf::TLabel>("Message")->Width(), pf::Screen().Width() / 2);
}

TEST_F(MessageBoxes, TheFormAnswersItsButtonsModalResult) {
    const pf::TMessageRequest Request = ClientMessageRequest("Save?", "Confirm", mtConfirmation, mbYesNo);
    // Here the form is addressed by its class name, while CloseWith below uses its caption.
    pf::TModalScript::Instance().PressButton("TEDAClientMessageForm", "No");
    EXPECT_EQ(RunClientMessageForm(Request, nullptr), 7);
    // Closed without a button: 2.
    pf::TModalScript::Instance().CloseWith("Confirm", pf::mrCancel);
    EXPECT_EQ(RunClientMessageForm(Request, nullptr), 2);
    // Unanswered: the default button.
    pf::TModalScript::Instance().SetHeadless(true);
    // The Yes/No set has Yes as its default, hence 6. Headless mode is switched off again right
    // after this run.
    EXPECT_EQ(RunClientMessageForm(Request, nullptr), 6);
    pf::TModalScript::Instance().SetHeadless(false);
    EXPECT_EQ(pf::TModalScript::Instance().Shown().back().Caption, "Confirm");
}

TEST_F(MessageBoxes, PlacementOfThePositionedForm) {
    // Stands in for the active monitor with one that doesn't start at x = 0, so that centring on
    // its width alone would be noticed.
    SetActiveMonitorLookup([](pf::TRect& M) {
        M = pf::TRect{1000, 0, 2000, 800};
        return true;
    });
    const pf::TMessageRequest Request = ClientMessageRequest("Text", "Box", mtWarning, mbOKOnly);
    // Holds copies of the form's geometry and help settings, since the run itself returns only the
    // result number.
    struct TSeen {
        int Left = 0, Top = 0, Width = 0, Height = 0, HelpContext = 0;
        std::string HelpFile;
    };
    const auto Run = [&](const TClientMessagePlacement& P) {
        TSeen Seen;
        // The answer must be queued before the run. Its action fills Seen by reference while the
        // form is up, and OK then ends the run with 1.
        pf::TModalScript::Instance().Answer({.Form = "Box",
                                             .Values = {},
                                             .Action =
                                                 [&](pf::TCustomForm& F) {
                                                     Seen = {F.Left(),   F.Top(),       F.Width(),
                                                             F.Height(), F.HelpContext, F.HelpFile};
                                                 },
                                             .Button = "OK"});
        EXPECT_EQ(RunClientMessageForm(Request, &P), 1);
        return Seen;
    };
    const TSeen Centred = Run({});
    // 3000 is the monitor's left plus right edge: a form 300 wide lands at 1350, with its middle
    // at 1500.
    EXPECT_EQ(Centred.Left, (3000 - Centred.Width) / 2);
    EXPECT_EQ(Centred.Top, (800 - Centred.Height) / 2);
    // The values are help context, x, y and help file; -1 leaves y unset.
    const TSeen Placed = Run({77, 10, -1, "Help\\Trazelle.hlp"});
    EXPECT_EQ(Placed.Left, 10);  // x kept, y as laid out (screen centre)
    // Each half is rounded separately: a screen height of 600 and a form height of 201 give 300 -
    // 100 = 200, where (600 - 201) / 2 would give 199.
    EXPECT_EQ(Placed.Top, pf::Screen().Height() / 2 - Placed.Height / 2);
    EXPECT_EQ(Placed.HelpContext, 77);
    EXPECT_EQ(Placed.HelpFile, "Help\\Trazelle.hlp");
}

}  // namespace
