// The frames of the placement rules that name component rotations and sides, and the empty
// page of the nets-to-ignore rule.
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"

namespace trazelle {

namespace {

namespace pf = platform;

// Builds three placement pages and enters them into a frame table through AddPlacementRuleFrames.
// The rotation and layer pages turn a set held in the rule into check boxes in LoadFromData and
// rebuild that whole set from the boxes in SaveToData. On the rotation page one box overrides the
// four angle boxes, and its click handler keeps their enabled state in step between load and save.
// The third page overrides neither method, as it has no controls to fill.
class TComponentRotationsRule_Frame : public TRuleFrame<TComponentRotationsRule> {
public:
    TComponentRotationsRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TComponentRotationsRule* Rule,
                                  pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("ComponentRotationsRule_Frame");
        SetBounds(0, 0, 246, 197);
        AddLabel("AllowedRotations_Label", 8, 8, "Allowed Orientations");
        static const char* const Names[4] = {"Rotation0Allowed_CheckBox", "Rotation90Allowed_CheckBox",
                                             "Rotation180Allowed_CheckBox", "Rotation270Allowed_CheckBox"};
        static const char* const Captions[4] = {"&0 Degrees", "&90 Degrees", "&180 Degrees", "&270 Degrees"};
        for (Integer I = 0; I < 4; ++I) Angles[I] = AddCheckBox(Names[I], 16, 28 + I * 22, Captions[I]);
        RotationsAllAllowed_CheckBox = AddCheckBox("RotationsAllAllowed_CheckBox", 16, 120, "&All Orientations");
        // Ticked before OnClick is assigned, so the handler does not run during construction.
        RotationsAllAllowed_CheckBox->SetChecked(true);
        RotationsAllAllowed_CheckBox->OnClick = [this](pf::TObject*) { RotationsAllAllowed_CheckBoxClick(); };
    }

    void LoadFromData() override {
        const Integer Bits = Rule()->AllowedRotations;
        // This test comes first: when it matches, the single angle bits are not looked at.
        if (Bits & RotationAll) {
            // The angle boxes keep their marks, disabled.
            RotationsAllAllowed_CheckBox->SetChecked(true);
            for (pf::TCheckBox* B : Angles) B->SetEnabled(false);
            return;
        }
        RotationsAllAllowed_CheckBox->SetChecked(false);
        // The marks are set after the All box is cleared, so the rule's bits win over a 0 degrees
        // tick that the click handler may have set. With Rotation0 and Rotation180 stored, boxes 0
        // and 2 end up ticked.
        for (Integer I = 0; I < 4; ++I) {
            Angles[I]->SetEnabled(true);
            Angles[I]->SetChecked((Bits & AngleBits[I]) != 0);
        }
    }
    void SaveToData() override {
        // The marks of the disabled angle boxes are not stored while All is ticked; RotationAll
        // alone replaces the old value.
        if (RotationsAllAllowed_CheckBox->Checked()) {
            Rule()->AllowedRotations = RotationAll;
            return;
        }
        Integer Bits = 0;
        for (Integer I = 0; I < 4; ++I)
            if (Angles[I]->Checked()) Bits |= AngleBits[I];
        Rule()->AllowedRotations = Bits;
    }
    // All orientations disables the angle boxes; clearing it enables them with at least 0
    // degrees ticked.
    void RotationsAllAllowed_CheckBoxClick() {
        const bool All = RotationsAllAllowed_CheckBox->Checked();
        for (pf::TCheckBox* B : Angles) B->SetEnabled(!All);
        if (All) return;
        bool Any = false;
        for (pf::TCheckBox* B : Angles) Any = Any || B->Checked();
        // Marks kept from before are left alone: if 90 is still ticked when All is cleared, 0
        // degrees is not added.
        if (!Any) Angles[0]->SetChecked(true);
    }

    static constexpr Integer AngleBits[4] = {Rotation0, Rotation90, Rotation180, Rotation270};
    pf::TCheckBox* Angles[4];
    pf::TCheckBox* RotationsAllAllowed_CheckBox;
};

class TPermittedLayersRule_Frame : public TRuleFrame<TPermittedLayersRule> {
public:
    TPermittedLayersRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TPermittedLayersRule* Rule,
                               pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("PermittedLayersRule_Frame");
        SetBounds(0, 0, 246, 197);
        AddLabel("Label2", 8, 8, "Permitted Layers");
        TopLayer_CheckBox = AddCheckBox("TopLayer_CheckBox", 16, 28, "&Top Layer");
        // Stored when the top box is left or the frame goes.
        BottomLayer_CheckBox = AddCheckBox("BottomLayer_CheckBox", 16, 50, "&Bottom Layer", false);
    }
    void LoadFromData() override {
        TopLayer_CheckBox->SetChecked(Rule()->PermittedLayers.Contains(eTopLayer));
        BottomLayer_CheckBox->SetChecked(Rule()->PermittedLayers.Contains(eBottomLayer));
    }
    void SaveToData() override {
        LayerSet& Layers = Rule()->PermittedLayers;
        // Layers is a reference into the rule, so this empties the stored set before the ticked
        // layers go in. A layer other than top or bottom that was in the set is dropped by a save.
        Layers = LayerSet();
        if (TopLayer_CheckBox->Checked()) Layers.Include(eTopLayer);
        if (BottomLayer_CheckBox->Checked()) Layers.Include(eBottomLayer);
    }

    pf::TCheckBox *TopLayer_CheckBox, *BottomLayer_CheckBox;
};

// The nets-to-ignore rule has no values: an empty page.
class TNetsToIgnoreRule_Frame : public TRuleFrame<TNetsToIgnoreRule> {
public:
    TNetsToIgnoreRule_Frame(pf::TComponent* Owner, bool LiveUpdate, TNetsToIgnoreRule* Rule, pf::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("NetsToIgnoreRule_Frame");
        SetBounds(0, 0, 246, 197);
    }
};

}  // namespace

// The page classes are local to this source, so this call is how a table gets them.
void AddPlacementRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TComponentRotationsRule_Frame>(Table, 25);
    AddRuleFrame<TPermittedLayersRule_Frame>(Table, 26);
    AddRuleFrame<TNetsToIgnoreRule_Frame>(Table, 27);
}

}  // namespace trazelle
