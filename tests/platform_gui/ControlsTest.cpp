/*
 * Tests the component and control classes for ownership, naming, layout, events, hit testing and
 * window messages, all without a display. A static initialiser prepares the headless setup before
 * any test body runs. Every test but the first builds a TForm on the stack that owns almost
 * everything made with new, so leaving the scope frees the controls. State is changed either
 * through setters, as program code does, or through SetScriptValue, UserClick, MouseDown, Click
 * and SendMessage, as a user does. Where the order or number of events matters, the handlers
 * append strings to a log that is compared whole, so an extra event fails the test just as a
 * missing one does.
 */
#include "platform/gui/Controls.h"

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Modal.h"
#include "platform/gui/PaintHelpers.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Every test runs without a display, and modal forms are answered by script even where a
// display exists.
const bool OffscreenSet = [] {
    // The last argument 0 keeps a value already present in the environment, so a run can still
    // pick another Qt platform from outside. This has to happen before Qt starts, hence the static
    // initialiser.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TModalScript::Instance().SetHeadless(true);
    return true;
}();

// A component that reports its destruction.
class TProbe : public TComponent {
public:
    // The counter is held by reference, so the int must outlive the probe. The tests declare it
    // before the form or owner for that reason.
    TProbe(TComponent* AOwner, int& Counter) : TComponent(AOwner), FCounter(Counter) {}
    ~TProbe() override { ++FCounter; }

private:
    int& FCounter;
};

TEST(Components, OwnerFreesWhatItOwnsAndLetsGoOfWhatIsFreedFirst) {
    int Freed = 0;
    auto* Owner = new TComponent(nullptr);
    auto* A = new TProbe(Owner, Freed);
    auto* B = new TProbe(Owner, Freed);
    new TProbe(B, Freed);  // owned by B: freed with it
    A->SetName("A");
    // Two, not three: the third probe belongs to B, and an owner counts only what it owns
    // directly.
    EXPECT_EQ(Owner->ComponentCount(), 2);
    // Freeing A must also take it off the owner's list, otherwise deleting Owner would free it a
    // second time.
    A->Free();
    EXPECT_EQ(Freed, 1);
    EXPECT_EQ(Owner->ComponentCount(), 1);
    EXPECT_EQ(Owner->Components(0), B);
    delete Owner;
    // One from A, plus B and the probe B owns, which go with Owner.
    EXPECT_EQ(Freed, 3);
}

TEST(Components, NamesAreUniqueWithoutRegardToCaseAndFoundByName) {
    TForm Form(nullptr);
    auto* Panel = new TPanel(&Form);
    Panel->SetName("Panel_Main");
    Panel->SetParent(&Form);
    auto* Edit = new TEdit(&Form);
    Edit->SetName("Edit_Name");
    Edit->SetParent(Panel);
    EXPECT_EQ(Form.FindComponent("edit_name"), Edit);
    EXPECT_EQ(Form.FindComponent<TEdit>("EDIT_NAME"), Edit);
    // The typed lookup needs both name and class to match: the name exists here, but belongs to a
    // TEdit, so the result is null rather than a wrongly cast pointer.
    EXPECT_EQ(Form.FindComponent<TButton>("Edit_Name"), nullptr);
    EXPECT_EQ(Form.FindChildControl("Edit_Name"), nullptr);  // not a direct child
    EXPECT_EQ(Form.FindControlDeep("edit_NAME"), Edit);
    EXPECT_EQ(Panel->FindChildControl("Edit_Name"), Edit);
    auto* Other = new TEdit(&Form);
    // The clash is found although the case differs, because lookup ignores case too. A name that
    // starts with a digit is refused as well. Both failures leave the old name, here empty, in
    // place.
    EXPECT_THROW(Other->SetName("EDIT_name"), EComponentError);
    EXPECT_THROW(Other->SetName("1abc"), EComponentError);
    EXPECT_EQ(Other->Name(), "");
    EXPECT_EQ(Edit->ClassName(), "TEdit");
}

TEST(Components, ParentFreesChildControlsWhoeverOwnsThem) {
    int Freed = 0;
    TForm Form(nullptr);
    auto* Panel = new TPanel(nullptr);  // no owner: the parent frees it
    Panel->SetParent(&Form);
    auto* Button = new TButton(&Form);
    // Owner and parent differ on purpose: the form owns the button, but the panel holds it. The
    // probe owned by the button shows whether the button itself was destroyed with the panel.
    Button->SetParent(Panel);
    new TProbe(Button, Freed);
    Panel->Free();
    EXPECT_EQ(Freed, 1);
    EXPECT_EQ(Form.ComponentCount(), 0);  // the button left its owner as it went
    EXPECT_EQ(Form.ControlCount(), 0);
}

