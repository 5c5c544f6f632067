/*
 * Runs the dialogs for object classes on a board: a generator that collects components by
 * criteria, a two-list member editor and a tree browser over the classes. The two editors work on
 * their own copies of the membership, as list rows or item vectors, and write them to the class
 * when their run function sees mrOk; the member editor also does so before it opens the generator.
 * The browser instead hosts an edit frame supplied by the class, and that frame writes the members
 * back when it is destroyed. The frame therefore has to go before its class is read again, edited
 * elsewhere or deleted. Install and reset functions at the end connect the browser to the service
 * registry.
 */
#include "server/classdialogs/ClassDialogs.h"

#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Text.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "server/ServerUtils.h"
#include "services/setup/ObjectClassBrowserServices.h"
#include "setup/dialogs/SetupForms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace trazelle {

using namespace platform;

namespace {

// The layer range shared by the board searches here. It starts at 1, so layer 0 lies outside it.
const LayerSet ObjectLayers = LayerSet::Range(1, LastObjectLayer);

// Runs Proc on each class object the board search yields. The cast filters by real type, so Proc
// gets a pointer that is never null. There is no early stop: a Proc that looks for something has
// to keep its own flag.
template <class F>
void ForEachClass(const TBoard& Board, F&& Proc) {
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (auto* C = dynamic_cast<TObjectClass*>(P)) Proc(C);
        },
        ObjectBit(eClassObject), ObjectLayers, 0);
}

// Another class of the same kind bears the name (upper case compared).
bool ClassNameTaken(const TBoard& Board, const TObjectClass& Class, const std::string& Name) {
    bool Taken = false;
    const std::string Upper = platform::UpperCase(Name);
    ForEachClass(Board, [&](TObjectClass* C) {
        // The class itself is left out, so keeping its name, or changing just its letter case, is
        // not a clash. A net class and a component class may share a name, since the kinds must
        // match too.
        if (C != &Class && C->Kind == Class.Kind && platform::UpperCase(C->GetName()) == Upper) Taken = true;
    });
    return Taken;
}

// The refusal of a system class; true when it was refused.
bool RefuseSystemClass(const TObjectClass& Class) {
    // SuperClass marks a system class. The run functions ask this before they build a form, so a
    // refused class costs nothing but the message.
    if (!Class.SuperClass) return false;
    ShowError("\"" + Class.GetName() + "\" is a system class and cannot be edited.");
    return true;
}

// A close refused for a name another class of the kind bears.
bool RefuseTakenName(TServerDialog& Form, const TBoard& Board, const TObjectClass& Class, const std::string& Name) {
    // Cancel goes through whatever the name field holds, since a cancelled form writes no name.
    if (Form.ModalResult() == mrCancel || !ClassNameTaken(Board, Class, Name)) return false;
    // The form is disabled while the message is up, so it takes no input until the user has
    // answered. It must be enabled again before returning, because the refused close leaves it
    // open.
    Form.SetEnabled(false);
    ShowInformation("Class name already exists");
    Form.SetEnabled(true);
    return true;
}

// Designator and comment texts may be absent on a component; a null one reads as an empty string,
// which the wildcard filters can then take like any other text.
std::string TextOf(const TText* T) { return T ? T->GetText() : std::string(); }

// Brings an angle into the range from 0 up to but not including 360 by whole turns: -90 becomes
// 270, 360 becomes 0 and 765 becomes 45.
double Reduced(double A) {
    while (A < 0) A += 360;
    while (A >= 360) A -= 360;
    return A;
}

// Gives the shortest decimal text that reads back as the same double, so 90.0 becomes "90" and
// 22.5 stays "22.5", where std::to_string would pad with zeros. That function is just the fallback
// if the conversion fails.
std::string ShortestText(double V) {
    char Buffer[32];
    const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, V);
    return Error == std::errc() ? std::string(Buffer, End) : std::to_string(V);
}

// "Any" in a criterion box switches that criterion off.
bool IsAny(const std::string& Text) { return SameTrimmedText(Text, "Any"); }

// List rows hold a TObject pointer, so the component's address is stored under that type without
// adjustment. Such a pointer must not be used as a TObject; Results casts it back to TComp first.
TObject* AsObject(void* P) { return reinterpret_cast<TObject*>(P); }

}  // namespace

// Finds a free default name within one kind. If "New Class" and "New Class 1" exist, the loop
// tries both, builds "New Class 2", finds it free and returns it. The search looks at the board,
// so call it before the new class is added there.
std::string NewClassName(const TBoard& Board, Byte Kind) {
    std::string Name = "New Class";
    const auto Taken = [&](const std::string& N) {
        bool Found = false;
        ForEachClass(Board, [&](TObjectClass* C) {
            if (C->Kind == Kind && platform::SameText(C->GetName(), N)) Found = true;
        });
        return Found;
    };
    // The test runs on the current name before the counter is used, so the plain name without a
    // number is tried first.
    for (Integer Counter = 1; Taken(Name); ++Counter) Name = "New Class " + std::to_string(Counter);
    return Name;
}

// ---- component class generator ----------------------------------------------------------------

