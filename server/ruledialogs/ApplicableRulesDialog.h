// The applicable rules dialog (" Applicable Rules"): for one object the rules of the kinds that
// judge one object, for a pair the rules of the kinds that judge a pair (0, 1, 15, 21 and 24),
// grouped by kind, each group headed by its kind's column titles; the rule the check uses has
// the check mark, the others a cross, and a disabled rule is struck out. "Design Rules..." or a
// double click on a rule opens the design rules dialog.
#pragma once

#include "model/base/BaseType.h"
#include "server/Rt_forms.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class TButton;
class TListBox;
class TTabSheet;
}  // namespace platform

namespace trazelle {

class IPCBGraphicalViewInterface;
class TPrimitive;
class TRule;

class TRuleListBoxEntry : public platform::TObject {
public:
    TRuleListBoxEntry(TRule* ARule, bool ADominant) : Rule(ARule), IsDominant(ADominant) {}
    TRule* Rule;
    bool IsDominant;
};

class TApplicableRulesDlg : public TServerDialog {
public:
    explicit TApplicableRulesDlg(platform::TComponent* Owner);
    // Lists the rules that apply; false when none does.
    bool SetPrimitives(TPrimitive* Primitive1, TPrimitive* Primitive2);

    // The entry of a line; nil for the heading, kind, header and empty lines.
    const TRuleListBoxEntry* EntryOf(Integer Line) const;
    // The kinds listed, in order.
    const std::vector<Integer>& KindsListed() const { return FKinds; }
    TRule* ChosenRule() const { return FChosenRule; }

    platform::TTabSheet* TabSheet1;
    platform::TListBox* RuleListBox;
    platform::TButton* ButtonEditRules;

private:
    void FillList();
    void UpdateButton();
    void DrawLine(Integer Line, platform::TRect Rect, unsigned State);
    TPrimitive* FPrimitive1 = nullptr;
    TPrimitive* FPrimitive2 = nullptr;
    TRule* FChosenRule = nullptr;
    std::vector<Integer> FKinds;
    std::vector<std::unique_ptr<TRuleListBoxEntry>> FEntries;
};

// Nothing for nil, for a net, connection, polygon, class, rule, from-to, violation or embedded
// object, or when no rule applies; else the dialog, and on "Design Rules..." the design rules
// dialog of the object's board.
void ShowApplicableRulesDialog(TPrimitive* Primitive1, TPrimitive* Primitive2, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