TEST(Components, FreedPopupMenuIsForgottenByItsControl) {
    TForm Form(nullptr);
    auto* Menu = new TPopupMenu(&Form);
    auto* Panel = new TPanel(&Form);
    Panel->SetPopupMenu(Menu);
    // The panel holds only a reference to the menu, which the form owns. Freeing the menu has to
    // reset that reference, or the panel would keep a dangling pointer.
    Menu->Free();
    EXPECT_EQ(Panel->PopupMenu(), nullptr);
}

TEST(Controls, EnabledInTreeFollowsEveryParent) {
    TForm Form(nullptr);
    auto* Outer = new TPanel(&Form);
    Outer->SetParent(&Form);
    auto* Inner = new TGroupBox(&Form);
    Inner->SetParent(Outer);
    auto* Edit = new TEdit(&Form);
    Edit->SetParent(Inner);
    EXPECT_TRUE(Edit->EnabledInTree());
    Outer->SetEnabled(false);
    // Enabled is the control's own flag and is untouched by the parent. EnabledInTree also needs
    // every parent to be enabled, and it is the one that goes with CanFocus here.
    EXPECT_TRUE(Edit->Enabled());
    EXPECT_FALSE(Edit->EnabledInTree());
    EXPECT_FALSE(Edit->CanFocus());
    Outer->SetEnabled(true);
    Edit->SetEnabled(false);
    EXPECT_FALSE(Edit->EnabledInTree());
    EXPECT_TRUE(Inner->EnabledInTree());
}

TEST(Controls, AlignFillsTheParentInClassicOrder) {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 300, 200);
    // The alignment is set last, so the bounds given first supply the thickness that alignment
    // keeps: height for top and bottom, width for left. The other dimension is overwritten, as
    // when the top panel's width goes from 10 to 300.
    auto Make = [&](TAlign A, Integer W, Integer H) {
        auto* P = new TPanel(&Form);
        P->SetBounds(0, 0, W, H);
        P->SetParent(&Form);
        P->SetAlign(A);
        return P;
    };
    // The client panel is made first to show that creation order does not decide the layout. Top
    // and bottom take the full width, left takes the height between them, and client gets the
    // rest. In 300 by 200, top uses 0 to 20 and bottom 170 to 200, so left runs from 20 to 170 and
    // client starts at 50.
    TPanel* Client = Make(TAlign::alClient, 10, 10);
    TPanel* Bottom = Make(TAlign::alBottom, 10, 30);
    TPanel* Top = Make(TAlign::alTop, 10, 20);
    TPanel* Left = Make(TAlign::alLeft, 50, 10);
    EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 300, 20));
    EXPECT_EQ(Bottom->BoundsRect(), Rect(0, 170, 300, 200));
    EXPECT_EQ(Left->BoundsRect(), Rect(0, 20, 50, 170));
    EXPECT_EQ(Client->BoundsRect(), Rect(50, 20, 300, 170));
    Form.SetBounds(0, 0, 400, 300);
    EXPECT_EQ(Client->BoundsRect(), Rect(50, 20, 400, 270));
    // A hidden control gives up its space: the left panel grows upwards from 20 to 0, while its
    // lower edge stays at 270, which is 300 less the 30 of the bottom panel.
    Top->Hide();
    EXPECT_EQ(Left->BoundsRect(), Rect(0, 0, 50, 270));
    // Anchored to the right: follows the right edge.
    auto* Ok = new TButton(&Form);
    Ok->SetParent(Left);
    Ok->SetBounds(10, 10, 20, 20);
    Ok->Anchors = akRight | akTop;
    // The button spans 10 to 30 in a panel 50 wide, so 20 remain to its right. At width 80 it must
    // end at 60 to keep that distance, and with no left anchor it moves to 40 instead of
    // stretching.
    Left->SetWidth(80);
    EXPECT_EQ(Ok->Left(), 40);
}

