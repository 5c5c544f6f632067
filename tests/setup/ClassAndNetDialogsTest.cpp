// The Edit Net dialog and the class dialogs on the demo board.
#include "ModuleDialogFixture.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "server/classdialogs/ClassDialogs.h"
#include "setup/dialogs/EditNetDialog.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;
using platform::TModalScript;

using ClassAndNetDialogsTest = ModuleDialogTest;

std::vector<std::string> Items(const platform::TStrings& S) {
    std::vector<std::string> Out;
    for (Integer I = 0; I < S.Count(); ++I) Out.push_back(S[I]);
    return Out;
}

// Lists the full names of the net's pads, passing over children of other types. The names are
// sorted so that tests can compare them without depending on the order of the children.
std::vector<std::string> PadNames(const TNet& N) {
    std::vector<std::string> Out;
    N.ForEachChild([&](TPrimitive* C) {
        if (auto* P = dynamic_cast<TPad*>(C)) {
            std::string S;
            P->GetFullPadName(S);
            Out.push_back(S);
        }
    });
    std::sort(Out.begin(), Out.end());
    return Out;
}

TEST_F(ClassAndNetDialogsTest, EditNetRefusesATakenNameAndMovesAPinOutOfItsNet) {
    TNet* Vcc = Net("VCC");
    TNet* Gnd = Net("GND");
    ASSERT_TRUE(Vcc && Gnd);
    const std::vector<std::string> VccBefore = PadNames(*Vcc);
    // One pad leaves VCC later, so at least two are needed for the net to have something left to
    // keep.
    ASSERT_GE(VccBefore.size(), 2u);
    const std::string Moved = VccBefore.front();
    // Queues one scripted answer for the dialog; nothing runs until the dialog opens. By then this
    // lambda has returned and its parameters are gone, so MovePin is captured by value, while
    // Moved lives in the test and can be held by reference.
    const auto Script = [&](const char* Name, bool MovePin) {
        TModalScript::Instance().Answer({.Form = "EditNet",
                                         .Values = {{"Edit_NetName", Name}},
                                         .Action =
                                             [&, MovePin](platform::TCustomForm& F) {
                                                 auto& Form = static_cast<TEditNet&>(F);
                                                 if (!MovePin) return;
                                                 platform::TListBox& L = *Form.List_NonNetPins;
                                                 // A list row is the pad name, two spaces and a
                                                 // bracket. Including those in the prefix keeps a
                                                 // name such as U1-1 from also selecting U1-10.
                                                 for (Integer I = 0; I < L.Count(); ++I)
                                                     if (L.Items()[I].rfind(Moved + "  [", 0) == 0)
                                                         L.SetSelected(I, true);
                                                 Form.MoveSelected(true);
                                             },
                                         .Button = "Button_OK"});
    };
    // "gnd" is taken by GND: the dialog stays open, and the Cancel that follows writes nothing.
    Script("gnd", true);
    // Answers are used in turn: the first presses OK and is refused, so the dialog is still open
    // and this second answer closes it.
    TModalScript::Instance().Answer({.Form = "EditNet", .Button = "Button_Cancel"});
    EXPECT_FALSE(RunEditNetDialog(nullptr, *Vcc, Board));
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Net name already exists"}));
    EXPECT_EQ(Vcc->GetName(), "VCC");
    EXPECT_EQ(PadNames(*Vcc), VccBefore);
    // Its own name in other case is fine; the pin leaves VCC, which keeps its other pins.
    Script("Ground", true);
    // The pads must be listed before the dialog runs, since its OK changes the net.
    const std::vector<std::string> GndBefore = PadNames(*Gnd);
    EXPECT_TRUE(RunEditNetDialog(nullptr, *Gnd, Board));
    EXPECT_EQ(Gnd->GetName(), "Ground");
    // Moved was the first of the sorted names, so dropping the first element gives the pads VCC
    // should still have.
    std::vector<std::string> VccAfter(VccBefore.begin() + 1, VccBefore.end());
    EXPECT_EQ(PadNames(*Vcc), VccAfter);
    std::vector<std::string> GndAfter = GndBefore;
    GndAfter.push_back(Moved);
    std::sort(GndAfter.begin(), GndAfter.end());
    EXPECT_EQ(PadNames(*Gnd), GndAfter);
    // "vcc" differs from the present name in case only. It is accepted, so the check for taken
    // names, which ignores case, must not count the net being edited.
    Script("vcc", false);
    EXPECT_TRUE(RunEditNetDialog(nullptr, *Vcc, Board));
    EXPECT_EQ(Vcc->GetName(), "vcc");
}

