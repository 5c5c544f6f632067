// The violation dialogs ("Violation Details"): one violation with the rule it breaks and the
// objects involved, and the list of the violations attached to one object with the details of
// the one chosen. "Highlight" makes the objects blink once, "Jump" zooms the views to them.
#pragma once

#include "server/Rt_forms.h"

#include <vector>

namespace platform {
class TButton;
class TImage;
class TLabel;
class TListBox;
}  // namespace platform

namespace trazelle {

class TPrimitive;
class TViolation;

// The labels, picture and buttons both dialogs share, filled for one violation.
class TViolationDialogBase : public TServerDialog {
public:
    explicit TViolationDialogBase(platform::TComponent* Owner, bool Numbered);
    void ShowViolation(TViolation* Violation);
    TViolation* Violation() const { return FViolation; }
    void Highlight();
    void Jump();

    platform::TLabel* ViolatedRuleDescription;
    platform::TImage* RuleImage;
    platform::TLabel* RuleDescriptionLabel;
    platform::TLabel* RuleDetailsLabel;
    platform::TLabel* ViolationPrimitiveLabel;
    platform::TLabel* Prim1DescriptionLabel;
    platform::TLabel* Prim2DescriptionLabel;
    platform::TLabel* DescriptionLabel;
    platform::TButton* HighlightButton;
    platform::TButton* JumpButton;

protected:
    TViolation* FViolation = nullptr;
};

class TViolationDetailsDlg : public TViolationDialogBase {
public:
    TViolationDetailsDlg(platform::TComponent* Owner, TViolation& Violation);
};

class TViolationsReportDlg : public TViolationDialogBase {
public:
    TViolationsReportDlg(platform::TComponent* Owner, TPrimitive& Object);
    platform::TListBox* ViolationsListBox;
    // The violation of each line.
    std::vector<TViolation*> Listed;
};

// Nothing for nil or an object that is no violation.
void ShowViolationDetails(TPrimitive* Violation);
// Nothing for nil or an object without violations.
void ShowViolationsReport(TPrimitive* Object);

}  // namespace trazelle