// Events fired by a change made from code, as the classic controls fire them.
TEST(Controls, ProgrammaticChangesFireClassicEvents) {
    // One row of the table: a label printed on failure, the steps to run, and the exact log they
    // must leave.
    struct Case {
        const char* What;
        // The handlers set inside Run capture its local pointers by reference, so they are valid
        // only while Run is executing. A new case must not rely on events that come after it
        // returns.
        std::function<void(TForm&, std::vector<std::string>&)> Run;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> Cases = {
        {"edit text fires OnChange",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* E = new TEdit(&F);
             E->OnChange = [&](TObject*) { Log.push_back("change"); };
             E->SetText("abc");
             E->SetText("abc");  // same text: nothing
         },
         {"change"}},
        {"memo lines fire OnChange",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* M = new TMemo(&F);
             M->OnChange = [&](TObject*) { Log.push_back("change:" + std::to_string(M->Lines().Count())); };
             M->Lines().Add("one");
             // Replacing the whole text is one change however many lines it brings: the handler
             // runs once and already sees both lines.
             M->SetText("a\r\nb");
         },
         {"change:1", "change:2"}},
        {"check box state fires OnClick",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* C = new TCheckBox(&F);
             C->OnClick = [&](TObject*) { Log.push_back("click"); };
             C->SetChecked(true);
             C->SetChecked(true);
             // Grayed is a third state, so it counts as a change and gives the second click. The
             // repeated SetChecked(true) before it gives none.
             C->SetState(TCheckBoxState::cbGrayed);
         },
         {"click", "click"}},
        {"radio button fires OnClick only when checked, siblings clear silently",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* A = new TRadioButton(&F);
             auto* B = new TRadioButton(&F);
             // Radio buttons exclude each other through a common parent, so both need one before
             // they are checked.
             A->SetParent(&F);
             B->SetParent(&F);
             A->OnClick = [&](TObject*) { Log.push_back("A"); };
             B->OnClick = [&](TObject*) { Log.push_back("B"); };
             A->SetChecked(true);
             B->SetChecked(true);
             Log.push_back(A->Checked() ? "A on" : "A off");
             B->SetChecked(false);
         },
         {"A", "B", "A off"}},
        {"radio group item index fires OnClick",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* G = new TRadioGroup(&F);
             G->Items().SetCommaText("All,Net,Layer");
             G->OnClick = [&](TObject*) { Log.push_back("click" + std::to_string(G->ItemIndex())); };
             G->SetItemIndex(1);
             G->SetItemIndex(1);
             G->SetItemIndex(99);  // limited to the last item
             // Clearing the choice is silent. The log therefore holds only the move to 1 and the
             // move to 2, the latter being 99 cut down to the last of three items.
             G->SetItemIndex(-1);
         },
         {"click1", "click2"}},
        {"combo box item index fires nothing",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* C = new TComboBox(&F);
             C->Items().SetCommaText("a,b");
             C->OnChange = [&](TObject*) { Log.push_back("change"); };
             C->OnClick = [&](TObject*) { Log.push_back("click"); };
             C->SetItemIndex(1);
             // The text follows the index even though no event is fired, so this line is the sole
             // entry in the log.
             Log.push_back(C->Text());
         },
         {"b"}},
        {"list box item index fires nothing",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* L = new TListBox(&F);
             L->Items().SetCommaText("a,b");
             L->OnClick = [&](TObject*) { Log.push_back("click"); };
             L->SetItemIndex(0);
         },
         {}},
        {"spin edit value fires OnChange",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* S = new TSpinEdit(&F);
             S->MinValue = 1;
             S->MaxValue = 10;
             S->OnChange = [&](TObject*) { Log.push_back(S->Text()); };
             // The value is limited before the event goes out: 50 becomes 10, and the handler sees
             // the text already corrected.
             S->SetValue(50);
         },
         {"10"}},
        {"track bar position fires OnChange",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* T = new TTrackBar(&F);
             T->SetMax(95);
             T->OnChange = [&](TObject*) { Log.push_back(std::to_string(T->Position())); };
             T->SetPosition(200);
         },
         {"95"}},
        {"page control active page fires nothing",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* P = new TPageControl(&F);
             auto* S1 = new TTabSheet(&F);
             auto* S2 = new TTabSheet(&F);
             S1->SetPageControl(P);
             S2->SetPageControl(P);
             P->OnChange = [&](TObject*) { Log.push_back("change"); };
             P->SetActivePageIndex(1);
             Log.push_back(S1->Visible() ? "S1 shown" : "S1 hidden");
             Log.push_back(S2->Visible() ? "S2 shown" : "S2 hidden");
         },
         {"S1 hidden", "S2 shown"}},
        {"tab set index asks OnChange and fires OnClick",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* T = new TTabSet(&F);
             T->Tabs().SetCommaText("Top,Bottom");
             // OnChange is a question asked before the switch, and Allow carries the answer back.
             // This handler refuses tab 0 only, so the move to 1 goes through and is followed by
             // OnClick, while the move to 0 stops after the question and the index stays 1.
             T->OnChange = [&](TObject*, Integer NewTab, bool& Allow) {
                 Log.push_back("ask" + std::to_string(NewTab));
                 Allow = NewTab != 0;
             };
             T->OnClick = [&](TObject*) { Log.push_back("click"); };
             T->SetTabIndex(1);
             T->SetTabIndex(0);  // refused
             Log.push_back(std::to_string(T->TabIndex()));
         },
         {"ask1", "click", "ask0", "1"}},
        {"menu item checked fires nothing, click does",
         [](TForm& F, std::vector<std::string>& Log) {
             auto* M = new TPopupMenu(&F);
             auto* I = new TMenuItem(&F);
             M->Items()->Add(I);
             I->OnClick = [&](TObject*) { Log.push_back("click"); };
             I->SetChecked(true);
             I->Click();
         },
         {"click"}},
    };
    for (const Case& C : Cases) {
        // Each case gets a new form and an empty log, so no control or event carries over to the
        // next.
        TForm Form(nullptr);
        std::vector<std::string> Log;
        C.Run(Form, Log);
        EXPECT_EQ(Log, C.Expected) << C.What;
    }
}

