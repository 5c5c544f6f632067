/*
 * Drives two modal editors that write straight into a pad: a property form and a grid with the
 * size and shape on layers 1 to 32. The property form copies the pad to its controls in
 * LoadFromPad and the controls to the pad in ApplyToPad, which several handlers also call while
 * the form is open. FLoading holds those calls back while the controls are being filled. The grid
 * has the same pair in FillGrid and ApplyGrid, and the property form opens it for a full stack. A
 * service object at the end makes the property form available to the rest of the program.
 */
#include "server/paddialogs/PadDialogs.h"

#include "model/base/Layers.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "server/XPCombo.h"
#include "server/XPEdits2.h"
#include "services/setup/PadDialogServices.h"
#include "services/tools/TreeListReportServices.h"
#include "setup/dialogs/SetupForms.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace trazelle {

using namespace platform;

namespace {

// Adds the names only on the first call, so it can run on each reload. Any shape other than
// rectangular or octagonal is shown as Round, and the index set here is the one ReadShapeCombo
// turns back into a shape, so the order of the names matters.
void FillPadShapeCombo(TComboBox& C, TShapeKind Shape) {
    if (C.Items().Count() == 0)
        for (const char* S : {"Round", "Rectangle", "Octagonal"}) C.Items().Add(S);
    C.SetItemIndex(Shape == PadShape::Rectangular ? 1 : Shape == PadShape::Octagonal ? 2 : 0);
}

// Only 0 and 1 are tested; every other index, -1 included, reads as octagonal. FillPadShapeCombo
// has to run first so that an index is set.
TShapeKind ReadShapeCombo(const TComboBox& C) {
    switch (C.ItemIndex()) {
        case 0: return PadShape::Round;
        case 1: return PadShape::Rectangular;
        default: return PadShape::Octagonal;
    }
}

TRadioButton* AddRadio(TWinControl* Parent, const char* Name, const char* Caption, Integer X, Integer Y, Integer W) {
    auto* R = new TRadioButton(Parent);
    R->SetName(Name);
    R->SetParent(Parent);
    R->SetCaption(Caption);
    R->SetBounds(X, Y, W, 19);
    return R;
}

}  // namespace

