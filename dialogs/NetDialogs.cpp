/*
 * Edits a net's colour, visibility and selection, and supplies the clickable colour box used for
 * it. The net dialog reads the board and net records when it is built, shows them in its controls,
 * and on reading the controls back writes both records and then the net's primitive flags.
 * Selection is carried in the attribute word, which is therefore loaded from the primitive record
 * first and compared with it again after the write. The exported function reports a change only
 * when OK was pressed and something differs from what was shown.
 */
#include "dialogs/NetDialogs.h"

#include "dialogs/EditorBinding.h"
#include "platform/gui/Gdi.h"

#include <cstdio>

namespace dorvatz {

namespace ed = editor;

TColorBox::TColorBox(platform::TComponent* AOwner) : platform::TCustomControl(AOwner) {
    OnClick = [this](platform::TObject*) { ChooseColor(); };
}

void TColorBox::SetBoxColor(std::uint32_t Value) {
    // Only the low 24 bits are kept, so 0xFF123456 is stored as 0x123456 and always prints as six
    // hex digits.
    FColor = Value & 0xFFFFFF;
    Invalidate();
}

void TColorBox::ChooseColor() {
    std::uint32_t Copy = FColor;
    platform::TCustomForm* Form = ParentForm();
    // The parent form takes no input while the colour dialog is open; it is enabled again before
    // it is given the focus, since a disabled window cannot hold it.
    if (Form) Form->SetEnabled(false);
    ed::PcbApi_RunColorDialog(Copy);
    if (Form) {
        Form->SetEnabled(true);
        Form->SetFocus();
    }
    SetBoxColor(Copy);
    Repaint();
}

void TColorBox::Paint(platform::HDC Dc) {
    const platform::RECT R{0, 0, Width(), Height()};
    const platform::HBRUSH Brush = platform::CreateSolidBrush(static_cast<platform::COLORREF>(FColor));
    platform::FillRect(Dc, &R, Brush);
    // The brush is created on each paint and must be deleted here, or every repaint would leak a
    // GDI object.
    platform::DeleteObject(Brush);
}

std::string TColorBox::GetScriptValue() const {
    char Text[16];
    std::snprintf(Text, sizeof Text, "0x%06X", static_cast<unsigned>(FColor));
    return Text;
}

void TColorBox::SetScriptValue(const std::string& Value) {
    try {
        // Base 0 lets the prefix choose the number base, so "0xFF" and "255" both give 255, and
        // the text from GetScriptValue reads back to the same colour. Text that is no number makes
        // stoul throw.
        SetBoxColor(static_cast<std::uint32_t>(std::stoul(Value, nullptr, 0)));
    } catch (...) {
        // Not a colour: the box keeps its colour.
    }
}

TChangeNet::TChangeNet(THandle Board, THandle Net) : TLibraryDialog("Net", "Net"), FBoard(Board), FNet(Net) {
    FBoard.Transfer(DirectionRead);
    FNet.Transfer(DirectionRead);
    std::uint16_t Work = 0;
    std::uint8_t Layer = 0, Moveable = 0;
    THandle NetOf = 0, Component = 0;
    // A result of 0 means the query succeeded; otherwise the attribute word that came with the net
    // record is used.
    if (ed::PcbApi_QueryPrimitive(DirectionRead, Net, &FFlags, &Work, &Layer, &NetOf, &Component, &Moveable) != 0)
        FFlags = FNet.Attributes;
    FNet.Attributes = FFlags;

    SetClientWidth(300);
    SetClientHeight(190);
    platform::TGroupBox& Group = AddGroup(*this, "PropertiesGroup", "Properties", 8, 8, 284, 140);
    TFormRows Rows(Group, 10, 20, 90, 170);
    NetName = &Rows.Field<TTeThemeEdit>("NetName", "Net Name");
    NetName->ReadOnly = true;
    NetName->Font().SetColor(platform::clBlue);
    NetColor = &Rows.Field<TColorBox>("NetColor", "Color");
    Hide = &Rows.Field<TTeThemeCheckBox>("Hide", "Hide");
    Selection = &Rows.Field<TTeThemeCheckBox>("Selection", "Selection");
    AddOkCancel(*this);
    FinishForm();
}

void TChangeNet::SetState_AllControls() {
    SetEditText(*NetName, FNet.GetName());
    NetColor->SetBoxColor(FNet.Color);
    // The record stores visibility and the box shows its opposite, so a Visible of 0 ticks Hide;
    // reading back inverts it again.
    SetCheck(*Hide, FNet.Visible == 0);
    SetCheck(*Selection, FNet.GetSelected());
    // Changed compares the box with this copy, because FNet.Color is overwritten when the controls
    // are read.
    FShownColor = FNet.Color;
}

bool TChangeNet::Changed() const { return AnyControlChanged() || NetColor->BoxColor() != FShownColor; }

void TChangeNet::GetState_AllControls() {
    FNet.Color = NetColor->BoxColor();
    FNet.Visible = Hide->Checked() ? 0 : 1;
    FNet.SetSelected(Selection->Checked());
    // Taken after SetSelected, so FFlags holds the selection the user chose.
    FFlags = FNet.Attributes;
    FBoard.Transfer(DirectionWrite);
    FNet.Transfer(DirectionWrite);
    // The selection lives in the net's primitive record: read it again and write it back with
    // the flags word the dialog set.
    std::uint16_t Attributes = 0, Work = 0;
    std::uint8_t Layer = 0, Moveable = 0;
    THandle NetOf = 0, Component = 0;
    // The fresh read supplies the work, layer, net, component and moveable values, which go back
    // unchanged with the new flags. If the read fails or the flags already agree, nothing is
    // written.
    if (ed::PcbApi_QueryPrimitive(DirectionRead, FNet.Handle, &Attributes, &Work, &Layer, &NetOf, &Component,
                                  &Moveable) == 0 &&
        Attributes != FFlags)
        ed::PcbApi_QueryPrimitive(DirectionWrite, FNet.Handle, &FFlags, &Work, &Layer, &NetOf, &Component, &Moveable);
}

}  // namespace dorvatz

DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeNetDialog(PcbApiHandle Board, PcbApiHandle Net) {
    using namespace dorvatz;
    return GuardedEntry<std::int32_t>(DialogNoChange, [&]() -> std::int32_t {
        auto Form = MakeDialog<TChangeNet>(Board, Net);
        return Form->RunDialog() && Form->Changed() ? DialogOk : DialogNoChange;
    });
}
