// The rule priorities dialog ("Edit Rule Priorities"): the rules of one kind in priority order,
// moved up and down by buttons or by dragging a row. The board's list takes the order shown
// when another kind is chosen and when the dialog closes (there is no cancel).
#pragma once

#include "model/base/BaseType.h"
#include "server/Rt_forms.h"

#include <vector>

namespace platform {
class TButton;
class TComboBox;
class TTreeListNode;
}  // namespace platform

namespace trazelle {

class TBoard;
class TRuleGrid;

class TPriorityEditor_Form : public TServerDialog {
public:
    TPriorityEditor_Form(platform::TComponent* Owner, TBoard& Board);

    // Selects the kind's item (which fills the list); with no item of the kind the list stays
    // empty.
    void ChooseKind(Integer Kind);
    void FillList();
    // The board's list of the kind shown takes the rows' order.
    void CommitOrder();
    void MoveUp();
    void MoveDown();
    // Drops the dragged row on the target row (behind it when dragged downwards).
    void DropRow(platform::TTreeListNode* Dragged, platform::TTreeListNode* Target);
    Integer Kind() const { return FKind; }

    platform::TComboBox* Combo_RuleKind;
    TRuleGrid* dxTreeList_Rules;
    platform::TButton* Button_MoveUp;
    platform::TButton* Button_MoveDown;
    platform::TButton* Button_OK;

private:
    void UpdateButtons();
    void Renumber();
    TBoard& FBoard;
    Integer FKind = -1;
    std::vector<Integer> FItemKinds;  // the kind of each combo item
    platform::TTreeListNode* FDragged = nullptr;
};

// Shows the dialog on the kind, then writes the order back into the board whatever the result.
void RunRulePrioritiesDialog(TBoard& Board, Integer Kind);

}  // namespace trazelle
