// The four pages of the Preferences dialog: Options, Display, Show/Hide and Defaults.
#include "formats/DefaultPrimitives.h"
#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"
#include "server/DialogLibraryBinding.h"
#include "server/NetProcesses.h"
#include "server/XPEdits2.h"
#include "server/prefdialogs/PreferencesDialog.h"
#include "setup/dialogs/SetupForms.h"
#include "setup/preferences/SystemOptions.h"

#include <memory>

namespace trazelle {

using namespace platform;

namespace {

// The pages read and write the one global options object through this reference, with no working
// copy between. GlobalSystemOptions must be set before a page loads or saves, because the pointer
// is not tested.
TSystemOptions& Options() { return *GlobalSystemOptions; }

// Clearing first lets a page load again without doubling its items. The order of the items
// matters: for most combo boxes the item index is the value stored in the options, so a new item
// belongs at the end unless the stored values change too.
void FillItems(TComboBox* C, std::initializer_list<const char*> Items) {
    C->Items().Clear();
    for (const char* I : Items) C->Items().Add(I);
}

// A combo box without a selection has index -1. Raising it to 0 keeps the casts to Byte below from
// storing 255 and keeps the cursor table from being read before its start.
Integer Index(const TComboBox* C) { return std::max<Integer>(C->ItemIndex(), 0); }

// ---- Options ----------------------------------------------------------------------------------

class TSystemOptions_Frame final : public TOptionsPage {
public:
    // Only builds the controls. The combo boxes stay empty and the boxes unset until LoadFromData
    // fills them, so a page must be loaded before it is saved; otherwise the blank controls would
    // overwrite the options.
    explicit TSystemOptions_Frame(TComponent* AOwner) : TOptionsPage(AOwner) {
        SetName("SystemOptions_Frame");
        SetBounds(0, 0, 520, 380);
        TGroupBox* Edit = AddGroupBox(this, "GroupBox_Editing", "&Editing Options", 6, 4, 250, 190);
        // Gives the check boxes of a group the same left edge and width, so only the vertical
        // position differs from call to call.
        const auto Check = [](TWinControl* P, const char* Name, const char* Caption, Integer Y) {
            return AddCheckBox(P, Name, Caption, 10, Y, 230);
        };
        OnlineDRC = Check(Edit, "OnlineDRC", "Online DRC", 18);
        SnapToCenter = Check(Edit, "SnapToCenter", "Snap To Center", 42);
        ClickClearsSelection = Check(Edit, "ClickClearsSelection", "Click Clears Selection", 66);
        RemoveDuplicates = Check(Edit, "RemoveDuplicates", "Remove Duplicates", 90);
        ConfirmGlobalEdit = Check(Edit, "ConfirmGlobalEdit", "Confirm Global Edit", 114);
        ProtectLocked = Check(Edit, "ProtectLocked", "Protect Locked Objects", 138);
        DoubleClickRunsInspector = Check(Edit, "DoubleClickRunsInspector", "Double Click Runs Inspector", 162);
        TGroupBox* Other = AddGroupBox(this, "GroupBox_Other", "O&ther", 6, 198, 250, 130);
        AddLabel(Other, "Label_Undo", "Undo/Redo", 10, 18, 90);
        UndoRedoStackSize = AddEdit(Other, "UndoRedoStackSize", 110, 18, 120);
        AddLabel(Other, "Label_Rotation", "Rotation Step", 10, 44, 90);
        RotationStep = AddEdit(Other, "RotationStep", 110, 44, 120);
        AddLabel(Other, "Label_Cursor", " C&ursor Type", 10, 70, 90);
        CursorShape = AddComboBox(Other, "CursorShape", 110, 70, 120, {}, true);
        AddLabel(Other, "Label_CompDrag", "Comp Drag", 10, 96, 90);
        ComponentDrag = AddComboBox(Other, "ComponentDrag", 110, 96, 120, {}, true);
        TGroupBox* Pan = AddGroupBox(this, "GroupBox_Autopan", "&Autopan Options", 262, 4, 252, 130);
        AddLabel(Pan, "Label_Style", "Style", 10, 18, 80);
        AutoPanStyle = AddComboBox(Pan, "AutoPanStyle", 100, 18, 140, {}, true);
        // Covers a change made by the user. LoadFromData calls the same method itself after it has
        // set the index.
        AutoPanStyle->OnChange = [this](TObject*) { AutoPanStyleChange(); };
        StepLabel = AddLabel(Pan, "Label_Step", "Step Size", 10, 44, 80);
        AutoPanStepSize = AddEdit(Pan, "AutoPanStepSize", 100, 44, 140);
        ShiftLabel = AddLabel(Pan, "Label_ShiftStep", "Shift Step", 10, 70, 80);
        AutoPanShiftStepSize = AddEdit(Pan, "AutoPanShiftStepSize", 100, 70, 140);
        // The speed row lies on the same spot as the step row above, at height 44.
        // AutoPanStyleChange shows one set and hides the other, so a control added to either set
        // must be added to its lists too.
        SpeedLabel = AddLabel(Pan, "Label_Speed", "Speed", 10, 44, 80);
        AutopanSpeed = AddEdit(Pan, "AutopanSpeed", 100, 44, 140);
        // The page is the owner, while the loop below makes the group box the parent, so the
        // positions count from the group box.
        AutopanMils = new TRadioButton(this);
        AutopanPixels = new TRadioButton(this);
        for (auto [B, Name, Caption, X] : {std::tuple{AutopanMils, "AutopanMils", "Mils/Sec", 10},
                                           std::tuple{AutopanPixels, "AutopanPixels", "Pixels/Sec", 120}}) {
            B->SetName(Name);
            B->SetParent(Pan);
            B->SetCaption(Caption);
            B->SetBounds(X, 74, 100, 19);
        }
        TGroupBox* Route = AddGroupBox(this, "GroupBox_Routing", "&Interactive Routing", 262, 138, 252, 130);
        AddLabel(Route, "Label_Mode", "Mode", 10, 18, 60);
        InteractiveRoutingMode = AddComboBox(Route, "InteractiveRoutingMode", 70, 18, 170, {}, true);
        // Index 1 is "Avoid Obstacle", the one mode in which the box can be changed. In the other
        // modes it is only disabled: its check mark stays and SaveToData still stores it.
        InteractiveRoutingMode->OnChange = [this](TObject*) {
            PlowThroughPolygon->SetEnabled(InteractiveRoutingMode->ItemIndex() == 1);
        };
        LoopRemoval = Check(Route, "LoopRemoval", "Automatically Remove Loops", 46);
        PlowThroughPolygon = Check(Route, "PlowThroughPolygon", "Plow Through Polygons", 70);
        TopologyMap = Check(Route, "TopologyMap", "Smart Track Ends", 94);
        TGroupBox* Poly = AddGroupBox(this, "GroupBox_Polygon", "&Polygon Repour", 262, 272, 252, 80);
        AddLabel(Poly, "Label_Repour", "Repour", 10, 18, 80);
        PolygonRepour = AddComboBox(Poly, "PolygonRepour", 100, 18, 140, {}, true);
        AddLabel(Poly, "Label_Threshold", "Threshold", 10, 46, 80);
        PolygonThreshold = AddEdit(Poly, "PolygonThreshold", 100, 46, 140);
    }
    void GetCaption(std::string& Caption) override { Caption = "Options"; }
    void GetSortKey(std::string& Key) override { Key = "10"; }

