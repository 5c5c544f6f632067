// The frame of a rule kind with one length: an optional picture, a label and a length edit.
// A kind enters it with a names type that gives the rule class, the frame's and controls'
// names and the value:
//
//     struct TStubNames {
//         using TRuleClass = TDaisyChainStubLengthConstraint;
//         static constexpr const char *Frame = "...", *LabelName = "...", *Label = "...", *Edit = "...";
//         static constexpr bool Picture = true;
//         static Coord& Value(TRuleClass& R) { return R.Limit; }
//     };
//     AddRuleFrame<TOneLengthRule_Frame<TStubNames>>(Table, 5);
#pragma once

#include "server/ruleframes/FrameControls.h"
#include "server/ruleframes/RuleFrame.h"

namespace trazelle {

template <class TNames>
class TOneLengthRule_Frame : public TRuleFrame<typename TNames::TRuleClass> {
public:
    using TRuleClass = typename TNames::TRuleClass;
    TOneLengthRule_Frame(platform::TComponent* Owner, bool LiveUpdate, TRuleClass* Rule, platform::TWinControl* Parent)
        : TRuleFrame<TRuleClass>(Owner, LiveUpdate, Rule, Parent) {
        this->SetName(TNames::Frame);
        const Integer Top = TNames::Picture ? 128 : 16;
        this->SetBounds(0, 0, 246, Top + 69);
        if (TNames::Picture) AddFramePicture(*this, "Image1", 8, 8);
        this->AddLabel(TNames::LabelName, 8, Top, TNames::Label);
        Edit = this->AddEdit(TNames::Edit, 8, Top + 16, 100);
    }
    // The value is stored as entered (negative ones too).
    void LoadFromData() override { this->ShowLength(*Edit, TNames::Value(*this->Rule())); }
    void SaveToData() override { this->ReadLength(*Edit, TNames::Value(*this->Rule())); }

    platform::TEdit* Edit;
};

}  // namespace trazelle
