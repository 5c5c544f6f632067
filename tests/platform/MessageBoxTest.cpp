/*
 * Checks how a flags word becomes a set of buttons with a default and a cancel result, where the
 * answer to a box comes from, and what is written to the transcript. An answer is looked for first
 * in the script, then from the presenter, and last in the default of the box. Prompts follow the
 * same order, and beeps land in the same transcript. Script, presenters and transcript are shared
 * by all calls, so the fixture resets them before and after each test.
 */
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ResetMessageService(); }
    // Some tests install presenters that capture their locals by reference; these must not stay
    // installed once the test body has ended.
    void TearDown() override { ResetMessageService(); }
};

// Keeps only the result codes, in button order, so that a request can be compared with a table
// row.
std::vector<int> Results(const TMessageRequest& r) {
    std::vector<int> v;
    for (const auto& b : r.Buttons) v.push_back(b.Result);
    return v;
}

}  // namespace

TEST_F(MessageBoxTest, CaptionsAreTheSystemTexts) {
    EXPECT_STREQ(CaptionError, "Vexlor Error");
    EXPECT_STREQ(CaptionWarning, "Vexlor Warning");
    EXPECT_STREQ(CaptionInformation, "Vexlor Information");
    EXPECT_STREQ(CaptionConfirm, "Confirm");
    // These are the Win32 numbers. Code that uses bare values, as the request with its own buttons
    // further down does, depends on them.
    EXPECT_EQ(IDOK, 1);
    EXPECT_EQ(IDNO, 7);
    EXPECT_EQ(IDTRYAGAIN, 10);
}

TEST_F(MessageBoxTest, ButtonSetsDefaultsAndCancel) {
    // Cancel is the result of closing the box without pressing a button. It is 0 where the set has
    // no such answer, as with Yes/No, while a box with OK as its only closing button counts
    // closing as OK.
    struct Case {
        UINT Flags;
        std::vector<int> Buttons;
        int Default;
        int Cancel;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, 0},
        {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, 0},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
        {MB_YESNO | MB_DEFBUTTON4, {IDYES, IDNO}, IDYES, 0},  // no fourth button: the first
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
        {MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCANCEL, IDCANCEL},
        {MB_OK | MB_HELP, {IDOK, IDHELP}, IDOK, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flags);
        // Building the request shows nothing and uses up no scripted answer, so the fields can be
        // checked apart from the call that answers the box.
        const TMessageRequest r = MessageBoxRequest(nullptr, "t", "c", c.Flags);
        EXPECT_EQ(Results(r), c.Buttons);
        EXPECT_EQ(r.DefaultResult, c.Default);
        EXPECT_EQ(r.CancelResult, c.Cancel);
        EXPECT_EQ(MessageBox(nullptr, "t", "c", c.Flags), c.Default);  // unscripted: the default
    }
    // Win32 has two names for this icon value.
    EXPECT_EQ(MessageBoxRequest(nullptr, "t", "c", MB_ICONWARNING).Icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(MessageBoxRequest(nullptr, "t", "c", MB_YESNO).Buttons[0].Caption, "&Yes");
}

TEST_F(MessageBoxTest, UnknownButtonSetShowsNothing) {
    // Win32 numbers its button sets from 0 to 6, so 7 names none. The call answers 0, which is no
    // button's result, and leaves no transcript entry.
    EXPECT_EQ(MessageBox(nullptr, "t", "c", 0x7), 0);
    EXPECT_TRUE(MessageTranscript().empty());
}