TChangePad::TChangePad(TComponent* AOwner, TBoard& ABoard, TPad& APad)
    : TServerDialog(AOwner), Board(ABoard), Pad(APad) {
    SetName("ChangePad");
    SetCaption("Pad");
    SetBounds(0, 0, 640, 560);
    // Puts the label at X and the edit box 84 further right, both on the same row.
    const auto Field = [this](TWinControl* P, const char* Name, const char* Caption, Integer X, Integer Y, Integer W) {
        AddLabel(P, std::string("Label_") + Name, Caption, X, Y, 80);
        return AddEdit(P, Name, X + 84, Y, W);
    };
    Designator = Field(this, "Designator", "Designator", 8, 8, 120);
    HoleSize = Field(this, "HoleSize", "Hole Size", 8, 36, 120);
    Rotation = Field(this, "Rotation", "Rotation", 8, 64, 120);
    AddLabel(this, "Label_Location", "Location", 8, 92, 80);
    XLocation = Field(this, "XLocation", "X:", 8, 116, 120);
    YLocation = Field(this, "YLocation", "Y:", 8, 144, 120);

    TGroupBox* Props = AddGroupBox(this, "GroupBox_Properties", "Properties", 230, 8, 400, 170);
    AddLabel(Props, "Label_Layer", "Layer", 10, 18, 90);
    Layer = new TXPComboBox(Props);
    Layer->SetName("Layer");
    Layer->SetParent(Props);
    Layer->SetStyle(TComboBoxStyle::csDropDownList);
    Layer->SetBounds(110, 18, 180, 21);
    // A layer change reaches the pad at once through this handler, whereas a net change is only
    // read at the next ApplyPadFields.
    Layer->OnChange = [this](TObject*) { UpdateLayerControls(); };
    AddLabel(Props, "Label_Net", "Net", 10, 44, 90);
    Net = new TXPComboBox(Props);
    Net->SetName("Net");
    Net->SetParent(Props);
    Net->SetStyle(TComboBoxStyle::csDropDownList);
    Net->SetBounds(110, 44, 180, 21);
    AddLabel(Props, "Label_ElectricalType", "Electrical Type", 10, 70, 90);
    DaisyChainStyle = AddComboBox(Props, "DaisyChainStyle", 110, 70, 180, {"Load", "Terminator", "Source"}, true);
    Locked = AddCheckBox(Props, "Locked", "Locked", 10, 98, 100);
    Plated = AddCheckBox(Props, "Plated", "Plated", 120, 98, 100);
    Plated->OnClick = [this](TObject*) { ApplyIfIdle(); };
    AddLabel(Props, "Label_Testpoint", "Testpoint", 10, 126, 70);
    TopTestpointCheckBox = AddCheckBox(Props, "TopTestpointCheckBox", "Top", 90, 126, 60);
    BottomTestpointCheckBox = AddCheckBox(Props, "BottomTestpointCheckBox", "Bottom", 160, 126, 80);
    // The testpoint boxes only update the Locked box; their own state reaches the pad with the
    // next apply.
    TopTestpointCheckBox->OnClick = [this](TObject*) { UpdateLockState(); };
    BottomTestpointCheckBox->OnClick = [this](TObject*) { UpdateLockState(); };

    // Lets Enter write the typed values to the pad while the form stays open. It is attached to
    // the hole size, the two mask values and the size boxes; the designator, rotation and location
    // boxes do not have it.
    const auto OnEnter = [this](TObject*, std::uint16_t& Key, TShiftState) {
        if (Key == VK_RETURN) ApplyIfIdle();
    };
    TGroupBox* Paste = AddGroupBox(this, "GroupBox_PasteMask", "Paste Mask Expansion", 8, 186, 300, 90);
    RuleBasedPasteMaskExpansion =
        AddRadio(Paste, "RuleBasedPasteMaskExpansion", "Expansion value from rules", 10, 18, 260);
    SpecifyPasteMaskExpansion = AddRadio(Paste, "SpecifyPasteMaskExpansion", "Specify expansion value", 10, 40, 180);
    PasteMaskEdit = AddEdit(Paste, "PasteMaskEdit", 190, 40, 100);
    RuleBasedPasteMaskExpansion->SetChecked(true);
    TGroupBox* Solder = AddGroupBox(this, "GroupBox_SolderMask", "Solder Mask Expansions", 316, 186, 314, 130);
    RuleBasedSolderMaskExpansion =
        AddRadio(Solder, "RuleBasedSolderMaskExpansion", "Expansion value from rules", 10, 18, 260);
    SpecifySolderMaskExpansion = AddRadio(Solder, "SpecifySolderMaskExpansion", "Specify expansion value", 10, 40, 180);
    SolderMaskEdit = AddEdit(Solder, "SolderMaskEdit", 190, 40, 100);
    TentingTop = AddCheckBox(Solder, "TentingTop", "Force complete tenting on top", 10, 70, 290);
    TentingBottom = AddCheckBox(Solder, "TentingBottom", "Force complete tenting on bottom", 10, 94, 290);
    for (TCheckBox* C : {TentingTop, TentingBottom}) C->OnClick = [this](TObject*) { ApplyIfIdle(); };
    for (auto [Radio, Edit] :
         {std::pair{RuleBasedPasteMaskExpansion, PasteMaskEdit}, std::pair{SpecifyPasteMaskExpansion, PasteMaskEdit},
          std::pair{RuleBasedSolderMaskExpansion, SolderMaskEdit},
          std::pair{SpecifySolderMaskExpansion, SolderMaskEdit}})
        Radio->OnClick = [this, Edit = Edit](TObject*) {
            // All four mask radios share this handler, and it sets both edit boxes each time, so a
            // value can be typed only where "Specify expansion value" is checked.
            PasteMaskEdit->SetEnabled(SpecifyPasteMaskExpansion->Checked());
            SolderMaskEdit->SetEnabled(SpecifySolderMaskExpansion->Checked());
            (void)Edit;
            ApplyIfIdle();
        };

    TGroupBox* Size = AddGroupBox(this, "GroupBox_SizeShape", "Size and Shape", 8, 322, 622, 160);
    SimplePadMode = AddRadio(Size, "SimplePadMode", "Simple", 10, 18, 80);
    TopMidBottomPadMode = AddRadio(Size, "TopMidBottomPadMode", "Top-Middle-Bottom", 100, 18, 150);
    ComplexPadMode = AddRadio(Size, "ComplexPadMode", "Full Stack", 260, 18, 100);
    for (TRadioButton* R : {SimplePadMode, TopMidBottomPadMode, ComplexPadMode})
        R->OnClick = [this](TObject*) { ModeChanged(); };
    const char* ColumnCaptions[3] = {"X-Size", "Y-Size", "Shape"};
    for (Integer C = 0; C < 3; ++C)
        FColumnLabels[C] =
            AddLabel(Size, std::string("Label_Column") + std::to_string(C), ColumnCaptions[C], 80 + C * 110, 44, 100);
    const char* RowCaptions[3] = {"Top", "Middle", "Bottom"};
    // The edits and the combo come in as references to pointers, so one helper creates a row and
    // fills the form's own fields for it.
    const auto Row = [&](Integer R, const char* XName, const char* YName, const char* ShapeName, TEdit*& X, TEdit*& Y,
                         TComboBox*& Shape) {
        const Integer Top = 64 + R * 28;
        FRowLabels[R] = AddLabel(Size, std::string("Label_Row") + std::to_string(R), RowCaptions[R], 10, Top, 60);
        X = AddEdit(Size, XName, 80, Top, 100);
        Y = AddEdit(Size, YName, 190, Top, 100);
        Shape = AddComboBox(Size, ShapeName, 300, Top, 110, {}, true);
        for (TEdit* E : {X, Y}) E->OnKeyDown = OnEnter;
    };
    Row(0, "TopXsize", "TopYsize", "TopShape", TopXsize, TopYsize, TopShape);
    Row(1, "MiddleXsize", "MiddleYsize", "MiddleShape", MiddleXsize, MiddleYsize, MiddleShape);
    Row(2, "BottomXsize", "BottomYSize", "BottomShape", BottomXsize, BottomYSize, BottomShape);
    Button_EditFullPad = AddButton(Size, "Button_EditFullPad", "Edit Full Pad Layer Definition...", 420, 64, 190);
    Button_EditFullPad->OnClick = [this](TObject*) { EditFullPad(); };
    for (TEdit* E : {HoleSize, PasteMaskEdit, SolderMaskEdit}) E->OnKeyDown = OnEnter;
    AddOkCancel(this, "Button_OK", "Button_Cancel");
}

