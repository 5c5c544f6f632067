/*
 * Moves a board's settings between the TBoard fields and two sets of controls: a modal form for
 * units, grids and sheet, and an embeddable frame for the design rule check options. Both follow
 * the same path: the constructor builds the controls, Load copies the settings into them, Store
 * reads them back. Nothing in the board changes between Load and Store, because the controls hold
 * the edits. RunBoardOptionsDialog runs the form's sequence and stores only on OK, while the frame
 * can store from its destructor. Lengths travel as text with a unit, so the unit in force matters
 * at every conversion.
 */
#include "setup/dialogs/BoardOptionsDialog.h"

#include "model/base/Layers.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "platform/core/Text.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewServices.h"
#include "setup/dialogs/SetupForms.h"
#include "setup/preferences/BoardOptions.h"

#include <algorithm>
#include <charconv>

namespace trazelle {

namespace {

// Entries are read back as text through StrToRealWithUnit, not by index, so the order is free but
// each entry must parse, unit suffix included.
const std::vector<std::string> GridList{"1mil",    "5mil",    "10mil",   "20mil",   "25mil",   "50mil",  "100mil",
                                        "0.025mm", "0.100mm", "0.250mm", "0.500mm", "1.000mm", "2.500mm"};
const std::vector<std::string> VisibleGridList{"10mil",   "20mil",   "25mil",   "50mil",  "100mil",
                                               "0.250mm", "0.500mm", "1.000mm", "2.500mm"};

// Limits for the snap, component and electrical grids, in the same internal units as the board's
// grid fields.
constexpr double MinGrid = 10, MaxGrid = 100000000;

// Load fills the combos with this and Store compares against it to detect edits, so both must go
// through the same formatting. Formatting them differently would make untouched grids look edited.
std::string RealText(bool Imperial, double V) {
    std::string S;
    RealToUnitString(Imperial, S, V);
    return S;
}

// The length at the start of the combo's text; false (V unchanged) when it does not read.
bool ReadGrid(const platform::TComboBox& Combo, bool Imperial, double& V) {
    // A local copy for the parser's unit argument, so whatever it leaves there does not alter the
    // caller's default unit.
    bool Unit = Imperial;
    return StrToRealWithUnit(Imperial, platform::Trim(Combo.Text()), V, Unit);
}

// Parses into a copy, so text that does not read leaves V as it was, even when V is out of range.
// Text that reads as 5 gives 10, the lower limit.
void ReadClampedGrid(const platform::TComboBox& Combo, bool Imperial, double& V) {
    double R = V;
    if (ReadGrid(Combo, Imperial, R)) V = std::clamp(R, MinGrid, MaxGrid);
}

// A coordinate typed in an edit, blanks removed, kept within the board's extent.
void ReadSheetEdit(const platform::TEdit& Edit, bool Imperial, Coord& V) {
    std::string Text = Edit.Text();
    // Removes spaces inside the number too, not just at the ends: "1 000 mil" is parsed as
    // "1000mil".
    Text.erase(std::remove(Text.begin(), Text.end(), ' '), Text.end());
    double R = 0;
    bool Unit = Imperial;
    // The clamp comes before the rounding, so an oversized entry becomes the limit instead of
    // reaching the integer conversion. Text that does not read leaves V alone.
    if (StrToRealWithUnit(Imperial, Text, R, Unit)) V = RoundToInt(std::clamp(R, -999990000.0, 999990000.0));
}

}  // namespace

TBoardOptionsForm::TBoardOptionsForm(platform::TComponent* AOwner, TBoard& ABoard) : TForm(AOwner), Board(ABoard) {
    using namespace platform;
    SetName("BoardOptionsForm");
    SetCaption("Board Options");
    SetBounds(0, 0, 560, 360);
    TGroupBox* Unit = AddGroupBox(this, "GroupBox_Unit", "&Measurement Unit", 8, 8, 170, 56);
    AddLabel(Unit, "Label_Unit", "&Unit", 8, 22, 40);
    // The item order is a contract: Load and Store both take index 0 as Metric and 1 as Imperial.
    MeasurementUnit = AddComboBox(Unit, "MeasurementUnit", 50, 22, 110, {"Metric", "Imperial"}, true);
    TGroupBox* Snap = AddGroupBox(this, "GroupBox_Snap", "&Snap Grid", 8, 72, 170, 80);
    AddLabel(Snap, "Label_SnapX", "X", 8, 22, 20);
    SnapGridX = AddComboBox(Snap, "SnapGridX", 30, 22, 130, GridList, false);
    AddLabel(Snap, "Label_SnapY", "Y", 8, 50, 20);
    SnapGridY = AddComboBox(Snap, "SnapGridY", 30, 50, 130, GridList, false);
    TGroupBox* Comp = AddGroupBox(this, "GroupBox_Component", "&Component Grid", 8, 160, 170, 80);
    AddLabel(Comp, "Label_ComponentX", "X", 8, 22, 20);
    ComponentGridX = AddComboBox(Comp, "ComponentGridX", 30, 22, 130, GridList, false);
    AddLabel(Comp, "Label_ComponentY", "Y", 8, 50, 20);
    ComponentGridY = AddComboBox(Comp, "ComponentGridY", 30, 50, 130, GridList, false);
    TGroupBox* Electrical = AddGroupBox(this, "GroupBox_Electrical", "&Electrical Grid", 186, 8, 176, 80);
    EnableElectricalGrid = AddCheckBox(Electrical, "EnableElectricalGrid", "Electrical Grid", 8, 20, 150);
    AddLabel(Electrical, "Label_Range", "Range", 8, 48, 40);
    ElectricalGridRange = AddComboBox(Electrical, "ElectricalGridRange", 50, 48, 116, GridList, false);
    // Keeps the range combo in step with user clicks. Load sets the same state itself and so does
    // not depend on SetChecked raising this event.
    EnableElectricalGrid->OnClick = [this](TObject*) {
        ElectricalGridRange->SetEnabled(EnableElectricalGrid->Checked());
    };
    TGroupBox* Visible = AddGroupBox(this, "GroupBox_Visible", "&Visible Grid", 186, 96, 176, 108);
    AddLabel(Visible, "Label_Markers", "Markers", 8, 22, 50);
    // Load picks these by index and Store compares the text with "Dots", so a change to the order
    // or the wording has to be made in both places.
    GridType = AddComboBox(Visible, "GridType", 60, 22, 106, {"Dots", "Lines"}, false);
    AddLabel(Visible, "Label_Grid1", "Grid 1", 8, 50, 50);
    VisibleGrid1 = AddComboBox(Visible, "VisibleGrid1", 60, 50, 106, VisibleGridList, false);
    AddLabel(Visible, "Label_Grid2", "Grid 2", 8, 78, 50);
    VisibleGrid2 = AddComboBox(Visible, "VisibleGrid2", 60, 78, 106, VisibleGridList, false);
    TGroupBox* Sheet = AddGroupBox(this, "SheetPosition", "Sheet Position", 370, 8, 180, 196);
    AddLabel(Sheet, "Label_SheetX", "X", 8, 22, 50);
    SheetX = AddEdit(Sheet, "SheetX", 60, 22, 110);
    AddLabel(Sheet, "Label_SheetY", "Y", 8, 50, 50);
    SheetY = AddEdit(Sheet, "SheetY", 60, 50, 110);
    AddLabel(Sheet, "Label_SheetWidth", "Width", 8, 78, 50);
    SheetWidth = AddEdit(Sheet, "SheetWidth", 60, 78, 110);
    AddLabel(Sheet, "Label_SheetHeight", "Height", 8, 106, 50);
    SheetHeight = AddEdit(Sheet, "SheetHeight", 60, 106, 110);
    ShowSheet = AddCheckBox(Sheet, "ShowSheet", "Display Sheet", 8, 138, 160);
    LockSheet = AddCheckBox(Sheet, "LockSheet", "Lock Sheet Primitive", 8, 162, 160);
    AddOkCancel(this, "OkButton", "CancelButton");
}

void TBoardOptionsForm::Load() {
    const bool Imperial = Board.IsImperialUnits();
    const auto Grid = [&](platform::TComboBox* C, double V) { C->SetText(RealText(Imperial, V)); };
    Grid(SnapGridX, Board.SnapGridSizeX);
    Grid(SnapGridY, Board.SnapGridSizeY);
    Grid(ComponentGridX, Board.ComponentGridSizeX);
    Grid(ComponentGridY, Board.ComponentGridSizeY);
    GridType->SetItemIndex(Board.DotGrid ? 0 : 1);
    EnableElectricalGrid->SetChecked(Board.ElectricalGridEnabled);
    Grid(ElectricalGridRange, Board.ElectricalGridRange);
    ElectricalGridRange->SetEnabled(EnableElectricalGrid->Checked());
    Grid(VisibleGrid1, Board.VisibleGridSize);
    Grid(VisibleGrid2, Board.BigVisibleGridSize);
    MeasurementUnit->SetItemIndex(Board.DisplayUnit ? 1 : 0);
    // A board without a sheet leaves the sheet controls as built, and Store skips them under the
    // same test.
    if (const TPCBSheet* S = Board.Sheet.get()) {
        SheetWidth->SetText(CoordToUnitString(S->SheetWidth, Imperial));
        SheetHeight->SetText(CoordToUnitString(S->SheetHeight, Imperial));
        SheetX->SetText(CoordToUnitString(S->SheetX, Imperial));
        SheetY->SetText(CoordToUnitString(S->SheetY, Imperial));
        ShowSheet->SetChecked(S->ShowSheet);
        LockSheet->SetChecked(S->LockSheet);
    }
}

void TBoardOptionsForm::Store(IPCBGraphicalViewInterface* View) {
    // Taken before DisplayUnit changes, because the texts were formatted in this unit. If the user
    // only switches from Imperial to Metric, comparing in the new unit would make every untouched
    // grid count as edited.
    const bool LoadedImperial = Board.IsImperialUnits();
    // The unit first: it is the default unit of every length read below.
    if (MeasurementUnit->ItemIndex() >= 0) Board.DisplayUnit = MeasurementUnit->ItemIndex() == 1 ? 1 : 0;
    const bool Imperial = Board.IsImperialUnits();
    // A grid whose text still reads as the value it was loaded with keeps its exact value: the
    // text is rounded to the unit's decimals, and OK without changes must change nothing.
    const auto Changed = [&](const platform::TComboBox& C, double Old) {
        return C.Text() != RealText(LoadedImperial, Old);
    };
    // Reads the text when it was edited or when the stored value is outside the limits. An
    // untouched grid stored as 5 is therefore read again and raised to 10, while an untouched one
    // within range keeps its unrounded value.
    const auto Clamped = [&](const platform::TComboBox& C, double& V) {
        if (Changed(C, V) || V < MinGrid || V > MaxGrid) ReadClampedGrid(C, Imperial, V);
    };
    double SnapX = Board.SnapGridSizeX, SnapY = Board.SnapGridSizeY;
    Clamped(*SnapGridX, SnapX);
    Clamped(*SnapGridY, SnapY);
    // SnapGridSize follows the X grid, and only when X really changed; an edit of Y alone leaves
    // it as it was. The component grid below works the same way.
    if (SnapX != Board.SnapGridSizeX) Board.SnapGridSize = Board.SnapGridSizeX = SnapX;
    Board.SnapGridSizeY = SnapY;
    double CompX = Board.ComponentGridSizeX, CompY = Board.ComponentGridSizeY;
    Clamped(*ComponentGridX, CompX);
    Clamped(*ComponentGridY, CompY);
    if (CompX != Board.ComponentGridSizeX) Board.ComponentGridSize = Board.ComponentGridSizeX = CompX;
    Board.ComponentGridSizeY = CompY;
    Board.DotGrid = GridType->Text() == "Dots";
    // The visible grids are parsed straight into the board fields and are not held to MinGrid and
    // MaxGrid.
    if (Changed(*VisibleGrid1, Board.VisibleGridSize)) ReadGrid(*VisibleGrid1, Imperial, Board.VisibleGridSize);
    if (Changed(*VisibleGrid2, Board.BigVisibleGridSize)) ReadGrid(*VisibleGrid2, Imperial, Board.BigVisibleGridSize);
    Board.ElectricalGridEnabled = EnableElectricalGrid->Checked();
    // Goes through a double because Clamped works on one; the result is rounded on the way back.
    double Range = Board.ElectricalGridRange;
    Clamped(*ElectricalGridRange, Range);
    Board.ElectricalGridRange = RoundToInt(Range);
    if (TPCBSheet* S = Board.Sheet.get()) {
        ReadSheetEdit(*SheetWidth, Imperial, S->SheetWidth);
        ReadSheetEdit(*SheetHeight, Imperial, S->SheetHeight);
        ReadSheetEdit(*SheetX, Imperial, S->SheetX);
        ReadSheetEdit(*SheetY, Imperial, S->SheetY);
        S->ShowSheet = ShowSheet->Checked();
        S->LockSheet = LockSheet->Checked();
        // Enabled mechanical layers linked to the sheet are shown or hidden with it: clearing
        // Display Sheet hides them in this view. Without a view only the board is updated.
        if (View)
            for (Integer L = eMechanical1; L <= eMechanical16; ++L)
                if (const TLayerObject* O = Board.GetLayer(L); O && O->MechanicalEnabled && O->SheetLinked)
                    View->SetLayerShown(L, S->ShowSheet);
    }
    // Notified after all fields are written, so whoever reacts reads the new settings. The view
    // then reports its layers and redraws for the same reason.
    ViewServices().LayersChanged(Board);
    if (View) {
        View->ReportLayerVisibility();
        View->Redraw();
    }
}

bool RunBoardOptionsDialog(TBoard& Board, IPCBGraphicalViewInterface* View) {
    // Created without an owner, so the unique_ptr alone destroys the form on every return path.
    std::unique_ptr<TBoardOptionsForm> Form(platform::TComponent::Create<TBoardOptionsForm>(nullptr, Board));
    Form->Load();
    if (Form->ShowModal() != platform::mrOk) return false;
    Form->Store(View);
    // OK marks the board modified even when no value differs; Cancel has already returned above.
    Board.SetModified();
    return true;
}

// ---------------------------------------------------------------------------------------------

TDRCOptions_Frame::TDRCOptions_Frame(platform::TComponent* AOwner, TBoard* ABoard, platform::TWinControl* AParent)
    : TFrame(AOwner), Board(ABoard) {
    using namespace platform;
    SetName("DRCOptions_Frame");
    // The parent is optional; without one the frame is built but not placed in a window.
    if (AParent) SetParent(AParent);
    SetBounds(0, 0, 520, 440);
    TGroupBox* Report = AddGroupBox(this, "GroupBox_Report", "DRC Report Options", 8, 8, 500, 170);
    CheckBox_CreateReport = AddCheckBox(Report, "CheckBox_CreateReport", "Create Report &File", 12, 22, 200);
    CheckBox_MarkObjects = AddCheckBox(Report, "CheckBox_MarkObjects", "Crea&te Violations", 12, 46, 200);
    CheckBox_IncludeSubNetDetails =
        AddCheckBox(Report, "CheckBox_IncludeSubNetDetails", "Sub-&Net Details", 12, 70, 200);
    CheckBox_InternalPlaneWarnings =
        AddCheckBox(Report, "CheckBox_InternalPlaneWarnings", "In&ternal Plane Warnings", 12, 94, 200);
    AddLabel(Report, "Label_StopWhen", "Stop wh&en", 12, 124, 70);
    ErrorCount = AddEdit(Report, "ErrorCount", 86, 124, 70);
    AddLabel(Report, "Label_ViolationsFound", "violations found", 164, 124, 120);
    TGroupBox* Notes = AddGroupBox(this, "GroupBox_Notes", "", 8, 186, 500, 120);
    auto* Note1 = AddLabel(Notes, "Label_Note1",
                           "On-line DRC tests for design rule violations as you work. Include a Design Rule in the "
                           "Design-Rules dialog to be able to test for a particular rule  type. ",
                           12, 14, 476);
    Note1->SetHeight(40);
    auto* Note2 =
        AddLabel(Notes, "Label_Note2",
                 "To speed the process of rule checking enable only the rules that are required for the task "
                 "being performed.  Note: Options are only enabled when corresponding rules have been defined.",
                 12, 60, 476);
    Note2->SetHeight(40);
    for (TLabel* L : {Note1, Note2}) L->WordWrap = true;
}

TDRCOptions_Frame::~TDRCOptions_Frame() {
    // Runs in the destructor body, before the TFrame base is torn down. With FStore set, the board
    // must outlive the frame, and Load should have run first, or the controls' initial states are
    // written over the options.
    if (FStore) Store();
}

void TDRCOptions_Frame::Load() {
    const TDesignRuleCheckerOptions* O = Board ? GetDesignRuleCheckerOptions(*Board) : nullptr;
    // With no board or no options the controls stay as they are; Store gives up in the same case.
    if (!O) return;
    CheckBox_CreateReport->SetChecked(O->DoMakeDRCFile);
    CheckBox_MarkObjects->SetChecked(O->DoMakeDRCErrorList);
    CheckBox_IncludeSubNetDetails->SetChecked(O->DoSubNetDetails);
    CheckBox_InternalPlaneWarnings->SetChecked(O->InternalPlaneWarnings);
    ErrorCount->SetText(std::to_string(O->MaxViolationCount));
}

void TDRCOptions_Frame::Store() {
    TDesignRuleCheckerOptions* O = Board ? GetDesignRuleCheckerOptions(*Board) : nullptr;
    if (!O) return;
    O->DoMakeDRCFile = CheckBox_CreateReport->Checked();
    O->DoMakeDRCErrorList = CheckBox_MarkObjects->Checked();
    O->DoSubNetDetails = CheckBox_IncludeSubNetDetails->Checked();
    O->InternalPlaneWarnings = CheckBox_InternalPlaneWarnings->Checked();
    // The limit only from a whole number: a text that does not read keeps the stored limit.
    const std::string Text = platform::Trim(ErrorCount->Text());
    Integer Limit = 0;
    // from_chars stops at the first character that does not fit, so the end check rejects "50x"
    // while "50" passes. Empty text and a number too large for Integer report an error, and the
    // old limit stays.
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Limit);
    if (Error == std::errc() && End == Text.data() + Text.size() && !Text.empty()) O->MaxViolationCount = Limit;
}

// This and the next function only forward to TBoard and keep no state of their own.
bool IsLayerUsedByPrims(const TBoard& Board, Integer LayerId) { return Board.IsLayerUsed(LayerId); }
void UpdateBoardUsedLayersAndExtent(TBoard& Board) { Board.UpdateExtents(); }

}  // namespace trazelle
