/*
 * Builds the controls of the rule editor frames, moves their values into rules and finds the frame
 * for a rule by its kind. CreateEditorFrame looks the kind up in a map, has the entry's maker
 * build the frame, then loads the rule's values into it. From there the values go back by two
 * paths: FrameUpdate when a control is left, if live update is on, and ReadEditorFrame when the
 * page is stored. The clamps work on the edits' texts alone, so they must run before SaveToData
 * reads those texts.
 */
#include "server/ruleframes/RuleFrame.h"

#include "model/base/UnitText.h"
#include "rules/RuleLiveEdit.h"

namespace trazelle {

// ---- the frame base -------------------------------------------------------------------------

TRuleFrameBase::TRuleFrameBase(platform::TComponent* Owner, bool LiveUpdate, TRule* Rule, platform::TWinControl* Parent)
    : TDialogFrame(Owner), FRule(Rule), FLiveUpdate(LiveUpdate) {
    SetColor(platform::clWindow);
    // A null Parent is allowed; the frame is then built without one.
    if (Parent) SetParent(Parent);
}

// Stores the controls into the rule at once. Without live update, or with no rule set, it does
// nothing and the values stay in the controls. It is virtual, so a frame can put its texts in
// order first and then call this one.
void TRuleFrameBase::FrameUpdate(platform::TObject* /*Sender*/) {
    if (!FLiveUpdate || !FRule) return;
    // Saved carries what the opening call records over to the closing call, so both must get the
    // same rule and the same variable, with SaveToData between them.
    TSavedRuleKinds Saved;
    BeginRuleLiveEdit(*FRule, Saved);
    SaveToData();
    EndRuleLiveEdit(*FRule, Saved);
}

void TRuleFrameBase::ShowLength(platform::TEdit& Edit, Coord Value) const {
    Edit.SetText(CoordToUnitString(Value, Imperial()));
}

// Unit is only a local for the parser to work with. The parser's result is dropped because a
// failed read is meant to keep the old value.
void TRuleFrameBase::ReadLength(const platform::TEdit& Edit, Coord& Value) const {
    bool Unit = Imperial();
    StrToCoordWithUnit(Imperial(), Edit.Text(), Value, Unit);
}

// The frame is both owner and parent of the new edit. Pass Exit as false when the frame sets its
// own OnExit. The handler calls the virtual FrameUpdate, so an override in a derived frame runs as
// well.
platform::TEdit* TRuleFrameBase::AddEdit(const char* Name, Integer Left, Integer Top, Integer Width, bool Exit) {
    auto* E = new platform::TEdit(this);
    E->SetName(Name);
    E->SetBounds(Left, Top, Width, 21);
    E->SetParent(this);
    if (Exit) E->OnExit = [this](platform::TObject* Sender) { FrameUpdate(Sender); };
    return E;
}

// The order of Items matters: frames store the chosen index in the rule, so moving an item changes
// what a stored value means.
platform::TComboBox* TRuleFrameBase::AddDropDown(const char* Name, Integer Left, Integer Top, Integer Width,
                                                 std::initializer_list<const char*> Items, bool Exit) {
    auto* C = new platform::TComboBox(this);
    C->SetName(Name);
    // The list style allows only a choice among the items, with no typed text.
    C->Style = platform::TComboBoxStyle::csDropDownList;
    C->SetBounds(Left, Top, Width, 21);
    C->SetParent(this);
    for (const char* Item : Items) C->Items().Add(Item);
    if (Exit) C->OnExit = [this](platform::TObject* Sender) { FrameUpdate(Sender); };
    return C;
}

platform::TLabel* TRuleFrameBase::AddLabel(const char* Name, Integer Left, Integer Top, const char* Caption) {
    auto* L = new platform::TLabel(this);
    L->SetName(Name);
    L->SetCaption(Caption);
    L->SetLeft(Left);
    L->SetTop(Top);
    L->SetParent(this);
    return L;
}

platform::TCheckBox* TRuleFrameBase::AddCheckBox(const char* Name, Integer Left, Integer Top, const char* Caption,
                                                 bool Exit) {
    auto* C = new platform::TCheckBox(this);
    C->SetName(Name);
    C->SetCaption(Caption);
    C->SetBounds(Left, Top, 160, 17);
    C->SetParent(this);
    if (Exit) C->OnExit = [this](platform::TObject* Sender) { FrameUpdate(Sender); };
    return C;
}

platform::TImage* TRuleFrameBase::AddPicture(const char* Name, Integer Left, Integer Top, Integer Width,
                                             Integer Height) {
    auto* I = new platform::TImage(this);
    I->SetName(Name);
    I->SetBounds(Left, Top, Width, Height);
    I->SetParent(this);
    return I;
}

// ---- the clamps -----------------------------------------------------------------------------

namespace {

// Reads an edit's text as a length and, unlike ReadLength, reports whether it was one. The clamps
// need this to leave both texts alone while one of them is unreadable.
bool LengthOf(bool Imperial, const platform::TEdit& Edit, Coord& Value) {
    bool Unit = Imperial;
    return StrToCoordWithUnit(Imperial, Edit.Text(), Value, Unit);
}

void Show(bool Imperial, platform::TEdit& Edit, Coord Value) { Edit.SetText(CoordToUnitString(Value, Imperial)); }

}  // namespace

// Brings a crossed pair back in order by changing only the edit that was left. With a maximum of
// 10, leaving the minimum at 12 turns it into 10; with a minimum of 8, leaving the maximum at 5
// turns it into 8. Equal values are in order.
void ClampMinMaxEdits(bool Imperial, const platform::TObject* Sender, platform::TEdit& MinEdit,
                      platform::TEdit& MaxEdit) {
    // The final update passes a null Sender, which ends here, so no text is rewritten while the
    // frame is being destroyed.
    if (Sender != &MinEdit && Sender != &MaxEdit) return;
    Coord Min = 0, Max = 0;
    if (!LengthOf(Imperial, MinEdit, Min) || !LengthOf(Imperial, MaxEdit, Max)) return;
    if (Min > Max) {
        if (Sender == &MinEdit)
            Min = Max;
        else
            Max = Min;
    }
    Show(Imperial, MinEdit, Min);
    Show(Imperial, MaxEdit, Max);
}

// All three texts must be lengths, or none is rewritten. The edit that was left is moved past both
// others in turn: a minimum of 12 with a maximum of 10 and a preferred value of 8 becomes 10, then
// 8.
void ClampMinPreferredMaxEdits(bool Imperial, const platform::TObject* Sender, platform::TEdit& MinEdit,
                               platform::TEdit& MaxEdit, platform::TEdit& PreferredEdit) {
    if (Sender != &MinEdit && Sender != &MaxEdit && Sender != &PreferredEdit) return;
    Coord Min = 0, Max = 0, Pref = 0;
    if (!LengthOf(Imperial, MinEdit, Min) || !LengthOf(Imperial, MaxEdit, Max) ||
        !LengthOf(Imperial, PreferredEdit, Pref))
        return;
    if (Sender == &MinEdit) {
        if (Min > Max) Min = Max;
        if (Min > Pref) Min = Pref;
    } else if (Sender == &MaxEdit) {
        if (Max < Min) Max = Min;
        if (Max < Pref) Max = Pref;
    } else {
        // The minimum is tested last, so it decides if the two limits are themselves crossed.
        if (Pref > Max) Pref = Max;
        if (Pref < Min) Pref = Min;
    }
    Show(Imperial, MinEdit, Min);
    Show(Imperial, MaxEdit, Max);
    Show(Imperial, PreferredEdit, Pref);
}

// ---- the table ------------------------------------------------------------------------------

void TRuleFrameTable::Add(Integer Kind, TMaker Make, TAccepts Accepts) {
    // A second entry for the same kind replaces the first.
    FEntries[Kind] = TEntry{std::move(Make), std::move(Accepts)};
}

// Returns null when the kind has no entry or when the maker refuses the rule because it is not of
// the frame's rule class.
platform::TFrame* TRuleFrameTable::CreateEditorFrame(TRule& Rule, platform::TComponent* Owner, bool LiveUpdate,
                                                     platform::TWinControl* Parent) {
    auto It = FEntries.find(Rule.GetRuleKind());
    if (It == FEntries.end()) return nullptr;
    TRuleFrameBase* Frame = It->second.Make(Rule, Owner, LiveUpdate, Parent);
    // Loading waits until the maker returns, because the derived constructor creates the controls
    // that LoadFromData fills.
    if (Frame) Frame->LoadFromData();
    return Frame;
}

// Stores a frame's controls into the given rule, whatever the live-update flag says and without
// the live-edit bracket. False means that nothing was stored: unknown kind, null frame, or a frame
// of another kind's class.
bool TRuleFrameTable::ReadEditorFrame(TRule& Rule, platform::TFrame* Frame) {
    auto It = FEntries.find(Rule.GetRuleKind());
    if (It == FEntries.end() || !Frame || !It->second.Accepts(Frame)) return false;
    auto* RuleFrame = dynamic_cast<TRuleFrameBase*>(Frame);
    if (!RuleFrame) return false;
    // SaveToData writes through the frame's rule pointer, so the pointer is set first. The frame
    // goes on pointing at this rule afterwards.
    RuleFrame->SetEditedRule(&Rule);
    RuleFrame->SaveToData();
    return true;
}

TRuleFrameTable& ModuleRuleFrames() {
    // The table is filled on the first call and kept until the program ends, so the pointer handed
    // out by InstallRuleFrames stays valid.
    static TRuleFrameTable Table = [] {
        TRuleFrameTable T;
        AddClearanceRuleFrames(T);
        AddElectricalRuleFrames(T);
        AddComponentRuleFrames(T);
        AddSizeRuleFrames(T);
        AddPadViaRuleFrames(T);
        AddTestPointRuleFrames(T);
        AddRoutingRuleFrames(T);
        AddPlacementRuleFrames(T);
        AddSignalIntegrityRuleFrames(T);
        AddSMDRuleFrames(T);
        AddSegmentRuleFrames(T);
        AddLengthRuleFrames(T);
        AddPlaneRuleFrames(T);
        return T;
    }();
    return Table;
}

void InstallRuleFrames() { InstallRuleFrameServices(&ModuleRuleFrames()); }
void RemoveRuleFrames() { ResetRuleFrameServices(); }

}  // namespace trazelle
