/*
 * Exercises ShowModal with a script answering in place of a user. Tests queue answers in the
 * shared TModalScript before showing a form; ShowModal then takes the first answer that matches
 * the form, applies its values or action, and ends with the button or result it names. Without an
 * answer, the form ends with its enabled default button, or else with mrCancel. The script also
 * records each form as it was shown, and problems in a script surface as exceptions from the call
 * that meets them.
 */
#include "platform/gui/Modal.h"

#include "platform/gui/Application.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace platform;

namespace {

// Every test runs without a display, and modal forms are answered by script even where a
// display exists.
const bool OffscreenSet = [] {
    // With 0 as the last argument a platform already set in the environment stays in force; the
    // headless setting below does not depend on it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TModalScript::Instance().SetHeadless(true);
    return true;
}();

// A dialog with a default button, as "Yes/No/Cancel" message windows and rule dialogs have.
class TChoiceDialog : public TForm {
public:
    explicit TChoiceDialog(TComponent* AOwner, bool WithDefault = true) : TForm(AOwner) {
        SetName("ChoiceDialog");
        SetCaption("Confirm");
        Message = new TLabel(this);
        Message->SetName("Message");
        Message->SetCaption("Save changes?");
        Message->SetParent(this);
        Check = new TCheckBox(this);
        Check->SetName("Check_All");
        Check->SetParent(this);
        Combo = new TComboBox(this);
        Combo->SetName("Combo_Unit");
        Combo->Style = TComboBoxStyle::csDropDownList;
        Combo->Items().SetCommaText("Metric,Imperial");
        // Starts on "Imperial", index 1, so a script that picks "Metric", index 0, makes a real
        // change and OnChange has a reason to fire.
        Combo->SetItemIndex(1);
        Combo->SetParent(this);
        const struct {
            const char* Name;
            TModalResult Result;
        } Buttons[] = {{"Yes", mrYes}, {"No", mrNo}, {"Cancel", mrCancel}};
        // A button's name doubles as its caption, and its ModalResult is what ShowModal returns
        // once it is pressed.
        for (const auto& B : Buttons) {
            auto* Button = new TButton(this);
            Button->SetName(B.Name);
            Button->SetCaption(B.Name);
            Button->ModalResult = B.Result;
            Button->SetParent(this);
            if (WithDefault && B.Result == mrYes) Button->Default = true;
        }
    }
    TLabel* Message;
    TCheckBox* Check;
    TComboBox* Combo;
};

class ModalTest : public ::testing::Test {
protected:
    // The script is one instance for the whole run. An answer left over from one test would be
    // taken by a later form of the same name, and old records would upset the checks on Shown().
    void SetUp() override { TModalScript::Instance().Reset(); }
    void TearDown() override { TModalScript::Instance().Reset(); }
    TModalScript& Script() { return TModalScript::Instance(); }
};

TEST_F(ModalTest, ButtonsAndResultsAnswerTheForm) {
    struct Case {
        const char* Button;
        TModalResult Result;
        TModalResult Expected;
    };
    const Case Cases[] = {
        {"No", mrNone, mrNo},
        {"cancel", mrNone, mrCancel},  // names without regard to case
        {"", mrRetry, mrRetry},
        {"", mrNone, mrYes},  // no answer given: the default button
    };
    for (const Case& C : Cases) {
        TChoiceDialog D(nullptr);
        TModalAnswer A;
        // Written in lower case on purpose of the match: form names are compared without regard to
        // case, as button names are.
        A.Form = "choicedialog";
        A.Button = C.Button;
        A.Result = C.Result;
        Script().Answer(A);
        EXPECT_EQ(D.ShowModal(), C.Expected) << C.Button;
        // An answer is used up even when it names neither a button nor a result.
        EXPECT_EQ(Script().PendingAnswers(), 0u);
    }
}

TEST_F(ModalTest, UnansweredFormTakesItsDefaultButtonElseCancel) {
    {
        TChoiceDialog D(nullptr);
        EXPECT_EQ(D.ShowModal(), mrYes);
    }
    {
        TChoiceDialog D(nullptr, false);
        EXPECT_EQ(D.ShowModal(), mrCancel);
    }
    {
        // A default button that is disabled cannot be pressed.
        TChoiceDialog D(nullptr);
        // The button keeps its Default flag, so it is the disabled state alone that turns the
        // result into mrCancel.
        D.FindComponent<TButton>("Yes")->SetEnabled(false);
        EXPECT_EQ(D.ShowModal(), mrCancel);
    }
}

TEST_F(ModalTest, ScriptSetsValuesAsTheUserAndRecordsWhatWasShown) {
    TChoiceDialog D(nullptr);
    int Clicks = 0, Changes = 0;
    // Each counter must end at exactly 1: a scripted value has to run the control's event as a
    // user's action would, and only once.
    D.Check->OnClick = [&](TObject*) { ++Clicks; };
    D.Combo->OnChange = [&](TObject*) { ++Changes; };
    D.OnShow = [&](TObject*) { D.Message->SetCaption("Save board?"); };
    TModalAnswer A;
    A.Form = "Confirm";  // by caption
    A.Values = {{"Check_All", "1"}, {"Combo_Unit", "Metric"}};
    A.Button = "Yes";
    Script().Answer(A);
    EXPECT_EQ(D.ShowModal(), mrYes);
    EXPECT_TRUE(D.Check->Checked());
    EXPECT_EQ(D.Combo->ItemIndex(), 0);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Changes, 1);
    ASSERT_EQ(Script().Shown().size(), 1u);
    const TModalFormRecord& R = Script().Shown()[0];
    EXPECT_EQ(R.FormClass, "TChoiceDialog");
    EXPECT_EQ(R.FormName, "ChoiceDialog");
    EXPECT_EQ(R.Caption, "Confirm");
    EXPECT_EQ(R.Value("Message"), "Save board?");  // as shown, after OnShow
    EXPECT_EQ(R.Value("Check_All"), "0");  // before the script changed it
    // Control names are found without regard to case here too, and the value is the one held
    // before the script chose "Metric".
    EXPECT_EQ(R.Value("combo_unit"), "Imperial");
    EXPECT_EQ(R.Result, mrYes);
}