    // Each combo box is filled before its index is set, since an index needs its item to exist.
    // SaveToData is the counterpart, so a new option needs a line in both.
    void LoadFromData() override {
        const TSystemOptions& O = Options();
        OnlineDRC->SetChecked(O.DoOnlineDRC);
        SnapToCenter->SetChecked(O.SnapToCentre);
        ClickClearsSelection->SetChecked(O.ClickClearsSelection);
        RemoveDuplicates->SetChecked(O.RemoveDuplicatesOnOutput);
        ConfirmGlobalEdit->SetChecked(O.QuestionGlobalChange);
        ProtectLocked->SetChecked(O.ProtectLockedPrimitives);
        DoubleClickRunsInspector->SetChecked(O.DoubleClickRunsInspector);
        WriteIntEdit(*UndoRedoStackSize, O.UndoRedoStackSize);
        WriteRealEdit(*RotationStep, O.RotationStep);
        FillItems(CursorShape, {"Large 90", "Small 90", "Small 45"});
        // The stored cursor type is not the item index: 1 shows "Large 90" at index 0, 2 shows
        // "Small 45" at index 2, and any other value shows "Small 90" at index 1. CursorValues in
        // SaveToData is the reverse table, and the two must change together.
        CursorShape->SetItemIndex(O.BoardCursorType == 1 ? 0 : O.BoardCursorType == 2 ? 2 : 1);
        FillItems(ComponentDrag, {"none", "Connected Tracks"});
        // Any value but 0 shows as "Connected Tracks", and SaveToData writes 2 for that item.
        ComponentDrag->SetItemIndex(O.ComponentDragMode ? 1 : 0);
        FillItems(AutoPanStyle, {"Disable", "Re-Center", "Fixed Size Jump", "Shift Accelerate", "Shift Decelerate",
                                 "Ballistic", "Adaptive"});
        // The mode is stored as the item index, from 0 for "Disable" to 6 for "Adaptive".
        AutoPanStyle->SetItemIndex(O.AutoPanMode);
        WriteIntEdit(*AutoPanStepSize, O.AutoPanSmallStep);
        WriteIntEdit(*AutoPanShiftStepSize, O.AutoPanLargeStep);
        WriteIntEdit(*AutopanSpeed, O.AutoPanSpeed);
        (O.AutoPanUnit == 0 ? AutopanMils : AutopanPixels)->SetChecked(true);
        FillItems(InteractiveRoutingMode, {"Ignore Obstacle", "Avoid Obstacle", "Push Obstacle"});
        InteractiveRoutingMode->SetItemIndex(O.InteractiveRouteMode);
        LoopRemoval->SetChecked(O.LoopRemoval);
        PlowThroughPolygon->SetChecked(O.PlowThroughPolygons);
        // Set from the stored mode directly, so the box starts out right whether or not setting
        // the index above triggers OnChange.
        PlowThroughPolygon->SetEnabled(O.InteractiveRouteMode == 1);
        TopologyMap->SetChecked(O.UseTopologyMap);
        WriteIntEdit(*PolygonThreshold, O.PolygonThreshold);
        FillItems(PolygonRepour, {"Never", "Threshold", "Always"});
        PolygonRepour->SetItemIndex(O.PolygonRepour);
        // Comes after the style's index is set, because it reads the index back from the combo box
        // to choose between the step and speed controls.
        AutoPanStyleChange();
    }