TComponentClassGenerator::TComponentClassGenerator(TComponent* AOwner, TObjectClass& AClass, TBoard& ABoard)
    : TServerDialog(AOwner), Class(AClass), Board(ABoard) {
    SetName("ComponentClassGenerator");
    SetCaption(" Component Class Generator");
    SetBounds(0, 0, 560, 420);
    const auto Combo = [this](const char* Name, const char* Caption, Integer Y) {
        AddLabel(this, std::string("Label_") + Name, Caption, 8, Y, 80);
        TComboBox* C = AddComboBox(this, Name, 90, Y, 160, {}, false);
        return C;
    };
    FootprintComboBox = Combo("FootprintComboBox", "&Footprint", 12);
    DesignatorComboBox = Combo("DesignatorComboBox", "&Designator", 40);
    CommentComboBox = Combo("CommentComboBox", "&Comment", 68);
    LayerComboBox = Combo("LayerComboBox", "&Layer", 96);
    SelectionComboBox = Combo("SelectionComboBox", "&Selection", 124);
    LockedComboBox = Combo("LockedComboBox", "Loc&ked", 152);
    RotationComboBox = Combo("RotationComboBox", "&Rotation", 180);
    AddButton(this, "CreateButton", "&Add Matching >", 120, 216, 130)->OnClick = [this](TObject*) { AddMatching(); };
    AddButton(this, "ClearButton", "< Clear Selected", 120, 248, 130)->OnClick = [this](TObject*) { ClearSelected(); };
    ResultsListBox = new TListBox(this);
    ResultsListBox->SetName("ResultsListBox");
    ResultsListBox->SetParent(this);
    ResultsListBox->SetMultiSelect(true);
    ResultsListBox->SetBounds(262, 12, 286, 300);
    AddLabel(this, "Label_ClassName", "Class Name", 8, 322, 80);
    ClassNameEditBox = AddEdit(this, "ClassNameEditBox", 90, 322, 458);
    ClassNameEditBox->SetText("Please Enter Class Name");
    AddOkCancel(this, "OKButton", "CancelButton");

    // The component pointers are gathered once, when the form is built. They are borrowed from the
    // board and must stay valid for as long as the form lives.
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (auto* C = dynamic_cast<TComp*>(P)) FComponents.push_back(C);
        },
        ObjectBit(eComponentObject), ObjectLayers, 0);
    const auto AddOnce = [](TComboBox* Box, const std::string& Text) {
        if (Box->Items().IndexOf(Text) < 0) Box->Items().Add(Text);
    };
    std::vector<double> Rotations;
    for (const TComp* C : FComponents) {
        const std::string Designator = TextOf(C->Designator.get());
        // The designator choices are prefixes: the text up to the first digit plus "**". "R12" and
        // "R7" both give "R**", which is listed once; a designator without a digit is kept whole
        // before the stars.
        const auto Digit =
            std::find_if(Designator.begin(), Designator.end(), [](char Ch) { return Ch >= '0' && Ch <= '9'; });
        AddOnce(DesignatorComboBox, std::string(Designator.begin(), Digit) + "**");
        AddOnce(CommentComboBox, TextOf(C->Comment.get()));
        AddOnce(FootprintComboBox, C->Pattern.GetText());
        const double R = Reduced(C->Rotation);
        // Angles closer than 0.001 count as one entry, the same tolerance that Passes uses when it
        // compares. They are gathered as numbers so that they sort by value; as text, "180" would
        // come before "90".
        if (std::none_of(Rotations.begin(), Rotations.end(), [R](double O) { return std::fabs(O - R) < 0.001; }))
            Rotations.push_back(R);
    }
    std::sort(Rotations.begin(), Rotations.end());
    // Neither std::to_chars here nor std::from_chars in Passes depends on the locale, so a
    // rotation picked from the list is read back as the number it was made from.
    for (double R : Rotations) RotationComboBox->Items().Add(ShortestText(R));
    for (const char* L : {"BOTTOM", "TOP"}) LayerComboBox->Items().Add(L);
    for (TComboBox* Box : {SelectionComboBox, LockedComboBox})
        for (const char* I : {"True", "False", "Any"}) Box->Items().Add(I);
    for (TComboBox* Box : {LayerComboBox, DesignatorComboBox, CommentComboBox, FootprintComboBox})
        Box->Items().Add("Any");
    // With each box on "Any" nothing is filtered, so Add Matching on an untouched form takes all
    // the gathered components.
    for (TComboBox* Box : {FootprintComboBox, DesignatorComboBox, CommentComboBox, LayerComboBox, SelectionComboBox,
                           LockedComboBox, RotationComboBox})
        Box->SetText("Any");
}

// Fills the result list with the components that are already members, found by their identifier.
// Call it after construction and before the form is shown, since Apply replaces the membership
// with whatever the list holds.
void TComponentClassGenerator::LoadMembers() {
    ResultsListBox->Items().Clear();
    for (TComp* C : FComponents) {
        std::string Id;
        C->GetIdentifier(Id);
        if (Class.IsMember(Id)) ResultsListBox->Items().AddObject(Id, AsObject(C));
    }
    ClassNameEditBox->SetText(Class.GetName());
}

// A component passes if no active criterion rejects it, so the criteria are joined by "and".
// Footprint, designator and comment take wildcards, while the layer must equal the layer's
// parameter text.
bool TComponentClassGenerator::Passes(const TComp& C) const {
    const std::string Footprint = FootprintComboBox->Text(), Designator = DesignatorComboBox->Text(),
                      Comment = CommentComboBox->Text(), Layer = LayerComboBox->Text(),
                      Selection = SelectionComboBox->Text(), Locked = LockedComboBox->Text(),
                      Rotation = RotationComboBox->Text();
    if (!IsAny(Footprint) && !MatchesWildCard(Footprint, C.Pattern.GetText())) return false;
    if (!IsAny(Designator) && !MatchesWildCard(Designator, TextOf(C.Designator.get()))) return false;
    if (!IsAny(Comment) && !MatchesWildCard(Comment, TextOf(C.Comment.get()))) return false;
    if (!IsAny(Layer) && !SameTrimmedText(Layer, LayerToParameterText(C.Layer))) return false;
    // Whatever text other than "False" stands here asks for selected components.
    if (!IsAny(Selection) && C.GetSelected() != (Selection != "False")) return false;
    // Locked is the opposite of moveable, hence the negation before the comparison. With "True", a
    // moveable component gives false != true and is rejected.
    if (!IsAny(Locked) && !C.GetMoveable() != (Locked == "True")) return false;
    if (!IsAny(Rotation)) {
        const std::string T = platform::Trim(Rotation);
        double V = 0;
        // The conversion may stop early, as after the 90 in "90x"; the test that End reached the
        // end of the text catches this. The component's angle is reduced before comparing, so one
        // placed at -90 matches 270.
        const auto [End, Error] = std::from_chars(T.data(), T.data() + T.size(), V);
        // A rotation that is no number does not filter.
        if (Error == std::errc() && End == T.data() + T.size() && !T.empty() &&
            std::fabs(Reduced(C.Rotation) - V) > 0.001)
            return false;
    }
    return true;
}