TEST_F(ClassAndNetDialogsTest, BrowserNamesNewClassesAndLeavesSystemClassesAlone) {
    AddClass(ckComponentClass, "New Class");  // another kind blocks nothing
    TObjectClass* System = nullptr;
    // Walks the board's linked list of classes and keeps the last net class marked SuperClass; the
    // test cannot go on without one.
    for (TPrimitive* P = Board->Classes; P; P = P->Next)
        if (auto* C = dynamic_cast<TObjectClass*>(P); C && C->SuperClass && C->Kind == ckNetClass) System = C;
    ASSERT_NE(System, nullptr);
    const std::string SystemName = System->GetName();
    TObjectClassBrowser_Form Form(nullptr, *Board, System);
    // The tree has to be built before ShowSelected, which focuses the node of the class given to
    // the constructor.
    Form.BuildTree();
    Form.ShowSelected();
    ASSERT_EQ(Form.TreeControl->FocusedNode(), Form.NodeOfClass(System));
    // Neither command may touch a system class: renaming opens no editor, and after deleting the
    // node is still there with its old label.
    Form.RenameClass();
    EXPECT_FALSE(Form.TreeControl->EditorShowing());
    Form.DeleteClass();
    EXPECT_EQ(Form.NodeOfClass(System)->Values(0), SystemName);
    std::vector<std::string> Added;
    for (int I = 0; I < 3; ++I) {
        // Adding moves the focus to the new node, so the group is focused again on each pass.
        // CancelEditor closes the name editor and the generated name stays: "New Class", then the
        // same with 1 and 2 added.
        Form.TreeControl->SetFocusedNode(Form.GroupNode(ckNetClass));
        Form.AddClass();
        Form.TreeControl->CancelEditor();
        Added.push_back(static_cast<TObjectClass*>(Form.TreeControl->FocusedNode()->Data)->GetName());
    }
    EXPECT_EQ(Added, (std::vector<std::string>{"New Class", "New Class 1", "New Class 2"}));
    // Renaming to another net class's name in other case restores the old name.
    auto* Second = static_cast<TObjectClass*>(Form.TreeControl->FocusedNode()->Data);
    Form.RenameClass();
    ASSERT_TRUE(Form.TreeControl->EditorShowing());
    Form.TreeControl->SetEditText("new class");
    Form.TreeControl->PostEditor();
    EXPECT_EQ(Second->GetName(), "New Class 2");
    Form.TreeControl->SetFocusedNode(Form.RootNode());
    Form.AddClass();  // the root: nothing
    // Had adding at the root made another net class, "New Class 3" would be taken and the next
    // free name would be a later one.
    EXPECT_EQ(NewClassName(*Board, ckNetClass), "New Class 3");
}

TEST_F(ClassAndNetDialogsTest, GeneratorItemsCriteriaAndItsResult) {
    TObjectClass* Class = AddClass(ckComponentClass, "Parts");
    TComponentClassGenerator Form(nullptr, *Class, *Board);
    const std::vector<std::string> Designators = Items(Form.DesignatorComboBox->Items());
    // Many components share a prefix, but each mask may be offered once only.
    for (const char* D : {"R**", "C**", "U**"})
        EXPECT_EQ(std::count(Designators.begin(), Designators.end(), D), 1) << D;
    EXPECT_EQ(Designators.back(), "Any");
    Form.LoadMembers();
    Form.DesignatorComboBox->SetText("R**");
    Form.AddMatching();
    const Integer Resistors = Form.ResultsListBox->Count();
    // Rules out an empty result, which would make the repeat check below pass as 0 == 0. Adding
    // the same matches again must not list a component twice.
    EXPECT_GT(Resistors, 0);
    Form.AddMatching();
    EXPECT_EQ(Form.ResultsListBox->Count(), Resistors);
    for (TComp* C : Form.Results()) EXPECT_EQ(C->Designator->GetText()[0], 'R');
    // The list is emptied first, because AddMatching adds to what is there and the resistors would
    // otherwise upset the count of top layer parts.
    Form.ResultsListBox->SelectAll();
    Form.ClearSelected();
    Form.DesignatorComboBox->SetText("Any");
    Form.LayerComboBox->SetText("top");
    Form.AddMatching();
    Integer Top = 0;
    Board->ForEachComponent([&](TPrimitive* P) { Top += P->Layer == eTopLayer; });
    EXPECT_EQ(Form.ResultsListBox->Count(), Top);
    // A system class is refused before the dialog opens.
    Class->SuperClass = true;
    EXPECT_FALSE(EditComponentClass(nullptr, *Class, *Board));
    EXPECT_EQ(Infos(), (std::vector<std::string>{"\"Parts\" is a system class and cannot be edited."}));
}

TEST_F(ClassAndNetDialogsTest, EditClassFiltersAndRefusesATakenName) {
    AddClass(ckComponentClass, "Resistors");
    TObjectClass* Class = AddClass(ckComponentClass, "Parts");
    // "RESISTORS" clashes with "Resistors" regardless of case, so this OK is refused after the
    // action has already moved the filtered items across.
    TModalScript::Instance().Answer(
        {.Form = "EditObjectClass",
         .Values = {{"Edit_ClassName", "RESISTORS"}, {"EditFilterNonMembers", "r"}},
         .Action = [](platform::TCustomForm& F) { static_cast<TEditObjectClass&>(F).MoveAllShown(true); },
         .Button = "Button_OK"});
    // The second answer changes the name only. The members checked below therefore come from the
    // first one, which shows that a refused OK keeps the edits made in the dialog.
    TModalScript::Instance().Answer(
        {.Form = "EditObjectClass", .Values = {{"Edit_ClassName", "Passives"}}, .Button = "Button_OK"});
    ASSERT_TRUE(RunEditObjectClass(nullptr, *Class, *Board));
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Class name already exists"}));
    EXPECT_EQ(Class->GetName(), "Passives");
    // The loop below would pass on an empty class, so there must be members first.
    ASSERT_GT(Class->GetMemberCount(), 0);
    for (const std::string& M : Class->GetMembers()) EXPECT_TRUE(M[0] == 'R' || M[0] == 'r') << M;
    // The same name in another kind is accepted.
    TObjectClass* Nets = AddClass(ckNetClass, "Other");
    TModalScript::Instance().Answer(
        {.Form = "EditObjectClass", .Values = {{"Edit_ClassName", "passives"}}, .Button = "Button_OK"});
    EXPECT_TRUE(RunEditObjectClass(nullptr, *Nets, *Board));
    EXPECT_EQ(Nets->GetName(), "passives");
}

}  // namespace
}  // namespace setup_test
