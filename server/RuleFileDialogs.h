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

// The chooser: the allowed kinds by category (in the categories' order, each category's kinds
// in kind order). In set mode any number of them are selected; in single mode one, starting on
// the kind given, and a double click on a kind chooses it.
class TChooseRuleForm : public TServerDialog {
public:
    TChooseRuleForm(platform::TComponent* AOwner, const TRuleKindSet& Allowed, const TRuleKindSet& Marked);
    TChooseRuleForm(platform::TComponent* AOwner, const TRuleKindSet& Allowed, Integer Kind);
    // The kinds of the selected rows.
    TRuleKindSet ChosenKinds() const;
    // The kind of the focused row; -1 when none.
    Integer ChosenKind() const;

    platform::TListBox* MainGrid;
    platform::TButton* Button_OK;
    platform::TButton* Button_Cancel;

private:
    std::vector<Integer> RowKinds;
};

// True and Kinds the chosen kinds on OK; false on Cancel.
bool ChooseRuleKinds(TRuleKindSet& Kinds, const TRuleKindSet& Allowed);
// True and Kind the chosen kind on OK with a kind chosen; false, Kind unchanged, otherwise.
bool ChooseRuleKind(Integer& Kind, const TRuleKindSet& Allowed);

void InstallRuleFileDialogs();
void ResetRuleFileDialogs();

}  // namespace trazelle