    // Writes straight into the global options, field by field. Controls that are hidden or
    // disabled at the moment are saved as well, so the step sizes survive while "Adaptive" is
    // chosen, and the speed survives under the other styles.
    void SaveToData() override {
        TSystemOptions& O = Options();
        O.DoOnlineDRC = OnlineDRC->Checked();
        O.SnapToCentre = SnapToCenter->Checked();
        O.ClickClearsSelection = ClickClearsSelection->Checked();
        O.RemoveDuplicatesOnOutput = RemoveDuplicates->Checked();
        O.QuestionGlobalChange = ConfirmGlobalEdit->Checked();
        O.ProtectLockedPrimitives = ProtectLocked->Checked();
        O.DoubleClickRunsInspector = DoubleClickRunsInspector->Checked();
        ReadIntEdit(*UndoRedoStackSize, O.UndoRedoStackSize);
        ReadRealEdit(*RotationStep, O.RotationStep);
        // Turns the item index back into the stored type: index 0, "Large 90", gives 1, index 1
        // gives 0 and index 2 gives 2. With nothing selected, Index answers 0 and the result is 1.
        static constexpr Byte CursorValues[3] = {1, 0, 2};
        O.BoardCursorType = CursorValues[Index(CursorShape)];
        // Tests for index 1 itself, so a missing selection counts as "none" and stores 0.
        O.ComponentDragMode = ComponentDrag->ItemIndex() == 1 ? 2 : 0;
        O.AutoPanMode = static_cast<Byte>(Index(AutoPanStyle));
        ReadIntEdit(*AutoPanStepSize, O.AutoPanSmallStep);
        ReadIntEdit(*AutoPanShiftStepSize, O.AutoPanLargeStep);
        ReadIntEdit(*AutopanSpeed, O.AutoPanSpeed);
        // Two buttons make one value: 0 for mils per second, 1 in every other case, which mirrors
        // the test in LoadFromData.
        O.AutoPanUnit = AutopanMils->Checked() ? 0 : 1;
        O.InteractiveRouteMode = static_cast<Byte>(Index(InteractiveRoutingMode));
        O.LoopRemoval = LoopRemoval->Checked();
        O.PlowThroughPolygons = PlowThroughPolygon->Checked();
        O.UseTopologyMap = TopologyMap->Checked();
        ReadIntEdit(*PolygonThreshold, O.PolygonThreshold);
        O.PolygonRepour = static_cast<Byte>(Index(PolygonRepour));
        // OnlySelectVisible is on no page: it stays as it is.
    }

    // Index 6 is "Adaptive", the last item LoadFromData puts in the list; if the list is
    // reordered, this number has to follow. Only visibility changes here, so the texts in the
    // hidden edits are kept when the user switches back and forth.
    void AutoPanStyleChange() {
        const bool Adaptive = AutoPanStyle->ItemIndex() == 6;
        for (TControl* C : std::initializer_list<TControl*>{SpeedLabel, AutopanSpeed, AutopanMils, AutopanPixels})
            C->SetVisible(Adaptive);
        for (TControl* C :
             std::initializer_list<TControl*>{StepLabel, AutoPanStepSize, ShiftLabel, AutoPanShiftStepSize})
            C->SetVisible(!Adaptive);
    }