// Asked anew for each conversion, so reading and writing a field both follow the board's current
// unit.
bool TChangePad::Imperial() const { return Board.IsImperialUnits(); }

TLayer TChangePad::ChosenLayer() const {
    // The list's change event comes before its index follows a text set from outside: the
    // text names the layer.
    const Integer I = Layer->Items().IndexOf(Layer->Text());
    // The combo keeps a TLayerObject with each entry. When the text matches no entry or the entry
    // has no object, GetComboLayer decides, and callers treat a result of 0 as no layer.
    const auto* L = I >= 0 ? static_cast<const TLayerObject*>(Layer->Items().Data(I)) : nullptr;
    return L ? L->LayerId : GetComboLayer(*Layer);
}

// With none of the three radios checked the answer is the simple mode.
Byte TChangePad::CheckedMode() const {
    if (ComplexPadMode->Checked()) return PadStackFull;
    if (TopMidBottomPadMode->Checked()) return PadStackTopMidBottom;
    return PadStackSimple;
}

// The order matters: the controls are filled first, then enabled or hidden according to what they
// now hold. FLoading stays set throughout, as a handler running halfway would write half-filled
// controls back into the pad.
void TChangePad::LoadFromPad() {
    FLoading = true;
    ShowPadFields();
    ShowStackSizes();
    UpdateLayerControls();
    UpdateModeControls();
    FLoading = false;
}

void TChangePad::ShowPadFields() {
    Designator->SetText(Pad.GetName());
    // Locations are shown relative to the board origin: with the pad at 1500000 and the origin at
    // 1000000 the box shows 500000. ApplyPadFields adds the origin back.
    WriteCoordEdit(*XLocation, Pad.X - Board.OriginX, Imperial());
    WriteCoordEdit(*YLocation, Pad.Y - Board.OriginY, Imperial());
    WriteCoordEdit(*HoleSize, Pad.HoleSize, Imperial());
    // Emptied first because this method may run again on the same form and would otherwise list
    // the layers twice.
    Layer->ClearItems();
    FillLayerCombo(*Layer, Pad.Layer, Board);
    WriteRealEdit(*Rotation, Pad.Rotation);
    // Locked is the opposite of the pad's moveable flag, here and when it is written back.
    Locked->SetChecked(!Pad.GetMoveable());
    Net->ClearItems();
    FillNetCombo(*Net, Board, Pad.GetInNet() ? Pad.Net : nullptr);
    // The list has three entries, so a larger value is shown as the last one, index 2, and is
    // stored as 2 at the next apply.
    DaisyChainStyle->SetItemIndex(std::min<Integer>(Pad.DaisyChain, 2));
    Plated->SetChecked(Pad.Plated);
    // Any state other than RuleValueSpecified is shown as coming from the rules. The edit box is
    // filled in both cases, so the expansion in force can be read even while the box is disabled.
    const bool PasteGiven = Pad.RuleCache.PasteState == RuleValueSpecified;
    (PasteGiven ? SpecifyPasteMaskExpansion : RuleBasedPasteMaskExpansion)->SetChecked(true);
    PasteMaskEdit->SetEnabled(PasteGiven);
    WriteCoordEdit(*PasteMaskEdit, Pad.GetPasteMaskExpansion(), Imperial());
    const bool SolderGiven = Pad.RuleCache.SolderState == RuleValueSpecified;
    (SolderGiven ? SpecifySolderMaskExpansion : RuleBasedSolderMaskExpansion)->SetChecked(true);
    SolderMaskEdit->SetEnabled(SolderGiven);
    WriteCoordEdit(*SolderMaskEdit, Pad.GetSolderMaskExpansion(), Imperial());
    // A testpoint is offered only on a side the pad reaches; a multi-layer pad reaches both.
    // UpdateLayerControls applies the same test whenever another layer is chosen.
    TopTestpointCheckBox->SetEnabled(Pad.Layer == eTopLayer || Pad.Layer == eMultiLayer);
    BottomTestpointCheckBox->SetEnabled(Pad.Layer == eBottomLayer || Pad.Layer == eMultiLayer);
    TopTestpointCheckBox->SetChecked(Pad.GetTestPointTop());
    BottomTestpointCheckBox->SetChecked(Pad.GetTestPointBottom());
    TentingTop->SetChecked(Pad.GetTentingTop());
    TentingBottom->SetChecked(Pad.GetTentingBottom());
    // All three are cleared first so that a check left from an earlier load cannot win in
    // CheckedMode, which tests the full stack first.
    for (TRadioButton* R : {SimplePadMode, TopMidBottomPadMode, ComplexPadMode}) R->SetChecked(false);
    (Pad.PadMode == PadStackFull           ? ComplexPadMode
     : Pad.PadMode == PadStackTopMidBottom ? TopMidBottomPadMode
                                           : SimplePadMode)
        ->SetChecked(true);
}

