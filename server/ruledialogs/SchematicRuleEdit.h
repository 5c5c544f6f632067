// The rule edit for the schematic: the EditRules process with "Action=SchematicRuleEdit" brings
// one rule as its parameter text; the kind's frame edits it on a board of its own (no open
// board is touched) and the edited rule goes back in the same text, without the keys that
// belong to the board (priority, enabled, comment, scopes, the primitive's flags) and with a
// "Description" of the kind and its values.
#pragma once

#include "server/Rt_forms.h"

#include <string>

namespace platform {
class TFrame;
class TPanel;
}  // namespace platform

namespace trazelle {

class TBoard;
class TRule;

class TEditRuleFromSchematic : public TServerDialog {
public:
    TEditRuleFromSchematic(platform::TComponent* Owner, TRule& Rule, TBoard& Board);
    // The kind's values back into the rule.
    void Apply();
    platform::TFrame* AttributeFrame() const { return FFrame; }

private:
    TRule& FRule;
    platform::TPanel* Panel_Main;
    platform::TFrame* FFrame = nullptr;
};

// A new unique identifier: eight capital letters.
std::string NewRuleUniqueId();

// Edits the rule of the parameter text; on OK the text holds the edited rule and the answer is
// true. False (the text as it came) when the kind was not given and the chooser was cancelled,
// or the dialog was cancelled.
bool EditRuleFromSchematic(std::string& ParameterText);

}  // namespace trazelle