TEST_F(MessageBoxTest, ScriptAnswersInOrderAndByMatch) {
    // The arguments are the answer, the caption to match and the text to match. Part of the text
    // is enough: "Save changes" fits "Save changes to board?". An answer given alone fits
    // whichever box comes next.
    ScriptMessageAnswer(IDNO, "Confirm");
    ScriptMessageAnswer(IDCANCEL, "", "Save changes");
    ScriptMessageAnswer(IDYES);

    // The first queued answer that matches: the caption match is skipped for this box.
    EXPECT_EQ(MessageBox(nullptr, "Save changes to board?", CaptionProduct, MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "Delete 3 objects?", CaptionConfirm, MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Anything", "Vexlor Warning", MB_YESNO), IDYES);
    // Each answer serves one box, so three boxes empty the queue and the fourth falls back to its
    // default.
    EXPECT_EQ(PendingScriptedAnswers(), 0u);
    EXPECT_EQ(MessageBox(nullptr, "Done", CaptionInformation, MB_OK | MB_ICONINFORMATION), IDOK);

    const auto t = MessageTranscript();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].Text, "Save changes to board?");
    EXPECT_EQ(t[0].Caption, "Vexlor");
    // The extra parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(t[0].Buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(t[0].Answer, IDCANCEL);
    EXPECT_TRUE(t[0].Scripted);
    EXPECT_EQ(t[1].Answer, IDNO);
    EXPECT_FALSE(t[3].Scripted);
    EXPECT_FALSE(t[3].Presented);
    EXPECT_EQ(t[3].Flags, MB_OK | MB_ICONINFORMATION);
}

TEST_F(MessageBoxTest, UnmatchedScriptStaysQueued) {
    ScriptMessageAnswer(IDNO, "Confirm Abort");
    // An answer that does not fit is neither used nor an error. The box takes its default, and
    // only the pending count shows that the script was not followed.
    EXPECT_EQ(MessageBox(nullptr, "x", CaptionError, MB_OK), IDOK);
    EXPECT_EQ(PendingScriptedAnswers(), 1u);
}

TEST_F(MessageBoxTest, ScriptedAnswerThatIsNoButtonIsAnError) {
    ScriptMessageAnswer(IDRETRY);
    EXPECT_THROW(MessageBox(nullptr, "Delete?", CaptionConfirm, MB_YESNO), EMessageScriptError);
    // The box is in the transcript although the call threw.
    ASSERT_EQ(MessageTranscript().size(), 1u);
    ScriptMessageAnswer(IDHELP);  // the help button does not close the box
    EXPECT_THROW(MessageBox(nullptr, "x", "c", MB_OK | MB_HELP), EMessageScriptError);
    ScriptMessageAnswer(IDCANCEL);  // closing a box that has a cancel answer
    // A rejected answer is used up as well: were IDRETRY still queued, it would be picked first
    // here and throw again.
    EXPECT_EQ(MessageBox(nullptr, "x", "c", MB_YESNOCANCEL), IDCANCEL);
}