// In the simple mode all three rows are filled from the top layer, so the hidden middle and bottom
// boxes hold the top size and shape instead of values of their own.
void TChangePad::ShowStackSizes() {
    const bool Simple = Pad.PadMode == PadStackSimple;
    const auto Show = [this](Integer L, TEdit* X, TEdit* Y, TComboBox* S) {
        WriteCoordEdit(*X, Pad.GetStackXSize(L), Imperial());
        WriteCoordEdit(*Y, Pad.GetStackYSize(L), Imperial());
        FillPadShapeCombo(*S, Pad.GetStackShape(L));
    };
    Show(eTopLayer, TopXsize, TopYsize, TopShape);
    Show(Simple ? eTopLayer : eMidLayer1, MiddleXsize, MiddleYsize, MiddleShape);
    Show(Simple ? eTopLayer : eBottomLayer, BottomXsize, BottomYSize, BottomShape);
}

// The simple mode shows one unlabelled row, top-middle-bottom shows three labelled rows, and the
// full stack hides them all and enables the button to the grid instead. Hidden boxes keep their
// contents, and ApplyStackSizes still reads them in the full stack mode.
void TChangePad::UpdateModeControls() {
    const Byte Mode = CheckedMode();
    Button_EditFullPad->SetEnabled(Mode == PadStackFull);
    const bool TopRow = Mode != PadStackFull, OtherRows = Mode == PadStackTopMidBottom;
    for (TControl* C : std::initializer_list<TControl*>{TopXsize, TopYsize, TopShape}) C->SetVisible(TopRow);
    for (TControl* C :
         std::initializer_list<TControl*>{MiddleXsize, MiddleYsize, MiddleShape, BottomXsize, BottomYSize, BottomShape})
        C->SetVisible(OtherRows);
    for (TLabel* L : FRowLabels) L->SetVisible(OtherRows);
    for (TLabel* L : FColumnLabels) L->SetVisible(TopRow);
}

// A testpoint on either side forces Locked on and greys it. Clearing both only enables the box
// again; it stays checked until the user clears it.
void TChangePad::UpdateLockState() {
    if (TopTestpointCheckBox->Checked() || BottomTestpointCheckBox->Checked()) {
        Locked->SetChecked(true);
        Locked->SetEnabled(false);
    } else {
        Locked->SetEnabled(true);
    }
}

void TChangePad::UpdateLayerControls() {
    const TLayer L = ChosenLayer();
    // No layer could be worked out from the combo, so neither the controls nor the pad are
    // changed.
    if (L == 0) return;
    const bool Top = L == eTopLayer || L == eMultiLayer, Bottom = L == eBottomLayer || L == eMultiLayer;
    for (auto [Box, Enabled] : {std::pair{TopTestpointCheckBox, Top}, std::pair{TentingTop, Top},
                                std::pair{BottomTestpointCheckBox, Bottom}, std::pair{TentingBottom, Bottom}}) {
        // Unchecked as well as disabled, so a flag for a side the pad no longer reaches is cleared
        // at the next apply. Going from multi-layer to the top layer, for example, drops the
        // bottom testpoint and the bottom tenting.
        if (!Enabled) Box->SetChecked(false);
        Box->SetEnabled(Enabled);
    }
    // Has to follow the loop, which may just have cleared the testpoints that force the lock.
    UpdateLockState();
    const bool Multi = L == eMultiLayer;
    TopMidBottomPadMode->SetEnabled(Multi);
    ComplexPadMode->SetEnabled(Multi);
    // Only a multi-layer pad can have sizes that differ by layer, so any other layer falls back to
    // the simple mode.
    if (!Multi && !SimplePadMode->Checked()) SimplePadMode->SetChecked(true);
    Pad.Layer = L;
    ApplyIfIdle();
}