    // The pointers have no initial value. The constructor sets each one, and the other methods use
    // them without a test, so a new control must be created there before anything loads the page.
    TCheckBox *OnlineDRC, *SnapToCenter, *ClickClearsSelection, *RemoveDuplicates, *ConfirmGlobalEdit, *ProtectLocked,
        *DoubleClickRunsInspector, *LoopRemoval, *PlowThroughPolygon, *TopologyMap;
    TEdit *UndoRedoStackSize, *RotationStep, *AutoPanStepSize, *AutoPanShiftStepSize, *AutopanSpeed, *PolygonThreshold;
    TComboBox *CursorShape, *ComponentDrag, *AutoPanStyle, *InteractiveRoutingMode, *PolygonRepour;
    TRadioButton *AutopanMils, *AutopanPixels;
    TLabel *StepLabel, *ShiftLabel, *SpeedLabel;
};

// ---- Display ----------------------------------------------------------------------------------

class TSystemDisplayOptions_Frame final : public TOptionsPage {
public:
    // ABoard may be null. The board then only drops out of the unit choice and the sheet change,
    // and the rest of the page works on the global options alone.
    TSystemDisplayOptions_Frame(TComponent* AOwner, TBoard* ABoard) : TOptionsPage(AOwner), Board(ABoard) {
        SetName("SystemDisplayOptions_Frame");
        SetBounds(0, 0, 520, 380);
        TGroupBox* Display = AddGroupBox(this, "GroupBox_Display", "&Display Options", 6, 4, 250, 220);
        const auto Check = [](TWinControl* P, const char* Name, const char* Caption, Integer Y) {
            return AddCheckBox(P, Name, Caption, 10, Y, 230);
        };
        RedrawLayers = Check(Display, "RedrawLayers", "Redraw Layers", 18);
        ConvertSpecialStrings = Check(Display, "ConvertSpecialStrings", "Convert Special Strings", 42);
        UseHighlightNetColor = Check(Display, "UseHighlightNetColor", "Use Net Color For Highlight", 66);
        HighlightInFull = Check(Display, "HighlightInFull", "Highlight in Full", 90);
        SingleLayerMode = Check(Display, "SingleLayerMode", "Single Layer Mode", 114);
        UseTransparent = Check(Display, "UseTransparent", "Transparent Layers", 138);
        AddLabel(Display, "Label_PlaneDrawing", "Plane Drawing", 10, 166, 90);
        PlaneDrawMode = AddComboBox(Display, "PlaneDrawMode", 100, 166, 140, {}, true);
        TGroupBox* Show = AddGroupBox(this, "GroupBox_Show", "&Show", 262, 4, 252, 170);
        ShowPadNumbersCheckBox = Check(Show, "ShowPadNumbersCheckBox", "Pad N&umbers", 18);
        ShowPadNetsCheckBox = Check(Show, "ShowPadNetsCheckBox", "Pad &Nets", 42);
        ShowViaNetsCheckBox = Check(Show, "ShowViaNetsCheckBox", "&Via Nets", 66);
        ShowTestPointsCheckBox = Check(Show, "ShowTestPointsCheckBox", "Test Points", 90);
        ShowStatusInfoCheckBox = Check(Show, "ShowStatusInfoCheckBox", "Status Info", 114);
        // The control's name, its caption and its option differ: the box captioned "Origin Marker"
        // loads and saves ShowInvisibleObjects.
        ShowInvisiblePolygons = Check(Show, "ShowInvisiblePolygons", "Origin Marker", 138);
        TGroupBox* Draft = AddGroupBox(this, "GroupBox_Draft", "Draft &Thresholds", 262, 178, 252, 80);
        AddLabel(Draft, "Label_Tracks", "Tracks", 10, 18, 60);
        TrackThreshold = AddEdit(Draft, "TrackThreshold", 80, 18, 100);
        AddLabel(Draft, "Label_Strings", "Strings", 10, 46, 60);
        StringThreshold = AddEdit(Draft, "StringThreshold", 80, 46, 100);
        AddLabel(Draft, "Label_Pixels", "(pixels)", 186, 46, 60);
        // Opens its dialog at once and takes no part in LoadFromData or SaveToData. Without a
        // dialog library the button does nothing.
        AddButton(this, "DrawOrderButton", "Layer Drawing Order...", 6, 232, 160)->OnClick = [](TObject*) {
            if (TDialogLibraryBinding* Dialogs = DialogLibraryBinding()) Dialogs->RunDrawingLayerDialog();
        };
    }
    void GetCaption(std::string& Caption) override { Caption = "Display"; }
    void GetSortKey(std::string& Key) override { Key = "20"; }
    // Without a board the lengths on this page are in imperial units.
    bool Imperial() const { return !Board || Board->IsImperialUnits(); }

