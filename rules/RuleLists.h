// The rule base's lists that the rule dialogs fill: the kind tree (a node per kind with its
// rules under it), the flat rule list with its seven columns, the child frame of a page found
// by name, and a collection of legacy sub-scopes ordered by their kind.
//
//     FillRuleKindTree(Board, RuleCategoryKinds(1), Tree, CategoryNode);
//     FillRuleList(Board, Kinds, List);   // fills the columns it finds by name
#pragma once

#include "model/base/BaseType.h"
#include "services/rules/OnlineCheckServices.h"

#include <string>
#include <vector>

namespace platform {
class TFrame;
class TTreeList;
class TTreeListNode;
class TWinControl;
}  // namespace platform

namespace trazelle {

class TAbstractSubScope;
class TBoard;
class TRule;

// The names of the rule list's columns; FillRuleList sets the cells of those it finds.
inline constexpr const char* ColumnRuleName = "Column_RuleName";
inline constexpr const char* ColumnRulePrecedence = "Column_RulePrecedence";
inline constexpr const char* ColumnRuleEnabled = "Column_RuleEnabled";
inline constexpr const char* ColumnRuleType = "Column_RuleType";
inline constexpr const char* ColumnRuleCategory = "Column_RuleCategory";
inline constexpr const char* ColumnRuleScope = "Column_RuleScope";
inline constexpr const char* ColumnRuleAttributes = "Column_RuleAttributes";

// For each kind of the set in ascending order (kind 38 never): a child of Parent with the
// kind's type name and its category's image, and under it one child per rule of the kind in
// priority order with the rule's name, the same image and the rule as data.
void FillRuleKindTree(TBoard& Board, const TRuleKindSet& Kinds, platform::TTreeList& Tree,
                      platform::TTreeListNode* Parent);
// The scope cell of a rule: for the kinds that judge a pair the two scope texts joined by
// "    -    ", for the others the first one; at most 255 characters. Empty scopes become "All".
std::string RuleListScopeText(TRule& Rule);
// Sets the cells of one rule's row: name, priority, enabled ("True"/"False"), type, category,
// scope and attributes; the category's image and the rule as data.
void SetRuleListRow(platform::TTreeListNode& Row, TRule& Rule);
// Clears the list and adds one row per rule of the board whose kind is in the set, kind by
// kind in priority order.
void FillRuleList(TBoard& Board, const TRuleKindSet& Kinds, platform::TTreeList& List);

// The last child control of Panel that is a frame named Name (without regard to case); nil
// when none.
platform::TFrame* FindChildFrameByName(platform::TWinControl& Panel, const std::string& Name);

// Legacy sub-scopes (not owned) ordered by their scope kind, ascending; equal kinds keep the
// order they were added in.
class TScopeSortedCollection {
public:
    void Add(const TAbstractSubScope* Scope);
    Integer Count() const { return static_cast<Integer>(Items.size()); }
    const TAbstractSubScope* Item(Integer Index) const { return Items.at(static_cast<std::size_t>(Index)); }
    // -1, 0 or 1 as the kind of A is below, equal to or above that of B.
    static Integer Compare(const TAbstractSubScope& A, const TAbstractSubScope& B);

private:
    std::vector<const TAbstractSubScope*> Items;
};

}  // namespace trazelle

namespace trazelle {

// Makes Order the board's list of the kind (Order holds the kind's rules, each once). The rules
// are taken off the board and put back in the new order, so that undo and the robots see the
// change; an order equal to the list's changes nothing.
void SetRuleOrder(TBoard& Board, Integer Kind, const std::vector<TRule*>& Order);

}  // namespace trazelle