// Changes made as the user makes them (a modal script acts the same way).
TEST(Controls, UserChangesFireTheUsersEvents) {
    TForm Form(nullptr);
    std::vector<std::string> Log;
    auto* Combo = new TComboBox(&Form);
    Combo->Style = TComboBoxStyle::csDropDownList;
    Combo->Items().SetCommaText("Round,Rectangle");
    Combo->OnClick = [&](TObject*) { Log.push_back("click"); };
    Combo->OnChange = [&](TObject*) { Log.push_back("change:" + Combo->Text()); };
    // The entry is matched without regard to case, and the text takes the spelling of the list,
    // "Rectangle". OnClick comes before OnChange.
    Combo->SetScriptValue("rectangle");
    EXPECT_THROW(Combo->SetScriptValue("Octagonal"), EInvalidOperation);
    Combo->SetText("Nothing");  // a pick-only list keeps its text
    EXPECT_EQ(Combo->Text(), "Rectangle");

    auto* List = new TCheckListBox(&Form);
    List->Items().SetCommaText("Top,Bottom,Mid1");
    List->OnClickCheck = [&](TObject*) { Log.push_back("check"); };
    List->SetChecked(0, true);  // from code: silent
    // The script value is the whole set of checked items, not an addition to it. Top was checked,
    // so it is cleared and Bottom is set, which makes two OnClickCheck events.
    List->SetScriptValue("Bottom");
    EXPECT_EQ(List->GetScriptValue(), "Bottom");

    auto* Edit = new TEdit(&Form);
    Edit->MaxLength = 3;
    Edit->SetCharCase(TEditCharCase::ecUpperCase);
    Edit->OnChange = [&](TObject*) { Log.push_back("edit:" + Edit->Text()); };
    // Typed input passes through both limits before the event: "abcdef" is cut to three characters
    // and raised to "ABC", with a single OnChange.
    Edit->SetScriptValue("abcdef");
    Edit->SetEnabled(false);
    // A disabled control refuses scripted input with an exception, as a user could not type into
    // it either. The log shows that no event was fired.
    EXPECT_THROW(Edit->SetScriptValue("x"), EInvalidOperation);
    EXPECT_EQ(Log, (std::vector<std::string>{"click", "change:Rectangle", "check", "check", "edit:ABC"}));
}