// Reads the components back from the row objects. The row texts cannot serve for this, because
// LoadMembers writes identifiers and AddMatching writes designator and footprint.
std::vector<TComp*> TComponentClassGenerator::Results() const {
    std::vector<TComp*> Out;
    for (Integer I = 0; I < ResultsListBox->Count(); ++I)
        Out.push_back(reinterpret_cast<TComp*>(ResultsListBox->Items().Objects(I)));
    return Out;
}

// Adds to the list and never removes from it, so several runs with different criteria build up a
// union. Components already listed are skipped by pointer, which keeps a member loaded under
// another row text from appearing twice.
void TComponentClassGenerator::AddMatching() {
    const std::vector<TComp*> Present = Results();
    for (TComp* C : FComponents) {
        if (std::find(Present.begin(), Present.end(), C) != Present.end() || !Passes(*C)) continue;
        ResultsListBox->Items().AddObject(TextOf(C->Designator.get()) + " " + C->Pattern.GetText(), AsObject(C));
    }
}

void TComponentClassGenerator::ClearSelected() {
    // Runs from the last row to the first, because a deletion shifts the rows after it. Going
    // forward would skip the row that moves into the freed place.
    for (Integer I = ResultsListBox->Count() - 1; I >= 0; --I)
        if (ResultsListBox->Selected(I)) ResultsListBox->Items().Delete(I);
}

// Returning false keeps the form open, so the user can correct the name without losing the
// collected rows.
bool TComponentClassGenerator::CloseQuery() {
    if (RefuseTakenName(*this, Board, Class, ClassNameEditBox->Text())) return false;
    return TServerDialog::CloseQuery();
}

// Replaces the whole membership by the listed components: the members are cleared first, so a row
// the user removed drops out of the class. The changes sit between BeginModify and EndModify, and
// the name is cut to its first 255 characters.
void TComponentClassGenerator::Apply() {
    Class.BeginModify();
    Class.ClearMembers();
    for (TComp* C : Results()) Class.AddMember(C);
    Class.SetName(ClassNameEditBox->Text().substr(0, 255));
    Class.EndModify();
}

// Returns true only if the class was written. A system class or any result but mrOk gives false
// and leaves both the class and the board's modified state alone.
bool EditComponentClass(TComponent* Owner, TObjectClass& Class, TBoard& Board) {
    if (RefuseSystemClass(Class)) return false;
    std::unique_ptr<TComponentClassGenerator> Form(TComponent::Create<TComponentClassGenerator>(Owner, Class, Board));
    Form->LoadMembers();
    if (Form->ShowModal() != mrOk) return false;
    Form->Apply();
    Board.SetModified();
    return true;
}

// ---- Edit Class -----------------------------------------------------------------------------

TEditObjectClass::TEditObjectClass(TComponent* AOwner, TObjectClass& AClass, TBoard& ABoard)
    : TServerDialog(AOwner), Class(AClass), Board(ABoard) {
    SetName("EditObjectClass");
    SetCaption("Edit Class");
    SetBounds(0, 0, 600, 460);
    AddLabel(this, "Label_Name", "Name", 8, 8, 60);
    Edit_ClassName = AddEdit(this, "Edit_ClassName", 70, 8, 300);
    AddLabel(this, "Label_NonMembers", "Non-Members", 8, 40, 200);
    AddLabel(this, "Label_Members", "Members", 340, 40, 200);
    List_NonMemberNets = AddMemberList(this, "List_NonMemberNets", 8, 62, 250, 270);
    List_MemberNets = AddMemberList(this, "List_MemberNets", 340, 62, 250, 270);
    // In the move handlers true stands for the direction into the class, false for the way out of
    // it.
    List_NonMemberNets->OnDblClick = [this](TObject*) { MoveSelected(true); };
    List_MemberNets->OnDblClick = [this](TObject*) { MoveSelected(false); };
    EditFilterNonMembers = AddEdit(this, "EditFilterNonMembers", 8, 338, 250);
    EditFilterMembers = AddEdit(this, "EditFilterMembers", 340, 338, 250);
    // In the filter handlers the flag names the list, not a direction: true is the members' list.
    EditFilterNonMembers->OnChange = [this](TObject*) { Filter(false); };
    EditFilterMembers->OnChange = [this](TObject*) { Filter(true); };
    const auto Button = [this](const char* Name, const char* Caption, Integer Y, std::function<void()> Do) {
        TButton* B = AddButton(this, Name, Caption, 266, Y, 66);
        B->OnClick = [Do](TObject*) { Do(); };
        return B;
    };
    Button_AddNetToClass = Button("Button_AddNetToClass", ">", 80, [this] { MoveSelected(true); });
    Button_AddAllNetToClass = Button("Button_AddAllNetToClass", ">>", 110, [this] { MoveAllShown(true); });
    Button_RemoveNetFromClass = Button("Button_RemoveNetFromClass", "<", 150, [this] { MoveSelected(false); });
    Button_RemoveAllNetFromClass = Button("Button_RemoveAllNetFromClass", "<<", 180, [this] { MoveAllShown(false); });
    Button_AddAllSelectedNetsToClass =
        Button("Button_AddAllSelectedNetsToClass", ">", 220, [this] { MoveBoardSelected(true); });
    Button_AddAllSelectedNetsToClass->Hint = "Add selected ";
    Button_RemoveAllSelectedNetsToClass =
        Button("Button_RemoveAllSelectedNetsToClass", "<", 250, [this] { MoveBoardSelected(false); });
    GeneratorButton = AddButton(this, "GeneratorButton", "Class Generator...", 8, ClientHeight() - 35, 130);
    GeneratorButton->OnClick = [this](TObject*) { RunGenerator(); };
    AddOkCancel(this, "Button_OK", "Button_Cancel");
}

