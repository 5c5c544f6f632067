/*
 * Lets the user choose which pads and vias get teardrops, their style, and whether to add or
 * remove them. The exported entry copies the caller's record into the form's Options, runs the
 * dialog and copies Options back. SetState_AllControls and GetState_AllControls move the values
 * between Options and the controls, and ApplyActionRule keeps the enabled controls in step with
 * the chosen action.
 */
#include "dialogs/TeardropOptions.h"

namespace dorvatz {

TTearDropForm::TTearDropForm() : TLibraryDialog("TearDropForm", "Teardrop Options") {
    BorderIcons = 0;
    SetClientWidth(330);
    SetClientHeight(250);
    platform::TGroupBox& General = AddGroup(*this, "GeneralGroup", " &General ", 8, 8, 150, 100);
    // The parent is a parameter because the boxes sit both in the General group and directly on
    // the form; Left and Top count from that parent.
    const auto Check = [this](platform::TWinControl& Parent, const char* Name, const char* Caption, Integer Left,
                              Integer Top) {
        auto* B = new TTeThemeCheckBox(this);
        B->SetName(Name);
        B->SetCaption(Caption);
        B->SetParent(&Parent);
        B->SetBounds(Left, Top, 140, 20);
        return B;
    };
    Pads = Check(General, "PadsCheckBox", "All Pads", 10, 20);
    Vias = Check(General, "ViasCheckBox", "All Vias", 10, 44);
    Selected = Check(General, "SelectedCheckBox", "Selected Objects Only", 10, 68);
    const auto Radio = [this](const char* Name, const char* Caption, const char* A, const char* B, Integer Left,
                              Integer Top) {
        auto* G = new platform::TRadioGroup(this);
        G->SetName(Name);
        G->SetCaption(Caption);
        G->SetParent(this);
        G->SetBounds(Left, Top, 150, 70);
        G->Items().Add(A);
        G->Items().Add(B);
        return G;
    };
    // The order of the two captions fixes the item indexes used below: 0 is Add and Arc, 1 is
    // Remove and Track.
    Action = Radio("ActionRadioGroup", " &Action ", "Add", "Remove", 166, 8);
    Style = Radio("StyleRadioGroup", " &Teardrop Style ", "Arc", "Track", 166, 84);
    Report = Check(*this, "ReportCheckBox", "Create Report", 16, 120);
    Force = Check(*this, "ForceCheckBox", "Force Teardrops", 16, 144);
    Action->OnClick = [this](platform::TObject*) { ApplyActionRule(); };
    AddOkCancel(*this, "OKButton", "CancelButton");
    FinishForm();
}

void TTearDropForm::ApplyActionRule() {
    // Only index 1 counts as removing, so a group with nothing selected leaves the three controls
    // enabled.
    const bool Remove = Action->ItemIndex() == 1;
    Style->SetEnabled(!Remove);
    Report->SetEnabled(!Remove);
    Force->SetEnabled(!Remove);
}

void TTearDropForm::SetState_AllControls() {
    Pads->SetChecked(Options.AllPads != 0);
    Vias->SetChecked(Options.AllVias != 0);
    Selected->SetChecked(Options.Selected != 0);
    Report->SetChecked(Options.Report != 0);
    Force->SetChecked(Options.Force != 0);
    // A style other than Track shows as Arc, and GetState_AllControls then stores it as Arc. The
    // action works the same way, with Add as the fallback.
    Style->SetItemIndex(Options.Style == trazelle::TearDropStyleTrack ? 1 : 0);
    Action->SetItemIndex(Options.Action == trazelle::TearDropActionRemove ? 1 : 0);
    // Called directly so that the enabled state fits the loaded action, whether or not setting the
    // index raises OnClick.
    ApplyActionRule();
}

void TTearDropForm::GetState_AllControls() {
    Options.AllPads = Pads->Checked() ? 1 : 0;
    Options.AllVias = Vias->Checked() ? 1 : 0;
    Options.Selected = Selected->Checked() ? 1 : 0;
    // Whether a control is enabled is not looked at: with Remove chosen, the report, force and
    // style values are still stored as the controls show them.
    Options.Report = Report->Checked() ? 1 : 0;
    Options.Force = Force->Checked() ? 1 : 0;
    Options.Style = Style->ItemIndex() == 1 ? trazelle::TearDropStyleTrack : trazelle::TearDropStyleArc;
    Options.Action = Action->ItemIndex() == 1 ? trazelle::TearDropActionRemove : trazelle::TearDropActionAdd;
}

}  // namespace dorvatz

DORVATZ_EXPORT std::uint8_t DORVATZ_RunPCBTearDropOptionsDialog(trazelle::TTearDropOptions* Options) {
    using namespace dorvatz;
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        if (!Options) return 0;
        auto Form = MakeDialog<TTearDropForm>();
        Form->Options = *Options;
        const bool Ok = Form->RunDialog();
        *Options = Form->Options;
        return Ok ? 1 : 0;
    });
}
