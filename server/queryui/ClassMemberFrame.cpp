/*
 * Builds a two-list editor for the members of an object class and writes the result back when the
 * frame is destroyed. The constructor creates the controls and opens a live edit through Begin;
 * Fill then sorts the board's candidate objects or layers into two sides. Each side keeps a full
 * working list, Work, and the visible entries, Shown, whose positions must match the list box
 * lines. Buttons, menus and double-clicks end in the Move methods, which change these lists and
 * not the class. End rebuilds the members from the working list, except for a super class, and
 * closes the live edit.
 */
#include "server/queryui/ClassMemberFrame.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/groups/Classobj.h"
#include "platform/core/ScopeExit.h"
#include "server/ServerUtils.h"

#include <algorithm>
#include <exception>

namespace trazelle {

namespace {

template <class T>
T* Make(platform::TWinControl* Parent, platform::TComponent* Owner, const char* Name) {
    auto* C = new T(Owner);
    C->SetName(Name);
    C->SetParent(Parent);
    return C;
}

platform::TPanel* MakePanel(platform::TWinControl* Parent, platform::TComponent* Owner, const char* Name,
                            platform::TAlign Align) {
    auto* P = Make<platform::TPanel>(Parent, Owner, Name);
    P->SetCaption("");
    P->BevelOuter = platform::TBevelCut::bvNone;
    P->SetAlign(Align);
    return P;
}

// The layers a layer class lists: the stack from top to bottom, then the other layers.
std::vector<Integer> ClassLayers(const TBoard& Board) {
    std::vector<Integer> Layers;
    if (!Board.LayerStack) return Layers;
    Board.LayerStack->ForEachInChain([&](const TLayerObject* L) { Layers.push_back(L->LayerId); });
    std::vector<Integer> Others = {33, 34, 35, 36, 37, 38, 55, 73, 74, 56};
    for (Integer L = 57; L <= 72; ++L) Others.push_back(L);
    // Numbers without a layer object are dropped. Fill relies on this, because it calls GetName
    // directly on the layer object of every returned number.
    for (Integer L : Others)
        if (Board.LayerStack->GetLayerObject(L)) Layers.push_back(L);
    return Layers;
}

}  // namespace

TEditSingleClass_Frame::TEditSingleClass_Frame(platform::TComponent* Owner, TObjectClass& AClass,
                                               platform::TWinControl* Parent)
    : TDialogFrame(Owner), FClass(&AClass), FBoard(AClass.Board) {
    SetName("EditSingleClass_Frame");
    if (Parent) SetParent(Parent);
    SetAlign(platform::TAlign::alClient);
    SetBounds(0, 0, 520, 300);
    Panel_Main = MakePanel(this, this, "Panel_Main", platform::TAlign::alClient);
    Panel_Left = MakePanel(Panel_Main, this, "Panel_Left", platform::TAlign::alLeft);
    Panel_Buttons = MakePanel(Panel_Main, this, "Panel_Buttons", platform::TAlign::alLeft);
    Panel_Buttons->SetWidth(48);
    Panel_Right = MakePanel(Panel_Main, this, "Panel_Right", platform::TAlign::alClient);

    // Builds one half of the editor. Edit and List are references to pointers, so each call sets
    // the frame's own fields for that half.
    auto Side = [this](platform::TPanel* Panel, const char* Caption, const char* LabelName, const char* EditName,
                       const char* ListName, platform::TEdit*& Edit, platform::TListBox*& List) {
        auto* L = Make<platform::TLabel>(Panel, this, LabelName);
        L->SetCaption(Caption);
        L->SetAlign(platform::TAlign::alTop);
        Edit = Make<platform::TEdit>(Panel, this, EditName);
        Edit->SetAlign(platform::TAlign::alTop);
        // Set before OnChange is assigned further down, so this text does not run Show while the
        // working lists are still unfilled.
        Edit->SetText("*");
        List = Make<platform::TListBox>(Panel, this, ListName);
        List->SetAlign(platform::TAlign::alClient);
        List->SetMultiSelect(true);
    };
    Side(Panel_Left, "Non-Members", "Label_NonMembers", "EditFilterNonMembers", "List_NonMemberObjects",
         EditFilterNonMembers, List_NonMemberObjects);
    Side(Panel_Right, "Members", "Label_Members", "EditFilterMembers", "List_MemberObjects", EditFilterMembers,
         List_MemberObjects);
    FNonMembers.List = List_NonMemberObjects;
    FMembers.List = List_MemberObjects;

    auto MakeButton = [this](const char* Name, const char* Caption, Integer Top, std::function<void()> Click) {
        auto* B = Make<platform::TButton>(Panel_Buttons, this, Name);
        B->SetCaption(Caption);
        B->SetBounds(6, Top, 36, 25);
        B->OnClick = [Click](platform::TObject*) { Click(); };
        return B;
    };
    Button_AddAllObjectsToClass =
        MakeButton("Button_AddAllObjectsToClass", ">>", 40, [this] { Button_AddAllObjectsToClassClick(); });
    Button_AddHighlightedObjectsToClass =
        MakeButton("Button_AddHighlightedObjectsToClass", ">", 70, [this] { Event_AddNetToClassClick(); });
    Button_RemoveHighlightedObjectsFromClass =
        MakeButton("Button_RemoveHighlightedObjectsFromClass", "<", 100, [this] { Event_RemoveNetFromClassClick(); });
    Button_RemoveAllObjectsFromClass =
        MakeButton("Button_RemoveAllObjectsFromClass", "<<", 130, [this] { Event_RemoveAllNetsFromClassClick(); });
    Button_AddAllSelectedObjectsToClass =
        MakeButton("Button_AddAllSelectedObjectsToClass", ">", 180, [this] { Event_AddAllSelectedNetsToClassClick(); });
    Button_RemoveAllSelectedObjectsFromClass = MakeButton("Button_RemoveAllSelectedObjectsFromClass", "<", 210,
                                                          [this] { Event_RemoveAllSelectedNetsToClassClick(); });

    auto MakeMenu = [this](const char* Name,
                           std::initializer_list<std::pair<const char*, std::function<void()>>> Items) {
        auto* Menu = new platform::TPopupMenu(this);
        Menu->SetName(Name);
        for (const auto& [Caption, Click] : Items) {
            auto* Item = new platform::TMenuItem(Menu);
            Item->Caption = Caption;
            Item->OnClick = [Click](platform::TObject*) { Click(); };
            Menu->Items()->Add(Item);
        }
        return Menu;
    };
    PopupMenu_NonMembers =
        MakeMenu("PopupMenu_NonMembers", {{"Add &One", [this] { Event_AddNetToClassClick(); }},
                                          {"Add &All", [this] { Button_AddAllObjectsToClassClick(); }},
                                          {"Add &Selected", [this] { Event_AddAllSelectedNetsToClassClick(); }}});
    PopupMenu_Members =
        MakeMenu("PopupMenu_Members", {{"Remove &One", [this] { Event_RemoveNetFromClassClick(); }},
                                       {"Remove &All", [this] { Event_RemoveAllNetsFromClassClick(); }},
                                       {"Remove &Selected", [this] { Event_RemoveAllSelectedNetsToClassClick(); }}});

    List_NonMemberObjects->OnDblClick = [this](platform::TObject*) { Event_AddNetToClassClick(); };
    List_MemberObjects->OnDblClick = [this](platform::TObject*) { Event_RemoveNetFromClassClick(); };
    for (platform::TListBox* L : {List_NonMemberObjects, List_MemberObjects}) {
        L->OnClick = [this](platform::TObject*) { UpdateButtons(); };
        L->OnKeyDown = [this](platform::TObject*, std::uint16_t&, platform::TShiftState) { UpdateButtons(); };
    }
    // The added star makes the typed text a prefix pattern: GND becomes GND*, and an emptied edit
    // becomes * and shows everything.
    EditFilterNonMembers->OnChange = [this](platform::TObject*) {
        Show(FNonMembers, EditFilterNonMembers->Text() + "*");
        UpdateButtons();
    };
    EditFilterMembers->OnChange = [this](platform::TObject*) {
        Show(FMembers, EditFilterMembers->Text() + "*");
        UpdateButtons();
    };
    OnResize = [this](platform::TObject*) { FrameResize(); };

    Begin();
    // The destructor does not run for an object whose constructor threw. This guard calls End
    // instead, so a failure in Fill or FrameResize still closes the live edit that Begin opened.
    auto EndOnFailure = platform::ScopeFailure([&] { End(); });
    Fill();
    FrameResize();
}

TEditSingleClass_Frame::~TEditSingleClass_Frame() {
    try {
        End();
    } catch (...) {
        // The online kinds are back already; the frame's end never throws.
    }
}

// Without a board nothing is opened and FEditing stays false, so End later returns at once and
// leaves the class's members as they were.
void TEditSingleClass_Frame::Begin() {
    if (!FBoard) return;
    BeginObjectLiveEdit(*FClass, FBoard, FSaved);
    FEditing = true;
}

void TEditSingleClass_Frame::End() {
    if (!FEditing) return;
    // Cleared before any work, so that a second call does nothing even if this one throws.
    FEditing = false;
    // The change is closed (and the online kinds put back) also when writing the members fails.
    std::exception_ptr Failure;
    try {
        if (!FClass->SuperClass) {
            FClass->ClearMembers();
            for (const TEntry& E : FMembers.Work) {
                if (FClass->Kind == ckLayerClass)
                    FClass->AddLayerMember(E.Layer);
                else if (E.Object)
                    FClass->AddMember(E.Object);
            }
        }
    } catch (...) {
        Failure = std::current_exception();
    }
    EndObjectLiveEdit(*FClass, FBoard, FSaved);
    if (Failure) std::rethrow_exception(Failure);
}

// Reads membership from the class, which does not change before End. Calling it again therefore
// discards the moves made since the frame opened.
void TEditSingleClass_Frame::Fill() {
    FMembers.Work.clear();
    FNonMembers.Work.clear();
    auto Put = [this](TEntry E, bool Member) { (Member ? FMembers : FNonMembers).Work.push_back(std::move(E)); };
    if (FClass->Kind == ckLayerClass) {
        if (FBoard)
            for (Integer L : ClassLayers(*FBoard))
                Put(TEntry{FBoard->LayerStack->GetLayerObject(L)->GetName(), nullptr, L}, FClass->IsLayerMember(L));
    } else if (FBoard) {
        // Indexed by class kind, so the order must follow the numeric values of the ck constants.
        // A 0 entry, or a kind of 6 and above, leaves both lists empty.
        static constexpr Integer IdOfKind[] = {eNetObject, eComponentObject, eFromToObject, ePadObject,
                                               0,          eClassObject};
        const Integer Id = FClass->Kind < 6 ? IdOfKind[FClass->Kind] : 0;
        if (Id != 0) {
            TBoardIterator It(FBoard);
            It.SetObjectFilter(MakeObjectSet({Id}));
            It.SetLayerFilter(LayerSet::Range(0, LastLayer));
            std::string Text;
            for (TPrimitive* P = It.First(); P; P = It.Next()) {
                // For a class that holds classes, only component classes are offered; other class
                // kinds are skipped.
                if (Id == eClassObject) {
                    const auto* C = dynamic_cast<const TObjectClass*>(P);
                    if (!C || C->Kind != ckComponentClass) continue;
                }
                P->GetIdentifier(Text);
                // Membership is looked up by identifier text, while End adds the object pointer
                // kept in the entry. The entry copies Text, so the buffer can serve the next
                // object.
                Put(TEntry{Text, P, 0}, FClass->IsMember(Text));
            }
        }
    }
    Show(FNonMembers, "*");
    Show(FMembers, "*");
    UpdateButtons();
    const bool Super = FClass->SuperClass;
    List_NonMemberObjects->SetPopupMenu(Super ? nullptr : PopupMenu_NonMembers);
    List_MemberObjects->SetPopupMenu(Super ? nullptr : PopupMenu_Members);
}

void TEditSingleClass_Frame::Show(TSide& Side, const std::string& Pattern) {
    platform::TStrings& Items = Side.List->Items();
    Items.BeginUpdate();
    Items.Clear();
    Side.Shown.clear();
    for (const TEntry& E : Side.Work)
        if (MatchesWildCard(Pattern, E.Text)) {
            Items.Add(E.Text);
            Side.Shown.push_back(E);
        }
    Items.EndUpdate();
}

// Line indexes the box and From.Shown alike, so the two must be in step on entry and are changed
// in pairs below. The entry appears in the target at once, even if that side's filter would hide
// it, until Show next runs.
void TEditSingleClass_Frame::MoveLine(TSide& From, TSide& To, Integer Line) {
    const TEntry E = From.Shown[std::size_t(Line)];
    To.Work.push_back(E);
    // A filter makes line numbers differ from positions in Work, so the working entry is found by
    // its text.
    const auto It = std::find_if(From.Work.begin(), From.Work.end(), [&](const TEntry& W) { return W.Text == E.Text; });
    if (It != From.Work.end()) From.Work.erase(It);
    To.List->Items().Add(E.Text);
    To.Shown.push_back(E);
    From.List->Items().Delete(Line);
    From.Shown.erase(From.Shown.begin() + Line);
}

void TEditSingleClass_Frame::Focus(platform::TListBox* List) {
    if (List->CanFocus()) List->SetFocus();
}

void TEditSingleClass_Frame::MoveHighlighted(TSide& From, TSide& To) {
    if (FClass->SuperClass) return;
    Integer First = -1;
    for (Integer I = From.List->Count() - 1; I >= 0; --I)
        if (From.List->Selected(I)) {
            MoveLine(From, To, I);
            First = I;
        }
    if (First < 0) return;
    Focus(From.List);
    From.List->ClearSelection();
    if (From.List->Count() > 0) {
        const Integer Line = std::min(First, From.List->Count() - 1);
        From.List->SetSelected(Line, true);
        From.List->SetItemIndex(Line);
    }
    UpdateButtons();
}

// Covers the shown lines only; entries hidden by the filter stay in From.Work. Line order is kept
// in the target.
void TEditSingleClass_Frame::MoveAll(TSide& From, TSide& To) {
    if (FClass->SuperClass) return;
    for (Integer I = 0; I < From.List->Count(); ++I) {
        const TEntry& E = From.Shown[std::size_t(I)];
        To.List->Items().Add(E.Text);
        To.Shown.push_back(E);
        To.Work.push_back(E);
        const auto It =
            std::find_if(From.Work.begin(), From.Work.end(), [&](const TEntry& W) { return W.Text == E.Text; });
        if (It != From.Work.end()) From.Work.erase(It);
    }
    From.List->Items().Clear();
    From.Shown.clear();
    Focus(From.List);
    UpdateButtons();
}

// Reads the flag from the board object at the moment of the call, so listed objects must stay
// alive while the frame uses them. Layer entries have no object and count as not selected.
bool TEditSingleClass_Frame::SelectedOnBoard(const TEntry& E) { return E.Object && E.Object->GetSelected(); }

void TEditSingleClass_Frame::MoveSelectedOnBoard(TSide& From, TSide& To) {
    if (FClass->SuperClass) return;
    for (Integer I = From.List->Count() - 1; I >= 0; --I)
        if (SelectedOnBoard(From.Shown[std::size_t(I)])) MoveLine(From, To, I);
    Focus(From.List);
    From.List->ClearSelection();
    if (From.List->Count() > 0) {
        From.List->SetSelected(0, true);
        From.List->SetItemIndex(0);
    }
    UpdateButtons();
}

void TEditSingleClass_Frame::Event_AddNetToClassClick() { MoveHighlighted(FNonMembers, FMembers); }
void TEditSingleClass_Frame::Button_AddAllObjectsToClassClick() { MoveAll(FNonMembers, FMembers); }
void TEditSingleClass_Frame::Event_RemoveNetFromClassClick() { MoveHighlighted(FMembers, FNonMembers); }
void TEditSingleClass_Frame::Event_RemoveAllNetsFromClassClick() { MoveAll(FMembers, FNonMembers); }

void TEditSingleClass_Frame::Event_AddAllSelectedNetsToClassClick() {
    const Byte K = FClass->Kind;
    // The kind is tested here as well because the menu item calls this method regardless of the
    // button's enabled state.
    if (K == ckNetClass || K == ckComponentClass || K == ckPadClass) MoveSelectedOnBoard(FNonMembers, FMembers);
}

void TEditSingleClass_Frame::Event_RemoveAllSelectedNetsToClassClick() {
    if (FClass->Kind != ckLayerClass) MoveSelectedOnBoard(FMembers, FNonMembers);
}

// Looks at the shown lines, the same set that MoveSelectedOnBoard goes through, so a selected
// object hidden by the filter does not enable the button.
bool TEditSingleClass_Frame::AnySelectedOnBoard(const TSide& Side) const {
    return std::any_of(Side.Shown.begin(), Side.Shown.end(), &TEditSingleClass_Frame::SelectedOnBoard);
}

// Works out every state anew from the lists, so it can follow any change. The two board buttons
// reflect the board selection as it is at this call.
void TEditSingleClass_Frame::UpdateButtons() {
    const bool Super = FClass->SuperClass;
    const bool BoardKinds = FClass->Kind != ckLayerClass && FClass->Kind != ckFromToClass;
    Button_AddHighlightedObjectsToClass->SetEnabled(!Super && List_NonMemberObjects->SelCount() > 0);
    Button_RemoveHighlightedObjectsFromClass->SetEnabled(!Super && List_MemberObjects->SelCount() > 0);
    Button_AddAllObjectsToClass->SetEnabled(!Super && List_NonMemberObjects->Count() > 0);
    Button_RemoveAllObjectsFromClass->SetEnabled(!Super && List_MemberObjects->Count() > 0);
    Button_AddAllSelectedObjectsToClass->SetEnabled(!Super && BoardKinds && AnySelectedOnBoard(FNonMembers));
    Button_RemoveAllSelectedObjectsFromClass->SetEnabled(!Super && BoardKinds && AnySelectedOnBoard(FMembers));
}

// Gives the left list half the width beside the buttons, and Panel_Right fills the rest: 520 with
// 48 for the buttons gives 236 on each side. Below the button width the difference is negative and
// is held at 0.
void TEditSingleClass_Frame::FrameResize() {
    Panel_Left->SetWidth(std::max<Integer>(0, (Panel_Main->Width() - Panel_Buttons->Width()) / 2));
}

}  // namespace trazelle
