// The processes of the rule dialogs: EditRules opens the design rules dialog, ShowApplicableRules
// lets the user choose one object (two with "Binary") and lists the rules that apply, and
// DesignRuleCheck without "Parametric" opens the DRC setup dialog (with "InspectViolation" the
// violations of the object under the cursor). The commands each slot carried before stay with
// it: the services installed here hand every other command on.
#pragma once

namespace trazelle {

void InstallRuleDialogs();
void ResetRuleDialogs();

}  // namespace trazelle
