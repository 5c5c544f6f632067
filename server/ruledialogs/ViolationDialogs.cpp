/*
 * Builds and drives two modal windows over one shared base. The base constructor lays out the tab,
 * labels and action buttons; ShowViolation then fills them from a violation and keeps it in
 * FViolation, the pointer Highlight and Jump act on. The details dialog is filled once, in its
 * constructor, while the report dialog pairs its list box with the Listed vector and refills the
 * shared part on a click. The free functions check their argument, create the dialog without an
 * owner, hold it in a unique_ptr and run it with ShowModal. Violations are held by plain pointer,
 * so they must outlive the dialog that shows them.
 */
#include "server/ruledialogs/ViolationDialogs.h"

#include "model/base/Contain.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Coordobj.h"
#include "platform/core/Clock.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "rules/Rule.h"
#include "server/DialogLibraryBinding.h"
#include "server/ViewManager.h"

#include <memory>

namespace trazelle {

namespace {

// The violation an object is, or nil: looked up by its object id, never assumed.
TViolation* AsViolation(TPrimitive* P) {
    // The id is tested first, so the cast is tried only on a non-null object that reports itself
    // as a violation; failing either step gives nullptr, and callers need a single test.
    return P && P->ObjectId == eViolationObject ? dynamic_cast<TViolation*>(P) : nullptr;
}

std::string Describe(const TPrimitive& P) {
    std::string Text;
    P.GetDescription(Text);
    return Text;
}

}  // namespace

// Numbered selects the taller layout of the report dialog: 420 high instead of 300, the tab
// starting at 128 instead of 8 to leave room for the list above it, the buttons at 360 instead of
// 240, and captions with accelerators.
TViolationDialogBase::TViolationDialogBase(platform::TComponent* Owner, bool Numbered) : TServerDialog(Owner) {
    using namespace platform;
    SetCaption("Violation Details");
    SetBounds(0, 0, 520, Numbered ? 420 : 300);
    auto* Tab = new TTabControl(this);
    Tab->SetName("MainTab");
    Tab->SetParent(this);
    Tab->SetBounds(8, Numbered ? 128 : 8, 496, 220);
    // Labels are owned by the dialog but parented to the tab, so Top counts from the tab and the
    // same numbers serve both layouts.
    const auto Label = [&](const char* Name, Integer Top, const std::string& Caption) {
        auto* L = new TLabel(this);
        L->SetName(Name);
        L->SetParent(Tab);
        L->SetCaption(Caption);
        L->SetBounds(12, Top, 470, 16);
        return L;
    };
    ViolatedRuleDescription = Label("ViolatedRuleDescription", 12, "Violated Rule ");
    RuleImage = new TImage(this);
    RuleImage->SetName("RuleImage");
    RuleImage->SetParent(Tab);
    RuleImage->SetBounds(12, 32, 32, 32);
    RuleDescriptionLabel = Label("RuleDescriptionLabel", 32, "");
    // Moved to the right of the picture, which ends at 12 + 32 = 44.
    RuleDescriptionLabel->SetLeft(52);
    RuleDetailsLabel = Label("RuleDetailsLabel", 50, "");
    RuleDetailsLabel->SetLeft(52);
    auto* Bevel1 = new TBevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetParent(Tab);
    Bevel1->SetBounds(12, 72, 470, 2);
    ViolationPrimitiveLabel = Label("ViolationPrimitiveLabel", 80, "Violating Primitives ");
    Prim1DescriptionLabel = Label("Prim1DescriptionLabel", 100, "");
    Prim2DescriptionLabel = Label("Prim2DescriptionLabel", 120, "");
    auto* Bevel2 = new TBevel(this);
    Bevel2->SetName("Bevel2");
    Bevel2->SetParent(Tab);
    Bevel2->SetBounds(12, 144, 470, 2);
    DescriptionLabel = Label("DescriptionLabel", 152, "");
    DescriptionLabel->SetHeight(40);
    DescriptionLabel->WordWrap = true;
    const Integer Bottom = Numbered ? 360 : 240;
    HighlightButton = new TButton(this);
    HighlightButton->SetName("HighlightButton");
    HighlightButton->SetParent(this);
    HighlightButton->SetCaption(Numbered ? "&Highlight" : "Highlight");
    HighlightButton->SetBounds(8, Bottom, 80, 25);
    HighlightButton->OnClick = [this](TObject*) { Highlight(); };
    JumpButton = new TButton(this);
    JumpButton->SetName("JumpButton");
    JumpButton->SetParent(this);
    JumpButton->SetCaption(Numbered ? "&Jump" : "Jump");
    JumpButton->SetBounds(96, Bottom, 80, 25);
    JumpButton->OnClick = [this](TObject*) { Jump(); };
}

// The pointer is stored before the null test, so a null argument turns Highlight and Jump into
// no-ops while the labels keep their last text.
void TViolationDialogBase::ShowViolation(TViolation* V) {
    FViolation = V;
    if (!V) return;
    if (auto* Rule = dynamic_cast<TRule*>(V->Rule)) {
        std::string D;
        Rule->GetDescription(D);
        // Splits the text at its first parenthesis: "Gap (Min=1)" would put "Gap " on the upper
        // line and "(Min=1)" on the lower. Without a parenthesis the whole text goes to the lower
        // line and the upper one is emptied.
        const std::size_t Open = D.find('(');
        RuleDescriptionLabel->SetCaption(Open == std::string::npos ? std::string() : D.substr(0, Open));
        RuleDetailsLabel->SetCaption(Open == std::string::npos ? D : D.substr(Open));
    } else {
        RuleDescriptionLabel->SetCaption("");
        RuleDetailsLabel->SetCaption("");
    }
    // The module carries no rule pictures.
    RuleImage->SetBitmap(platform::HBITMAP{});
    DescriptionLabel->SetCaption(V->GetDescriptionText());
    // Only a lone first primitive comes here. A violation with just Primitive2, or with neither,
    // takes the plural branch, where an absent one gives a blank line.
    if (V->Primitive1 && !V->Primitive2) {
        ViolationPrimitiveLabel->SetCaption(" Violating Primitive ");
        Prim1DescriptionLabel->SetCaption(Describe(*V->Primitive1));
        Prim2DescriptionLabel->SetCaption("");
        // The description takes over the unused second line: with the constructor's bounds its top
        // goes from 152 to 120 and its height from 40 to 40 + 16 = 56.
        DescriptionLabel->SetTop(Prim2DescriptionLabel->Top());
        DescriptionLabel->SetHeight(40 + Prim2DescriptionLabel->Height());
    } else {
        ViolationPrimitiveLabel->SetCaption(" Violating Primitives ");
        Prim1DescriptionLabel->SetCaption(V->Primitive1 ? Describe(*V->Primitive1) : std::string());
        Prim2DescriptionLabel->SetCaption(V->Primitive2 ? Describe(*V->Primitive2) : std::string());
        // Put back explicitly, because the report dialog may have shown a violation with one
        // primitive just before.
        DescriptionLabel->SetTop(152);
        DescriptionLabel->SetHeight(40);
    }
}

void TViolationDialogBase::Jump() {
    if (!FViolation || !FViolation->Board) return;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    FViolation->GetExtentRectangle(X1, Y1, X2, Y2);
    if (TViewManager* M = GetViewManager(*FViolation->Board)) M->ZoomToRect(X1, Y1, X2, Y2);
}

// One blink: both primitives are hidden, and shown again after a pause. The view manager is looked
// up before anything is hidden, and both loops must walk the same pointers, or an object would
// stay hidden.
void TViolationDialogBase::Highlight() {
    if (!FViolation || !FViolation->Board) return;
    TViewManager* M = GetViewManager(*FViolation->Board);
    if (!M) return;
    for (TPrimitive* P : {FViolation->Primitive1, FViolation->Primitive2})
        if (P) M->HidePrimitive(P);
    platform::Sleep(300);
    for (TPrimitive* P : {FViolation->Primitive1, FViolation->Primitive2})
        if (P) M->ShowPrimitive(P);
}

TViolationDetailsDlg::TViolationDetailsDlg(platform::TComponent* Owner, TViolation& Violation)
    : TViolationDialogBase(Owner, false) {
    SetName("ViolationDetailsDlg");
    // The result code decides each button's role, Default for mrOk and Cancel for mrCancel. Both
    // tuples must deduce to the same type, or the braced list does not compile.
    for (auto [Name, Caption, Result, Left] : {std::tuple{"OKButton", "OK", platform::mrOk, 344},
                                               std::tuple{"CancelButton", "Cancel", platform::mrCancel, 428}}) {
        auto* B = new platform::TButton(this);
        B->SetName(Name);
        B->SetParent(this);
        B->SetCaption(Caption);
        B->ModalResult = Result;
        B->Default = Result == platform::mrOk;
        B->Cancel = Result == platform::mrCancel;
        B->SetBounds(Left, 240, 76, 25);
    }
    ShowViolation(&Violation);
}

TViolationsReportDlg::TViolationsReportDlg(platform::TComponent* Owner, TPrimitive& Object)
    : TViolationDialogBase(Owner, true) {
    SetName("ViolationsReportDlg");
    auto* OK = new platform::TButton(this);
    OK->SetName("OKButton");
    OK->SetParent(this);
    OK->SetCaption("OK");
    OK->ModalResult = platform::mrOk;
    OK->Default = true;
    OK->SetBounds(428, 360, 76, 25);
    ViolationsListBox = new platform::TListBox(this);
    ViolationsListBox->SetName("ViolationsListBox");
    ViolationsListBox->SetParent(this);
    ViolationsListBox->SetBounds(8, 8, 496, 112);
    // A row and its Listed entry are added together and other objects are skipped in both, so a
    // row number is an index into Listed, not into the container: if item 1 of three is skipped,
    // row 1 stands for item 2.
    if (TContainer* List = Object.Violations.get())
        for (Integer I = 0; I < List->Count(); ++I)
            if (TViolation* V = AsViolation(static_cast<TPrimitive*>(List->GetItem(I)))) {
                const auto* Rule = dynamic_cast<const TRule*>(V->Rule);
                // Without a rule, or without an entry for its kind, Info is null and the row ends
                // in empty parentheses.
                const TRuleKindInfo* Info = Rule ? RuleKindInfo(Rule->GetRuleKind()) : nullptr;
                ViolationsListBox->Items().Add(V->GetName() + " (" +
                                               (Info ? std::string(Info->DisplayName) : std::string()) + ")");
                Listed.push_back(V);
            }
    ViolationsListBox->OnClick = [this](platform::TObject*) {
        const Integer I = ViolationsListBox->ItemIndex();
        // The index is negative while no row is selected; the details then stay as they are.
        if (I >= 0 && I < static_cast<Integer>(Listed.size())) ShowViolation(Listed[static_cast<std::size_t>(I)]);
    };
    if (ViolationsListBox->Count() > 0) {
        ViolationsListBox->SetItemIndex(0);
        // Called directly, so the first details do not depend on SetItemIndex raising a click.
        ShowViolation(Listed.front());
    }
}

void ShowViolationDetails(TPrimitive* Violation) {
    TViolation* V = AsViolation(Violation);
    if (!V) return;
    std::unique_ptr<TViolationDetailsDlg> Dialog(platform::TComponent::Create<TViolationDetailsDlg>(nullptr, *V));
    Dialog->ShowModal();
}

void ShowViolationsReport(TPrimitive* Object) {
    if (!Object || !Object->Violations || Object->Violations->Count() == 0) return;
    std::unique_ptr<TViolationsReportDlg> Dialog(platform::TComponent::Create<TViolationsReportDlg>(nullptr, *Object));
    // The container can hold items and yet no violation, so the filled list is tested as well; an
    // empty one means the dialog is destroyed without being shown.
    if (Dialog->ViolationsListBox->Count() == 0) return;
    Dialog->ShowModal();
}

// The primitive seam's violation details: the dialog above.
void TDialogLibraryBinding::ShowViolationDetails(TPrimitive& Violation) { trazelle::ShowViolationDetails(&Violation); }

}  // namespace trazelle
