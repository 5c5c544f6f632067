#include "rules/RuleLists.h"

#include "model/base/Contain.h"
#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TreeList.h"
#include "query/Scopes_Legacy.h"
#include "rules/Rule.h"

#include <algorithm>

namespace trazelle {

namespace {

template <class F>
void ForEachRuleOfKind(const TBoard& Board, Integer Kind, F&& Proc) {
    const TContainer* List = Board.GetRuleList(Kind);
    if (!List) return;
    const Integer N = List->Count();
    for (Integer I = 0; I < N; ++I)
        if (auto* Rule = dynamic_cast<TRule*>(static_cast<TPrimitive*>(List->GetItem(I)))) Proc(*Rule);
}

void SetCell(platform::TTreeListNode& Row, const char* Column, const std::string& Text) {
    if (const platform::TTreeListColumn* C = Row.Owner() ? Row.Owner()->ColumnByName(Column) : nullptr)
        Row.SetValues(C->Index(), Text);
}

}  // namespace

void FillRuleKindTree(TBoard& Board, const TRuleKindSet& Kinds, platform::TTreeList& Tree,
                      platform::TTreeListNode* Parent) {
    for (Integer K = 0; K < RuleKindCount; ++K) {
        if (!Kinds[static_cast<std::size_t>(K)] || K == LayerStackRuleKind) continue;
        const Integer Image = RuleKindCategory(K);
        platform::TTreeListNode* KindNode = Parent ? Parent->AddChild() : Tree.Add();
        KindNode->SetValues(0, std::string(RuleKindInfo(K)->TypeName));
        KindNode->ImageIndex = Image;
        ForEachRuleOfKind(Board, K, [&](TRule& Rule) {
            platform::TTreeListNode* RuleNode = KindNode->AddChild();
            RuleNode->SetValues(0, Rule.GetName());
            RuleNode->ImageIndex = Image;
            RuleNode->Data = &Rule;
        });
    }
}

std::string RuleListScopeText(TRule& Rule) {
    if (Rule.GetScope1Expression().empty()) Rule.SetScope1Expression("All");
    if (Rule.GetScope2Expression().empty()) Rule.SetScope2Expression("All");
    std::string Text = Rule.GetScope1Expression();
    if (Rule.IsPair()) Text += "    -    " + Rule.GetScope2Expression();
    if (Text.size() > 255) Text.resize(255);
    return Text;
}

void SetRuleListRow(platform::TTreeListNode& Row, TRule& Rule) {
    const Integer Kind = Rule.GetRuleKind();
    SetCell(Row, ColumnRuleName, Rule.GetName());
    SetCell(Row, ColumnRulePrecedence, std::to_string(static_cast<std::uint16_t>(Rule.GetPriority())));
    SetCell(Row, ColumnRuleEnabled, Rule.GetRuleEnabled() ? "True" : "False");
    SetCell(Row, ColumnRuleType, std::string(RuleKindInfo(Kind)->TypeName));
    SetCell(Row, ColumnRuleCategory, std::string(RuleCategoryName(RuleKindCategory(Kind))));
    SetCell(Row, ColumnRuleScope, RuleListScopeText(Rule));
    SetCell(Row, ColumnRuleAttributes, Rule.GetAttributesText());
    Row.ImageIndex = RuleKindCategory(Kind);
    Row.Data = &Rule;
}

void FillRuleList(TBoard& Board, const TRuleKindSet& Kinds, platform::TTreeList& List) {
    List.BeginUpdate();
    List.Clear();
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (Kinds[static_cast<std::size_t>(K)])
            ForEachRuleOfKind(Board, K, [&](TRule& Rule) { SetRuleListRow(*List.Add(), Rule); });
    List.EndUpdate();
}

platform::TFrame* FindChildFrameByName(platform::TWinControl& Panel, const std::string& Name) {
    platform::TFrame* Found = nullptr;
    for (Integer I = 0; I < Panel.ControlCount(); ++I)
        if (auto* F = dynamic_cast<platform::TFrame*>(Panel.Controls(I)); F && platform::SameText(F->Name(), Name))
            Found = F;
    return Found;
}

Integer TScopeSortedCollection::Compare(const TAbstractSubScope& A, const TAbstractSubScope& B) {
    return A.Kind < B.Kind ? -1 : (A.Kind > B.Kind ? 1 : 0);
}

void TScopeSortedCollection::Add(const TAbstractSubScope* Scope) {
    if (!Scope) return;
    const auto At =
        std::upper_bound(Items.begin(), Items.end(), Scope,
                         [](const TAbstractSubScope* A, const TAbstractSubScope* B) { return Compare(*A, *B) < 0; });
    Items.insert(At, Scope);
}

}  // namespace trazelle

namespace trazelle {

void SetRuleOrder(TBoard& Board, Integer Kind, const std::vector<TRule*>& Order) {
    TContainer* List = Board.GetRuleList(Kind);
    if (!List) return;
    std::vector<TRule*> Now;
    ForEachRuleOfKind(Board, Kind, [&](TRule& Rule) { Now.push_back(&Rule); });
    if (Now == Order) return;
    // Only the rules of the list, each once: anything else leaves the list alone.
    std::vector<TRule*> A = Now, B = Order;
    std::sort(A.begin(), A.end());
    std::sort(B.begin(), B.end());
    if (A != B) return;
    for (TRule* Rule : Now) Board.RemovePrimitive(Rule);
    // Each rule added goes to the head of its list: the last one first.
    for (auto It = Order.rbegin(); It != Order.rend(); ++It) Board.AddPrimitive(*It);
}

}  // namespace trazelle