// Reads the class and the board afresh into FMembers and FNonMembers, dropping moves that were not
// yet applied. The two vectors are the real state of the dialog; the list boxes show just the part
// of them that passes the masks.
void TEditObjectClass::LoadClass() {
    FMembers.clear();
    FNonMembers.clear();
    if (Class.Kind == ckLayerClass) {
        // Layers come from the layer stack and are identified by layer id. Their items carry no
        // object pointer, which is why later steps test Object before using it.
        if (Board.LayerStack)
            Board.LayerStack->ForEachInChain([&](TLayerObject* L) {
                (Class.IsLayerMember(L->LayerId) ? FMembers : FNonMembers).push_back({L->Name, nullptr, L->LayerId});
            });
    } else {
        // Indexed by the class kind, so the order must follow the kind numbers: kind 2 searches
        // for from-tos and kind 3 for pads. The test on the next line keeps the index inside the
        // table.
        static constexpr TObjectId Ids[4] = {eNetObject, eComponentObject, eFromToObject, ePadObject};
        if (Class.Kind < 4)
            Board.ForEachObject(
                [&](TPrimitive* P) {
                    std::string Id;
                    P->GetIdentifier(Id);
                    (Class.IsMember(Id) ? FMembers : FNonMembers).push_back({Id, P, 0});
                },
                ObjectBit(Ids[Class.Kind]), ObjectLayers, 0);
    }
    Edit_ClassName->SetText(Class.GetName());
    static constexpr const char* Captions[5] = {"Edit Net Class", "Edit Component Class", "Edit From-To Class",
                                                "Edit Pad Class", "Edit Layer Class"};
    if (Class.Kind < 5) SetCaption(Captions[Class.Kind]);
    GeneratorButton->SetVisible(Class.Kind == ckComponentClass);
    // Setting the masks refills both lists.
    EditFilterMembers->SetText("*");
    EditFilterNonMembers->SetText("*");
    // These calls fill the lists from the new vectors whether or not setting the mask texts raised
    // a change event.
    Refill(true);
    Refill(false);
}

// Rebuilds one list box from its vector. Items the mask hides stay in the vector and so keep their
// side. Row selection is lost, as the rows are made anew.
void TEditObjectClass::Refill(bool Members) {
    TListBox* List = Members ? List_MemberNets : List_NonMemberNets;
    // The added star turns typed text into a prefix search: "GND" becomes "GND*", and an empty
    // field becomes "*" and shows all.
    const std::string Mask = (Members ? EditFilterMembers : EditFilterNonMembers)->Text() + "*";
    List->Items().Clear();
    for (const TItem& I : Members ? FMembers : FNonMembers)
        if (MatchesWildCard(Mask, I.Text)) List->Items().Add(I.Text);
    UpdateButtons();
}

void TEditObjectClass::Filter(bool Members) { Refill(Members); }

namespace {
// Rows are tied to items by exact text alone. If several items share a text, the first in the
// vector is taken; without a match the result is end(), which callers must check.
std::vector<TEditObjectClass::TItem>::iterator FindItem(std::vector<TEditObjectClass::TItem>& Items,
                                                        const std::string& Text) {
    return std::find_if(Items.begin(), Items.end(), [&](const TEditObjectClass::TItem& I) { return I.Text == Text; });
}
}  // namespace

// Puts the selection where the moved rows were, so that repeated clicks walk down the list. The
// index is clamped: after row 4 of five rows has moved, four remain and row 3 is selected. An
// empty list gets no selection.
void TEditObjectClass::AfterMove(TListBox* Source, Integer Index) {
    Source->ClearSelection();
    if (Source->Count() > 0) {
        const Integer I = Index < 0 ? 0 : std::min(Index, Source->Count() - 1);
        Source->SetItemIndex(I);
        Source->SetSelected(I, true);
    }
    UpdateButtons();
}

