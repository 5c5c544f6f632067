#include "dialogs/DialogBase.h"

#include "dialogs/EditorBinding.h"
#include "platform/core/DynLib.h"
#include "platform/core/Text.h"
#include "platform/gui/Gdi.h"

#include <algorithm>
#include <cstring>

namespace dorvatz {

// ---- Short strings ------------------------------------------------------------------------------

std::string FromShortString(const TShortString* S) { return S ? ShortText(*S) : std::string(); }

void ToShortString(TShortString* S, std::string_view Text, std::size_t Capacity) {
    if (S) SetShortText(*S, Text, std::min<std::size_t>(Capacity, 255));
}

// ---- Themed controls ----------------------------------------------------------------------------

void TTeThemeEdit::MarkShown() {
    FShown = Text();
    FRecorded = true;
}

TTeThemeComboBox::TTeThemeComboBox(platform::TComponent* AOwner) : platform::TComboBox(AOwner) {
    Style = platform::TComboBoxStyle::csDropDownList;
}

void TTeThemeComboBox::ClearItems() {
    Items().Clear();
    FValues.clear();
    SetItemIndex(-1);
}

void TTeThemeComboBox::AddItem(const std::string& Text, std::int64_t Value) {
    // A sorted list may put the item anywhere: keep the values in the items' order.
    const Integer At = Items().Add(Text);
    if (At < 0) return;
    FValues.insert(FValues.begin() + std::min<std::size_t>(static_cast<std::size_t>(At), FValues.size()), Value);
}

std::int64_t TTeThemeComboBox::ItemValue(Integer Index) const {
    return Index >= 0 && static_cast<std::size_t>(Index) < FValues.size() ? FValues[static_cast<std::size_t>(Index)]
                                                                          : 0;
}

Integer TTeThemeComboBox::IndexOfValue(std::int64_t Value) const {
    const auto It = std::find(FValues.begin(), FValues.end(), Value);
    return It == FValues.end() ? -1 : static_cast<Integer>(It - FValues.begin());
}

void TTeThemeComboBox::MarkShown() {
    FShownIndex = ItemIndex();
    FShownText = Text();
    FRecorded = true;
}

// ---- The dialog base --------------------------------------------------------------------------------

TLibraryDialog::TLibraryDialog(const std::string& FormName, const std::string& Caption) : platform::TForm(nullptr) {
    SetName(FormName);
    SetCaption(Caption);
    BorderStyle = platform::TFormBorderStyle::bsDialog;
    BorderIcons = platform::biSystemMenu | platform::biHelp;
    Position = platform::TPosition::poScreenCenter;
}

TLibraryDialog::~TLibraryDialog() = default;

void TLibraryDialog::FinishForm() {
    SetUpComponentHandles();
    SetupHelpButtonClickEvent();
}

bool TLibraryDialog::AnyControlChanged() const {
    for (Integer I = 0; I < ComponentCount(); ++I) {
        platform::TComponent* C = Components(I);
        if (auto* E = dynamic_cast<TTeThemeEdit*>(C); E && !E->Unchanged()) return true;
        if (auto* B = dynamic_cast<TTeThemeComboBox*>(C); B && !B->Unchanged()) return true;
        if (auto* K = dynamic_cast<TTeThemeCheckBox*>(C); K && !K->Unchanged()) return true;
        if (auto* R = dynamic_cast<TTeThemeRadioButton*>(C); R && !R->Unchanged()) return true;
        if (auto* S = dynamic_cast<TTeThemeSpinEdit*>(C); S && !S->Unchanged()) return true;
    }
    return false;
}

bool TLibraryDialog::RunDialog() {
    SetState_AllControls();
    if (ShowModal() != platform::mrOk) return false;
    GetState_AllControls();
    return true;
}

void TLibraryDialog::SetUpComponentHandles() {
    FHelpButton = nullptr;
    for (Integer I = 0; I < ComponentCount(); ++I) {
        auto* B = dynamic_cast<platform::TButton*>(Components(I));
        if (!B) continue;
        const std::string C = platform::UpperCase(B->Caption());
        if (C == "HELP" || C == "&HELP") FHelpButton = B;
    }
}

void TLibraryDialog::SetupHelpButtonClickEvent() {
    if (FHelpButton) FHelpButton->OnClick = [this](platform::TObject*) { HelpButtonClickEvent(); };
}

// No dialog of the library has help topics of its own; the button answers nothing.
void TLibraryDialog::HelpButtonClickEvent() {}

namespace {

// Gives Font to the control and to everything it holds.
void SetFontOfControls(platform::TControl& Control, const platform::TFont& Font) {
    Control.Font().Assign(Font);
    if (auto* W = dynamic_cast<platform::TWinControl*>(&Control))
        for (Integer I = 0; I < W->ControlCount(); ++I) SetFontOfControls(*W->Controls(I), Font);
}

}  // namespace

void TLibraryDialog::DoShow() {
    // The host's dialog font, looked up each time (a host that lacks the entry keeps the
    // form's own fonts).
    using TDialogFont = std::intptr_t (*)();
    const auto GetFont =
        reinterpret_cast<TDialogFont>(platform::GetMainProgramProcAddress("ClientAPI_GetState_DialogFontHandle"));
    if (const std::intptr_t Handle = GetFont ? GetFont() : -1; Handle != 0 && Handle != -1) {
        platform::LOGFONT Log{};
        if (platform::GetObject(static_cast<platform::HFONT>(static_cast<std::uint64_t>(Handle)), sizeof Log, &Log) ==
            sizeof Log) {
            platform::TFont F;
            F.SetName(std::string(Log.lfFaceName, strnlen(Log.lfFaceName, sizeof Log.lfFaceName)));
            if (Log.lfHeight != 0) F.SetHeight(Log.lfHeight);
            SetFontOfControls(*this, F);
        }
    }
    platform::TForm::DoShow();
}

void TLibraryDialog::ApplyThemeFormColor() { SetColor(platform::clBtnFace); }

void TLibraryDialog::RunHelp(std::string_view FileName, std::string_view Topic, bool Popup) {
    // A buffer of 255 characters and the closing NUL, as the module's entry takes it.
    char Parameters[256] = {};
    const std::string Text = HelpRequestParameters(FileName, Topic, Popup);
    std::memcpy(Parameters, Text.data(), std::min<std::size_t>(Text.size(), 255));
    editor::PcbApi_SendCommand("Client:RunHelpTopic", Parameters, std::uint16_t{255}, PcbApiHandle{0});
}

std::string HelpRequestParameters(std::string_view FileName, std::string_view Topic, bool Popup) {
    auto Clean = [](std::string_view S) {
        std::string Out;
        for (char C : S)
            if (C != '|' && C != '=') Out += C;
        return Out;
    };
    return platform::CutText(
        "FileName = " + Clean(FileName) + " | Topic = " + Clean(Topic) + " | Popup = " + (Popup ? "TRUE" : "FALSE"),
        255);
}

// ---- Laying out a form ------------------------------------------------------------------------------

TFormRows::TFormRows(platform::TWinControl& Parent, Integer Left, Integer Top, Integer LabelWidth, Integer FieldWidth,
                     Integer RowHeight)
    : FParent(Parent),
      FLeft(Left),
      FTop(Top),
      FLabelWidth(LabelWidth),
      FFieldWidth(FieldWidth),
      FRowHeight(RowHeight) {}

platform::TComponent* TFormRows::Owner() const {
    platform::TCustomForm* Form = FParent.ParentForm();
    return Form ? static_cast<platform::TComponent*>(Form) : &FParent;
}

platform::TLabel& TFormRows::Note(const std::string& Caption) {
    auto* L = new platform::TLabel(Owner());
    L->SetParent(&FParent);
    L->SetCaption(Caption);
    L->SetBounds(FLeft, FTop + 4, FLabelWidth + FFieldWidth, 16);
    FTop += FRowHeight;
    return *L;
}

void TFormRows::Place(platform::TControl& C, const std::string& Name, const std::string& Label) {
    auto* L = new platform::TLabel(Owner());
    L->SetParent(&FParent);
    L->SetCaption(Label);
    L->SetBounds(FLeft, FTop + 4, FLabelWidth - 4, 16);
    C.SetName(Name);
    C.SetParent(&FParent);
    C.SetBounds(FLeft + FLabelWidth, FTop, FFieldWidth, 21);
    if (auto* W = dynamic_cast<platform::TWinControl*>(&C)) L->FocusControl = W;
    FTop += FRowHeight;
}

void TFormRows::PlaceCheck(platform::TControl& C, const std::string& Name, const std::string& Caption) {
    C.SetName(Name);
    C.SetParent(&FParent);
    C.SetCaption(Caption);
    C.SetBounds(FLeft, FTop + 2, FLabelWidth + FFieldWidth, 17);
    FTop += FRowHeight;
}

platform::TGroupBox& AddGroup(platform::TWinControl& Parent, const std::string& Name, const std::string& Caption,
                              Integer Left, Integer Top, Integer Width, Integer Height) {
    platform::TCustomForm* Form = Parent.ParentForm();
    auto* G = new platform::TGroupBox(Form ? static_cast<platform::TComponent*>(Form) : &Parent);
    G->SetName(Name);
    G->SetParent(&Parent);
    G->SetCaption(Caption);
    G->SetBounds(Left, Top, Width, Height);
    return *G;
}

void AddOkCancel(platform::TCustomForm& Form, const std::string& OkName, const std::string& CancelName) {
    const Integer W = 75, H = 25, Gap = 8;
    auto* Ok = new TTeThemeButton(&Form);
    Ok->SetName(OkName);
    Ok->SetParent(&Form);
    Ok->SetCaption("OK");
    Ok->ModalResult = platform::mrOk;
    Ok->Default = true;
    auto* Cancel = new TTeThemeButton(&Form);
    Cancel->SetName(CancelName);
    Cancel->SetParent(&Form);
    Cancel->SetCaption("Cancel");
    Cancel->ModalResult = platform::mrCancel;
    Cancel->Cancel = true;
    const Integer Top = Form.ClientHeight() - H - Gap;
    Cancel->SetBounds(Form.ClientWidth() - W - Gap, Top, W, H);
    Ok->SetBounds(Form.ClientWidth() - 2 * W - 2 * Gap, Top, W, H);
}

}  // namespace dorvatz