    void LoadFromData() override {
        const TSystemOptions& O = Options();
        RedrawLayers->SetChecked(O.RedrawLayerOnToggle);
        ConvertSpecialStrings->SetChecked(O.DisplaySpecialStrings);
        UseHighlightNetColor->SetChecked(O.UseNetColorForHighlight);
        HighlightInFull->SetChecked(O.HighlightFull);
        SingleLayerMode->SetChecked(O.SingleLayerMode);
        UseTransparent->SetChecked(O.UseTransparent);
        FillItems(PlaneDrawMode, {"Outlined Layer Colored", "Outlined Net Colored ", "Solid Net Colored"});
        PlaneDrawMode->SetItemIndex(O.PlaneDrawMode);
        ShowPadNumbersCheckBox->SetChecked(O.ShowPadNumbers);
        ShowPadNetsCheckBox->SetChecked(O.ShowPadNets);
        ShowViaNetsCheckBox->SetChecked(O.ShowViaNets);
        ShowTestPointsCheckBox->SetChecked(O.ShowTestPoints);
        ShowStatusInfoCheckBox->SetChecked(O.ShowStatusInfo);
        ShowInvisiblePolygons->SetChecked(O.ShowInvisibleObjects);
        // The track threshold is a length shown in the board's unit, and SaveToData asks Imperial
        // again to read it back. Both calls must get the same answer, or the number would be read
        // in another unit than it was written in. The string threshold is a plain count of pixels
        // and needs no unit.
        WriteCoordEdit(*TrackThreshold, O.DraftTrackThreshold, Imperial());
        WriteIntEdit(*StringThreshold, O.TextToRectSize);
    }

    void SaveToData() override {
        TSystemOptions& O = Options();
        O.RedrawLayerOnToggle = RedrawLayers->Checked();
        O.DisplaySpecialStrings = ConvertSpecialStrings->Checked();
        O.UseNetColorForHighlight = UseHighlightNetColor->Checked();
        O.HighlightFull = HighlightInFull->Checked();
        O.SingleLayerMode = SingleLayerMode->Checked();
        O.PlaneDrawMode = static_cast<Byte>(Index(PlaneDrawMode));
        // Only the step from off to on asks the user, because only then do the board colour and
        // the sheet change. With the option already on, saving again asks nothing. If the user
        // declines, the option stays off, nothing tied to it changes, and the other settings on
        // the page are still saved.
        if (UseTransparent->Checked() && !O.UseTransparent) {
            if (ConfirmYesNo(
                    "Transparent layers requires the following changes\r\rBoard color be switched to black and\r"
                    "Sheet to be hidden\r\rPlease confirm these changes")) {
                // The colour is a global option and is set even without a board.
                O.BoardAreaColor = 0;
                if (Board) {
                    // The sheet belongs to the board, so hiding it changes the document, and the
                    // board is marked as modified. A board without a sheet is marked too.
                    if (Board->Sheet) Board->Sheet->ShowSheet = false;
                    Board->SetModified();
                }
                O.UseTransparent = true;
            }
        } else {
            // Reached when the box is clear or the option was on already, so it either turns the
            // option off or leaves it on; it cannot turn it on without the question above.
            O.UseTransparent = UseTransparent->Checked();
        }
        O.ShowPadNumbers = ShowPadNumbersCheckBox->Checked();
        O.ShowPadNets = ShowPadNetsCheckBox->Checked();
        O.ShowViaNets = ShowViaNetsCheckBox->Checked();
        O.ShowTestPoints = ShowTestPointsCheckBox->Checked();
        O.ShowStatusInfo = ShowStatusInfoCheckBox->Checked();
        O.ShowInvisibleObjects = ShowInvisiblePolygons->Checked();
        ReadCoordEdit(*TrackThreshold, O.DraftTrackThreshold, Imperial());
        ReadIntEdit(*StringThreshold, O.TextToRectSize);
    }

    TBoard* Board;
    TCheckBox *RedrawLayers, *ConvertSpecialStrings, *UseHighlightNetColor, *HighlightInFull, *SingleLayerMode,
        *UseTransparent, *ShowPadNumbersCheckBox, *ShowPadNetsCheckBox, *ShowViaNetsCheckBox, *ShowTestPointsCheckBox,
        *ShowStatusInfoCheckBox, *ShowInvisiblePolygons;
    TComboBox* PlaneDrawMode;
    TEdit *TrackThreshold, *StringThreshold;
};

// ---- Show/Hide --------------------------------------------------------------------------------

class TSystemShowHideOptions_Frame final : public TOptionsPage {
public:
    // Each entry pairs a caption with the place of that kind in the DrawMode array. The numbers
    // are the object kinds that the Defaults page also uses, such as 1 for arcs and 11 for
    // dimensions. The order here only decides the position on the page, so entries can be moved
    // without changing what is stored.
    static constexpr std::pair<const char*, Integer> Kinds[10] = {
        {" &Arcs ", 1},    {" Fi&lls ", 6},  {" &Pads ", 2}, {" Poly&gons ", 10},    {" Di&mensions ", 11},
        {" &Strings ", 5}, {" &Tracks ", 4}, {" &Vias ", 3}, {" C&oordinates ", 12}, {" &Rooms ", 14}};

