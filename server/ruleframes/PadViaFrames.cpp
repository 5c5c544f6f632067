// The frames of the pad and via rules: minimum annular ring, vias under SMD pads, maximum via
// count and layer pairs.
#include "model/base/MessageBoxes.h"
#include "model/base/TextValues.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"

namespace trazelle {

namespace {

// Builds the pages on which four pad and via rules are shown and edited, and enters them into a
// frame table. Each constructor hands the rule to the TRuleFrame base and then creates the
// controls; LoadFromData copies the rule into the controls and SaveToData copies the controls
// back. The rule is the state the two methods share, reached through Rule() without a null check,
// so a page needs a live rule. The classes sit in an unnamed namespace, so other sources get at
// them through AddPadViaRuleFrames.
class TMinimumAnnularRingRule_Frame : public TRuleFrame<TMinimumAnnularRing> {
public:
    TMinimumAnnularRingRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TMinimumAnnularRing* Rule,
                                  platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("MinimumAnnularRingRule_Frame");
        SetBounds(0, 0, 257, 230);
        AddPicture("Image1", 8, 8, 120, 100);  // a ring between pad edge and hole
        AddLabel("Label_MinimumAnnularRing", 8, 120, "Minimum Annular Ring (x - y)");
        Edit_MinimumAnnularRing = AddEdit("Edit_MinimumAnnularRing", 8, 136, 100);
    }
    void LoadFromData() override { ShowLength(*Edit_MinimumAnnularRing, Rule()->Minimum); }
    void SaveToData() override { ReadLength(*Edit_MinimumAnnularRing, Rule()->Minimum); }

    platform::TEdit* Edit_MinimumAnnularRing;
};

class TViasUnderSMDRule_Frame : public TRuleFrame<TViasUnderSMDConstraint> {
public:
    TViasUnderSMDRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TViasUnderSMDConstraint* Rule,
                            platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("ViasUnderSMDRule_Frame");
        SetBounds(0, 0, 257, 230);
        CheckBox_ViasUnderSMD = AddCheckBox("CheckBox_ViasUnderSMD", 8, 8, "Allow Vias under SMD Pads");
        // A click just swaps the picture; the rule itself changes in SaveToData.
        CheckBox_ViasUnderSMD->OnClick = [this](platform::TObject*) { ShowPicture(); };
        ViasUnderImage = AddPicture("ViasUnderImage", 8, 32, 120, 100);
        NoViasUnderImage = AddPicture("NoViasUnderImage", 8, 32, 120, 100);
    }
    void LoadFromData() override {
        ViasUnderImage->Hide();
        NoViasUnderImage->Hide();
        // Any nonzero Allowed ticks the box, but SaveToData writes back 1: a stored 3 shows as
        // ticked and becomes 1 at the next save.
        CheckBox_ViasUnderSMD->SetChecked(Rule()->Allowed != 0);
        // Has to follow SetChecked, because ShowPicture reads the box and not the rule.
        ShowPicture();
    }
    void SaveToData() override { Rule()->Allowed = CheckBox_ViasUnderSMD->Checked() ? 1 : 0; }
    void ShowPicture() {
        ViasUnderImage->SetVisible(CheckBox_ViasUnderSMD->Checked());
        NoViasUnderImage->SetVisible(!CheckBox_ViasUnderSMD->Checked());
    }

    platform::TCheckBox* CheckBox_ViasUnderSMD;
    // Both pictures lie at the same place, so ShowPicture shows one and hides the other. It
    // dereferences them unchecked and must not run before the constructor has added both.
    platform::TImage* ViasUnderImage = nullptr;
    platform::TImage* NoViasUnderImage = nullptr;
};

class TMaximumViaCountRule_Frame : public TRuleFrame<TMaximumViaCountRule> {
public:
    TMaximumViaCountRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TMaximumViaCountRule* Rule,
                               platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("MaximumViaCountRule_Frame");
        SetBounds(0, 0, 257, 230);
        AddLabel("Label_MaximumViaCount", 8, 8, "Maximum Via Count");
        Edit_MaximumViaCount = AddEdit("Edit_MaximumViaCount", 8, 24, 100);
    }
    void LoadFromData() override { Edit_MaximumViaCount->SetText(IntToText(Rule()->Limit)); }
    // A text that is not a whole number is refused with the conversion error; the limit keeps
    // its value and the edit shows it again (so the frame's last store does not refuse twice).
    void SaveToData() override {
        Integer Value = 0;
        // The sign and size of the number are not checked: "-5" converts and is stored as -5.
        if (platform::TryStrToInt(Edit_MaximumViaCount->Text(), Value)) {
            Rule()->Limit = Value;
            return;
        }
        // The message is built before the edit is reset because it quotes the typed text: with a
        // limit of 10 and "1x" typed, it names 1x, and the edit then shows 10.
        ShowError("'" + Edit_MaximumViaCount->Text() + "' is not a valid integer value");
        Edit_MaximumViaCount->SetText(IntToText(Rule()->Limit));
    }

    platform::TEdit* Edit_MaximumViaCount;
};

class TLayerPairsRule_Frame : public TRuleFrame<TLayerPairsRule> {
public:
    TLayerPairsRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TLayerPairsRule* Rule,
                          platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("LayerPairsRule_Frame");
        SetBounds(0, 0, 257, 230);
        EnforceLayerPairsCB = AddCheckBox("EnforceLayerPairsCB", 8, 8, "Enforce layer pairs settings");
        EnforceLayerPairsCB->SetWidth(200);
    }
    // Enforce is treated as a flag: any nonzero value ticks the box, and a save stores 1 or 0.
    void LoadFromData() override { EnforceLayerPairsCB->SetChecked(Rule()->Enforce != 0); }
    void SaveToData() override { Rule()->Enforce = EnforceLayerPairsCB->Checked() ? 1 : 0; }

    platform::TCheckBox* EnforceLayerPairsCB;
};

}  // namespace

// A page added to the unnamed namespace above stays unreachable until it is entered here too.
void AddPadViaRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TViasUnderSMDRule_Frame>(Table, 17);
    AddRuleFrame<TMaximumViaCountRule_Frame>(Table, 18);
    AddRuleFrame<TMinimumAnnularRingRule_Frame>(Table, 19);
    AddRuleFrame<TLayerPairsRule_Frame>(Table, 48);
}

}  // namespace trazelle