TEST_F(ModalTest, ScriptErrorsAreClearAndLeaveNoModalState) {
    struct Case {
        TModalAnswer Answer;
    };
    TModalAnswer UnknownControl;
    UnknownControl.Values = {{"Edit_Missing", "x"}};
    TModalAnswer UnknownButton;
    UnknownButton.Button = "Apply";
    TModalAnswer BadValue;
    BadValue.Values = {{"Combo_Unit", "Furlongs"}};
    // None of the three answers names a form, so each relies on the default Form matching this
    // dialog. If it did not, the dialog would close with "Yes" and nothing would be thrown.
    for (TModalAnswer* A : {&UnknownControl, &UnknownButton, &BadValue}) {
        Script().Reset();
        TChoiceDialog D(nullptr);
        Script().Answer(*A);
        EXPECT_THROW(D.ShowModal(), Exception);
        // The exception leaves ShowModal midway, so the form must be hidden and its modal state
        // undone on that path as well.
        EXPECT_FALSE(D.Visible());
        EXPECT_FALSE(D.Modal());
    }
}

TEST_F(ModalTest, FormThatNeverClosesRaisesInsteadOfHanging) {
    TChoiceDialog D(nullptr);
    // Refusing every close leaves the default button without effect, and no user can step in, so
    // ShowModal has to throw.
    D.OnCloseQuery = [](TObject*, bool& CanClose) { CanClose = false; };
    EXPECT_THROW(D.ShowModal(), EModalScriptError);
    EXPECT_FALSE(D.Modal());
}

TEST_F(ModalTest, AnswersGoToTheMatchingFormInOrder) {
    // This answer is queued first but does not block the queue: the dialog passes over it and
    // takes its own.
    Script().CloseWith("Other", mrAbort);
    Script().PressButton("ChoiceDialog", "No");
    TChoiceDialog D(nullptr);
    EXPECT_EQ(D.ShowModal(), mrNo);
    EXPECT_EQ(Script().PendingAnswers(), 1u);  // still waiting for "Other"
    TForm Other(nullptr);
    Other.SetName("Other");
    EXPECT_EQ(Other.ShowModal(), mrAbort);
}