// Tabs are as wide as their captions, never overlap, and scroll behind two arrow buttons when
// they do not all fit; the chosen tab is scrolled into view.
TEST(Controls, TabSetTabsTakeTheirCaptionsWidthsAndScrollWhenTheyDoNotFit) {
    TForm F(nullptr);
    auto* T = new TTabSet(&F);
    T->SetParent(&F);
    const std::vector<std::string> Captions = {"Top Layer",      "Bottom Layer", "Mechanical 1", "Top Overlay",
                                               "Keep-Out Layer", "Multi-Layer",  "Mid"};
    for (const std::string& C : Captions) T->Tabs().Add(C);
    // Walks the tabs from the first visible one and checks that each is wider than its caption,
    // starts no earlier than the previous one ends, stays within the limit, and is found again by
    // a hit test at its middle. While scrolling, the limit is the left arrow, not the edge of the
    // control.
    auto ExpectWholeTabsInOrder = [&](const char* Where) {
        Integer Right = 0;
        const Integer Limit = T->Scrolling() ? T->ScrollLeftRect().Left : T->Width();
        for (Integer I = T->FirstIndex(); I < T->Tabs().Count(); ++I) {
            const TRect R = T->TabRect(I);
            // An empty rectangle marks a tab that is not shown, and the walk ends there. Tabs
            // beyond it go unchecked, so callers test separately for those that must or must not
            // be visible.
            if (R.IsEmpty()) break;
            EXPECT_GT(R.Width(), TextExtentIn(T->Font(), Captions[static_cast<size_t>(I)]).cx) << Where << " " << I;
            EXPECT_GE(R.Left, Right) << Where << " " << I;
            EXPECT_LE(R.Right, Limit) << Where << " " << I;
            EXPECT_EQ(T->TabAtPos(TPoint{(R.Left + R.Right) / 2, 5}), I) << Where;
            Right = R.Right;
        }
    };

    T->SetBounds(0, 0, 1200, 21);
    EXPECT_FALSE(T->Scrolling());
    EXPECT_TRUE(T->ScrollLeftRect().IsEmpty());
    for (Integer I = 0; I < T->Tabs().Count(); ++I) EXPECT_FALSE(T->TabRect(I).IsEmpty()) << I;
    ExpectWholeTabsInOrder("wide");

    T->SetWidth(260);
    // The later steps click the arrows, so there is no point in going on without them.
    ASSERT_TRUE(T->Scrolling());
    EXPECT_EQ(T->FirstIndex(), 0);
    EXPECT_TRUE(T->TabRect(6).IsEmpty());
    ExpectWholeTabsInOrder("narrow");
    // Choosing the last tab brings it into view; the left arrow goes back one tab, the right
    // arrow no further than the last tab shows.
    T->SetTabIndex(6);
    EXPECT_GT(T->FirstIndex(), 0);
    EXPECT_FALSE(T->TabRect(6).IsEmpty());
    ExpectWholeTabsInOrder("last chosen");
    const Integer First = T->FirstIndex();
    const TRect RightArrow = T->ScrollRightRect();
    // The last tab already shows in full, so the right arrow has nothing further to reveal and the
    // first index stays put.
    T->MouseDown(TMouseButton::mbLeft, 0, RightArrow.Left + 2, 5);
    EXPECT_EQ(T->FirstIndex(), First);
    const TRect LeftArrow = T->ScrollLeftRect();
    T->MouseDown(TMouseButton::mbLeft, 0, LeftArrow.Left + 2, 5);
    EXPECT_EQ(T->FirstIndex(), First - 1);
    EXPECT_EQ(T->TabIndex(), 6);  // the arrows choose no tab

    // Room again: every tab shows from the first.
    T->SetWidth(1200);
    // Widening the control has to undo the scroll offset too, or the leading tabs would stay
    // hidden with empty space at the right.
    EXPECT_EQ(T->FirstIndex(), 0);
    EXPECT_FALSE(T->Scrolling());
}

TEST(Controls, ListBoxSelectionAndBounds) {
    TForm Form(nullptr);
    auto* L = new TListBox(&Form);
    L->Items().SetCommaText("R1,R2,R10");
    L->SetMultiSelect(true);
    L->UserClick(0);
    // Shift extends the selection from the item clicked before, taking in 0 to 2. The Ctrl click
    // that follows toggles only item 1, leaving the first and last.
    L->UserClick(2, ssShift);
    EXPECT_EQ(L->SelCount(), 3);
    L->UserClick(1, ssCtrl);
    EXPECT_EQ(L->GetScriptValue(), "R1,R10");
    // With three items the valid indexes are 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(L->SetSelected(3, true), EStringListError);
    L->Items().Clear();
    EXPECT_EQ(L->ItemIndex(), -1);
    EXPECT_EQ(L->SelCount(), 0);
    L->SetSorted(true);
    for (const char* S : {"c", "a", "b"}) L->Items().Add(S);
    EXPECT_EQ(L->Items().CommaText(), "a,b,c");
    // At height 17 the point falls in the second row, while 80 lies below all three. With true as
    // the second argument a miss gives -1. With false it gives the item count, 3, the position
    // just after the last item.
    EXPECT_EQ(L->ItemAtPos(TPoint{5, 17}, true), 1);
    EXPECT_EQ(L->ItemAtPos(TPoint{5, 80}, true), -1);
    EXPECT_EQ(L->ItemAtPos(TPoint{5, 80}, false), 3);
}