// Moves the selected rows to the other side, in the vectors and in the list boxes together. With
// nothing selected it returns before touching anything.
void TEditObjectClass::MoveSelected(bool ToMembers) {
    TListBox* Source = ToMembers ? List_NonMemberNets : List_MemberNets;
    TListBox* Target = ToMembers ? List_MemberNets : List_NonMemberNets;
    std::vector<TItem>& From = ToMembers ? FNonMembers : FMembers;
    std::vector<TItem>& To = ToMembers ? FMembers : FNonMembers;
    Integer First = -1;
    // The first selected row is noted before any deletion. With rows 1 and 3 selected, row 1 is
    // remembered, and the former row 2 stands there afterwards.
    for (Integer I = 0; I < Source->Count() && First < 0; ++I)
        if (Source->Selected(I)) First = I;
    if (First < 0) return;
    // Goes backwards so that deletions do not shift the rows still to be visited. The moved items
    // therefore reach the target vector in reverse order.
    for (Integer I = Source->Count() - 1; I >= 0; --I) {
        if (!Source->Selected(I)) continue;
        // The text is copied, as it is still needed while the vectors and lists change.
        const std::string Text = Source->Items()[I];
        if (auto It = FindItem(From, Text); It != From.end()) {
            // The copy has to come before the erase, which invalidates the iterator.
            To.push_back(*It);
            From.erase(It);
        }
        // The row is added to the target list without asking that list's mask, so the user sees
        // what was moved; the next Refill applies the mask again.
        Target->Items().Add(Text);
        Source->Items().Delete(I);
    }
    AfterMove(Source, First);
}

// Selects the shown rows and moves them as if the user had picked them. Items hidden by the mask
// stay where they are, so filtering first limits what is moved.
void TEditObjectClass::MoveAllShown(bool ToMembers) {
    TListBox* Source = ToMembers ? List_NonMemberNets : List_MemberNets;
    for (Integer I = 0; I < Source->Count(); ++I) Source->SetSelected(I, true);
    MoveSelected(ToMembers);
    AfterMove(Source, 0);
}

// Picks the shown rows whose objects are selected on the board, then moves them. The user's own
// row selection is dropped first, or it would move along. Layers have no object to ask, and
// from-tos are not added this way.
void TEditObjectClass::MoveBoardSelected(bool ToMembers) {
    if (Class.Kind == ckLayerClass || (ToMembers && Class.Kind == ckFromToClass)) return;
    TListBox* Source = ToMembers ? List_NonMemberNets : List_MemberNets;
    std::vector<TItem>& From = ToMembers ? FNonMembers : FMembers;
    Source->ClearSelection();
    for (Integer I = 0; I < Source->Count(); ++I) {
        auto It = FindItem(From, Source->Items()[I]);
        if (It != From.end() && It->Object && It->Object->GetSelected()) Source->SetSelected(I, true);
    }
    MoveSelected(ToMembers);
}

// Tells whether a shown row stands for an object selected on the board. Items hidden by the mask
// do not count, in line with what MoveBoardSelected can reach.
bool TEditObjectClass::AnyShownSelected(const TListBox& List, const std::vector<TItem>& Items) const {
    for (Integer I = 0; I < List.Count(); ++I) {
        auto It = std::find_if(Items.begin(), Items.end(), [&](const TItem& T) { return T.Text == List.Items()[I]; });
        if (It != Items.end() && It->Object && It->Object->GetSelected()) return true;
    }
    return false;
}

// Depends on the rows shown, not on the vectors: a mask that hides all the items also disables the
// buttons for that side. It has to run after each change to either list.
void TEditObjectClass::UpdateButtons() {
    const bool Left = List_NonMemberNets->Count() > 0, Right = List_MemberNets->Count() > 0;
    Button_AddNetToClass->SetEnabled(Left);
    Button_AddAllNetToClass->SetEnabled(Left);
    Button_RemoveNetFromClass->SetEnabled(Right);
    Button_RemoveAllNetFromClass->SetEnabled(Right);
    const bool Selectable = Class.Kind != ckLayerClass && Class.Kind != ckFromToClass;
    Button_AddAllSelectedNetsToClass->SetEnabled(Selectable && AnyShownSelected(*List_NonMemberNets, FNonMembers));
    Button_RemoveAllSelectedNetsToClass->SetEnabled(Selectable && AnyShownSelected(*List_MemberNets, FMembers));
}

void TEditObjectClass::ApplyToClass() {
    Class.BeginModify();
    Class.ClearMembers();
    // Writes from the vector rather than the list box, so members hidden by the mask are kept.
    // Layers go in by id, the other kinds by object.
    for (const TItem& I : FMembers) {
        if (Class.Kind == ckLayerClass)
            Class.AddLayerMember(I.Layer);
        else if (I.Object)
            Class.AddMember(I.Object);
    }
    Class.SetName(Edit_ClassName->Text().substr(0, 255));
    Class.EndModify();
    Board.SetModified();
}

// The pending lists are written to the class first, because the generator starts from the members
// the class has. The class is then loaded again, whatever the generator's outcome, so the lists
// show its current members. What was written here stays in the class even if this dialog is
// cancelled later.
void TEditObjectClass::RunGenerator() {
    ApplyToClass();
    if (Class.Kind == ckComponentClass) EditComponentClass(this, Class, Board);
    LoadClass();
}

bool TEditObjectClass::CloseQuery() {
    if (RefuseTakenName(*this, Board, Class, Edit_ClassName->Text())) return false;
    return TServerDialog::CloseQuery();
}

// LoadClass must come before the form is shown, since ApplyToClass replaces the members with what
// the vectors hold. The board is marked as modified inside ApplyToClass.
bool RunEditObjectClass(TComponent* Owner, TObjectClass& Class, TBoard& Board) {
    if (RefuseSystemClass(Class)) return false;
    std::unique_ptr<TEditObjectClass> Form(TComponent::Create<TEditObjectClass>(Owner, Class, Board));
    Form->LoadClass();
    if (Form->ShowModal() != mrOk) return false;
    Form->ApplyToClass();
    return true;
}

// ---- class browser --------------------------------------------------------------------------