TEST_F(ModalTest, NestedModalFormsAreAnsweredInTurn) {
    TChoiceDialog Outer(nullptr);
    TModalResult InnerResult = mrNone;
    TModalAnswer A;
    A.Form = "ChoiceDialog";
    // The action runs while Outer is still modal, so Inner is shown nested inside it. The answer
    // for Inner is queued further down, yet still in time, because nothing runs until
    // Outer.ShowModal().
    A.Action = [&](TCustomForm&) {
        TForm Inner(nullptr);
        Inner.SetName("Inner");
        InnerResult = Inner.ShowModal();
    };
    A.Button = "No";
    Script().Answer(A);
    Script().CloseWith("Inner", mrOk);
    EXPECT_EQ(Outer.ShowModal(), mrNo);
    EXPECT_EQ(InnerResult, mrOk);
    EXPECT_EQ(Script().Shown().size(), 2u);
}

TEST_F(ModalTest, ScriptTextIsReadIntoAnswers) {
    // A section names the form it answers. Keys starting with "@" press a button or give a result,
    // and other keys set the control of that name; blanks around "=" are dropped. The "[*]"
    // section fits any form, and its result 4 comes back as mrRetry.
    Script().LoadFromText(
        "; answers for the confirmation\r\n"
        "[ChoiceDialog]\r\n"
        "Check_All = 1\r\n"
        "@press = No\r\n"
        "[*]\r\n"
        "@result = 4\r\n");
    TChoiceDialog D(nullptr);
    EXPECT_EQ(D.ShowModal(), mrNo);
    EXPECT_TRUE(D.Check->Checked());
    TForm Any(nullptr);
    EXPECT_EQ(Any.ShowModal(), mrRetry);
    // Three texts that must be refused: a value before any section, a result that is not a number,
    // and a line without "=".
    EXPECT_THROW(Script().LoadFromText("Check_All=1"), EModalScriptError);
    EXPECT_THROW(Script().LoadFromText("[X]\r\n@result=abc"), EModalScriptError);
    EXPECT_THROW(Script().LoadFromText("[X]\r\nno equals sign"), EModalScriptError);
}

TEST_F(ModalTest, HeadlessPopupMenuClicksTheScriptedItem) {
    TForm F(nullptr);
    auto* Menu = new TPopupMenu(&F);
    auto* Panel = new TPanel(&F);
    Panel->SetParent(&F);
    Panel->SetPopupMenu(Menu);
    auto* Item = new TMenuItem(&F);
    Item->Caption = "&Delete";
    Menu->Items()->Add(Item);
    int Deleted = 0;
    Item->OnClick = [&](TObject*) { ++Deleted; };
    // The choice is matched against the caption without its "&", so "Delete" finds "&Delete".
    Script().ChoosePopupItem("Delete");
    // Releasing the right button opens the panel's popup menu, so this one call covers the path
    // from the mouse to the item's OnClick.
    Panel->MouseUp(TMouseButton::mbRight, 0, 5, 5);
    EXPECT_EQ(Deleted, 1);
    EXPECT_EQ(Menu->PopupComponent, Panel);
    Panel->MouseUp(TMouseButton::mbRight, 0, 5, 5);  // no choice left: nothing chosen
    EXPECT_EQ(Deleted, 1);
    // Having no choice queued is allowed, but a choice that the menu does not contain is an error.
    Script().ChoosePopupItem("Rename");
    EXPECT_THROW(Menu->Popup(0, 0), EModalScriptError);
}

TEST_F(ModalTest, PressChoosesANamedMenuItemAndLaterSectionsFollow) {
    TChoiceDialog D(nullptr);
    // No control uses this menu as its popup; being owned by the dialog is enough for "@press" to
    // find the item by name.
    auto* Menu = new TPopupMenu(&D);
    auto* Item = new TMenuItem(&D);
    Item->SetName("MenuItem_New");
    Item->Caption = "&New...";
    Menu->Items()->Add(Item);
    int Chosen = 0;
    Item->OnClick = [&](TObject*) { ++Chosen; };
    // Two sections for one form: the item is chosen twice while the form stays open, then the
    // default button closes it.
    Script().LoadFromText("[ChoiceDialog]\n@press=MenuItem_New\n[ChoiceDialog]\n@press=MenuItem_New\n");
    EXPECT_EQ(D.ShowModal(), mrYes);
    EXPECT_EQ(Chosen, 2);
    Item->Enabled = false;
    Script().PressButton("ChoiceDialog", "MenuItem_New");
    // A disabled item raises an error; the form does not fall back to its default button.
    EXPECT_THROW(D.ShowModal(), EModalScriptError);
}

}  // namespace