    explicit TSystemShowHideOptions_Frame(TComponent* AOwner) : TOptionsPage(AOwner) {
        SetName("SystemShowHideOptions_Frame");
        SetBounds(0, 0, 520, 380);
        // Lays the ten groups out in two rows of five. For I = 7, the vias, the column is 2 and
        // the row 1, which gives left 6 + 2 * 102 = 210 and top 4 + 100 = 104.
        for (Integer I = 0; I < 10; ++I) {
            auto* G = new TRadioGroup(this);
            G->SetName("RadioGroup_" + std::to_string(Kinds[I].second));
            G->SetParent(this);
            G->SetCaption(Kinds[I].first);
            G->SetBounds(6 + (I % 5) * 102, 4 + (I / 5) * 100, 98, 92);
            // The item index is the stored draw mode: 0 final, 1 draft, 2 hidden. The three
            // buttons below set the same numbers.
            for (const char* Item : {"Final", "Draft", "Hidden"}) G->Items().Add(Item);
            Groups[I] = G;
        }
        // The handlers run long after this loop has ended, so each takes its own copy of Mode; a
        // reference to the loop's value would be dangling by then.
        for (auto [Name, Caption, Mode, X] :
             {std::tuple{"Button_AllFinal", "All &Final", 0, 6}, std::tuple{"Button_AllDraft", "All &Draft", 1, 96},
              std::tuple{"Button_AllHidden", "All &Hidden", 2, 186}})
            AddButton(this, Name, Caption, X, 212, 84)->OnClick = [this, Mode = Mode](TObject*) {
                // Changes the radio groups only; the options follow in SaveToData.
                for (TRadioGroup* G : Groups) G->SetItemIndex(Mode);
            };
        TGroupBox* FromTo = AddGroupBox(this, "GroupBox_FromTos", " From Tos ", 300, 204, 120, 54);
        // The dialog is handed the page's own two values, which SaveToData later writes to the
        // options together with the draw modes.
        AddButton(FromTo, "Button_FromToDisplaySettings", "Settings&...", 10, 20, 100)->OnClick = [this](TObject*) {
            RunFromToDisplaySettings(FromTos, PadTypes);
        };
    }
    void GetCaption(std::string& Caption) override { Caption = "Show/Hide"; }
    void GetSortKey(std::string& Key) override { Key = "30"; }
    void LoadFromData() override {
        // Groups and Kinds share the index I, while DrawMode is indexed by the kind: group 1, the
        // fills, reads DrawMode[6].
        for (Integer I = 0; I < 10; ++I)
            Groups[I]->SetItemIndex(Options().DrawMode[static_cast<std::size_t>(Kinds[I].second)]);
        FromTos = Options().FromTosDisplayMode;
        PadTypes = Options().PadTypesDisplayMode;
    }
    void SaveToData() override {
        // A group with no item selected has index -1 and is stored as 0, final. The places in
        // DrawMode that no group stands for keep their values.
        for (Integer I = 0; I < 10; ++I)
            Options().DrawMode[static_cast<std::size_t>(Kinds[I].second)] =
                static_cast<Byte>(std::max<Integer>(Groups[I]->ItemIndex(), 0));
        Options().FromTosDisplayMode = FromTos;
        Options().PadTypesDisplayMode = PadTypes;
    }