namespace {

// Listed in display order, which is not the order of the kinds. The table below translates: kind 2
// maps to group 4, "From To Classes", and kind 4 to group 2, "Layer Classes".
constexpr const char* GroupNames[6] = {"Net Classes", "Component Classes", "Layer Classes",
                                       "Pad Classes", "From To Classes",   "Design Channel Classes"};
// The group of each class kind, and the type text of each kind.
constexpr Integer GroupOfKind[6] = {0, 1, 4, 3, 2, 5};
constexpr const char* TypeTexts[6] = {"Net Class", "Component Class", "From To Class",
                                      "Pad Class", "Layer Class",     "Design Channel"};
// Image by kind; the last two kinds share one. The root uses image 0 and the groups use 6 plus
// their index.
constexpr Integer KindImage[6] = {1, 2, 3, 4, 5, 5};

// The root and the group nodes carry no Data, so a null result also tells callers that a node is
// not a class.
TObjectClass* ClassOf(const TTreeListNode* N) { return N ? static_cast<TObjectClass*>(N->Data) : nullptr; }

}  // namespace

TObjectClassBrowser_Form::TObjectClassBrowser_Form(TComponent* AOwner, TBoard& ABoard, TObjectClass* AClassToSelect)
    : TServerDialog(AOwner), Board(ABoard), FClassToSelect(AClassToSelect) {
    SetName("ObjectClassBrowser_Form");
    SetCaption(" Object Class Explorer");
    SetBounds(0, 0, 760, 500);
    TreeControl = new TTreeList(this);
    TreeControl->SetName("TreeControl");
    TreeControl->SetParent(this);
    TreeControl->SetBounds(8, 8, 230, 420);
    TreeControl->AddColumn("Classes", 220);
    // Groups keep the order of FGroups. Classes are ordered with ordinary ones before system ones,
    // then by name: an ordinary against a system class gives 0 - 1, which is negative.
    TreeControl->OnCompare = [this](TTreeList*, TTreeListNode* A, TTreeListNode* B, int& Compare) {
        const auto GroupIndex = [this](const TTreeListNode* N) {
            for (Integer G = 0; G < 6; ++G)
                if (FGroups[G] == N) return G;
            return -1;
        };
        const Integer GA = GroupIndex(A), GB = GroupIndex(B);
        if (GA >= 0 && GB >= 0) {
            Compare = GA - GB;
            return;
        }
        const TObjectClass *CA = ClassOf(A), *CB = ClassOf(B);
        if (!CA || !CB) {
            Compare = 0;
            return;
        }
        Compare = Integer(CA->SuperClass) - Integer(CB->SuperClass);
        if (Compare == 0) Compare = platform::CompareText(CA->GetName(), CB->GetName());
    };
    // In-place editing is allowed on ordinary classes alone; the root, the groups and system
    // classes refuse it.
    TreeControl->OnEditing = [](TTreeList*, TTreeListNode* Node, Integer, bool& Allow) {
        const TObjectClass* C = ClassOf(Node);
        Allow = C && !C->SuperClass;
    };
    TreeControl->OnEdited = [this](TTreeList*, TTreeListNode* Node, Integer) {
        TObjectClass* C = ClassOf(Node);
        if (!C) return;
        const std::string Text = Node->Values(0);
        if (Board.IsClassNameUnique(C, Text)) {
            C->BeginModify();
            C->SetName(Text.substr(0, 255));
            C->EndModify();
            Board.SetModified();
        }
        // The node takes its text from the class in either case. A refused name thus springs back
        // to the old one, and an accepted name over 255 characters appears as it was cut.
        Node->SetValues(0, C->GetName());
    };
    // Moving the focus in the tree is what switches the right-hand side, so code that calls
    // SetFocusedNode relies on ShowNode to follow.
    TreeControl->OnChangeNode = [this](TTreeList*, TTreeListNode*, TTreeListNode* Node) { ShowNode(Node); };
    TreePopup = new TPopupMenu(this);
    TreePopup->SetName("TreePopup");
    AddMenuItem(TreePopup, "AddClass1", "Add Class", [this] { AddClass(); });
    AddMenuItem(TreePopup, "DeleteClass1", "Delete Class", [this] { DeleteClass(); });
    AddMenuItem(TreePopup, "CustomItem3", "Rename Class", [this] { RenameClass(); });
    TreeControl->SetPopupMenu(TreePopup);
    MainPanel = new TPanel(this);
    MainPanel->SetName("MainPanel");
    MainPanel->SetParent(this);
    MainPanel->SetCaption("");
    MainPanel->SetBounds(244, 8, 508, 420);
    ListControl = new TTreeList(this);
    ListControl->SetName("ListControl");
    ListControl->SetParent(MainPanel);
    ListControl->SetAlign(TAlign::alClient);
    ListControl->Editing = false;
    ListControl->MultiSelect = true;
    ListControl->AddColumn("Name", 250);
    ListControl->AddColumn("Class Type", 200);
    ListControl->OnCompare = [](TTreeList* L, TTreeListNode* A, TTreeListNode* B, int& Compare) {
        const TObjectClass *CA = ClassOf(A), *CB = ClassOf(B);
        if (A == B || !CA || !CB) {
            Compare = 0;
            return;
        }
        // Without a sort column the first one counts. Column 1 compares type texts, any other puts
        // ordinary classes before system ones; ties fall back to the name. A descending sort
        // negates the final result, ties included.
        const std::vector<Integer> Sort = L->SortColumns();
        const Integer Column = Sort.empty() ? 0 : Sort.front();
        Compare = Column == 1 ? platform::CompareText(A->Values(1), B->Values(1))
                              : Integer(CA->SuperClass) - Integer(CB->SuperClass);
        if (Compare == 0) Compare = platform::CompareText(CA->GetName(), CB->GetName());
        if (Column >= 0 && L->Columns(Column)->SortOrder() == TTreeListSortOrder::soDescending) Compare = -Compare;
    };
    ListControl->OnDblClick = [this](TObject*) {
        if (TObjectClass* C = ClassOf(ListControl->FocusedNode())) ShowClass(C);
    };
    auto* Bottom = new TPanel(this);
    Bottom->SetName("Panel_Bottom");
    Bottom->SetParent(this);
    Bottom->SetCaption("");
    Bottom->SetBounds(0, 436, 760, 40);
    Button_ClassGenerator = AddButton(Bottom, "Button_ClassGenerator", "Component Class &Generator...", 8, 8, 200);
    Button_ClassGenerator->OnClick = [this](TObject*) { RunGenerator(); };
    Button_ClassGenerator->SetEnabled(false);
    TButton* Close = AddButton(Bottom, "Close_Button", "Close", 670, 8, 80);
    Close->ModalResult = mrOk;
    Close->Default = true;
}

