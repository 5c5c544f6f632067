/*
 * Shows the sections of the board report as a check list, with one more box for selected objects,
 * and carries the ticks between the caller's record and the form. The exported entry copies the
 * record's bytes into Options, runs the dialog and copies them back on OK. SetState_AllControls
 * turns those bytes into ticks and GetState_AllControls turns ticks into bytes. The key text links
 * a row to its byte, so the table that fills the list also finds the rows again.
 */
#include "dialogs/ReportOptions.h"

namespace dorvatz {

using namespace trazelle;

TReportForm::TReportForm() : TLibraryDialog("ReportForm", "Board Report") {
    BorderIcons = 0;
    SetClientWidth(380);
    SetClientHeight(420);
    auto* Note = new platform::TLabel(this);
    Note->SetParent(this);
    Note->SetCaption("Check items that you would like included in the report");
    Note->SetBounds(8, 8, 360, 16);
    Sections = new platform::TCheckListBox(this);
    Sections->SetName("ReportSections");
    Sections->SetParent(this);
    Sections->SetBounds(8, 28, 250, 350);
    for (std::size_t B = BoardReportFirstSection; B <= BoardReportLastSection; ++B)
        Sections->Items().Add(BoardReportSettingsKeys[B]);
    SelectBox = new TTeThemeCheckBox(this);
    SelectBox->SetName("SelectBox");
    SelectBox->SetParent(this);
    SelectBox->SetCaption("&Selected objects only");
    SelectBox->SetBounds(8, 388, 250, 20);
    struct TButtonDef {
        const char* Name;
        const char* Caption;
        platform::TModalResult Result;
    };
    Integer Top = 28;
    for (const TButtonDef& D : {TButtonDef{"AllOnButton", "&All On", platform::mrNone},
                                TButtonDef{"AllOffButton", "All &Off", platform::mrNone},
                                TButtonDef{"ReportButton", "Report", platform::mrOk},
                                TButtonDef{"CloseButton", "Close", platform::mrCancel}}) {
        auto* B = new TTeThemeButton(this);
        B->SetName(D.Name);
        B->SetParent(this);
        B->SetCaption(D.Caption);
        B->ModalResult = D.Result;
        B->Default = D.Result == platform::mrOk;
        B->Cancel = D.Result == platform::mrCancel;
        B->SetBounds(270, Top, 100, 25);
        // The larger step sets the closing buttons apart: the four tops come out at 28, 60, 92 and
        // 132.
        Top += D.Result == platform::mrNone ? 32 : 40;
        const bool On = std::string_view(D.Name) == "AllOnButton";
        if (D.Result == platform::mrNone)
            B->OnClick = [this, On](platform::TObject*) {
                // On is captured by value because it ends with its loop pass. Only the section
                // rows change; SelectBox keeps its tick.
                for (Integer I = 0; I < Sections->Count(); ++I) Sections->SetChecked(I, On);
            };
    }
    FinishForm();
}

void TReportForm::SetState_AllControls() {
    for (std::size_t B = BoardReportFirstSection; B <= BoardReportLastSection; ++B) {
        // Looks the row up by its text, not by B minus the first section, so the order of the rows
        // does not matter. A key without a row is passed over.
        const Integer I = Sections->Items().IndexOf(BoardReportSettingsKeys[B]);
        if (I >= 0 && Sections->Items()[I] == BoardReportSettingsKeys[B]) Sections->SetChecked(I, Options[B] != 0);
    }
    SelectBox->SetChecked(Options[BoardReportSelectedObjects] != 0);
}

void TReportForm::GetState_AllControls() {
    for (std::size_t B = BoardReportFirstSection; B <= BoardReportLastSection; ++B) {
        const Integer I = Sections->Items().IndexOf(BoardReportSettingsKeys[B]);
        // A ticked row is stored as 1 whatever nonzero value came in, so a byte of 5 returns as 1.
        // A key without a row gives 0.
        Options[B] = I >= 0 && Sections->Checked(I) ? 1 : 0;
    }
    Options[BoardReportSelectedObjects] = SelectBox->Checked() ? 1 : 0;
}

}  // namespace dorvatz

DORVATZ_EXPORT std::uint8_t DORVATZ_RunChangeBoardReportOptionsDialog(trazelle::TBoardReportOptions* Options) {
    using namespace dorvatz;
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        if (!Options) return 0;
        auto Form = MakeDialog<TReportForm>();
        std::uint8_t* Bytes = Options->Bytes();
        // The whole range is copied, not just the sections, so a byte that no control covers would
        // go back as it came.
        for (std::size_t B = 1; B < trazelle::BoardReportOptionCount; ++B) Form->Options[B] = Bytes[B];
        if (!Form->RunDialog()) return 0;
        for (std::size_t B = 1; B < trazelle::BoardReportOptionCount; ++B) Bytes[B] = Form->Options[B];
        return 1;
    });
}
