// The DRC setup dialog ("Design Rule Checker"): a tree of "Report Options" and "Rules To Check"
// with one node per category; on the right the board's DRC options page or the rule kinds of
// the chosen node, each with an "Online" and a "Batch" switch that edit the board's DRC
// options directly. "Run Design Rule Check..." closes it and runs the batch check.
#pragma once

#include "model/base/BaseType.h"
#include "server/Rt_forms.h"
#include "services/rules/RuleKindSet.h"

#include <bitset>
#include <vector>

namespace platform {
class TButton;
class TFrame;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TTreeListNode;
}  // namespace platform

namespace trazelle {

class TBoard;
class TDesignRuleCheckerOptions;
class TRuleGrid;

class TForm_DRC : public TServerDialog {
public:
    // Takes the signal-integrity kinds out of the board's online set: they are never checked
    // online.
    TForm_DRC(platform::TComponent* Owner, TBoard& Board);
    ~TForm_DRC() override;
    void Setup();
    // The kinds the rule list shows for a tree node.
    TRuleKindSet KindsOfNode(const platform::TTreeListNode* Node) const;
    // Sets the column's switch of every row: on, off, or on where the board has an enabled rule
    // of the kind.
    enum class TSwitch { AllOn, AllOff, UsedOn };
    void SetAll(bool Online, TSwitch How);
    bool RunChosen() const { return FRun; }

    TRuleGrid* DRCTree;
    TRuleGrid* RulesOnOffList;
    platform::TPanel* Panel_Main;
    platform::TButton* Run_Button;
    platform::TButton* OKButton;
    platform::TPopupMenu* PopupMenu;
    platform::TFrame* OptionsPage() const { return FOptionsPage; }

private:
    void ChangeNode(platform::TTreeListNode* Node);
    void FillRules();
    void RowEdited(platform::TTreeListNode* Row);
    void FreeOptionsPage();
    std::bitset<56>* SetOf(bool Online) const;
    Integer KindOfRow(const platform::TTreeListNode& Row) const;
    std::vector<Integer> FRowKinds;  // the kind of each row of the rule list
    platform::TTreeListNode* FReportNode = nullptr;
    platform::TTreeListNode* FRulesNode = nullptr;
    TBoard& FBoard;
    platform::TFrame* FOptionsPage = nullptr;
    platform::TMenuItem* FOnlineItems[4] = {};
    bool FRun = false;
};

// Shows the dialog; afterwards the missing default rules are added, the board marked modified,
// the status bar refreshed, and the batch check run when it was asked for.
void RunDRCSetupDialog(TBoard* Board);

}  // namespace trazelle