    TRadioGroup* Groups[10] = {};
    // These 0 values only hold until LoadFromData copies in the options. Saving a page that was
    // never loaded would write them over the stored display modes.
    Byte FromTos = 0;
    Byte PadTypes = 0;
};

// ---- Defaults ---------------------------------------------------------------------------------

class TSystemDefaultPrimitives_Frame final : public TOptionsPage {
public:
    // Here the controls work mostly on the store of default primitives, not on the options.
    // Editing, resetting and loading act on that store as soon as the user asks for them, outside
    // SaveToData.
    TSystemDefaultPrimitives_Frame(TComponent* AOwner, TBoard* ABoard, IPCBGraphicalViewInterface* AView)
        : TOptionsPage(AOwner), Board(ABoard), View(AView) {
        SetName("SystemDefaultPrimitives_Frame");
        SetBounds(0, 0, 520, 380);
        TGroupBox* Info = AddGroupBox(this, "GroupBox_Information", "Information", 262, 4, 252, 300);
        const char* Texts[4] = {
            "Define primitive default values by selecting a primitive and clicking the \"Edit Values\" button.",
            "All primitive default values are saved in the TRAZELLE.DFT file in your profile directory.",
            "Pressing the TAB key before placing a primitive allows you to change both the primitive field values and "
            "the default field values. ",
            "When \"Permanent\" option is enabled, while still changing field values are possible (through pressing "
            "the "
            "TAB key), the default values are not updated and the changes only apply to the placed primitive."};
        // The labels are placed 70 apart and are 64 high, so a text that wraps to more lines than
        // fit runs out of its place and needs both numbers changed.
        for (Integer I = 0; I < 4; ++I) {
            TLabel* L = AddLabel(Info, "Label_Info" + std::to_string(I + 1), Texts[I], 10, 16 + I * 70, 232);
            L->WordWrap = true;
            L->SetHeight(64);
        }
        TGroupBox* Type = AddGroupBox(this, "GroupBox_Type", "Primitive &Type", 6, 4, 250, 300);
        tgDefaultPrimitives = new TTreeList(this);
        tgDefaultPrimitives->SetName("tgDefaultPrimitives");
        tgDefaultPrimitives->SetParent(Type);
        tgDefaultPrimitives->SetBounds(8, 18, 234, 274);
        tgDefaultPrimitives->ShowHeader = false;
        tgDefaultPrimitives->Editing = false;
        tgDefaultPrimitives->AutoSort = false;
        tgDefaultPrimitives->AddColumn("", 220);
        static constexpr std::pair<const char*, Integer> Nodes[10] = {
            {"Arc", 1}, {"Component", 9}, {"Coordinate", 12}, {"Dimension", 11}, {"Fill", 6},
            {"Pad", 2}, {"Polygon", 10},  {"String", 5},      {"Track", 4},      {"Via", 3}};
        static constexpr const char* Dimensions[10] = {
            "Linear Dimension",          "Angular Dimension",        "Radial Dimension", "Leader Dimension",
            "Datum Dimension",           "Baseline Dimension",       "Center Dimension", "Original Dimension",
            "Linear Diameter Dimension", "Radial Diameter Dimension"};
        // Data holds a number, not an address, and must not be dereferenced. It is the object kind
        // times 100, plus the dimension kind for a child: "Pad" carries 200, "Dimension" 1100 and
        // "Datum Dimension", the fifth child, 1105. SelectedEntry takes it apart again. The factor
        // leaves room for child numbers up to 99.
        for (auto [Caption, Id] : Nodes) {
            TTreeListNode* N = tgDefaultPrimitives->Add();
            N->SetValues(0, Caption);
            N->Data = reinterpret_cast<void*>(static_cast<std::intptr_t>(Id * 100));
            if (Id != 11) continue;
            // K counts from 1, because 0 in the last two digits marks the parent node itself. The
            // order of the names therefore fixes the dimension kind, and a name must not be moved.
            for (Integer K = 1; K <= 10; ++K) {
                TTreeListNode* C = N->AddChild();
                C->SetValues(0, Dimensions[K - 1]);
                C->Data = reinterpret_cast<void*>(static_cast<std::intptr_t>(Id * 100 + K));
            }
            N->Expanded = false;
        }
        tgDefaultPrimitives->OnDblClick = [this](TObject*) { EditValues(); };
        const Integer Y = 312;
        AddButton(this, "Button11", "Edit &Values...", 6, Y, 96)->OnClick = [this](TObject*) { EditValues(); };
        AddButton(this, "Button12", "&Reset", 106, Y, 70)->OnClick = [this](TObject*) { ResetSelected(); };
        AddButton(this, "Button15", "Reset &All", 180, Y, 76)->OnClick = [this](TObject*) { ResetAll(); };
        AddButton(this, "Button13", "&Save As...", 262, Y, 80)->OnClick = [this](TObject*) { SaveOrLoad(true); };
        AddButton(this, "Button14", "&Load...", 346, Y, 70)->OnClick = [this](TObject*) { SaveOrLoad(false); };
        DefaultPrimsPermenantCheckBox =
            AddCheckBox(this, "DefaultPrimsPermenantCheckBox", "&Permanent", 424, Y + 3, 90);
        // Repeats the commands of the buttons for a right click on the list. Both call the same
        // methods, so a change in one of those reaches both places.
        auto* Menu = new TPopupMenu(this);
        Menu->SetName("PopupMenu_Defaults");
        AddMenuItem(Menu, "EditValues1", "Edit &Values...", [this] { EditValues(); });
        AddMenuItem(Menu, "Reset1", "&Reset", [this] { ResetSelected(); });
        AddMenuItem(Menu, "ResetAll1", "Reset &All", [this] { ResetAll(); });
        AddMenuItem(Menu, "SaveAs1", "&Save As...", [this] { SaveOrLoad(true); });
        AddMenuItem(Menu, "Load1", "&Load...", [this] { SaveOrLoad(false); });
        tgDefaultPrimitives->SetPopupMenu(Menu);
    }
    void GetCaption(std::string& Caption) override { Caption = "Defaults"; }
    void GetSortKey(std::string& Key) override { Key = "40"; }
    void LoadFromData() override { DefaultPrimsPermenantCheckBox->SetChecked(Options().DefaultPrimsPermanent); }
    // The check box is the page's single value that waits for saving; the primitives themselves
    // are not touched here.
    void SaveToData() override { Options().DefaultPrimsPermanent = DefaultPrimsPermenantCheckBox->Checked(); }