TEST_F(MessageBoxTest, PresenterAnswersWhenNoScriptDoes) {
    std::vector<std::string> shown;
    SetMessagePresenter([&](const TMessageRequest& r) -> std::optional<int> {
        shown.push_back(r.Caption);
        // An empty result means the presenter declines, and the box takes its default.
        if (r.Caption == "Pass") return std::nullopt;
        return IDNO;
    });
    EXPECT_EQ(MessageBox(nullptr, "a", "Ask", MB_YESNO), IDNO);
    // The default is IDNO here, the same value the presenter gives for other boxes, so only the
    // Presented flag checked below tells the two apart.
    EXPECT_EQ(MessageBox(nullptr, "b", "Pass", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ScriptMessageAnswer(IDYES);
    EXPECT_EQ(MessageBox(nullptr, "c", "Ask", MB_YESNO), IDYES);  // the script comes first
    // The third box is missing because the script answered it before the presenter was asked.
    EXPECT_EQ(shown, (std::vector<std::string>{"Ask", "Pass"}));
    const auto t = MessageTranscript();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[0].Presented);
    EXPECT_FALSE(t[1].Presented);
    EXPECT_TRUE(t[2].Scripted);
}

// A run nobody watches asks no presenter: boxes and prompts take their scripted or default
// answers, and are still written to the transcript.
TEST_F(MessageBoxTest, AnUnattendedRunAsksNoPresenter) {
    int Asked = 0;
    // Both presenters would say no, while the defaults are Yes and OK, so the results alone show
    // who answered.
    SetMessagePresenter([&](const TMessageRequest&) -> std::optional<int> { return ++Asked, IDNO; });
    SetPromptPresenter(
        [&](const std::string&, const std::string&, std::string&) -> std::optional<bool> { return ++Asked, false; });
    SetUnattended(true);
    EXPECT_EQ(MessageBox(nullptr, "Rebuild?", "Confirm", MB_YESNO), IDYES);
    ScriptMessageAnswer(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Rebuild?", "Confirm", MB_YESNO), IDNO);
    std::string Value = "kept";
    EXPECT_TRUE(InputQuery("Name", "Net", Value));
    EXPECT_EQ(Value, "kept");
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(MessageTranscript().size(), 3u);
    SetUnattended(false);
    // The presenter stayed installed during the unattended run and is asked again.
    EXPECT_EQ(MessageBox(nullptr, "Rebuild?", "Confirm", MB_YESNO), IDNO);
    EXPECT_EQ(Asked, 1);
}

TEST_F(MessageBoxTest, OwnButtonSetThroughTheSameService) {
    TMessageRequest r;
    r.Caption = "Vexlor";
    r.Text = "Replace all?";
    // Each button has a name, a caption and the result it gives.
    r.Buttons = {{"Yes", "&Yes", 6}, {"YesToAll", "YesToAll", 10}, {"Help", "&Help", 0}};
    r.DefaultResult = 6;
    r.CancelResult = 2;  // closing the window
    EXPECT_EQ(ShowMessageRequest(r), 6);
    ScriptMessageAnswer(10);
    EXPECT_EQ(ShowMessageRequest(r), 10);
    // No button gives 2, but it is the cancel result, so the script may answer with it.
    ScriptMessageAnswer(2);
    EXPECT_EQ(ShowMessageRequest(r), 2);
    ScriptMessageAnswer(0);  // a button that answers 0 never closes the window
    EXPECT_THROW(ShowMessageRequest(r), EMessageScriptError);
}

TEST_F(MessageBoxTest, PromptsAreScriptedLikeBoxes) {
    std::string value = "old";
    EXPECT_TRUE(InputQuery("Rename", "New name:", value));  // default: OK, value kept
    EXPECT_EQ(value, "old");
    // The arguments are whether the prompt is accepted, the value to fill in and the caption to
    // match; "Net" fits "Net Name".
    ScriptPromptAnswer(true, "GND", "Net");
    ScriptPromptAnswer(false);
    EXPECT_TRUE(InputQuery("Net Name", "Name:", value));
    EXPECT_EQ(value, "GND");
    EXPECT_FALSE(InputQuery("Other", "Name:", value));
    EXPECT_EQ(value, "GND");  // cancel keeps the value

    SetPromptPresenter([](const std::string&, const std::string&, std::string& v) -> std::optional<bool> {
        // The presenter writes the entered text through the reference and returns true for OK.
        v = "typed";
        return true;
    });
    EXPECT_TRUE(InputQuery("c", "p", value));
    EXPECT_EQ(value, "typed");

    const auto t = MessageTranscript();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].Kind, TTranscriptKind::Prompt);
    EXPECT_EQ(t[1].Value, "GND");
    EXPECT_TRUE(t[1].Scripted);
    // A cancelled prompt is recorded with the same code as a cancelled box.
    EXPECT_EQ(t[2].Answer, IDCANCEL);
    EXPECT_TRUE(t[3].Presented);
}

TEST_F(MessageBoxTest, BeepsAreRecorded) {
    MessageBeep(MB_ICONEXCLAMATION);
    Beep(440, 100);
    const auto t = MessageTranscript();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].Kind, TTranscriptKind::Beep);
    EXPECT_EQ(t[0].Flags, MB_ICONEXCLAMATION);
    // A tone keeps its frequency in Answer and its duration in Flags, fields that boxes use for
    // the result and the style.
    EXPECT_EQ(t[1].Answer, 440);
    EXPECT_EQ(t[1].Flags, 100u);
}