// Carries the sizes over from one stack mode to another. It stops when the pad already has the
// checked mode, so a repeated click changes nothing.
void TChangePad::ModeChanged() {
    if (FLoading) return;
    const Byte Mode = CheckedMode();
    if (Mode == Pad.PadMode) return;
    // Must run while the pad still has its old mode, which decides how many rows are written.
    // Going from simple to top-middle-bottom, only the top row is stored; with the mode changed
    // first, the hidden middle and bottom boxes would be written too, with whatever the last load
    // left in them.
    ApplyStackSizes();
    UpdateModeControls();
    Pad.SetPadStackMode(Mode);
    Pad.RefreshCache();
    // Reads the sizes back under the new mode, so the rows that have just appeared show what the
    // pad holds before the apply below writes them again.
    ShowStackSizes();
    ApplyIfIdle();
}

void TChangePad::ApplyIfIdle() {
    if (!FLoading) ApplyToPad();
}

// The fields go first because they set the pad's stack mode, and ApplyStackSizes looks at that
// mode to choose its rows.
void TChangePad::ApplyToPad() {
    ApplyPadFields();
    ApplyStackSizes();
}

void TChangePad::ApplyPadFields() {
    // The designator is cut to its first 20 characters.
    Pad.SetName(Designator->Text().substr(0, 20));
    // V starts as the current location relative to the origin, so if the read leaves it alone the
    // pad stays where it is.
    Coord V = Pad.X - Board.OriginX;
    ReadCoordEdit(*XLocation, V, Imperial());
    Pad.X = V + Board.OriginX;
    V = Pad.Y - Board.OriginY;
    ReadCoordEdit(*YLocation, V, Imperial());
    Pad.Y = V + Board.OriginY;
    ReadCoordEdit(*HoleSize, Pad.HoleSize, Imperial());
    // A result of 0 keeps the pad's present layer.
    if (const TLayer L = ChosenLayer()) Pad.Layer = L;
    ReadRealEdit(*Rotation, Pad.Rotation);
    Pad.SetMoveable(!Locked->Checked());
    Pad.SetPadStackMode(CheckedMode());
    // Looked up by the shown text first, as ChosenLayer does for the layer, and through
    // GetComboObject only when no entry has that text.
    const Integer NetItem = Net->Items().IndexOf(Net->Text());
    Pad.Net = NetItem >= 0 ? static_cast<TNet*>(Net->Items().Data(NetItem)) : static_cast<TNet*>(GetComboObject(*Net));
    // No selection gives -1, which is stored as 0; a bare cast to Byte would turn it into 255.
    Pad.DaisyChain = static_cast<Byte>(std::max<Integer>(DaisyChainStyle->ItemIndex(), 0));
    Pad.Plated = Plated->Checked();
    const auto Mask = [this](TRadioButton* Specify, TEdit* Edit, Byte& State, Coord& Value) {
        // With the rule-based radio checked the state becomes 0 and the stored expansion value is
        // left untouched.
        State = Specify->Checked() ? RuleValueSpecified : 0;
        if (State == RuleValueSpecified) ReadCoordEdit(*Edit, Value, Imperial());
    };
    Mask(SpecifyPasteMaskExpansion, PasteMaskEdit, Pad.RuleCache.PasteState, Pad.RuleCache.PasteMaskExpansion);
    Mask(SpecifySolderMaskExpansion, SolderMaskEdit, Pad.RuleCache.SolderState, Pad.RuleCache.SolderMaskExpansion);
    Pad.SetTestPointTop(TopTestpointCheckBox->Checked());
    Pad.SetTestPointBottom(BottomTestpointCheckBox->Checked());
    Pad.SetTentingTop(TentingTop->Checked());
    Pad.SetTentingBottom(TentingBottom->Checked());
}

void TChangePad::ApplyStackSizes() {
    const auto Write = [this](Integer L, TEdit* X, TEdit* Y, TComboBox* S) {
        // Both start from the sizes the pad has now, so a size the read does not change is written
        // back as it was.
        Coord XS = Pad.GetStackXSize(L), YS = Pad.GetStackYSize(L);
        ReadCoordEdit(*X, XS, Imperial());
        ReadCoordEdit(*Y, YS, Imperial());
        Pad.SetStackXSize(L, XS);
        Pad.SetStackYSize(L, YS);
        Pad.SetStackShape(L, ReadShapeCombo(*S));
    };
    Write(eTopLayer, TopXsize, TopYsize, TopShape);
    // In the simple mode only the top row is shown and stored; the hidden rows are copies from the
    // last load and may be out of date.
    if (Pad.PadMode == PadStackSimple) {
        Pad.RefreshCache();
        return;
    }
    Write(eMidLayer1, MiddleXsize, MiddleYsize, MiddleShape);
    Write(eBottomLayer, BottomXsize, BottomYSize, BottomShape);
}

// The boxes are stored first so that the grid opens with what has been typed. After OK they are
// loaded again, because the next apply would otherwise put the old top, middle and bottom values
// over those set in the grid.
void TChangePad::EditFullPad() {
    ApplyStackSizes();
    if (!RunPadLayerEditor(Board, Pad)) return;
    FLoading = true;
    ShowStackSizes();
    FLoading = false;
}

