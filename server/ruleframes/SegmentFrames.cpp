// The frames of the parallel segment rule (gap, limit, layer checking) and the acute angle rule
// (the minimum angle in degrees).
#include "platform/core/Text.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/FrameControls.h"
#include "server/ruleframes/RuleFrame.h"

namespace trazelle {

namespace {

// Edits two lengths and a choice of layers. The lengths follow the rule's unit flag through
// ShowLength and ReadLength.
class TParallelSegmentRule_Frame : public TRuleFrame<TParallelSegmentConstraint> {
public:
    TParallelSegmentRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TParallelSegmentConstraint* Rule,
                               platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("ParallelSegmentRule_Frame");
        SetBounds(0, 0, 300, 240);
        AddLabel("LayerCheckingLabel", 8, 8, "Layer Checking");
        // The items stand in the order of the lkSameLayer and lkAdjacentLayers values, because the
        // index is loaded from LayerKind and stored back into it without any translation.
        ComboBox_LayerKind = AddDropDown("ComboBox_LayerKind", 8, 24, 140, {"Same Layer", "Adjacent Layers"});
        AddLabel("Label_ParallelSegmentGap", 8, 56, "For a parallel gap of");
        Edit_ParallelSegmentGap = AddEdit("Edit_ParallelSegmentGap", 8, 72, 100);
        AddLabel("Label_ParallelSegmentLimit", 8, 104, "The parallel limit is");
        Edit_ParallelSegmentLimit = AddEdit("Edit_ParallelSegmentLimit", 8, 120, 100);
        AddFramePicture(*this, "Image_ParallelSegment", 8, 152);
    }
    void LoadFromData() override {
        ShowLength(*Edit_ParallelSegmentGap, Rule()->Gap);
        ShowLength(*Edit_ParallelSegmentLimit, Rule()->Limit);
        ComboBox_LayerKind->SetItemIndex(Rule()->LayerKind);
    }
    // Each field is stored on its own: a gap text that is not a length keeps the old gap, while
    // the limit and the layer choice are still stored.
    void SaveToData() override {
        ReadLength(*Edit_ParallelSegmentGap, Rule()->Gap);
        ReadLength(*Edit_ParallelSegmentLimit, Rule()->Limit);
        const Integer Index = ComboBox_LayerKind->ItemIndex();
        // Only the two known values are stored. Without this test an index of -1, for no choice,
        // would become 255 in the Byte field.
        if (Index == lkSameLayer || Index == lkAdjacentLayers) Rule()->LayerKind = static_cast<Byte>(Index);
    }

    platform::TComboBox* ComboBox_LayerKind;
    platform::TEdit* Edit_ParallelSegmentGap;
    platform::TEdit* Edit_ParallelSegmentLimit;
};

// Edits the angle as a plain number, so it uses the real-number helper instead of the length
// helpers and the unit flag plays no part.
class TAcuteAngleRule_Frame : public TRuleFrame<TAcuteAngle> {
public:
    TAcuteAngleRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TAcuteAngle* Rule,
                          platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("AcuteAngleRule_Frame");
        SetBounds(0, 0, 246, 197);
        AddFramePicture(*this, "Image1", 8, 8);
        AddLabel("Label_AcuteAngle", 8, 128, "Minimum Angle");
        Edit_AcuteAngle = AddEdit("Edit_AcuteAngle", 8, 144, 100);
    }
    void LoadFromData() override { Edit_AcuteAngle->SetText(platform::FloatToStrF(Rule()->Minimum, 3)); }
    // The false flag reads the text as a plain number, not as a percentage.
    void SaveToData() override { ReadRealEdit(*Edit_AcuteAngle, false, Rule()->Minimum); }

    platform::TEdit* Edit_AcuteAngle;
};

}  // namespace

// Each kind is tied to one frame class. A rule of this kind but of another class gets no frame,
// since the maker checks the class before building.
void AddSegmentRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TParallelSegmentRule_Frame>(Table, 1);
    AddRuleFrame<TAcuteAngleRule_Frame>(Table, 21);
}

}  // namespace trazelle
