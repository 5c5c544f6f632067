// The questions of the rule files: the rule-kind chooser ("Choose Design Rule Type") and the
// host's file catalogue entries for rule files, installed as the rules' RuleFileServices when
// the module starts.
#pragma once

#include "server/Rt_forms.h"
#include "services/rules/RuleFileServices.h"

namespace platform {
class TButton;
class TListBox;
}  // namespace platform

namespace trazelle {

// The chooser in set mode: the allowed kinds by category (in the categories' order, each
// category's kinds in kind order), any number of them selected.
class TChooseRuleForm : public TServerDialog {
public:
    TChooseRuleForm(platform::TComponent* AOwner, const TRuleKindSet& Allowed, const TRuleKindSet& Marked);
    // The kinds of the selected rows.
    TRuleKindSet ChosenKinds() const;

    platform::TListBox* MainGrid;
    platform::TButton* Button_OK;
    platform::TButton* Button_Cancel;

private:
    std::vector<Integer> RowKinds;
};

// True and Kinds the chosen kinds on OK; false on Cancel.
bool ChooseRuleKinds(TRuleKindSet& Kinds, const TRuleKindSet& Allowed);

void InstallRuleFileDialogs();
void ResetRuleFileDialogs();

}  // namespace trazelle
