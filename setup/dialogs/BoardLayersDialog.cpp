/*
 * Runs the modal dialog in which the user sets the names, colours and switches of a board's
 * layers. The constructor copies the current settings into Values and SystemColors, and ListLayers
 * turns those copies into rows of seven grids. While the dialog is open the cell texts are the
 * newest state: ReadRows takes them back into the copies, and Relist does that before it builds
 * the rows again. After OK, RunBoardLayersDialog calls Store, which writes to the system options,
 * the board, its output options and the view, and then notifies the views. On any other result the
 * copies are dropped with the form.
 */
#include "setup/dialogs/BoardLayersDialog.h"

#include "model/base/Layers.h"
#include "model/base/MessageBoxes.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "platform/core/Messages.h"
#include "platform/core/Text.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TreeList.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewServices.h"
#include "setup/dialogs/MechPairDialogs.h"
#include "setup/dialogs/SetupForms.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

#include <cstdlib>

namespace trazelle {

using platform::RGB;
using platform::TTreeList;
using platform::TTreeListNode;

namespace {

// Column positions in the order in which MakeGrid adds the columns, so both must change together.
// The last three exist only in the mechanical grid.
enum : Integer { ColName = 0, ColColor = 1, ColShow = 2, ColEnable = 3, ColSingle = 4, ColLinked = 5 };

const char* const SystemColorNames[6] = {"Board Line Color", "Board Area Color",      "Sheet Line Color",
                                         "Sheet Area Color", "Workspace Start Color", "Workspace End Color"};

Cardinal* SystemColorField(TSystemOptions& O, Integer I) {
    Cardinal* Fields[6] = {&O.BoardLineColor, &O.BoardAreaColor,  &O.SheetLineColor,
                           &O.SheetAreaColor, &O.WorkspaceColor1, &O.WorkspaceColor2};
    return Fields[I];
}

// Decides in which grid a layer is listed. None means that the layer gets no row.
enum class TLayerGroup { Signal, Plane, Mechanical, Mask, Silkscreen, Other, System, None };

// The signal, plane and mechanical tests come from the layer model; the other groups are fixed
// numbers. Layer 76 falls between the system ranges (75 and 77 to 82) and ends as None.
TLayerGroup GroupOf(Integer L) {
    if (IsSignalLayer(L)) return TLayerGroup::Signal;
    if (IsInternalPlane(L)) return TLayerGroup::Plane;
    if (IsMechanicalLayer(L)) return TLayerGroup::Mechanical;
    if (L >= 35 && L <= 38) return TLayerGroup::Mask;
    if (L == 33 || L == 34) return TLayerGroup::Silkscreen;
    if (L == 55 || L == 56 || L == 73 || L == 74) return TLayerGroup::Other;
    if (L == 75 || (L >= 77 && L <= 82)) return TLayerGroup::System;
    return TLayerGroup::None;
}

// The colour of a layer in the default or the classic set.
Cardinal ColorSetColor(Integer L, bool Classic) {
    // The fourteen colours repeat over layers 2 to 31: layer 15 takes entry 13, and layer 16
    // starts again at entry 0.
    static const platform::COLORREF Mid[14] = {RGB(128, 0, 0),   RGB(0, 128, 0),     RGB(0, 255, 0),   RGB(0, 0, 128),
                                               RGB(0, 255, 255), RGB(128, 0, 128),   RGB(255, 0, 255), RGB(128, 128, 0),
                                               RGB(255, 255, 0), RGB(128, 128, 128), RGB(0, 128, 0),   RGB(128, 0, 128),
                                               RGB(0, 128, 128), RGB(192, 192, 192)};
    static const platform::COLORREF Planes[4] = {RGB(0, 128, 0), RGB(128, 0, 0), RGB(128, 0, 128), RGB(0, 128, 128)};
    static const platform::COLORREF MechDefault[4] = {RGB(128, 0, 128), RGB(0, 128, 128), RGB(0, 128, 0), RGB(0, 0, 0)};
    static const platform::COLORREF MechClassic[4] = {RGB(255, 0, 255), RGB(128, 0, 128), RGB(0, 128, 0),
                                                      RGB(128, 128, 0)};
    // Takes the default colour first and the classic colour second; the calls below depend on that
    // order.
    const auto Pick = [Classic](platform::COLORREF D, platform::COLORREF C) { return Classic ? C : D; };
    if (L == 1) return RGB(255, 0, 0);
    if (L >= 2 && L <= 31) {
        const Integer I = (L - 2) % 14;
        // The classic set replaces entry 10 by white, which affects layers 12 and 26 (10 + 2 and
        // 10 + 14 + 2).
        return Classic && I == 10 ? RGB(255, 255, 255) : Mid[I];
    }
    if (L == 32) return RGB(0, 0, 255);
    // Planes count from layer 39 and share four colours, so layer 43 has the colour of layer 39
    // again.
    if (IsInternalPlane(L)) return Planes[(L - 39) % 4];
    // Mechanical layers count from 57 and also cycle through four colours. Layer 72 would get
    // entry 3 ((72 - 57) % 4); the classic set makes it black instead, while entry 3 of the
    // default set is black already.
    if (IsMechanicalLayer(L))
        return Classic ? (L == 72 ? RGB(0, 0, 0) : MechClassic[(L - 57) % 4]) : MechDefault[(L - 57) % 4];
    switch (L) {
        case 33: return Pick(RGB(0, 128, 0), RGB(255, 255, 0));
        case 34: return Pick(RGB(192, 192, 115), RGB(128, 128, 0));
        case 35: return Pick(RGB(128, 0, 128), RGB(128, 128, 128));
        case 36: return RGB(128, 0, 0);
        case 37: return Pick(RGB(198, 66, 48), RGB(128, 0, 128));
        case 38: return Pick(RGB(165, 127, 111), RGB(255, 0, 255));
        case 55: return RGB(128, 0, 0);
        case 56: return Pick(RGB(128, 0, 128), RGB(255, 0, 255));
        case 73: return Pick(RGB(141, 0, 52), RGB(255, 0, 42));
        case 74: return Pick(RGB(128, 128, 128), RGB(192, 192, 192));
        case 75: return RGB(158, 161, 117);
        case 76: return Pick(RGB(255, 255, 232), RGB(0, 0, 0));
        case 77: return RGB(0, 255, 0);
        case 78: return Pick(RGB(255, 255, 0), RGB(255, 255, 255));
        case 79: return Pick(RGB(192, 192, 192), RGB(77, 77, 92));
        case 80: return Pick(RGB(207, 201, 181), RGB(145, 141, 144));
        case 81: return Pick(RGB(31, 71, 105), RGB(200, 235, 235));
        case 82: return Pick(RGB(166, 150, 141), RGB(255, 255, 176));
        default: return 0;
    }
}

// Reads the text of a check cell as BoolText writes it. The comparison is exact, so an empty cell
// counts as false; callers that must tell "no check box" from "off" test for empty text first.
bool IsTrue(const std::string& S) { return S == "True"; }
std::string BoolText(bool B) { return B ? "True" : "False"; }

bool ColorDialogOpen = false;  // one colour dialog at a time, for every instance of the form

}  // namespace

// Loads the copies first, then builds the controls. The grids stay empty until ListLayers is
// called.
TLayerConfigurationForm::TLayerConfigurationForm(platform::TComponent* AOwner, TBoard& ABoard,
                                                 IPCBGraphicalViewInterface* AView)
    : TForm(AOwner), Board(ABoard), View(AView) {
    using namespace platform;
    SetName("LayerConfigurationForm");
    SetCaption("Board Layers");
    SetBounds(0, 0, 1030, 720);
    Colors_ImageList = new TImageList(this);
    Colors_ImageList->SetName("Colors_ImageList");
    Colors_ImageList->Width = 38;
    Colors_ImageList->Height = 12;

    // Values is indexed by the layer number itself, so the loop starts at 1 and element 0 belongs
    // to no layer.
    for (Integer L = 1; L <= 82; ++L) {
        TLayerValues& V = Values[static_cast<std::size_t>(L)];
        V.Color = GetSystemLayerColor(L);
        // Visibility belongs to the view, not to the board; without a view the layers start as not
        // shown, and Store then has no view to write to.
        V.Shown = View && View->GetLayerShown(L);
        if (const TLayerObject* O = Board.GetLayer(L)) {
            V.Name = O->Name;
            V.Enabled = O->MechanicalEnabled;
            V.Linked = O->SheetLinked;
        }
        // The array of the output options counts mechanical layers from 1, hence the + 1:
        // eMechanical1 is element 1. A board without output options leaves the switch at its
        // initial value.
        if (const TOutputOptions* Out = GetOutputOptions(Board); Out && IsMechanicalLayer(L))
            V.SingleLayer = Out->IncludeMechWithAllPlots[static_cast<std::size_t>(L - eMechanical1 + 1)];
    }
    if (GlobalSystemOptions)
        for (Integer I = 0; I < 6; ++I)
            SystemColors[static_cast<std::size_t>(I)] = *SystemColorField(*GlobalSystemOptions, I);

    // The three upper grids each have a filter check box below them at y 342, which leaves room
    // before the lower grids begin at 372.
    Grid_SignalLayers = MakeGrid("Grid_SignalLayers", "Signal Layers (S)", false, 8, 8, 240, 330);
    Grid_InternalPlanes = MakeGrid("Grid_InternalPlanes", "Internal Planes (P)", false, 256, 8, 240, 330);
    Grid_MechanicalLayers = MakeGrid("Grid_MechanicalLayers", "Mechanical Layers(M)", true, 504, 8, 516, 330);
    Grid_MaskLayers = MakeGrid("Grid_MaskLayers", "Mask Layers (A)", false, 8, 372, 240, 100);
    Grid_SilkscreenLayers = MakeGrid("Grid_SilkscreenLayers", "Silkscreen Layers (K)", false, 8, 478, 240, 60);
    Grid_OtherLayers = MakeGrid("Grid_OtherLayers", "Other Layers (O)", false, 256, 372, 240, 100);
    Grid_SystemLayers = MakeGrid("Grid_SystemLayers", "System Colors (Y)", false, 504, 372, 240, 300);
    for (Integer I = 1; I <= 7; ++I) AddLabel(this, "Label" + std::to_string(I), "", 0, 0, 10)->SetVisible(false);

    const auto Filter = [this](const char* Name, const char* Caption, Integer X) {
        TCheckBox* C = AddCheckBox(this, Name, Caption, X, 342, 240);
        // Checked before the handler is attached, so the initial state cannot start a Relist
        // during construction.
        C->SetChecked(true);
        C->OnClick = [this](TObject*) {
            // A click that arrives while ListLayers fills the grids is ignored, because reading
            // half-built rows would mix old and new state.
            if (!FListing) Relist();
        };
        return C;
    };
    CheckBox_OnlyShowActive_SignalLayers =
        Filter("CheckBox_OnlyShowActive_SignalLayers", "Only show layers in layer stack", 8);
    CheckBox_OnlyShowActive_InternalPlanes =
        Filter("CheckBox_OnlyShowActive_InternalPlanes", "Only show planes in layer stack", 256);
    CheckBox_OnlyShowActive_MechanicalLayers =
        Filter("CheckBox_OnlyShowActive_MechanicalLayers", "Only show enabled mechanical Layers", 504);

    const Integer BX = 756, BW = 120;
    AddButton(this, "Button_AllOn", "&All On", BX, 372, BW)->OnClick = [this](TObject*) {
        SwitchLayers(TOnOff::AllOn);
    };
    AddButton(this, "Button_AllOff", "All &Off", BX, 400, BW)->OnClick = [this](TObject*) {
        SwitchLayers(TOnOff::AllOff);
    };
    AddButton(this, "Button_UsedOn", "&Used On", BX, 428, BW)->OnClick = [this](TObject*) {
        SwitchLayers(TOnOff::UsedOn);
    };
    AddButton(this, "Button_SelectedOn", "Selec&ted On", BX, 456, BW)->OnClick = [this](TObject*) {
        SwitchLayers(TOnOff::SelectedOn);
    };
    AddButton(this, "Button_SelectedOff", "S&elected Off", BX, 484, BW)->OnClick = [this](TObject*) {
        SwitchLayers(TOnOff::SelectedOff);
    };
    AddButton(this, "Button_ClearSelection", "C&lear", BX, 512, BW)->OnClick = [this](TObject*) { ClearSelection(); };
    AddButton(this, "Button_DefaultColorSet", "&Default Color Set", BX + 126, 372, BW)->OnClick = [this](TObject*) {
        ApplyColorSet(false);
    };
    AddButton(this, "Button_ClassicColorSet", "Classi&c Color Set", BX + 126, 400, BW)->OnClick = [this](TObject*) {
        ApplyColorSet(true);
    };
    // Works on the board itself and not on the form's copies.
    AddButton(this, "Button_MechLayerPairs", "&Layer Pairs ...", BX + 126, 428, BW)->OnClick = [this](TObject*) {
        RunMechLayerPairsDialog(Board);
    };

    PopupMenu_Grid = new TPopupMenu(this);
    PopupMenu_Grid->SetName("PopupMenu_Grid");
    // The menu is shared by the seven grids, so its commands look up the active grid and its
    // focused row when they run. A row captured earlier could have been replaced by a relisting.
    AddMenuItem(PopupMenu_Grid, "", "Change Color...", [this] {
        if (ActiveGrid) ChangeColor(ActiveGrid->FocusedNode());
    });
    AddMenuItem(PopupMenu_Grid, "", "Show/Hide", [this] {
        if (ActiveGrid) ToggleShow(ActiveGrid->FocusedNode());
    });
    AddMenuItem(PopupMenu_Grid, "", "-", nullptr);
    AddMenuItem(PopupMenu_Grid, "", "Default Color Scheme", [this] { ApplyColorSet(false); });
    AddMenuItem(PopupMenu_Grid, "", "Classic Color Scheme", [this] { ApplyColorSet(true); });
    for (TTreeList* G : Grids()) G->SetPopupMenu(PopupMenu_Grid);
    AddOkCancel(this, "OkButton", "CancelButton");
    // Gives the menu commands a grid to work on before the user has clicked into one.
    ActiveGrid = Grid_SignalLayers;
}

TLayerConfigurationForm::~TLayerConfigurationForm() = default;

// The single list of the grids for the loops of the form. A new grid must be added here, or it is
// not cleared, read back or given the popup menu.
std::vector<TTreeList*> TLayerConfigurationForm::Grids() const {
    return {Grid_SignalLayers,     Grid_InternalPlanes, Grid_MechanicalLayers, Grid_MaskLayers,
            Grid_SilkscreenLayers, Grid_OtherLayers,    Grid_SystemLayers};
}

// The form owns the grid. Mechanical adds the three extra check columns and makes the name
// editable.
TTreeList* TLayerConfigurationForm::MakeGrid(const char* Name, const char* Title, bool Mechanical, Integer X, Integer Y,
                                             Integer W, Integer H) {
    using namespace platform;
    auto* G = new TTreeList(this);
    G->SetName(Name);
    G->SetParent(this);
    G->SetBounds(X, Y, W, H);
    // Rows must stay in the order in which ListLayers adds them: by layer number, with the system
    // colours at the end.
    G->AutoSort = false;
    G->MultiSelect = true;
    G->Images = Colors_ImageList;
    // Columns are added in the order of the Col constants. Only mechanical layers can be renamed
    // here.
    G->AddColumn(Title, Mechanical ? 130 : 125)->ReadOnly = !Mechanical;
    G->AddColumn("", 46, TTreeListColumnKind::ckImage);
    G->AddColumn("Show", 50, TTreeListColumnKind::ckCheck);
    if (Mechanical) {
        G->AddColumn("Enable", 56, TTreeListColumnKind::ckCheck);
        G->AddColumn("Single Layer Mode", 120, TTreeListColumnKind::ckCheck);
        G->AddColumn("Linked To Sheet", 104, TTreeListColumnKind::ckCheck);
    }
    G->OnEditing = [this](TTreeList*, TTreeListNode* Row, Integer Column, bool& Allow) {
        // A colour cell holds an image index as text, which must not be typed over; the in-place
        // editor is refused and the colour dialog opens instead.
        if (Column == ColColor) {
            Allow = false;
            ChangeColor(Row);
            return;
        }
        Allow = MayEdit(Row, Column);
    };
    G->OnEdited = [this](TTreeList* Grid, TTreeListNode*, Integer) {
        // Enabling or disabling a mechanical layer changes its caption, its shading and whether
        // the filter lists it, so the rows are built again. In the other grids an edit affects
        // just its own cell.
        if (Grid == Grid_MechanicalLayers) Relist();
    };
    // Set on a press of any mouse button, so the popup menu acts on the grid that was clicked.
    G->OnMouseDown = [this, G](TObject*, TMouseButton, TShiftState, Integer, Integer) { ActiveGrid = G; };
    G->OnKeyDown = [this, G](TObject*, std::uint16_t& Key, TShiftState) { GridKey(G, Key); };
    G->OnCustomDrawCell = [this](TTreeList*, TTreeListCellDraw& Cell) {
        const TRowInfo* I = Info(Cell.Node);
        // A row without a "Show" value has no check box there.
        if (Cell.Column == ColShow && Cell.Node && Cell.Node->Values(ColShow).empty()) {
            // The empty cell is filled with the window colour and marked as done. The brush
            // belongs to this handler and must be deleted after the fill, or a GDI object leaks
            // with every paint.
            const HBRUSH B = CreateSolidBrush(ColorToRGB(clWindow));
            FillRect(Cell.Dc, &Cell.Rect, B);
            DeleteObject(B);
            Cell.Done = true;
            return;
        }
        // A selected name keeps its selection colours, so the selection stays visible on inactive
        // rows too.
        if (Cell.Selected && Cell.Column == ColName) return;
        // Layers outside the stack and disabled mechanical layers are greyed: a darker background
        // with lighter text. Active is the state at the last listing.
        if (I && !I->Active) {
            Cell.Color = static_cast<TColor>(DarkenRGB(ColorToRGB(clWindow), 25));
            Cell.Font.SetColor(static_cast<TColor>(LightenRGB(ColorToRGB(clWindowText), 80)));
        }
    };
    return G;
}

// Row data points to an element of FRows, so that container must not move its elements when it
// grows. The result is null for a null row.
TLayerConfigurationForm::TRowInfo* TLayerConfigurationForm::Info(const TTreeListNode* Row) const {
    return Row ? static_cast<TRowInfo*>(Row->Data) : nullptr;
}

// Gives a colour its number in the image list, adding a picture on first use. SwatchColors and the
// image list must grow in step, because RowColor uses the image index to find the colour again.
// Equal colours share one entry, so repeated colour changes do not add duplicates.
Integer TLayerConfigurationForm::SwatchOf(Cardinal Color) {
    for (std::size_t I = 0; I < SwatchColors.size(); ++I)
        if (SwatchColors[I] == Color) return static_cast<Integer>(I);
    SwatchColors.push_back(Color);
    return Colors_ImageList->AddSolid(static_cast<platform::COLORREF>(Color));
}

// The reverse of SwatchOf: cell text to index to colour. A missing row, a text that is not wholly
// a number and an index out of range all give 0, which is also plain black; ReadRows therefore
// tests for an empty cell itself.
Cardinal TLayerConfigurationForm::RowColor(const TTreeListNode* Row) const {
    if (!Row) return 0;
    const std::string Text = Row->Values(ColColor);
    char* End = nullptr;
    const long I = std::strtol(Text.c_str(), &End, 10);
    // The empty text needs its own test: strtol would stop at the terminator at once, *End would
    // be 0, and the cell would pass as index 0.
    if (Text.empty() || *End) return 0;
    return I >= 0 && static_cast<std::size_t>(I) < SwatchColors.size() ? SwatchColors[static_cast<std::size_t>(I)] : 0;
}

// A positive Layer is a real layer and takes its colour from Values. A negative one is a system
// colour: -3 becomes index 2 of SystemColors. With HasShow false the Show cell stays empty, which
// marks "no check box" for drawing, editing and reading back.
void TLayerConfigurationForm::AddRow(TTreeList* Grid, Integer Layer, const std::string& Caption, bool Active,
                                     bool HasShow) {
    // The record is stored first, because the row keeps a pointer to it.
    FRows.push_back({Layer, Active});
    TTreeListNode* Row = Grid->Add();
    Row->Data = &FRows.back();
    Row->SetValues(ColName, Caption);
    const Cardinal Color =
        Layer > 0 ? Values[static_cast<std::size_t>(Layer)].Color : SystemColors[static_cast<std::size_t>(-Layer - 1)];
    Row->SetValues(ColColor, std::to_string(SwatchOf(Color)));
    Row->SetValues(ColShow,
                   HasShow ? BoolText(Values[static_cast<std::size_t>(std::max<Integer>(Layer, 0))].Shown) : "");
    if (Grid == Grid_MechanicalLayers) {
        const TLayerValues& V = Values[static_cast<std::size_t>(Layer)];
        Row->SetValues(ColEnable, BoolText(V.Enabled));
        Row->SetValues(ColSingle, BoolText(V.SingleLayer));
        Row->SetValues(ColLinked, BoolText(V.Linked));
    }
    // System colour rows are not entered, so ApplyColorSet, which goes through LayerRows, leaves
    // them unchanged.
    if (Layer > 0) LayerRows[static_cast<std::size_t>(Layer)] = Row;
}

// Builds the rows afresh from the copies and the filter boxes. Every row pointer held from before
// is invalid afterwards, and cell edits not yet taken over by ReadRows are lost.
void TLayerConfigurationForm::ListLayers() {
    FListing = true;
    // The grids are emptied before FRows, since their rows point into it. LayerRows is reset for
    // the same reason: its rows no longer exist.
    for (TTreeList* G : Grids()) G->Clear();
    FRows.clear();
    LayerRows.fill(nullptr);
    const std::pair<TLayerGroup, TTreeList*> Order[] = {{TLayerGroup::Signal, Grid_SignalLayers},
                                                        {TLayerGroup::Plane, Grid_InternalPlanes},
                                                        {TLayerGroup::Mechanical, Grid_MechanicalLayers},
                                                        {TLayerGroup::Mask, Grid_MaskLayers},
                                                        {TLayerGroup::Silkscreen, Grid_SilkscreenLayers},
                                                        {TLayerGroup::System, Grid_SystemLayers},
                                                        {TLayerGroup::Other, Grid_OtherLayers}};
    for (auto [Group, Grid] : Order) {
        for (Integer L = 1; L <= 82; ++L) {
            if (GroupOf(L) != Group) continue;
            std::string Caption = DefaultLayerName(L);
            bool Listed = true, Active = true;
            // A layer without a layer object is listed as active under its default name, and the
            // filters do not apply to it.
            if (const TLayerObject* O = Board.GetLayer(L)) {
                bool OnlyActive = false;
                if (Group == TLayerGroup::Signal) OnlyActive = CheckBox_OnlyShowActive_SignalLayers->Checked();
                if (Group == TLayerGroup::Plane) OnlyActive = CheckBox_OnlyShowActive_InternalPlanes->Checked();
                if (Group == TLayerGroup::Mechanical) OnlyActive = CheckBox_OnlyShowActive_MechanicalLayers->Checked();
                if (Group == TLayerGroup::Signal || Group == TLayerGroup::Plane) {
                    // Stack membership and name come straight from the board, as this dialog
                    // cannot edit either of them for signal layers and planes.
                    Active = O->IsInStack();
                    Listed = Active || !OnlyActive;
                    if (Active) Caption = O->Name;
                } else if (Group == TLayerGroup::Mechanical) {
                    const TLayerValues& V = Values[static_cast<std::size_t>(L)];
                    // Mechanical layers use the edited copy and not the board, so a change of
                    // Enable takes effect at the next listing, before OK.
                    Active = V.Enabled;
                    Listed = Active || !OnlyActive;
                    if (Active) Caption = V.Name;
                }
            }
            if (L == 75) Caption = "Connections and From Tos";
            // Layer 78 has a colour but no Show check box.
            if (Listed) AddRow(Grid, L, Caption, Active, L != 78);
        }
    }
    // The six system colours follow the layers in the same grid, as rows -1 to -6.
    for (Integer I = 0; I < 6; ++I) AddRow(Grid_SystemLayers, -I - 1, SystemColorNames[I], true, false);
    FListing = false;
}

// Takes the cell texts back into the copies. Layers without a row keep the values they had, and an
// empty colour or Show cell also leaves its value alone.
void TLayerConfigurationForm::ReadRows() {
    for (TTreeList* G : Grids())
        for (Integer R = 0; R < G->Count(); ++R) {
            TTreeListNode* Row = G->Items(R);
            const TRowInfo* I = Info(Row);
            if (!I) continue;
            if (I->Layer < 0) {
                if (!Row->Values(ColColor).empty())
                    SystemColors[static_cast<std::size_t>(-I->Layer - 1)] = RowColor(Row);
                continue;
            }
            TLayerValues& V = Values[static_cast<std::size_t>(I->Layer)];
            if (!Row->Values(ColColor).empty()) V.Color = RowColor(Row);
            if (!Row->Values(ColShow).empty()) V.Shown = IsTrue(Row->Values(ColShow));
            if (G != Grid_MechanicalLayers) continue;
            V.Enabled = IsTrue(Row->Values(ColEnable));
            V.Linked = IsTrue(Row->Values(ColLinked));
            V.SingleLayer = IsTrue(Row->Values(ColSingle));
            // A row listed disabled shows the default caption: it names the layer only when the
            // user typed a new name into it.
            const std::string Caption = Row->Values(ColName).substr(0, 255);
            // Active tells how the row was listed, not what its check box says now. Take a
            // disabled layer named "Cuts": its row shows the default caption, so ticking Enable
            // leaves "Cuts" in the copy, and the following listing shows it again.
            if (I->Active || Caption != DefaultLayerName(I->Layer)) V.Name = Caption;
        }
}

// The cells must be read first: ListLayers fills them from the copies and would otherwise bring
// back the old state.
void TLayerConfigurationForm::Relist() {
    ReadRows();
    ListLayers();
}

// Writes the copies to their owners. The last cell edits are still only in the grids, so ReadRows
// has to run first.
void TLayerConfigurationForm::Store() {
    ReadRows();
    if (GlobalSystemOptions)
        for (Integer I = 0; I < 6; ++I)
            *SystemColorField(*GlobalSystemOptions, I) = SystemColors[static_cast<std::size_t>(I)];
    TOutputOptions* Out = GetOutputOptions(Board);
    // False for a board without a sheet, which then hides the enabled layers linked to it.
    const bool SheetShown = Board.Sheet && Board.Sheet->ShowSheet;
    for (Integer L = 1; L <= 82; ++L) {
        if (!LayerRows[static_cast<std::size_t>(L)]) continue;
        const TLayerValues& V = Values[static_cast<std::size_t>(L)];
        SetSystemLayerColor(L, V.Color);
        bool Shown = V.Shown;
        if (IsMechanicalLayer(L)) {
            if (TLayerObject* O = Board.GetLayer(L)) {
                O->MechanicalEnabled = V.Enabled;
                O->SheetLinked = V.Linked;
                O->Name = V.Name;
            }
            if (Out) Out->IncludeMechWithAllPlots[static_cast<std::size_t>(L - eMechanical1 + 1)] = V.SingleLayer;
            // An enabled layer linked to the sheet follows the sheet and not its own check box:
            // with Show "False" and the sheet shown, it is made visible.
            if (V.Enabled && V.Linked) Shown = SheetShown;
        }
        if (View && L != 76 && L != 78) View->SetLayerShown(L, Shown);
    }
}

// Decides whether a cell may change and, for some refusals, tells the user why in a message box.
// Call it only when the user really tries to edit, not to query a state.
bool TLayerConfigurationForm::MayEdit(TTreeListNode* Row, Integer Column) {
    const TRowInfo* I = Info(Row);
    if (!I) return false;
    TTreeList* Grid = Row->Owner();
    const bool Mech = Grid == Grid_MechanicalLayers;
    if (Column == ColName) return Mech;
    // System colour rows have negative numbers and no switches, so nothing is left to edit in
    // them.
    if (I->Layer <= 0) return false;
    const TLayerObject* O = Board.GetLayer(I->Layer);
    const std::string Name = O ? O->Name : DefaultLayerName(I->Layer);
    if (Column == ColShow) {
        if (I->Layer == 76 || I->Layer == 78 || Row->Values(ColShow).empty()) return false;
        if (Mech) {
            // Linked is tested before Enable, so a layer that is both linked and disabled reports
            // the link. The cell texts are read because they are newer than the copies.
            if (IsTrue(Row->Values(ColLinked))) {
                ShowError(Name + " is linked to sheet");
                return false;
            }
            if (IsTrue(Row->Values(ColEnable))) return true;
            ShowError(Name + " is currently disabled and cannot be made visible");
            return false;
        }
        if (Grid == Grid_SignalLayers || Grid == Grid_InternalPlanes) {
            if (O && O->IsInStack()) return true;
            ShowError(Name + " is not in the current layer stack and cannot be made visible");
            return false;
        }
        return O != nullptr;
    }
    if (Column == ColEnable) {
        if (!Mech) return false;
        if (O && O->UsedByPrimitives) {
            ShowError(Name + " contains primitives and cannot be disabled");
            return false;
        }
        return true;
    }
    // The remaining switches exist only for mechanical layers. The colour column is refused here
    // as well, since colours change through ChangeColor.
    return Mech && (Column == ColSingle || Column == ColLinked);
}

// The empty cell is ruled out before MayEdit is asked, so rows without a check box are passed over
// silently.
void TLayerConfigurationForm::ToggleShow(TTreeListNode* Row) {
    if (!Row || Row->Values(ColShow).empty() || !MayEdit(Row, ColShow)) return;
    Row->SetValues(ColShow, BoolText(!IsTrue(Row->Values(ColShow))));
    Row->Owner()->Invalidate();
}

// Sets the Show cells of many rows at once; the view itself changes only with Store. The system
// grid is left out.
void TLayerConfigurationForm::SwitchLayers(TOnOff How) {
    for (TTreeList* G : Grids()) {
        if (G == Grid_SystemLayers) continue;
        for (Integer R = 0; R < G->Count(); ++R) {
            TTreeListNode* Row = G->Items(R);
            const TRowInfo* I = Info(Row);
            if (!I || I->Layer < 1 || I->Layer > 74 || Row->Values(ColShow).empty()) continue;
            bool On = false;
            switch (How) {
                case TOnOff::AllOn: On = true; break;
                case TOnOff::AllOff: On = false; break;
                case TOnOff::UsedOn: On = Board.IsLayerUsed(I->Layer); break;
                case TOnOff::SelectedOn:
                case TOnOff::SelectedOff:
                    // Continues the row loop, not the switch, so an unselected row keeps its Show
                    // value.
                    if (!Row->Selected()) continue;
                    On = How == TOnOff::SelectedOn;
                    break;
            }
            Row->SetValues(ColShow, BoolText(On));
        }
        G->Invalidate();
    }
}

// The focus is cleared as well, because the menu commands and the space key act on the focused
// row; without one they do nothing.
void TLayerConfigurationForm::ClearSelection() {
    for (TTreeList* G : Grids()) {
        G->ClearSelection();
        G->SetFocusedNode(nullptr);
    }
}

// Changes only the colour cells. The preference colours follow in Store, so Cancel discards the
// new set.
void TLayerConfigurationForm::ApplyColorSet(bool Classic) {
    for (Integer L = 1; L <= 82; ++L)
        if (TTreeListNode* Row = LayerRows[static_cast<std::size_t>(L)])
            Row->SetValues(ColColor, std::to_string(SwatchOf(ColorSetColor(L, Classic))));
    for (TTreeList* G : Grids()) G->Invalidate();
}

// The flag covers just the time in which the modal dialog runs and is cleared before the result is
// looked at, so a cancelled choice does not block the next one.
void TLayerConfigurationForm::ChangeColor(TTreeListNode* Row) {
    if (!Row || ColorDialogOpen) return;
    ColorDialogOpen = true;
    Cardinal Color = RowColor(Row);
    const bool Chosen = RunColorDialog(Color);
    ColorDialogOpen = false;
    if (!Chosen) return;
    Row->SetValues(ColColor, std::to_string(SwatchOf(Color)));
    Row->Owner()->Invalidate();
}

void TLayerConfigurationForm::GridKey(TTreeList* Grid, std::uint16_t& Key) {
    // While a name is being typed, space and the letters belong to the editor.
    if (Grid->EditorShowing()) return;
    if (Key == platform::VK_SPACE) {
        TTreeListNode* Row = Grid->FocusedNode();
        if (!Row) return;
        // Space toggles Show unless a later column of the mechanical grid has the focus. With the
        // name focused in the signal grid it toggles Show; with column 3 focused in the mechanical
        // grid it toggles Enable.
        Integer Column = ColShow;
        if (Grid == Grid_MechanicalLayers && Grid->FocusedColumn() >= ColShow) Column = Grid->FocusedColumn();
        if (Grid == Grid_MechanicalLayers && Grid->FocusedColumn() == ColName) {
            Grid->ShowEditor(Row, ColName);
        } else if (Grid->FocusedColumn() == ColColor) {
            ChangeColor(Row);
        } else if (!Row->Values(Column).empty() && MayEdit(Row, Column)) {
            Row->SetValues(Column, BoolText(!IsTrue(Row->Values(Column))));
            // The cell was set directly and not through the editor, so the relisting that OnEdited
            // does for this grid has to be done here. Row must not be used after it.
            if (Grid == Grid_MechanicalLayers)
                Relist();
            else
                Grid->Invalidate();
        }
        // The key counts as handled even when MayEdit refused the change, so the grid does not act
        // on it as well.
        Key = 0;
        return;
    }
    // The letters are those in brackets in the grid titles, as in "Mask Layers (A)"; a changed
    // title needs a change here.
    const std::pair<char, TTreeList*> Letters[] = {
        {'A', Grid_MaskLayers},     {'K', Grid_SilkscreenLayers}, {'M', Grid_MechanicalLayers}, {'O', Grid_OtherLayers},
        {'P', Grid_InternalPlanes}, {'S', Grid_SignalLayers},     {'Y', Grid_SystemLayers}};
    for (auto [Letter, Target] : Letters)
        if (Key == Letter || Key == Letter + 32) {
            Target->SetFocus();
            // Moving by keyboard causes no mouse press, so the active grid has to be set here for
            // the popup menu.
            ActiveGrid = Target;
            Key = 0;
            return;
        }
}

// Answers true only after OK. View may be null; the board and the preferences are then stored
// without any visibility.
bool RunBoardLayersDialog(TBoard& Board, IPCBGraphicalViewInterface* View) {
    // The form is made without an owner, so the unique_ptr is what frees it.
    std::unique_ptr<TLayerConfigurationForm> Form(
        platform::TComponent::Create<TLayerConfigurationForm>(nullptr, Board, View));
    Form->ListLayers();
    Form->SetActiveControl(Form->Grid_SignalLayers);
    if (Form->ShowModal() != platform::mrOk) return false;
    // Stored before the notices, so that the views read the new colours and visibility when they
    // react.
    Form->Store();
    Board.SetModified();
    ViewServices().LayersChanged(Board);
    if (View) {
        View->ReportLayerVisibility();
        View->Redraw();
    }
    return true;
}

}  // namespace trazelle
