// The frames of the clearance rule and the unconnected-pin rule.
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"

namespace trazelle {

namespace {

// Edits the gap and the net scope of a clearance rule. The position of an item in the drop-down is
// the stored NetScope value, with no table between them, so the items must keep the order of the
// scope constants.
class TClearanceRule_Frame : public TRuleFrame<TClearanceConstraint> {
public:
    TClearanceRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TClearanceConstraint* Rule,
                         platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("ClearanceRule_Frame");
        SetBounds(0, 0, 246, 197);
        AddLabel("Label_ClearanceGap", 8, 120, "Minimum Clearance");
        Edit_ClearanceGap = AddEdit("Edit_ClearanceGap", 8, 136, 100);
        ComboBox_NetScope =
            AddDropDown("ComboBox_NetScope", 8, 168, 150, {"Different Nets Only", "Same Net Only", "Any Net"});
    }

    void LoadFromData() override {
        ShowLength(*Edit_ClearanceGap, Rule()->Gap);
        ComboBox_NetScope->SetItemIndex(Rule()->NetScope);
    }
    void SaveToData() override {
        ReadLength(*Edit_ClearanceGap, Rule()->Gap);
        const Integer Index = ComboBox_NetScope->ItemIndex();
        // An index outside 0 to nsAnyNet, such as -1 for no selection, leaves the stored scope
        // alone.
        if (Index >= 0 && Index <= nsAnyNet) Rule()->NetScope = static_cast<Byte>(Index);
    }

    platform::TEdit* Edit_ClearanceGap;
    platform::TComboBox* ComboBox_NetScope;
};

// The unconnected-pin rule has no values: an empty page.
class TUnconnectedPinRule_Frame : public TRuleFrame<TUnConnectedPinRule> {
public:
    TUnconnectedPinRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TUnConnectedPinRule* Rule,
                              platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("UnconnectedPinRule_Frame");
        SetBounds(0, 0, 256, 256);
        // The frame fills its parent, so the 256 by 256 above is only a starting size.
        SetAlign(platform::TAlign::alClient);
    }
};

}  // namespace

// The frame classes are local to the unnamed namespace, so this function is how they reach the
// table.
void AddClearanceRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TClearanceRule_Frame>(Table, 0);
    AddRuleFrame<TUnconnectedPinRule_Frame>(Table, 45);
}

}  // namespace trazelle