// Returns 1 after OK and 7 for any other way of closing. The handlers write to Pad while the form
// is open, so Pad may have changed before either result is known.
Integer RunChangePadDialog(TBoard& Board, TPad& Pad) {
    std::unique_ptr<TChangePad> Form(TComponent::Create<TChangePad>(nullptr, Board, Pad));
    Form->LoadFromPad();
    if (Form->ShowModal() != mrOk) return 7;
    // Picks up the fields that have no handler of their own, such as the designator and the
    // location.
    Form->ApplyToPad();
    return 1;
}

// ---- pad layer editor -----------------------------------------------------------------------

namespace {

// These are positions in the Columns table of TPadLayerEditorForm, so both must keep the same
// order. The editing, drawing, filling and reading code all find their cells by these numbers.
enum : Integer {
    ColShape = 0,
    ColXSize,
    ColImageX,
    ColYSize,
    ColImageY,
    ColStackName,
    ColStackIndex,
    ColColor,
    ColAbsName,
    ColAbsIndex
};

const char* const ShapeNames[3] = {"Round", "Rectangular", "Octagonal"};

// Shape kinds run from 1 to 3 and the names from 0 to 2, hence the + 1: "Octagonal" at index 2
// gives 3. Case is ignored, and text that matches no name, an empty cell included, gives Round.
TShapeKind ShapeFromName(const std::string& Name) {
    for (Integer I = 0; I < 3; ++I)
        if (platform::SameText(Name, ShapeNames[I])) return static_cast<TShapeKind>(I + 1);
    return PadShape::Round;
}

// The row's Data holds the layer number itself, not an address, so there is nothing behind it to
// follow or free.
Integer LayerOfRow(const TTreeListNode* N) { return static_cast<Integer>(reinterpret_cast<std::intptr_t>(N->Data)); }

void FillBoxRect(HDC Dc, const RECT& R, COLORREF Color) {
    const HBRUSH B = CreateSolidBrush(Color);
    FillRect(Dc, &R, B);
    // Brushes are not freed by themselves; with several fills per cell on every repaint, handles
    // would soon pile up without this.
    DeleteObject(B);
}

// The pad seen from the side: copper on the layer's face, the hole through it.
void DrawPadPicture(HDC Dc, Integer CentreX, Integer Top, Integer Layer) {
    const COLORREF Copper = RGB(255, 156, 0), Hole = RGB(255, 255, 255), Black = RGB(0, 0, 0);
    const RECT Body{CentreX - 17, Top + 2, CentreX + 17, Top + 16};
    FillBoxRect(Dc, Body, RGB(200, 200, 200));
    const RECT Barrel{CentreX - 4, Top + 2, CentreX + 4, Top + 16};
    FillBoxRect(Dc, Barrel, Hole);
    // The copper strip is 4 high in a body that spans Top + 2 to Top + 16. The top layer sits on
    // the upper edge and the bottom layer, from Top + 12, on the lower one. Other layers run from
    // Top + 7 to Top + 11, level with the bars the grid draws beside the picture.
    const Integer Y = Layer == eTopLayer ? Top + 2 : Layer == eBottomLayer ? Top + 12 : Top + 7;
    FillBoxRect(Dc, RECT{CentreX - 17, Y, CentreX - 4, Y + 4}, Copper);
    FillBoxRect(Dc, RECT{CentreX + 4, Y, CentreX + 17, Y + 4}, Copper);
    const HBRUSH Frame = CreateSolidBrush(Black);
    FrameRect(Dc, &Body, Frame);
    DeleteObject(Frame);
}

}  // namespace

Integer PadLayerBarLength(Coord Size, Coord HoleSize) {
    const double Beyond = std::max(0.0, double(Size) - double(HoleSize) / 2);
    return static_cast<Integer>(std::lround(Beyond / 10000 / 5));
}

