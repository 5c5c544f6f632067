// The frames of the three surface-mount rules: one edit each, a length or a percentage.
#include "rules/RuleKinds.h"
#include "server/ruleframes/FrameControls.h"
#include "server/ruleframes/OneLengthFrame.h"

namespace trazelle {

namespace {

// Describes the corner frame to TOneLengthRule_Frame: the rule class, the control names and the
// field to edit. Each such struct gives a frame class of its own, so the table does not accept a
// plane frame for a corner rule even though both edit a Distance.
struct TSMDToCornerNames {
    using TRuleClass = TSMDToCornerConstraint;
    static constexpr const char *Frame = "SMDToCornerRule_Frame", *LabelName = "Label36", *Label = "Distance",
                                *Edit = "Edit_Distance";
    static constexpr bool Picture = true;
    // Returns a reference to the rule's own field, so a value written through it lands in the
    // rule.
    static Coord& Value(TRuleClass& R) { return R.Distance; }
};

struct TSMDToPlaneNames {
    using TRuleClass = TSMDToPlaneConstraint;
    static constexpr const char *Frame = "SMDToPlaneRule_Frame", *LabelName = "Label55", *Label = "Distance",
                                *Edit = "Edit_PlaneDistance";
    static constexpr bool Picture = false;
    static Coord& Value(TRuleClass& R) { return R.Distance; }
};

// Edits one percentage, so it has its own class beside the two length frames.
class TSMDNeckDownRule_Frame : public TRuleFrame<TSMDNeckDownConstraint> {
public:
    TSMDNeckDownRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TSMDNeckDownConstraint* Rule,
                           platform::TWinControl* Parent)
        : TRuleFrame(Owner, LiveUpdate, Rule, Parent) {
        SetName("SMDNeckDownRule_Frame");
        SetBounds(0, 0, 246, 197);
        AddFramePicture(*this, "Image1", 8, 8);
        AddLabel("Label56", 8, 128, "Neck-Down");
        Edit_NeckDown = AddEdit("Edit_NeckDown", 8, 144, 100);
    }
    void LoadFromData() override { Edit_NeckDown->SetText(PercentEditText(Rule()->Percent)); }
    // The true flag goes with the percent text; the acute angle frame passes false for its plain
    // number of degrees.
    void SaveToData() override { ReadRealEdit(*Edit_NeckDown, true, Rule()->Percent); }

    platform::TEdit* Edit_NeckDown;
};

}  // namespace

// The numbers are the kinds the table looks up with GetRuleKind, so each must be the kind of the
// rule class its frame is made for.
void AddSMDRuleFrames(TRuleFrameTable& Table) {
    AddRuleFrame<TOneLengthRule_Frame<TSMDToCornerNames>>(Table, 23);
    AddRuleFrame<TSMDNeckDownRule_Frame>(Table, 47);
    AddRuleFrame<TOneLengthRule_Frame<TSMDToPlaneNames>>(Table, 46);
}

}  // namespace trazelle
