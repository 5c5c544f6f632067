// The frames of the short-circuit rule (whether touching copper of different nets is allowed,
// with a picture) and the broken-net rule (a picture only: the rule has no values).
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"

namespace trazelle {

namespace {

class TShortCircuitRule_Frame : public TRuleFrame<TShortCircuitConstraint> {
public:
    TShortCircuitRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TShortCircuitConstraint* Rule,
                            platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("ShortCircuitRule_Frame");
        SetBounds(0, 0, 257, 230);
        AddPicture("Image1", 8, 8, 120, 100);  // two crossing tracks of different nets
        CheckBox_AllowShortCircuit = AddCheckBox("CheckBox_AllowShortCircuit", 8, 116, "Allow Short Circuit");
    }
    void LoadFromData() override { CheckBox_AllowShortCircuit->SetChecked(Rule()->Allowed != 0); }
    void SaveToData() override { Rule()->Allowed = CheckBox_AllowShortCircuit->Checked() ? 1 : 0; }

    platform::TCheckBox* CheckBox_AllowShortCircuit;
};

class TBrokenNetRule_Frame : public TRuleFrame<TBrokenNetRule> {
public:
    TBrokenNetRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TBrokenNetRule* Rule,
                         platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("BrokenNetRule_Frame");
        SetBounds(0, 0, 257, 230);
        AddPicture("Image1", 8, 8, 120, 100);  // a net broken into two pieces
    }
};

}  // namespace

void AddElectricalRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TShortCircuitRule_Frame>(Table, 15);
    AddRuleFrame<TBrokenNetRule_Frame>(Table, 16);
}

}  // namespace trazelle