// The board comes from the pad and may be null; the form then uses imperial units and shows no
// layer stack names.
TPadLayerEditorForm::TPadLayerEditorForm(TComponent* AOwner, TPad& APad)
    : TServerDialog(AOwner), Pad(APad), Board(APad.Board) {
    SetName("PadLayerEditorForm");
    SetCaption("Pad Layer Editor");
    SetBounds(0, 0, 800, 560);
    MainGrid = new TTreeList(this);
    MainGrid->SetName("MainGrid");
    MainGrid->SetParent(this);
    MainGrid->SetBounds(8, 8, 784, 470);
    MainGrid->AutoSort = false;
    MainGrid->RowHeight = 20;
    struct TColumnDef {
        const char* Name;
        const char* Caption;
        Integer Width;
    };
    const TColumnDef Columns[] = {{"Column_Shape", "Shape", 90},
                                  {"Column_XSize", "X Size", 70},
                                  {"Column_ImageX", "", 110},
                                  {"Column_YSize", "Y Size ", 70},
                                  {"Column_ImageY", "", 110},
                                  {"Column_LayerStackName", "Name", 110},
                                  {"Column_LayerStackIndex", "Index", 52},
                                  {"Column_LayerColor", "", 30},
                                  {"Column_AbsoluteLayerName", "Name", 90},
                                  {"Column_AbsoluteLayerIndex", "Index", 52}};
    for (const TColumnDef& C : Columns) {
        TTreeListColumn* Col = MainGrid->AddColumn(
            C.Caption, C.Width,
            std::string(C.Name) == "Column_Shape" ? TTreeListColumnKind::ckPick : TTreeListColumnKind::ckText);
        Col->Name = C.Name;
    }
    for (const char* S : ShapeNames) MainGrid->Columns(ColShape)->PickItems.Add(S);
    // Only the shape and the two sizes are open to editing, the same three columns ApplyGrid reads
    // back.
    MainGrid->OnEditing = [](TTreeList*, TTreeListNode*, Integer Column, bool& Allow) {
        Allow = Column == ColShape || Column == ColXSize || Column == ColYSize;
    };
    // The picture columns are drawn from the text of the size columns, so a changed size has to
    // repaint more than its own cell.
    MainGrid->OnEdited = [this](TTreeList*, TTreeListNode*, Integer) { MainGrid->Invalidate(); };
    MainGrid->OnCustomDrawCell = [this](TTreeList*, TTreeListCellDraw& Cell) {
        if (!Cell.Node) return;
        const Integer L = LayerOfRow(Cell.Node);
        if (L < 1 || L > 32) return;
        if (Cell.Column == ColColor) {
            FillBoxRect(Cell.Dc, Cell.Rect, static_cast<COLORREF>(GetSystemLayerColor(L)));
            Cell.Done = true;
            return;
        }
        if (Cell.Column != ColImageX && Cell.Column != ColImageY) return;
        FillBoxRect(Cell.Dc, Cell.Rect, RGB(255, 255, 255));
        const Integer Centre = (Cell.Rect.Left + Cell.Rect.Right) / 2;
        DrawPadPicture(Cell.Dc, Centre, Cell.Rect.Top, L);
        // Layers other than top and bottom get a bar on each side of the picture, whose length
        // follows the size text in the same row, so an edit shows before it is applied to the pad.
        if (L != eTopLayer && L != eBottomLayer) {
            Coord Size = 0;
            bool Unit = true;
            const bool ImperialBoard = !Board || Board->IsImperialUnits();
            StrToCoordWithUnit(ImperialBoard, Cell.Node->Values(Cell.Column == ColImageX ? ColXSize : ColYSize), Size,
                               Unit);
            const Integer D = PadLayerBarLength(Size, Pad.HoleSize);
            const Integer Top = Cell.Rect.Top + 7, Bottom = Cell.Rect.Top + 11;
            // The bars start at the edges of the picture, 17 from the centre, and are cut at the
            // cell border. In a cell 110 wide there is room for 38 pixels on each side, so a
            // length of 60 is drawn as 38.
            const RECT Left{std::max(Cell.Rect.Left, Centre - 17 - D), Top, Centre - 17, Bottom};
            const RECT Right{Centre + 17, Top, std::min(Cell.Rect.Right, Centre + 17 + D), Bottom};
            for (const RECT& Bar : {Left, Right}) {
                // A length of 0, or a cell too narrow for a bar, leaves nothing to draw.
                if (Bar.Right <= Bar.Left) continue;
                FillBoxRect(Cell.Dc, Bar, RGB(255, 156, 0));
                const HPEN Pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
                const HPEN Old = SelectObject(Cell.Dc, Pen);
                const bool IsLeft = &Bar == &Left;
                const Integer Outer = IsLeft ? Bar.Left : Bar.Right - 1;
                const Integer Inner = IsLeft ? Bar.Right : Bar.Left - 1;
                MoveToEx(Cell.Dc, Inner, Bar.Top, nullptr);
                LineTo(Cell.Dc, Outer, Bar.Top);
                LineTo(Cell.Dc, Outer, Bar.Bottom - 1);
                LineTo(Cell.Dc, Inner, Bar.Bottom - 1);
                // The old pen goes back in first, because GDI must not be asked to delete a pen
                // that is still selected.
                SelectObject(Cell.Dc, Old);
                DeleteObject(Pen);
            }
        }
        Cell.Done = true;
    };
    CheckBox_OnlyShowActive =
        AddCheckBox(this, "CheckBox_OnlyShowActive", "Only show layers in layerstack", 8, 490, 240);
    CheckBox_OnlyShowActive->SetChecked(true);
    CheckBox_OnlyShowActive->OnClick = [this](TObject*) {
        // Edits live only in the cells, and FillGrid clears them, so they are stored in the pad
        // before the rows are built again.
        ApplyGrid();
        FillGrid();
    };
    auto* Menu = new TPopupMenu(this);
    Menu->SetName("PopupMenu");
    AddMenuItem(Menu, "MenuItem_Report2", "Report...", [this] { Report(); });
    SetPopupMenu(Menu);
    MainGrid->SetPopupMenu(Menu);
    AddOkCancel(this, "Button_OK", "Button_Cancel");
}