    // Can be null, so the callers test the result before they use it.
    static TDefaultPrimitives* Store() { return ModuleDefaultPrimitives(); }
    // The entry of the default-primitive store of the selected node; 0 for none.
    Integer SelectedEntry() const {
        const TTreeListNode* N = tgDefaultPrimitives->FocusedNode();
        // 0 doubles as the mark for no entry, which is why the callers test for it and ResetAll
        // starts at 1.
        if (!N) return 0;
        // Reverses the coding done in the constructor: 1105 gives Id 11 and Kind 5, while 200
        // gives Id 2 and Kind 0. Kind 8 is "Original Dimension", so 1108 is looked up as Id 11
        // with Kind 0, just like the parent node's 1100.
        const auto Code = static_cast<Integer>(reinterpret_cast<std::intptr_t>(N->Data));
        const Integer Id = Code / 100, Kind = Code % 100;
        // The "Dimension" node and the original dimension give the plain dimension default.
        return DefaultEntryForObject(Id, Id == 11 && Kind != 0 && Kind != 8 ? Kind : 0);
    }
    // Answers null when there is no store, no focused node or no entry for it. Otherwise it gives
    // the first primitive of the entry, which still belongs to the store and must not be freed by
    // the caller.
    TPrimitive* GetGlobalPrimitive() const {
        TDefaultPrimitives* D = Store();
        const Integer E = SelectedEntry();
        return D && E ? D->GetDefaultHead(E) : nullptr;
    }
    // The dialog works on the stored default itself, not on a copy. Only the first primitive of
    // the entry is opened, whereas a reset goes through all of them.
    void EditValues() {
        if (TPrimitive* P = GetGlobalPrimitive()) P->EditPrimitiveWithDialog(View);
    }
    // An entry can hold a chain of several primitives, so the loop follows NextDefault to the end.
    // An empty entry has a null head and is skipped.
    static void ResetEntry(TDefaultPrimitives& D, Integer E) {
        for (TPrimitive* P = D.GetDefaultHead(E); P; P = D.NextDefault(P)) P->SetDefaults();
    }
    void ResetSelected() {
        // The entry is tested first, so a click with nothing selected leaves the store alone.
        if (TDefaultPrimitives* D = Store(); D && SelectedEntry()) ResetEntry(*D, SelectedEntry());
    }
    void ResetAll() {
        if (TDefaultPrimitives* D = Store())
            for (Integer E = 1; E < DefaultEntryCount; ++E) ResetEntry(*D, E);
    }
    void SaveOrLoad(bool Save) {
        // The file command needs a board to work with, so without one both buttons do nothing.
        // Save chooses the direction: true writes the defaults, false reads them.
        if (Board) SaveOrLoadDefaultPrimitives(*Board, Save);
    }

    TBoard* Board;
    IPCBGraphicalViewInterface* View;
    TTreeList* tgDefaultPrimitives;
    TCheckBox* DefaultPrimsPermenantCheckBox;
};

}  // namespace

// Clearing the list first means a repeated call does not register the pages twice. What is
// registered are functions, not pages: each builds a new page for the owner it is given, and takes
// the board and the view only if that page uses them. The sort keys "10" to "40" follow the order
// of registration.
void RegisterPreferencePages() {
    ClearOptionsPages();
    RegisterOptionsPage([](TComponent* Owner, TBoard*, IPCBGraphicalViewInterface*) -> TOptionsPage* {
        return TComponent::Create<TSystemOptions_Frame>(Owner);
    });
    RegisterOptionsPage([](TComponent* Owner, TBoard* Board, IPCBGraphicalViewInterface*) -> TOptionsPage* {
        return TComponent::Create<TSystemDisplayOptions_Frame>(Owner, Board);
    });
    RegisterOptionsPage([](TComponent* Owner, TBoard*, IPCBGraphicalViewInterface*) -> TOptionsPage* {
        return TComponent::Create<TSystemShowHideOptions_Frame>(Owner);
    });
    RegisterOptionsPage([](TComponent* Owner, TBoard* Board, IPCBGraphicalViewInterface* View) -> TOptionsPage* {
        return TComponent::Create<TSystemDefaultPrimitives_Frame>(Owner, Board, View);
    });
}

}  // namespace trazelle
