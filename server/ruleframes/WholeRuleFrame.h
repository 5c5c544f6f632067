// The page a rule is edited on, and the dialog that shows one rule's page.
//
// The page holds what every rule has (name, comment, unique id and its scopes) and, in its
// "Constraints" box, the editor frame of the rule's kind. Each scope is a query text in a memo
// with a quick choice of the common forms: "All", a net, a net class, a layer, a net on a
// layer, or an advanced query. Typing in a memo (between entering and leaving it) sets the
// choice that fits the text; making a choice rewrites the text. Pair kinds show a second scope.
//
//     TWholeRule_Frame* Page = BuildEditPage(Rule, nullptr, Panel, false);
//     ...                         // the user edits
//     ReadEditPage(Rule, *Page);  // names, scopes and the kind's values back into the rule
#pragma once

#include "platform/gui/CodeMemo.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "server/Rt_forms.h"
#include "server/XPCombo.h"

#include <array>

namespace trazelle {

class IPCBGraphicalViewInterface;

class TWholeRule_Frame : public TDialogFrame {
public:
    TWholeRule_Frame(platform::TComponent* Owner, TRule* Rule);

    // The quick-choice indexes of a scope.
    enum : Integer {
        ScopeAll = 0,
        ScopeNet = 1,
        ScopeNetClass = 2,
        ScopeLayer = 3,
        ScopeNetAndLayer = 4,
        ScopeQuery = 5
    };

    // The controls of one scope (0 the first, 1 the second).
    struct TScope {
        platform::TPanel* Panel = nullptr;
        platform::TRadioGroup* Group = nullptr;
        platform::TGroupBox* Expression = nullptr;
        platform::TCodeMemo* Memo = nullptr;  // with the query memo's call tips and value lists
        TXPComboBox* Object1 = nullptr;
        TXPComboBox* Object2 = nullptr;
        platform::TButton* Builder = nullptr;
    };

    // Sets the scope's choice from its memo's text.
    void MemoScopeChange(Integer Index);
    // Rewrites the scope's memo from its choice.
    void GroupScopeClick(Integer Index);
    // "Query Builder ...": the board's query builder on the scope's text; OK puts the built text
    // into the memo and classifies it.
    void ScopeBuilderClick(Integer Index);
    // Shows or hides the second scope; hidden, the constraints box takes its place.
    void ShowSecondScope(bool Show);

    TRule* GetRule() const { return FRule; }
    platform::TEdit* Edit_Name;
    platform::TEdit* Edit_Comment;
    platform::TEdit* Edit_UniqueId;
    std::array<TScope, 2> Scopes;
    platform::TPanel* Panel_Constraints;
    platform::TGroupBox* Group_AttributesHolder;
    platform::TPanel* Panel_Attributes;

private:
    void BuildScope(Integer Index, Integer Top, const char* Caption);
    void AttachChoiceEvents(Integer Index, bool Attach);
    void FillObjects(TXPComboBox& Combo, Integer What);
    TRule* FRule;
};

// A page for the rule (owned by Owner, on Parent) with the kind's frame in its constraints box,
// named "RuleData_Frame" and made with LiveUpdate.
TWholeRule_Frame* BuildEditPage(TRule& Rule, platform::TComponent* Owner, platform::TWinControl* Parent,
                                bool LiveUpdate);
// Name, comment and unique id (each at most 255 characters), the scope texts (compiled later)
// and the kind's frame back into the rule.
void ReadEditPage(TRule& Rule, TWholeRule_Frame& Page);

// The dialog of one rule: its page over "OK" and "Cancel".
class TNewEditSingleRule : public TServerDialog {
public:
    TNewEditSingleRule(platform::TComponent* Owner, IPCBGraphicalViewInterface* View, TBoard* Board, TRule* Rule);
    // The caption ("Edit Room Definition" for rooms, else "Edit PCB Rule - " and the kind
    // name) and the page, not live.
    void Prepare();
    void Apply();
    TWholeRule_Frame* Page() const { return FPage; }

private:
    TRule* FRule;
    TBoard* FBoard;
    IPCBGraphicalViewInterface* FView;
    platform::TPanel* Panel_Main;
    TWholeRule_Frame* FPage = nullptr;
};

// Shows the rule's dialog; OK stores the page into the rule and answers true, Cancel leaves the
// rule as it was.
bool EditRuleDialog(platform::TComponent* Owner, TRule& Rule, TBoard* Board, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
