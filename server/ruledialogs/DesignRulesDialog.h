// The design rules dialog ("PCB Rules and Constraints Editor"): a tree of the rule kinds by
// category with the board's rules under their kinds, and on the right either the list of the
// rules under the focused node or the page of the focused rule. It works on the live board:
// a rule whose page is open is under modification (its state kept for undo, the online check
// paused) until its node is left or the dialog closes, and the page is stored into the rule
// before the modification ends. Renames and the enabled switch of the list, new and deleted
// rules and new priorities are each made as one undoable change.
#pragma once

#include "model/base/BaseType.h"
#include "rules/RuleLiveEdit.h"
#include "server/Rt_forms.h"
#include "services/rules/RuleKindSet.h"

#include <vector>

namespace platform {
class TButton;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TTreeListNode;
}  // namespace platform

namespace trazelle {

class IPCBGraphicalViewInterface;
class TBoard;
class TRule;
class TRuleGrid;
class TWholeRule_Frame;

class TForm_DesignRules : public TServerDialog {
public:
    TForm_DesignRules(platform::TComponent* Owner, TBoard& Board, IPCBGraphicalViewInterface* View);
    ~TForm_DesignRules() override;

    // Builds the tree and opens on the list of all rules (the root focused).
    void Setup();

    enum class TNodeLevel { None, Root, Category, Kind, Rule };
    TNodeLevel LevelOf(const platform::TTreeListNode* Node) const;
    // The kind a node stands for (a kind node and its rules: the kind; a category: its
    // smallest kind; otherwise 0).
    Integer KindOfNode(const platform::TTreeListNode* Node) const;
    // The kinds whose rules the node lists.
    TRuleKindSet KindsOfNode(const platform::TTreeListNode* Node) const;

    // The menu commands and buttons.
    void NewRule();
    void DeleteRule();
    void EditPriorities();
    void Report();
    void ExportRules();
    void ImportRules();
    // The rule page is stored into the rule, its modification ends and the scopes compile.
    void FormClose();

    TRuleGrid* RulesTree;
    TRuleGrid* RulesList;
    platform::TPanel* RightPanel;
    platform::TButton* OKButton;
    platform::TButton* Button_EditPriorities;
    platform::TPopupMenu* TreePopupMenu;
    platform::TPopupMenu* GridPopupMenu;
    TWholeRule_Frame* EditPage() const { return FPage; }

private:
    void RulesTreeChangeNode(platform::TTreeListNode* Node);
    void RulesListEdited(platform::TTreeListNode* Row, Integer Column);
    void RulesListDblClick();
    void ShowRulesOfNode();
    void ShadeSortedColumns();
    void OpenPage(TRule& Rule);
    // Stores the page into its rule and ends the rule's modification; the page is freed.
    void ClosePage();
    void FreePage();
    platform::TTreeListNode* KindNodeOf(Integer Kind) const;
    void RefreshRule(TRule& Rule);
    platform::TMenuItem* AddItem(platform::TPopupMenu& Menu, const char* Name, const char* Caption,
                                 void (TForm_DesignRules::*Command)());

    TBoard& FBoard;
    IPCBGraphicalViewInterface* FView;
    TWholeRule_Frame* FPage = nullptr;
    TRule* FPageRule = nullptr;  // the rule under modification while its page is open
    TSavedRuleKinds FSaved;
    bool FClosed = false;
    bool FBuilding = false;
};

// Shows the dialog for the board; afterwards the missing default rules are added, the scopes
// compiled, the board marked modified and the status bar refreshed. Nothing for a nil board.
void RunDesignRulesDialog(TBoard* Board, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