// Builds a row for each of the 32 layers, adds the stack names and positions, and only then drops
// the rows the check box hides.
void TPadLayerEditorForm::FillGrid() {
    MainGrid->Clear();
    const bool Imperial = !Board || Board->IsImperialUnits();
    // Has 33 slots so that a layer number is its own index; slot 0 stays unused.
    std::array<TTreeListNode*, 33> Rows{};
    for (Integer L = 1; L <= 32; ++L) {
        TTreeListNode* Row = MainGrid->Add();
        Row->Data = reinterpret_cast<void*>(static_cast<std::intptr_t>(L));
        const TShapeKind S = Pad.GetStackShape(L);
        Row->SetValues(ColShape, S >= 1 && S <= 3 ? ShapeNames[S - 1] : "");
        Row->SetValues(ColXSize, CoordToUnitString(Pad.GetStackXSize(L), Imperial));
        Row->SetValues(ColYSize, CoordToUnitString(Pad.GetStackYSize(L), Imperial));
        Row->SetValues(ColAbsName, std::string(LayerName(L)));
        Row->SetValues(ColAbsIndex, std::to_string(L));
        Rows[static_cast<std::size_t>(L)] = Row;
    }
    if (Board && Board->LayerStack) {
        // Counts signal layers only, in chain order from 0. A chain of signal, plane, signal gives
        // the two signal layers 0 and 1, and the plane gets neither name nor index.
        Integer Index = 0;
        Board->LayerStack->ForEachInChain([&](TLayerObject* O) {
            if (!IsSignalLayer(O->LayerId)) return;
            Rows[static_cast<std::size_t>(O->LayerId)]->SetValues(ColStackName, O->Name);
            Rows[static_cast<std::size_t>(O->LayerId)]->SetValues(ColStackIndex, std::to_string(Index++));
        });
    }
    // An empty stack name marks a layer outside the stack. This has to come last, as Rows still
    // points to the rows deleted here.
    if (CheckBox_OnlyShowActive->Checked())
        MainGrid->DeleteTopLevelNodesIf([](const TTreeListNode* N) { return N->Values(ColStackName).empty(); });
}

// Writes back only the layers that have a row, so layers hidden by the check box keep their sizes
// and shapes. The layer comes from the row's Data, not from its position, since after the filter
// the second row need not be layer 2.
void TPadLayerEditorForm::ApplyGrid() {
    const bool Imperial = !Board || Board->IsImperialUnits();
    for (Integer I = 0; I < MainGrid->Count(); ++I) {
        const TTreeListNode* Row = MainGrid->Items(I);
        const Integer L = LayerOfRow(Row);
        Pad.SetStackShape(L, ShapeFromName(Row->Values(ColShape)));
        // Loaded with the present sizes, so text the conversion does not take over leaves the
        // pad's value as it was.
        Coord X = Pad.GetStackXSize(L), Y = Pad.GetStackYSize(L);
        bool Unit = Imperial;
        StrToCoordWithUnit(Imperial, platform::Trim(Row->Values(ColXSize)), X, Unit);
        StrToCoordWithUnit(Imperial, platform::Trim(Row->Values(ColYSize)), Y, Unit);
        Pad.SetStackXSize(L, X);
        Pad.SetStackYSize(L, Y);
    }
}

void TPadLayerEditorForm::Report() {
    std::string Description, Document;
    Pad.GetDescription(Description);
    // Without a board the document name stays empty and the report is still run.
    if (Board) Board->GetFileName(Document);
    TreeListReportServices().RunTreeListReport(*MainGrid, Document, "", false, "Pad Layer Stack[" + Description + "]");
}

// The board argument is not used; the form takes the board from the pad. The grid is filled before
// the form is shown and stored once more after OK.
bool RunPadLayerEditor(TBoard& /*Board*/, TPad& Pad) {
    std::unique_ptr<TPadLayerEditorForm> Form(TComponent::Create<TPadLayerEditorForm>(nullptr, Pad));
    Form->FillGrid();
    if (Form->ShowModal() != mrOk) return false;
    Form->ApplyGrid();
    return true;
}

namespace {
class TPadDialogs final : public TPadDialogServices {
public:
    // The namespace is spelled out because the plain name would find this method itself and
    // recurse without end.
    Integer RunChangePadDialog(TBoard& Board, TPad& Pad) override { return trazelle::RunChangePadDialog(Board, Pad); }
};
// Lives as long as the program, as its address is handed to the services and must stay valid until
// ResetPadDialogs.
TPadDialogs PadDialogs;
}  // namespace

void InstallPadDialogs() { InstallPadDialogServices(&PadDialogs); }
void ResetPadDialogs() { ResetPadDialogServices(); }

}  // namespace trazelle