TEST(Controls, SpeedButtonsOfOneGroupActAsRadioButtons) {
    TForm Form(nullptr);
    auto* A = new TSpeedButton(&Form);
    auto* B = new TSpeedButton(&Form);
    A->SetParent(&Form);
    B->SetParent(&Form);
    // Buttons act as a group when they share a parent and a group index other than zero.
    A->GroupIndex = B->GroupIndex = 1;
    A->Click();
    B->Click();
    EXPECT_FALSE(A->Down());
    EXPECT_TRUE(B->Down());
    B->Click();  // the last one down stays down
    EXPECT_TRUE(B->Down());
}

TEST(Controls, MenuRadioItemsAndShortcuts) {
    TForm Form(nullptr);
    auto* Menu = new TMainMenu(&Form);
    auto* File = new TMenuItem(&Form);
    File->Caption = "&File";
    Menu->Items()->Add(File);
    int Saved = 0;
    auto* Save = new TMenuItem(&Form);
    Save->Caption = "&Save";
    Save->ShortCut = ShortCut('S', ssCtrl);
    Save->OnClick = [&](TObject*) { ++Saved; };
    File->Add(Save);
    auto* Mm = new TMenuItem(&Form);
    auto* Mil = new TMenuItem(&Form);
    // The two items exclude each other because both are radio items in the same submenu, so
    // checking the second clears the first.
    Mm->RadioItem = Mil->RadioItem = true;
    File->Add(Mm);
    File->Add(Mil);
    Mm->SetChecked(true);
    Mil->SetChecked(true);
    EXPECT_FALSE(Mm->Checked());
    // IsShortCut does more than ask: on a match it also runs the item, even one inside a submenu,
    // which is why Saved is 1 afterwards. Calling it twice would save twice.
    EXPECT_TRUE(Menu->IsShortCut(ShortCut('S', ssCtrl)));
    EXPECT_FALSE(Menu->IsShortCut(ShortCut('S', 0)));
    EXPECT_EQ(Saved, 1);
    // The search ignores both case and the ampersand that marks the access key in "&File".
    EXPECT_EQ(Menu->Items()->Find("file"), File);
    // An item can sit in one menu only. Adding it again is refused, so the later count goes from
    // three to two when it is freed.
    EXPECT_THROW(File->Add(Save), EInvalidOperation);
    Save->Free();  // leaves its menu
    EXPECT_EQ(File->Count(), 2);
}

TEST(Controls, WindowMessagesReachTheControl) {
    TForm Form(nullptr);
    auto* Panel = new TPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetBounds(10, 10, 100, 50);
    auto* Label = new TLabel(&Form);
    Label->SetParent(Panel);
    // Automatic sizing is switched off first so that the bounds below hold. The label then covers
    // 5 to 45 across and 5 to 18 down, and the message positions are chosen around that area.
    Label->SetAutoSize(false);
    Label->SetBounds(5, 5, 40, 13);
    std::vector<std::string> Log;
    Panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
        Log.push_back("panel down " + std::to_string(X) + "," + std::to_string(Y));
    };
    Panel->OnClick = [&](TObject*) { Log.push_back("panel click"); };
    Label->OnClick = [&](TObject*) { Log.push_back("label click"); };
    HWND H = Panel->Handle();
    // Stops the test here if there is no window, since the messages below need a real handle.
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(TWinControl::FromHandle(H), Panel);
    // Positions are relative to the panel. 60,30 lies outside the label, so the panel gets the
    // press, and a release one pixel away still counts as a click.
    SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 30));
    SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(61, 30));
    // The label has no window: its parent finds it under the pointer.
    SendMessage(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessage(H, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    // The second press, at 10,10, goes to the label alone: the panel logs neither a press nor a
    // click for it.
    EXPECT_EQ(Log, (std::vector<std::string>{"panel down 60,30", "panel click", "label click"}));
}

}  // namespace
