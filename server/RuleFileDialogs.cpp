#include "server/RuleFileDialogs.h"

#include "platform/gui/PaintHelpers.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "server/VFSAPI.h"

#include <memory>

namespace trazelle {

namespace {
// Red, green and blue 128.
constexpr platform::TColor CategoryRowColor = 8421504;
}  // namespace

TChooseRuleForm::TChooseRuleForm(platform::TComponent* AOwner, const TRuleKindSet& Allowed, const TRuleKindSet& Marked)
    : TServerDialog(AOwner) {
    using namespace platform;
    SetName("ChooseRuleForm");
    SetCaption("Choose Design Rule Type");
    SetBounds(0, 0, 320, 460);
    MainGrid = new TListBox(this);
    MainGrid->SetName("MainGrid");
    MainGrid->SetParent(this);
    MainGrid->SetBounds(8, 8, 296, 380);
    MainGrid->SetMultiSelect(true);
    MainGrid->Style = TListBoxStyle::lbOwnerDrawFixed;
    MainGrid->ItemHeight = 18;
    MainGrid->OnDrawItem = [this](TWinControl*, Integer Row, TRect Rect, TOwnerDrawState State) {
        GridCustomDrawCell(Row, Rect, State);
    };
    MainGrid->OnClick = [this](TObject*) { CollectChoice(); };
    MainGrid->OnKeyDown = [this](TObject*, std::uint16_t&, TShiftState) { CollectChoice(); };
    for (Integer Category = 1; Category <= RuleCategoryCount; ++Category) {
        MainGrid->Items().Add(std::string(RuleCategoryName(Category)));
        RowKinds.push_back(-1);
        const auto InCategory = RuleCategoryKinds(Category);
        for (Integer K = 0; K < RuleKindCount; ++K) {
            const auto I = static_cast<std::size_t>(K);
            // A kind in several categories shows once, under its own.
            if (!Allowed[I] || !InCategory[I] || RuleKindCategory(K) != Category) continue;
            MainGrid->Items().Add(std::string(RuleKindInfo(K)->DisplayName));
            RowKinds.push_back(K);
        }
    }
    // Marked once the list is complete (a change of the items clears the selection).
    for (std::size_t Row = 0; Row < RowKinds.size(); ++Row)
        if (RowKinds[Row] >= 0 && Marked[static_cast<std::size_t>(RowKinds[Row])])
            MainGrid->SetSelected(static_cast<Integer>(Row), true);
    for (auto [Button, Name, Result] :
         {std::tuple{&Button_OK, "Button_OK", mrOk}, std::tuple{&Button_Cancel, "Button_Cancel", mrCancel}}) {
        auto* B = new TButton(this);
        B->SetName(Name);
        B->SetCaption(Result == mrOk ? "OK" : "Cancel");
        B->ModalResult = Result;
        B->Default = Result == mrOk;
        B->Cancel = Result == mrCancel;
        B->SetParent(this);
        B->SetBounds(Result == mrOk ? 144 : 228, 396, 76, 25);
        *Button = B;
    }
}

TChooseRuleForm::TChooseRuleForm(platform::TComponent* AOwner, const TRuleKindSet& Allowed, Integer Kind)
    : TChooseRuleForm(AOwner, Allowed, TRuleKindSet{}) {
    MainGrid->SetMultiSelect(false);
    for (std::size_t Row = 0; Row < RowKinds.size(); ++Row)
        if (RowKinds[Row] == Kind && Kind >= 0) {
            MainGrid->SetItemIndex(static_cast<Integer>(Row));
            FChosenKind = Kind;
        }
    MainGrid->OnDblClick = [this](platform::TObject*) {
        CollectChoice();
        if (RowKind(MainGrid->ItemIndex()) >= 0) SetModalResult(platform::mrOk);
    };
}

Integer TChooseRuleForm::RowKind(Integer Row) const {
    return Row >= 0 && Row < static_cast<Integer>(RowKinds.size()) ? RowKinds[static_cast<std::size_t>(Row)] : -1;
}

void TChooseRuleForm::CollectChoice() {
    if (const Integer K = RowKind(MainGrid->ItemIndex()); K >= 0) FChosenKind = K;
}

TRuleKindSet TChooseRuleForm::ChosenKinds() const {
    TRuleKindSet Kinds{};
    for (std::size_t Row = 0; Row < RowKinds.size(); ++Row)
        if (RowKinds[Row] >= 0 && MainGrid->Selected(static_cast<Integer>(Row)))
            Kinds[static_cast<std::size_t>(RowKinds[Row])] = true;
    return Kinds;
}

void TChooseRuleForm::GridCustomDrawCell(Integer Row, platform::TRect Rect, unsigned State) {
    using namespace platform;
    const HDC Dc = MainGrid->CanvasHandle();
    const bool Category = RowKind(Row) < 0;
    const bool Highlight = !Category && (MainGrid->MultiSelect() ? MainGrid->Selected(Row) : (State & odSelected) != 0);
    FillSolid(Dc, Rect, Category ? CategoryRowColor : Highlight ? clHighlight : clWindow);
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, ColorToRGB(Category ? clWhite : Highlight ? clHighlightText : clWindowText));
    TextOut(Dc, Rect.Left + (Category ? 2 : 18), Rect.Top + 1, MainGrid->Items()[Row]);
}

bool ChooseRuleKinds(TRuleKindSet& Kinds, const TRuleKindSet& Allowed) {
    std::unique_ptr<TChooseRuleForm> Form(platform::TComponent::Create<TChooseRuleForm>(nullptr, Allowed, Kinds));
    if (Form->ShowModal() != platform::mrOk) return false;
    Kinds = Form->ChosenKinds();
    return true;
}

bool ChooseRuleKind(Integer& Kind, const TRuleKindSet& Allowed) {
    std::unique_ptr<TChooseRuleForm> Form(platform::TComponent::Create<TChooseRuleForm>(nullptr, Allowed, Kind));
    if (Form->ShowModal() != platform::mrOk || Form->ChosenKind() < 0) return false;
    Kind = Form->ChosenKind();
    return true;
}

namespace {

class TServerRuleFileServices final : public TRuleFileServices {
public:
    bool ChooseRuleKinds(TRuleKindSet& Kinds, const TRuleKindSet& Allowed) override {
        return trazelle::ChooseRuleKinds(Kinds, Allowed);
    }
    bool ExecuteRuleFileDialog(bool Save, std::string& FileName) override {
        filedialogs::TFileRecord& Record =
            filedialogs::FileRecord(Save ? filedialogs::frExportRulesToFile : filedialogs::frImportRules);
        if (!FileName.empty()) Record.Path = FileName;
        if (!Record.Execute()) return false;
        FileName = Record.Path;
        return true;
    }
};

TServerRuleFileServices ServerRuleFileServices;

}  // namespace

void InstallRuleFileDialogs() { InstallRuleFileServices(&ServerRuleFileServices); }
void ResetRuleFileDialogs() {
    if (RuleFileServicesInstalled() && &RuleFileServices() == &ServerRuleFileServices) ResetRuleFileServices();
}

}  // namespace trazelle