// The frame is freed while the panel that holds it and the form's own members still exist, and it
// writes its members to the class at this point.
TObjectClassBrowser_Form::~TObjectClassBrowser_Form() { FreeFrame(); }

// Gives null for kinds of 6 and above, which keeps them out of the table. Callers have to allow
// for that.
TTreeListNode* TObjectClassBrowser_Form::GroupNode(Byte Kind) const {
    return Kind < 6 ? FGroups[GroupOfKind[Kind]] : nullptr;
}

TTreeListNode* TObjectClassBrowser_Form::NodeOfClass(const TObjectClass* Class) const {
    if (!Class) return nullptr;
    TTreeListNode* G = GroupNode(Class->Kind);
    for (Integer I = 0; G && I < G->Count(); ++I)
        if (ClassOf(G->Items(I)) == Class) return G->Items(I);
    return nullptr;
}

// Can be run again to rebuild the tree: the old frame and nodes go first, then FRoot and FGroups
// are set anew. The groups must exist before the classes are added, as AddClassNode looks them up.
void TObjectClassBrowser_Form::BuildTree() {
    FreeFrame();
    TreeControl->Clear();
    ListControl->Clear();
    FRoot = TreeControl->Add();
    FRoot->SetValues(0, "Object Classes");
    FRoot->ImageIndex = 0;
    for (Integer G = 0; G < 6; ++G) {
        FGroups[G] = FRoot->AddChild();
        FGroups[G]->SetValues(0, GroupNames[G]);
        FGroups[G]->ImageIndex = 6 + G;
    }
    ForEachClass(Board, [this](TObjectClass* C) { AddClassNode(C); });
    TreeControl->Resort();
    FRoot->Expanded = true;
}

void TObjectClassBrowser_Form::AddClassNode(TObjectClass* Class) {
    TTreeListNode* G = GroupNode(Class->Kind);
    // This return also guards the table reads below, which are valid for kinds 0 to 5.
    if (!G) return;
    TTreeListNode* N = G->AddChild();
    N->SetValues(0, Class->GetName());
    N->Data = Class;
    N->ImageIndex = KindImage[Class->Kind];
    const TTreeListNode* Focused = TreeControl->FocusedNode();
    // The list on the right shows the classes under the focused node. A row is added there too if
    // that node is the root or this class's own group; otherwise the class does not belong in
    // view.
    if (Focused && (Focused == FRoot || Focused == G)) {
        TTreeListNode* Row = ListControl->Add();
        Row->SetValues(0, Class->GetName());
        Row->SetValues(1, TypeTexts[Class->Kind]);
        Row->Data = Class;
        Row->ImageIndex = KindImage[Class->Kind];
    }
}

// Focuses the class asked for, or the root if there was none or it has no node. The request is
// cleared afterwards, so it works once.
void TObjectClassBrowser_Form::ShowSelected() {
    if (TTreeListNode* N = NodeOfClass(FClassToSelect)) {
        N->Expanded = true;
        if (N->Parent()) N->Parent()->Expanded = true;
        TreeControl->SetFocusedNode(N);
    } else {
        TreeControl->SetFocusedNode(FRoot);
    }
    FClassToSelect = nullptr;
}

void TObjectClassBrowser_Form::FreeFrame() {
    if (!FFrame) return;
    // The frame gives the class its members as it goes.
    FFrame->SetParent(nullptr);
    delete FFrame;
    FFrame = nullptr;
}

// Shows the class's own editor in place of the list. The old frame has to go before the new one is
// created: it writes its members on the way out, and the new frame should start from that state.
void TObjectClassBrowser_Form::ShowClass(TObjectClass* Class) {
    Button_ClassGenerator->SetEnabled(Class->Kind == ckComponentClass && !Class->SuperClass);
    ListControl->SetVisible(false);
    FreeFrame();
    // The result may be null, in which case the panel simply stays empty.
    FFrame = Class->CreateEditFrame(nullptr, MainPanel);
    if (FFrame) FFrame->SetAlign(TAlign::alClient);
}

void TObjectClassBrowser_Form::FillList(TTreeListNode* Node) {
    ListControl->Clear();
    const auto Add = [this](TTreeListNode* N) {
        TObjectClass* C = ClassOf(N);
        if (!C) return;
        TTreeListNode* Row = ListControl->Add();
        Row->SetValues(0, C->GetName());
        Row->SetValues(1, TypeTexts[C->Kind]);
        Row->Data = C;
        Row->ImageIndex = KindImage[C->Kind];
    };
    // Walks the whole subtree. For the root, the group nodes yield no row but are still descended
    // into, so classes of all groups are listed; a single group lists its own.
    std::function<void(TTreeListNode*)> Walk = [&](TTreeListNode* N) {
        for (Integer I = 0; I < N->Count(); ++I) {
            Add(N->Items(I));
            Walk(N->Items(I));
        }
    };
    if (Node) Walk(Node);
    ListControl->SetColumnSort(0, TTreeListSortOrder::soAscending);
}

