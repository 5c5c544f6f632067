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

// The chooser: one grey row per category (in the categories' order, shown even without kinds),
// the allowed kinds of each category under it in kind order. Category rows are never chosen.
// In set mode any number of kinds are selected; in single mode one, starting on the kind given,
// and a double click on a kind chooses it.
class TChooseRuleForm : public TServerDialog {
public:
    TChooseRuleForm(platform::TComponent* AOwner, const TRuleKindSet& Allowed, const TRuleKindSet& Marked);
    TChooseRuleForm(platform::TComponent* AOwner, const TRuleKindSet& Allowed, Integer Kind);
    // The kinds of the selected rows.
    TRuleKindSet ChosenKinds() const;
    // The kind of the last focused kind row (the starting kind until one is focused); -1 when
    // none.
    Integer ChosenKind() const { return FChosenKind; }
    // The kind of a row; -1 for a category row or a row outside the list.
    Integer RowKind(Integer Row) const;
    // Draws a row: category rows white on grey, a selected kind row in the highlight colours.
    void GridCustomDrawCell(Integer Row, platform::TRect Rect, unsigned State);

    platform::TListBox* MainGrid;
    platform::TButton* Button_OK;
    platform::TButton* Button_Cancel;

private:
    // Takes the focused row's kind as the chosen one when it is a kind row.
    void CollectChoice();
    std::vector<Integer> RowKinds;
    Integer FChosenKind = -1;
};

// True and Kinds the chosen kinds on OK; false on Cancel.
bool ChooseRuleKinds(TRuleKindSet& Kinds, const TRuleKindSet& Allowed);
// True and Kind the chosen kind on OK with a kind chosen; false, Kind unchanged, otherwise.
bool ChooseRuleKind(Integer& Kind, const TRuleKindSet& Allowed);

void InstallRuleFileDialogs();
void ResetRuleFileDialogs();

}  // namespace trazelle