// A class node opens its editor; the root, a group or no node at all brings back the list. The
// frame is freed before the list is filled.
void TObjectClassBrowser_Form::ShowNode(TTreeListNode* Node) {
    if (TObjectClass* C = ClassOf(Node)) {
        ShowClass(C);
        return;
    }
    Button_ClassGenerator->SetEnabled(false);
    FreeFrame();
    ListControl->SetVisible(true);
    FillList(Node);
}

TObjectClass* TObjectClassBrowser_Form::FocusedClass() const { return ClassOf(TreeControl->FocusedNode()); }

// Creates a class of the kind the focus implies: that of the focused class, or the one belonging
// to the focused group. The root implies no kind, so nothing is added there.
void TObjectClassBrowser_Form::AddClass() {
    TTreeListNode* Focused = TreeControl->FocusedNode();
    if (!Focused || Focused == FRoot) return;
    Byte Kind = 0;
    if (const TObjectClass* C = ClassOf(Focused)) {
        Kind = C->Kind;
    } else {
        bool Found = false;
        // Looks up the group table in reverse by trying each kind. With "From To Classes" focused,
        // kind 2 is the one whose group node matches.
        for (Byte K = 0; K < 6 && !Found; ++K)
            if (GroupNode(K) == Focused) {
                Kind = K;
                Found = true;
            }
        if (!Found) return;
    }
    auto* Class = new TObjectClass(Kind);
    // The name is chosen while the class is not yet on the board. The tree node follows after the
    // name is set, because it copies the name.
    Class->SetName(NewClassName(Board, Kind));
    Board.AddPrimitive(Class);
    Board.SetModified();
    AddClassNode(Class);
    TreeControl->Resort();
    // The new class is focused and its name open for editing at once.
    if (TTreeListNode* N = NodeOfClass(Class)) {
        N->Parent()->Expanded = true;
        TreeControl->SetFocusedNode(N);
        RenameClass();
    }
}

// Takes the class out of the views before it leaves the board, since tree nodes, list rows and the
// edit frame all point to it.
void TObjectClassBrowser_Form::DeleteClass() {
    TObjectClass* C = FocusedClass();
    if (!C || C->SuperClass) return;
    TTreeListNode* N = NodeOfClass(C);
    if (N && N == TreeControl->FocusedNode() && N->Parent()) {
        N->Parent()->Expanded = true;
        // Moving the focus to the group refills the list while the class still has its node, so a
        // row for it may appear; the loop below removes such rows.
        TreeControl->SetFocusedNode(N->Parent());
    }
    // The frame writes into the class when it goes, so this must happen while the class still
    // exists.
    FreeFrame();
    for (Integer I = ListControl->Count() - 1; I >= 0; --I)
        if (ClassOf(ListControl->Items(I)) == C) ListControl->DeleteNode(ListControl->Items(I));
    if (N) TreeControl->DeleteNode(N);
    Board.RemovePrimitive(C);
    // Ownership passes on here through the unique_ptr. C must not be used after this line.
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(C));
    Board.SetModified();
}

void TObjectClassBrowser_Form::RenameClass() {
    const TObjectClass* C = FocusedClass();
    // Only opens the in-place editor. The check for a free name and the change itself happen in
    // the OnEdited handler.
    if (C && !C->SuperClass) TreeControl->ShowEditor(TreeControl->FocusedNode(), 0);
}

void TObjectClassBrowser_Form::RunGenerator() {
    TObjectClass* C = FocusedClass();
    if (!C || C->Kind != ckComponentClass || C->SuperClass) return;
    // The editor frame gives the class its members when it goes: it goes first, so that it
    // cannot write its older lists over what the generator makes.
    FreeFrame();
    EditComponentClass(this, *C, Board);
    // The frame was freed above, so it is built again after a cancel as well as after OK, now from
    // the current members. The generator may also have renamed the class, hence the updates of the
    // node and the rows.
    ShowClass(C);
    if (TTreeListNode* N = NodeOfClass(C)) N->SetValues(0, C->GetName());
    for (Integer I = 0; I < ListControl->Count(); ++I)
        if (ClassOf(ListControl->Items(I)) == C) ListControl->Items(I)->SetValues(0, C->GetName());
}

// The tree must be built before ShowSelected, which looks for the class among its nodes. A null
// ClassToSelect opens the browser on the root.
void RunObjectClassBrowser(TBoard& Board, TObjectClass* ClassToSelect) {
    std::unique_ptr<TObjectClassBrowser_Form> Form(
        TComponent::Create<TObjectClassBrowser_Form>(nullptr, Board, ClassToSelect));
    Form->BuildTree();
    Form->ShowSelected();
    Form->ShowModal();
}

namespace {
class TClassBrowserServices final : public TObjectClassBrowserServices {
public:
    bool RunObjectClassBrowser(TBoard& Board) override {
        // The qualified name is needed: inside this class the member function of the same name
        // hides the free one.
        trazelle::RunObjectClassBrowser(Board, nullptr);
        return true;
    }
};
// A static object, so the address passed on at installation stays valid for the rest of the
// program.
TClassBrowserServices ClassBrowser;
}  // namespace

// Registers the browser so that code knowing just the service interface can open it; the reset
// function below is its counterpart.
void InstallClassDialogs() { InstallObjectClassBrowserServices(&ClassBrowser); }
void ResetClassDialogs() { ResetObjectClassBrowserServices(); }

}  // namespace trazelle
