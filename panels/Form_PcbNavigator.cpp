/*
 * Builds and drives a panel of three stacked lists, a small board overview and a row of options;
 * the mode picked in the drop-down decides which three lists are visible. A click or key in an
 * upper list clears the selection of the lists below it, refills the next one, and turns the
 * selected rows into a temporary group that the board zooms to, selects or masks as the check
 * boxes say. FLastList keeps the list used last, so that the buttons and the popup menu have
 * something to act on. Object changes are only noted and lead to one refill at the next view
 * update, while a redraw of everything refills at once unless a mask change came just before. The
 * controls have to exist before settings are loaded or panels are laid out, since both work on
 * them directly.
 */
#include "panels/Form_PcbNavigator.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "panels/Magnifier.h"
#include "platform/core/Registry.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "render/BirdsEye.h"
#include "render/GraphicalView.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/tools/TreeListReportServices.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace trazelle {

namespace {

// The position of a name is its mode number: the drop-down index is cast straight to FMode and is
// also what the settings store, so a reordering would change the meaning of saved values.
constexpr const char* ModeNames[NavigatorModeCount] = {"Nets", "Components", "Rules", "From-To Editor",
                                                       "Split Plane Editor"};

// What BuildControls needs to create one list: the component names of the panel and of the list in
// it, and the column captions from left to right.
struct TListDesign {
    const char* PanelName;
    const char* ListName;
    // The caption "On" is more than text: MakeList turns a column of that name into a narrow check
    // box column.
    std::vector<std::string> Columns;
};

// The rows stand in the order of TNavigatorList, because the value indexes the table unchecked.
// NavigatorListCount, which ListId returns for an unknown list, must not be passed here.
const TListDesign& Design(TNavigatorList L) {
    static const TListDesign Table[NavigatorListCount] = {
        {"Panel_NetClasses", "List_NetClasses", {"Net Classes"}},
        {"Panel_Nets", "List_Nets", {"Name", "Node Count", "Routed"}},
        {"Panel_Nodes", "List_Nodes", {"Type", "Name", "Layer"}},
        {"Panel_ComponentClasses", "List_ComponentClasses", {"Component Classes"}},
        {"Panel_Components", "List_Components", {"Designator", "Comment", "Footprint"}},
        {"Panel_Pads", "List_Pads", {"Type", "Name", "Net", "Layer"}},
        {"Panel_RuleClasses", "List_RuleClasses", {"Rule Classes"}},
        {"Panel_Rules", "List_Rules", {"Name", "Scope", "Attributes", "On"}},
        {"Panel_Violations", "List_Violations", {"Violations"}},
        {"Panel_FromToNets", "List_FromToNets", {"Net", "Node Count", "Routed"}},
        {"Panel_FromToNodes", "List_FromToNodes", {"Name", "Layer", "Type"}},
        {"Panel_FromTos", "List_FromTos", {"From Pad", "To Pad", "Net"}},
        {"Panel_SplitPlanesTop", "List_SplitPlanesTop", {"Nets/Layers", "Split Count"}},
        {"Panel_SplitPlanesMiddle", "List_SplitPlanesMiddle", {"Net Name", "Node Count", "Split Layer"}},
        {"Panel_SplitPlanesBottom", "List_SplitPlanesBottom", {"", "", ""}},
    };
    return Table[L];
}

// The lists of each mode, top to bottom.
constexpr TNavigatorList ModeLists[NavigatorModeCount][3] = {
    {nlNetClasses, nlNets, nlNodes},
    {nlComponentClasses, nlComponents, nlPads},
    {nlRuleClasses, nlRules, nlViolations},
    {nlFromToNets, nlFromToNodes, nlFromTos},
    {nlSplitPlanesTop, nlSplitPlanesMiddle, nlSplitPlanesBottom},
};

// The one saved list state of the module: column-0 texts of the selected, the focused and the
// top visible rows.
struct TSavedListState {
    // True from SaveListState until RestoreListState or a failed fill resets it; meanwhile further
    // saves are ignored.
    bool Saved = false;
    std::vector<std::string> Selected;
    std::string Focused;
    std::string Top;
    // Tells "no row had the focus" from a focused row whose first column is empty.
    bool HasFocused = false;
    bool HasTop = false;
};

// Shared by every navigator in the process, so only one list at a time can have its state held
// over a refill.
TSavedListState& SavedState() {
    static TSavedListState State;
    return State;
}

// The module-wide guard of the splitter handler against re-entry.
bool SplitterGuard = false;

}  // namespace

TPCBNavigator::TPCBNavigator(TComponent* AOwner, TBoard* ABoard) : TFrame(AOwner), FBoard(ABoard) {
    SetName("PCBNavigator");
    SetCaption("Navigator");
    SetBounds(0, 0, 260, 640);
    // Has to come first: the calls below dereference the panels, check boxes and drop-down created
    // here.
    BuildControls();
    HideAllPanels();
    MagnifyFactor = 2.0;
    // The overview of the board, without double-click handling.
    FMiniView = new TPanelPCBView(this, ViewHolderPanel, FBoard);
    FMiniView->SetName("MiniView");
    for (Integer M = 0; M < NavigatorModeCount; ++M) ComboBox_PanelMode->Items().Add(ModeNames[M]);
    ComboBox_PanelMode->SetItemIndex(0);
    // Runs after the mode names are in the drop-down, so that a stored index has an item to
    // select. It only sets FMode; the list panels stay hidden until ShowMode runs.
    LoadSettings();
    // Hooked up last, because LayoutPanels reads the splitters and holders without testing them
    // for null.
    OnResize = [this](TObject*) { LayoutPanels(); };
    LayoutPanels();
}

TPCBNavigator::~TPCBNavigator() {
    // The main view is told to let go of the overview before the overview is destroyed with this
    // frame.
    AttachMainView(nullptr);
    // The check boxes are still alive in the destructor body, so their states can be read here.
    SaveSettings();
    FBoard = nullptr;
}

void TPCBNavigator::BuildControls() {
    // A height of 0 leaves the panel's own height alone; it is passed for panels that fill their
    // parent or are placed by explicit bounds.
    auto MakePanel = [this](TWinControl* Parent, const std::string& Name, TAlign Align, Integer Height) {
        auto* P = new TPanel(this);
        P->SetName(Name);
        P->SetCaption("");
        P->BevelOuter = TBevelCut::bvNone;
        P->SetColor(clBtnFace);
        P->SetAlign(Align);
        if (Height > 0) P->SetHeight(Height);
        P->SetParent(Parent);
        return P;
    };
    // No click handler is attached, so a changed option takes effect the next time a list is
    // applied, by a selection or by the Apply button.
    auto MakeCheck = [this](TWinControl* Parent, const std::string& Name, const std::string& Caption, bool State,
                            Integer Left, Integer Top) {
        auto* B = new TCheckBox(this);
        B->SetName(Name);
        B->SetCaption(Caption);
        B->SetChecked(State);
        B->SetBounds(Left, Top, 100, 17);
        B->SetParent(Parent);
        return B;
    };
    auto MakeButton = [this](TWinControl* Parent, const std::string& Name, const std::string& Caption, Integer Left,
                             Integer Top, TNotifyEvent Click) {
        auto* B = new TButton(this);
        B->SetName(Name);
        B->SetCaption(Caption);
        B->SetBounds(Left, Top, 72, 23);
        B->OnClick = std::move(Click);
        B->SetParent(Parent);
        return B;
    };

    Panel_Top = MakePanel(this, "Panel_Top", TAlign::alTop, 96);
    Frame_Mode = MakePanel(Panel_Top, "Frame_Mode", TAlign::alNone, 0);
    Frame_Mode->SetBounds(10, 6, 200, 26);
    ComboBox_PanelMode = new TComboBox(this);
    ComboBox_PanelMode->SetName("ComboBox_PanelMode");
    ComboBox_PanelMode->Style = TComboBoxStyle::csDropDownList;
    ComboBox_PanelMode->SetAlign(TAlign::alClient);
    ComboBox_PanelMode->SetParent(Frame_Mode);
    ComboBox_PanelMode->OnChange = [this](TObject*) {
        const Integer Index = ComboBox_PanelMode->ItemIndex();
        // The index is tested before the cast to Byte: -1, meaning no item, would otherwise turn
        // into 255.
        if (Index < 0 || Index >= NavigatorModeCount) return;
        SetMode(static_cast<Byte>(Index));
        // In the first three modes the top list is treated as just clicked, which refills the list
        // under it and shows its selection on the board. The from-to and split plane modes only
        // switch panels.
        if (FMode <= nmRules) ListChanged(Lists[ModeLists[FMode][0]]);
    };
    Button_Apply = MakeButton(Panel_Top, "Button_Apply", "Apply", 10, 38, [this](TObject*) {
        if (FLastList) ApplyToBoard(FLastList);
    });
    Button_Clear = MakeButton(Panel_Top, "Button_Clear", "Clear", 88, 38, [this](TObject*) {
        if (FBoard) FBoard->UnmarkAll();
    });
    Button_Magnify =
        MakeButton(Panel_Top, "Button_Magnify", "Magnify", 166, 38, [this](TObject*) { RunMagnifierOverOverview(); });
    CheckBox_Filter = MakeCheck(Panel_Top, "CheckBox_Filter", "Mask", true, 10, 66);
    CheckBox_Select = MakeCheck(Panel_Top, "CheckBox_Select", "Select", false, 62, 66);
    CheckBox_Zoom = MakeCheck(Panel_Top, "CheckBox_Zoom", "Zoom", true, 114, 66);
    CheckBox_ClearExisting = MakeCheck(Panel_Top, "CheckBox_ClearExisting", "Clear Existing", true, 166, 66);
    CheckBox_BrowsePlanesByNet = MakeCheck(Panel_Top, "CheckBox_BrowsePlanesByNet", "Browse By Net ", false, 10, 80);
    CheckBox_BrowsePlanesByNet->SetVisible(false);

    Panel_Bottom = MakePanel(this, "Panel_Bottom", TAlign::alBottom, 4);
    Panel_MiniViewerHolder = MakePanel(this, "Panel_MiniViewerHolder", TAlign::alBottom, 160);
    auto* MiniViewer = MakePanel(Panel_MiniViewerHolder, "Panel_MiniViewer", TAlign::alNone, 0);
    ViewHolderPanel = MakePanel(MiniViewer, "ViewHolderPanel", TAlign::alClient, 0);
    ViewHolderPanel->SetColor(clBlack);

    auto MakeSplitter = [this](const std::string& Name, TAlign Align) {
        auto* S = new TSplitter(this);
        S->SetName(Name);
        S->SetAlign(Align);
        S->SetHeight(5);
        S->SetParent(this);
        return S;
    };
    Panel_TopHolder = MakePanel(this, "Panel_TopHolder", TAlign::alTop, 100);
    Splitters[0] = MakeSplitter("Splitter_Upper", TAlign::alTop);
    Panel_MidHolder = MakePanel(this, "Panel_MidHolder", TAlign::alTop, 100);
    Splitters[1] = MakeSplitter("Splitter_Lower", TAlign::alTop);
    Panel_BottomHolder = MakePanel(this, "Panel_BottomHolder", TAlign::alClient, 0);
    Splitters[2] = MakeSplitter("Splitter_MiniView", TAlign::alBottom);
    for (TSplitter* S : Splitters)
        S->OnMoved = [this](TObject* Sender) {
            // The overview keeps the height its own splitter gave it.
            if (Sender == Splitters[2]) FOverviewHeight = Panel_MiniViewerHolder->Height();
            // LayoutPanels sets the holder's height from FOverviewHeight, so the new height must
            // be stored before this call or the drag would be undone.
            SplitterMoved();
        };
    // Aligned controls stack by their places: top list, splitter, middle list, splitter, the
    // bottom list filling the rest, then the overview's splitter and holder at the bottom.
    Integer Top = Panel_Top->Height();
    // With heights of 96, 100, 5, 100 and 5 the four tops become 96, 196, 201 and 301, and Top
    // ends at 306.
    for (TControl* C : std::initializer_list<TControl*>{Panel_TopHolder, Splitters[0], Panel_MidHolder, Splitters[1]}) {
        C->SetTop(Top);
        Top += C->Height();
    }
    // The steps of 1000 are no real positions; they only put the bottom-aligned controls in order,
    // and alignment then decides where they land.
    Splitters[2]->SetTop(Top + 1000);
    Panel_MiniViewerHolder->SetTop(Top + 2000);
    Panel_Bottom->SetTop(Top + 3000);

    for (Integer L = 0; L < NavigatorListCount; ++L) {
        const auto Which = static_cast<TNavigatorList>(L);
        // The list ids come in threes, top, middle and bottom of one mode, in step with ModeLists.
        // For example nlPads is 5, and 5 % 3 = 2 puts it in the bottom holder.
        TPanel* Holder = L % 3 == 0 ? Panel_TopHolder : L % 3 == 1 ? Panel_MidHolder : Panel_BottomHolder;
        // The panel must be stored before MakeList runs, which takes it from ListPanels as the
        // parent of the new list.
        ListPanels[L] = MakePanel(Holder, Design(Which).PanelName, TAlign::alNone, 0);
        ListPanels[L]->BorderWidth = 1;
        MakeList(Which, Design(Which).Columns);
    }

    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName("PopupMenu");
    auto AddItem = [this](const std::string& Caption, bool Checked, TNotifyEvent Click) {
        auto* Item = new TMenuItem(this);
        Item->Caption = Caption;
        Item->SetChecked(Checked);
        Item->OnClick = std::move(Click);
        PopupMenu->Items()->Add(Item);
        return Item;
    };
    // Refills the lists that depend on the shown kinds and then applies the last list again, so
    // that the board follows the toggle without another click.
    auto ShowToggle = [this](TMenuItem* Item) {
        Item->SetChecked(!Item->Checked());
        FillPads();
        FillNodes();
        if (FMode == nmSplitPlaneEditor) FillSplitPlanesBottom();
        if (FLastList) ApplyToBoard(FLastList);
    };
    // UpdatePopupMenu addresses these items and their separators by position, 0 to 9, and the
    // split plane item and its separator as 10 and 11. Inserting or removing an entry shifts those
    // indexes, and the wording has to agree with the captions IsShownKind looks up.
    for (const auto& [Caption, Checked] :
         {std::pair{"Show &Pads", true}, std::pair{"Show &Vias", true}, std::pair{"Show &Tracks", true},
          std::pair{"Show &Arcs", true}, std::pair{"Show &Fills", false}}) {
        TMenuItem* Item = AddItem(Caption, Checked, nullptr);
        // Set after the item is created, because the handler needs the pointer to its own item.
        Item->OnClick = [Item, ShowToggle](TObject*) { ShowToggle(Item); };
        AddItem("-", false, nullptr);
    }
    TMenuItem* PlaneNets = AddItem("Show Split P&lane Nets Only", true, nullptr);
    PlaneNets->OnClick = [this, PlaneNets](TObject*) {
        PlaneNets->SetChecked(!PlaneNets->Checked());
        FillSplitPlanesMiddle();
        if (FLastList) ApplyToBoard(FLastList);
    };
    AddItem("-", false, nullptr);
    AddItem("&Select All", false, [this](TObject*) {
        if (!FLastList) return;
        FLastList->SelectAll();
        // Called by hand, since the usual route to ListChanged is a mouse or key release in the
        // list and a menu command causes neither for it.
        ListChanged(FLastList);
    });
    AddItem("&Clear Filter", false, [this](TObject*) {
        if (FBoard) FBoard->UnmarkAll();
    });
    AddItem("&Report...", false, [this](TObject*) { ReportList(FLastList); });
    AddItem("&Properties...", false, [this](TObject*) { EditObjectUnderMouse(); });
    PopupMenu->OnPopup = [this](TObject*) { UpdatePopupMenu(FLastList); };
    SetPopupMenu(PopupMenu);
    BuildFromToControls();
}

// Creates one list inside its panel, wires its events and enters it in Lists, which is how ListId
// and the fill methods find it. All lists share these handlers; what differs by list is decided
// from Which.
TTreeList* TPCBNavigator::MakeList(TNavigatorList Which, const std::vector<std::string>& Columns) {
    auto* List = new TTreeList(this);
    List->SetName(Design(Which).ListName);
    // The "On" column is a check box 40 wide, the others are text columns of 100.
    for (const std::string& Caption : Columns)
        List->AddColumn(Caption, Caption == "On" ? 40 : 100,
                        Caption == "On" ? TTreeListColumnKind::ckCheck : TTreeListColumnKind::ckText);
    List->MultiSelect = true;
    // The rules list is the one with an editable cell, so there a single cell can be picked
    // instead of the whole row.
    List->RowSelect = Which != nlRules;
    List->ShowHeader = Which != nlSplitPlanesBottom;
    List->HideSelection = false;
    List->AutoWidth = true;
    List->Editing = Which == nlRules;
    // Column 3 is "On" in the rules row of Design; the OnEdited handler below tests for the same
    // number, so moving the column means changing both.
    for (Integer C = 0; C < List->ColumnCount(); ++C) List->Columns(C)->ReadOnly = !(Which == nlRules && C == 3);
    List->SetParent(ListPanels[Which]);
    List->SetPopupMenu(PopupMenu);
    // Both buttons record the row under the mouse, because the popup menu's Properties item and
    // the double click edit that row and not the selection.
    List->OnMouseDown = [this, List](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
        if (Button == TMouseButton::mbLeft || Button == TMouseButton::mbRight) GridMouseDown(List, X, Y);
    };
    // Leaves out the three from-to lists, which lie between nlViolations and nlSplitPlanesTop: a
    // click there does not go through ListChanged.
    const bool Browsing = Which <= nlViolations || Which >= nlSplitPlanesTop;
    if (Browsing) {
        List->OnMouseUp = [this, List](TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
            if (Button == TMouseButton::mbLeft) ListChanged(List);
        };
        // Moving through the rows with the keyboard updates the lower lists and the board just as
        // a click does.
        List->OnKeyUp = [this, List](TObject*, std::uint16_t&, TShiftState) { ListChanged(List); };
    }
    // Selected rows keep the highlight colours when the list has no focus.
    List->OnCustomDrawCell = [](TTreeList*, TTreeListCellDraw& Draw) {
        if (!Draw.Selected) return;
        Draw.Color = clHighlight;
        Draw.Font.SetColor(clHighlightText);
    };
    if (Which == nlRules)
        List->OnEdited = [this](TTreeList*, TTreeListNode*, Integer Column) {
            if (Column == 3) ToggleRuleEnabled();
        };
    // After the dialog closes, the list showing the edited object is filled again, as its texts
    // may have changed.
    List->OnDblClick = [this, Which](TObject*) {
        switch (Which) {
            case nlNets:
            case nlNodes:
                EditObjectUnderMouse();
                FillNodes();
                break;
            case nlComponents:
                EditObjectUnderMouse();
                FillComponents();
                break;
            case nlPads:
                EditObjectUnderMouse();
                FillPads();
                break;
            case nlRules: EditRule(); break;
            case nlViolations:
            case nlRuleClasses: EditViolation(); break;
            case nlSplitPlanesMiddle: EditObjectUnderMouse(); break;
            default: break;
        }
    };
    Lists[Which] = List;
    return List;
}

// Gives NavigatorListCount for null or a list that is not one of these. That value is no valid
// index; the switches of the callers let it fall into their default case.
TNavigatorList TPCBNavigator::ListId(const TTreeList* List) const {
    for (Integer L = 0; L < NavigatorListCount; ++L)
        if (List && Lists[L] == List) return static_cast<TNavigatorList>(L);
    return NavigatorListCount;
}

void TPCBNavigator::RunMagnifierOverOverview() {
    if (!FMainView) return;
    // The magnifier works on the main view's interface, which is why nothing happens while no main
    // view is attached.
    RunMagnifier(ViewHolderPanel, FBoard, FMainView->ViewInterface(), MagnifyFactor);
}

void TPCBNavigator::AttachMainView(TGraphicalViewFrame* View) {
    // Attaching the same view again must not break and remake the link.
    if (FMainView == View) return;
    // The old link is taken down at both ends before the new one is made, so two main views never
    // share the overview. Passing null only detaches, as the destructor does.
    if (FMainView) FMainView->AttachOverview(nullptr);
    if (FMiniView) FMiniView->SetView(nullptr);
    FMainView = View;
    if (FMainView && FMiniView) FMainView->AttachOverview(FMiniView);
}

// ---- settings ------------------------------------------------------------------------------------

void TPCBNavigator::LoadSettings() {
    try {
        TRegIniFile Reg(NavigatorRegistryKey);
        const char* S = NavigatorRegistrySection;
        // The current state is the default of each read, so a value that was never stored leaves
        // the box as BuildControls set it.
        CheckBox_Zoom->SetChecked(Reg.ReadBool(S, "ZoomControl", CheckBox_Zoom->Checked()));
        CheckBox_Filter->SetChecked(Reg.ReadBool(S, "MaskControl", CheckBox_Filter->Checked()));
        CheckBox_Select->SetChecked(Reg.ReadBool(S, "SelectControl", CheckBox_Select->Checked()));
        CheckBox_ClearExisting->SetChecked(Reg.ReadBool(S, "ClearExisting", CheckBox_ClearExisting->Checked()));
        const Integer Item = Reg.ReadInteger(S, "PanelMode", ComboBox_PanelMode->ItemIndex());
        // A stored mode outside the drop-down keeps the first; the stored one is in force
        // before the first show.
        if (Item >= 0 && Item < NavigatorModeCount) {
            ComboBox_PanelMode->SetItemIndex(Item);
            // Assigned directly and not through SetMode, which would show panels and could make
            // the board redraw while the frame is still under construction.
            FMode = static_cast<Byte>(Item);
        }
    } catch (const std::exception&) {
        // An unreadable registry keeps the designed states.
    }
}

void TPCBNavigator::SaveSettings() {
    // The destructor calls this method, and an exception leaving a destructor would end the
    // program, so failures stop here.
    try {
        TRegIniFile Reg(NavigatorRegistryKey);
        const char* S = NavigatorRegistrySection;
        // Each write stores the settings file anew: a value stored already is left, as the
        // panel goes with every document that closes.
        const auto Keep = [&](const char* Name, const std::string& Text) {
            // A missing value reads as an empty text. The texts passed below are never empty, so
            // the first save always writes.
            if (Reg.ReadString(S, Name, "") != Text) Reg.WriteString(S, Name, Text);
        };
        const auto Flag = [](TCheckBox* Box) { return std::string(Box->Checked() ? "1" : "0"); };
        Keep("ZoomControl", Flag(CheckBox_Zoom));
        Keep("MaskControl", Flag(CheckBox_Filter));
        Keep("SelectControl", Flag(CheckBox_Select));
        Keep("ClearExisting", Flag(CheckBox_ClearExisting));
        Keep("PanelMode", std::to_string(ComboBox_PanelMode->ItemIndex()));
    } catch (const std::exception&) {
        // The states are not kept; nothing else is lost.
    }
}

// ---- modes and layout ------------------------------------------------------------------------------

void TPCBNavigator::HideAllPanels() {
    // The entries may still be null if a panel has not been created yet.
    for (TPanel* P : ListPanels)
        if (P) P->SetVisible(false);
    CheckBox_BrowsePlanesByNet->SetVisible(false);
}

void TPCBNavigator::SetMode(Byte AMode) {
    if (AMode >= NavigatorModeCount) return;
    FMode = AMode;
    if (ComboBox_PanelMode->ItemIndex() != AMode) ComboBox_PanelMode->SetItemIndex(AMode);
    ShowMode();
}

// Shows the three panels of FMode and brings the board into line with it. Without a board only the
// panels change.
void TPCBNavigator::ShowMode() {
    HideAllPanels();
    for (TNavigatorList L : ModeLists[FMode]) ListPanels[L]->SetVisible(true);
    LayoutPanels();
    if (!FBoard) return;
    // The board is redrawn only when from-to viewing really switches on or off, so going from nets
    // to components costs no redraw.
    if (FBoard->FromToViewMode != (FMode == nmFromToEditor)) {
        FBoard->FromToViewMode = FMode == nmFromToEditor;
        ViewManagerServices().RedrawAll(*FBoard);
    }
    // Also replaces the level 0 that ApplyToBoard sets while it shows a group in the split plane
    // editor.
    if (FMode != nmFromToEditor) SetFilterContrast(1);
}

void TPCBNavigator::LayoutPanels() {
    // What the buttons, splitters and edges leave is shared by the overview and the lists: the
    // overview takes its height, at most a third of it; the lists share the rest by their
    // fractions, the upper two at least a hundred pixels while there is room for that, so
    // that however small the form is, the bottom list keeps its share and nothing overlaps.
    const Integer SplitterHeights = Splitters[0]->Height() + Splitters[1]->Height() + Splitters[2]->Height();
    // With a client height of 640, a top panel of 96, three splitters of 5 and a bottom panel of
    // 4, Room is 640 - 115 = 525. A frame smaller than its fixed parts gives 0, not a negative
    // height.
    const Integer Room =
        std::max<Integer>(0, ClientHeight() - (Panel_Top->Height() + SplitterHeights + Panel_Bottom->Height()));
    // An overview of 160 stays under 525 / 3 = 175 and keeps its height. FOverviewHeight itself is
    // not reduced, so the overview grows back when the form does.
    Panel_MiniViewerHolder->SetHeight(std::min<Integer>(FOverviewHeight, Room / 3));
    const Integer H = Room - Panel_MiniViewerHolder->Height();
    // Continuing with H = 525 - 160 = 365, Least is 100, and a top fraction of 0.2 is raised from
    // 73 to 100. With H = 90 Least drops to 30, so that three lists still fit.
    const Integer Least = std::min<Integer>(100, H / 3);
    Panel_TopHolder->SetHeight(std::max<Integer>(Least, RoundToInt(H * FTopFraction)));
    // Limited to what the top list left, 265 in the example, so the bottom holder never gets a
    // negative height. A middle fraction of 0.4 gives 146 and leaves 119 for the bottom list.
    Panel_MidHolder->SetHeight(
        std::min<Integer>(std::max<Integer>(Least, RoundToInt(H * FMiddleFraction)), H - Panel_TopHolder->Height()));
    // Puts a panel into its holder with 10 pixels free at each side, and stretches every child
    // over the panel except for a one-pixel edge.
    auto Place = [](TPanel* Panel, TWinControl* Holder) {
        Panel->SetBounds(10, 0, std::max<Integer>(0, Holder->ClientWidth() - 20), Holder->ClientHeight());
        for (Integer I = 0; I < Panel->ControlCount(); ++I)
            if (TControl* C = Panel->Controls(I))
                C->SetBounds(1, 1, std::max<Integer>(0, Panel->Width() - 2), std::max<Integer>(0, Panel->Height() - 2));
    };
    for (Integer L = 0; L < NavigatorListCount; ++L)
        Place(ListPanels[L], L % 3 == 0 ? Panel_TopHolder : L % 3 == 1 ? Panel_MidHolder : Panel_BottomHolder);
    // The panel around ViewHolderPanel is kept in no field, so it is reached as its parent. The
    // cast holds because BuildControls makes that parent with MakePanel.
    if (ViewHolderPanel->Parent()) Place(static_cast<TPanel*>(ViewHolderPanel->Parent()), Panel_MiniViewerHolder);
    Frame_Mode->SetBounds(10, Frame_Mode->Top(), std::max<Integer>(0, Panel_Top->ClientWidth() - 20),
                          Frame_Mode->Height());
    // The from-to buttons under their lists, which give up the buttons' height.
    if (Button_AddFromTo) {
        TControl* Nodes = Lists[nlFromToNodes];
        const Integer H = Button_AddFromTo->Height();
        // Place has just given the list its full height again, so the button height is taken off
        // once per layout and does not add up over repeated calls.
        Nodes->SetHeight(std::max<Integer>(0, Nodes->Height() - H));
        Button_AddFromTo->SetBounds(Nodes->Left(), Nodes->Top() + Nodes->Height(), Nodes->Width(), H);
        TControl* FromTos = Lists[nlFromTos];
        FromTos->SetHeight(std::max<Integer>(0, FromTos->Height() - H));
        // The second button takes the remainder, so an odd width leaves no gap: 101 is split into
        // 50 and 51.
        const Integer Half = FromTos->Width() / 2;
        Button_RemoveFromTos->SetBounds(FromTos->Left(), FromTos->Top() + FromTos->Height(), Half, H);
        Button_Generate->SetBounds(FromTos->Left() + Half, FromTos->Top() + FromTos->Height(), FromTos->Width() - Half,
                                   H);
    }
    const bool FromTo = FMode == nmFromToEditor;
    CheckBox_Filter->SetVisible(!FromTo);
    CheckBox_Select->SetVisible(!FromTo);
    CheckBox_ClearExisting->SetVisible(!FromTo);
    // With its neighbours hidden the zoom box moves to the left edge; 114 is the place
    // BuildControls gave it.
    CheckBox_Zoom->SetLeft(FromTo ? Frame_Mode->Left() : 114);
}

// Turns the heights left by a drag into fractions, which later layouts use at any form size.
// Heights of 100, 200 and 100 give 0.25 and 0.5; the bottom list's share is the rest.
void TPCBNavigator::SplitterMoved() {
    if (SplitterGuard) return;
    SplitterGuard = true;
    const Integer T = Panel_TopHolder->Height(), M = Panel_MidHolder->Height(), B = Panel_BottomHolder->Height();
    const Integer S = T + M + B;
    // Lists squeezed to almost nothing say little about the wanted shares, so the former fractions
    // stay. This also rules out a division by zero.
    if (S > 10) {
        FTopFraction = double(T) / S;
        FMiddleFraction = double(M) / S;
    }
    LayoutPanels();
    Invalidate();
    SplitterGuard = false;
}

// ---- notifications -----------------------------------------------------------------------------------

void TPCBNavigator::NotifyRedrawAll() {
    // The flag is used up by the first redraw after a mask change; the next one refills the lists
    // again.
    if (FSkipNextRefresh)
        FSkipNextRefresh = false;
    else
        RefreshAll();
}

// A new mask changes how objects are drawn, not which objects the lists hold. Several mask changes
// before one redraw still skip only that redraw.
void TPCBNavigator::NotifyMaskChanged() { FSkipNextRefresh = true; }

void TPCBNavigator::NotifyUpdateViews() {
    if (!FRefreshPending) return;
    // Any number of object changes since the last update end in this one refill. The flag is
    // cleared first, so a change reported during the refill is kept for the next update.
    FRefreshPending = false;
    RefreshAll();
}

void TPCBNavigator::NotifyObjectChanged() { FRefreshPending = true; }

// Carries a selection made elsewhere into the from-to lists: pads go to the node list, from-tos to
// the list of from-tos, and other kinds are ignored.
void TPCBNavigator::SetNodeSelection(TPrimitive* Object, bool Selected) {
    if (!Object) return;
    TTreeList* List = nullptr;
    if (Object->ObjectId == ePadObject)
        List = Lists[nlFromToNodes];
    else if (Object->ObjectId == eFromToObject)
        List = Lists[nlFromTos];
    if (!List) return;
    for (Integer I = 0; I < List->Count(); ++I)
        if (List->Items(I)->Data == Object) List->Items(I)->SetSelected(Selected);
    UpdateFromToButtons();
}

void TPCBNavigator::RefreshAll() {
    // A fill may cause a notification that leads back here; the inner call returns at once.
    if (FRefreshing || !FBoard) return;
    FRefreshing = true;
    // Resets the flag even when a fill throws; otherwise no later refresh would run.
    auto Done = platform::ScopeExit([&] { FRefreshing = false; });
    // The class lists are filled before the component and net lists, which ListChanged refills
    // whenever the class selection changes.
    FillNetClasses();
    FillComponentClasses();
    FillComponents();
    FillNets();
    FillRuleClasses();
    FillFromToNets();
    FillSplitPlanesTop();
}

// ---- the list state over a refill -------------------------------------------------------------------

void TPCBNavigator::SaveListState(TTreeList* List) {
    TSavedListState& S = SavedState();
    // A state already held is not overwritten.
    if (S.Saved) return;
    S = TSavedListState{};
    S.Saved = true;
    // Texts are kept instead of node pointers, because the refill replaces the nodes.
    for (TTreeListNode* N : List->SelectedNodes()) S.Selected.push_back(N->Values(0));
    if (TTreeListNode* F = List->FocusedNode()) S.Focused = F->Values(0), S.HasFocused = true;
    if (TTreeListNode* T = List->TopVisibleNode()) S.Top = T->Values(0), S.HasTop = true;
}

void TPCBNavigator::RestoreListState(TTreeList* List) {
    TSavedListState& S = SavedState();
    if (!S.Saved) return;
    List->BeginSelection();
    List->ClearSelection();
    for (Integer I = 0; I < List->Count(); ++I) {
        TTreeListNode* N = List->Items(I);
        const std::string Text = N->Values(0);
        // Rows are recognised by their first column alone, so if several rows carry a remembered
        // text, all of them are selected. A text that is gone after the refill is simply dropped.
        if (std::find(S.Selected.begin(), S.Selected.end(), Text) != S.Selected.end()) N->SetSelected(true);
    }
    List->EndSelection();
    for (Integer I = 0; I < List->Count(); ++I) {
        TTreeListNode* N = List->Items(I);
        if (S.HasFocused && N->Values(0) == S.Focused) {
            List->SetFocusedNode(N);
            List->MakeNodeVisible(N);
        }
        if (S.HasTop && N->Values(0) == S.Top) List->SetTopIndex(I);
    }
    // Frees the shared state, without which the next SaveListState would do nothing.
    S = TSavedListState{};
}

// Runs Fill with list updates suspended and, if asked, carries selection, focus and scroll
// position over it. The state has to be saved before Fill empties the rows and restored before
// EndUpdate, which the scope guard calls on leaving, after an exception too.
void TPCBNavigator::Refill(TNavigatorList Which, const std::function<void()>& Fill, bool KeepState) {
    TTreeList* List = Lists[Which];
    List->BeginUpdate();
    if (KeepState) SaveListState(List);
    auto EndUpdate = platform::ScopeExit([&] { List->EndUpdate(); });
    // Runs only when an exception leaves the method. A state left behind would block every later
    // save.
    auto Forget = platform::ScopeFailure([&] {
        if (KeepState) SavedState() = TSavedListState{};
    });
    Fill();
    if (KeepState) RestoreListState(List);
}

// ---- selection reaching the board ----------------------------------------------------------------------

std::vector<TPrimitive*> TPCBNavigator::SelectedObjects(TTreeList* List) const {
    std::vector<TPrimitive*> Objects;
    if (!List || !FBoard) return Objects;
    // Collects the rule objects of one kind, or of all kinds when Kind is negative.
    auto AddRules = [this, &Objects](Integer Kind) {
        FBoard->ForEachObject(
            [&Objects, Kind](TPrimitive* P) {
                if (Kind < 0 || RuleKindOfObject(*P) == Kind) Objects.push_back(P);
            },
            ObjectBit(eRuleObject), LayerSet::Range(0, LastObjectLayer), 0);
    };
    for (TTreeListNode* N : List->SelectedNodes()) {
        // The row's tag tells how to read it: a rule kind row holds a number that stands for many
        // rules, an object row holds one pointer. Objects are not checked for repeats, so the "all
        // rules" row together with a kind row lists that kind twice.
        switch (NavigatorRowTag(N)) {
            case ntAllRules: AddRules(-1); break;
            case ntRuleKind: AddRules(NavigatorRowValue(N)); break;
            case ntObject:
                if (N->Data) Objects.push_back(static_cast<TPrimitive*>(N->Data));
                break;
            default: break;  // layers are taken by SelectedLayers
        }
    }
    return Objects;
}

// The counterpart of SelectedObjects for layer rows; ApplyToBoard asks for it only in the split
// plane editor.
std::vector<Integer> TPCBNavigator::SelectedLayers(TTreeList* List) const {
    std::vector<Integer> Layers;
    if (!List) return Layers;
    for (TTreeListNode* N : List->SelectedNodes())
        if (NavigatorRowTag(N) == ntLayer) Layers.push_back(NavigatorRowValue(N));
    return Layers;
}

void TPCBNavigator::ListChanged(TTreeList* List) {
    if (!FBoard || !List) return;
    const TNavigatorList Which = ListId(List);
    // The lower lists are cleared before the refill, so that rows chosen under the former parent
    // are not saved and selected again because their texts happen to match.
    auto Clear = [this](std::initializer_list<TNavigatorList> Below) {
        for (TNavigatorList L : Below) Lists[L]->ClearSelection();
    };
    switch (Which) {
        case nlNetClasses:
            Clear({nlNets, nlNodes});
            FillNets();
            break;
        case nlComponentClasses:
            Clear({nlComponents, nlPads});
            FillComponents();
            break;
        case nlRuleClasses:
            Clear({nlRules, nlViolations});
            FillRules();
            break;
        case nlNets:
            Clear({nlNodes});
            FillNodes();
            break;
        case nlComponents:
            Clear({nlPads});
            FillPads();
            break;
        case nlRules:
            Clear({nlViolations});
            FillViolations();
            break;
        case nlSplitPlanesTop:
            Clear({nlSplitPlanesMiddle, nlSplitPlanesBottom});
            FillSplitPlanesMiddle();
            break;
        case nlSplitPlanesMiddle:
            Clear({nlSplitPlanesBottom});
            FillSplitPlanesBottom();
            break;
        // The lists at the bottom have nothing below them; their selection goes straight to the
        // board.
        default: break;
    }
    if (TTreeListNode* F = List->FocusedNode()) ShowPrompt(F->Values(0));
    ApplyToBoard(List);
}

void TPCBNavigator::ApplyToBoard(TTreeList* List) {
    if (!FBoard || !List) return;
    // Remembered even when nothing is selected, so that Apply and the menu toggles repeat the
    // action on this list.
    FLastList = List;
    // Owns the group only for the length of this call; ShowGroup gets a plain pointer to it.
    std::unique_ptr<TGroup> Group;
    const std::vector<TPrimitive*> Objects = SelectedObjects(List);
    // In this mode a row may stand for a whole layer, so a selection without any object can still
    // produce a group.
    if (FMode == nmSplitPlaneEditor) {
        const std::vector<Integer> Layers = SelectedLayers(List);
        if (!Objects.empty() || !Layers.empty()) Group = MakeSplitPlaneGroup(Objects, Layers);
    } else if (!Objects.empty()) {
        Group = FBoard->MakeGroupFromList(Objects);
    }
    // A group without children counts as no selection: the marks on the board are removed if
    // "Clear Existing" is checked and stay otherwise.
    if (Group && Group->ChildCount() > 0) {
        if (FMode == nmSplitPlaneEditor) SetFilterContrast(0);
        Integer Flags = 0;
        if (CheckBox_Zoom->Checked()) Flags += ShowZoom;
        if (CheckBox_Select->Checked()) Flags += ShowSelect;
        if (CheckBox_Filter->Checked()) Flags += ShowMask;
        FBoard->ShowGroup(Group.get(), Flags, CheckBox_ClearExisting->Checked());
    } else if (CheckBox_ClearExisting->Checked()) {
        FBoard->UnmarkAll();
    }
}

void TPCBNavigator::GridMouseDown(TTreeList* List, Integer X, Integer Y) {
    // Reset before the hit test, so a click beside the rows leaves no earlier row as the target of
    // Properties.
    FNodeUnderMouse = nullptr;
    FLastList = List;
    const TTreeListHitInfo Hit = List->GetHitInfo(X, Y);
    if (Hit.OnRow()) FNodeUnderMouse = Hit.Node;
}

// ---- popup menu and reports ---------------------------------------------------------------------------

TMenuItem* TPCBNavigator::PopupItem(const std::string& Caption) const { return PopupMenu->Items()->Find(Caption); }

void TPCBNavigator::UpdatePopupMenu(TTreeList* List) {
    const TNavigatorList Which = ListId(List);
    // These are the lists whose rows or board result depend on the object kinds shown; for the
    // others the toggles are hidden.
    const bool ShowItems = Which == nlNets || Which == nlComponents || Which == nlNodes || Which == nlPads ||
                           Which == nlSplitPlanesMiddle || Which == nlSplitPlanesBottom;
    TMenuItem* Root = PopupMenu->Items();
    // The five "Show" items and the separator after each are the first ten items; the
    // split-plane item and its separator follow.
    for (Integer I = 0; I < 10 && I < Root->Count(); ++I) Root->Items(I)->Visible = ShowItems;
    for (Integer I = 10; I < 12 && I < Root->Count(); ++I) Root->Items(I)->Visible = FMode == nmSplitPlaneEditor;
}

// Tells whether objects of a kind are to be listed, read from the check mark of the matching menu
// item. The menu is the only store of these choices, and kinds without an item count as not shown.
bool TPCBNavigator::IsShownKind(TObjectId Id) const {
    const char* Caption = nullptr;
    switch (Id) {
        case ePadObject: Caption = "Show Pads"; break;
        case eViaObject: Caption = "Show Vias"; break;
        case eTrackObject: Caption = "Show Tracks"; break;
        case eArcObject: Caption = "Show Arcs"; break;
        case eFillObject: Caption = "Show Fills"; break;
        default: return false;
    }
    const TMenuItem* Item = PopupItem(Caption);
    return Item && Item->Checked();
}

// False means the list has no report, as for violations, from-tos and split planes; ReportList
// then does nothing.
bool TPCBNavigator::ReportTitle(TNavigatorList List, std::string& Title) {
    switch (List) {
        case nlNetClasses: Title = "PCB Navigator Net Class Report"; return true;
        case nlComponentClasses: Title = "PCB Navigator Component Class Report"; return true;
        case nlRuleClasses: Title = "PCB Navigator Rule Class Report"; return true;
        case nlNets: Title = "PCB Navigator Nets Report"; return true;
        case nlComponents: Title = "PCB Navigator Component Report"; return true;
        case nlNodes: Title = "PCB Navigator Net-Node Report"; return true;
        case nlPads: Title = "PCB Navigator Component Pin Report"; return true;
        case nlRules: Title = "PCB Navigator Rule Report"; return true;
        default: Title.clear(); return false;
    }
}

void TPCBNavigator::ReportList(TTreeList* List) {
    std::string Title;
    if (!List || !ReportTitle(ListId(List), Title)) return;
    std::string Document;
    if (FBoard) FBoard->GetFileName(Document);
    TreeListReportServices().RunTreeListReport(*List, Document, {}, false, Title);
}

void TPCBNavigator::EditObjectUnderMouse() {
    // Rows without an object behind them, such as whole layers or rule kinds, cannot be edited
    // here.
    if (!FBoard || !FLastList || !FNodeUnderMouse || !FNodeUnderMouse->Data) return;
    if (NavigatorRowTag(FNodeUnderMouse) != ntObject) return;
    auto* Object = static_cast<TPrimitive*>(FNodeUnderMouse->Data);
    RunPreProcess();
    // The object is hidden and its area painted at once, before the dialog opens, so that its old
    // picture does not remain if the dialog changes its place or size.
    Object->SetVisible(false);
    ViewManagerServices().RepaintPrimitive(*FBoard, *Object);
    ViewManagerServices().UpdateNow(*FBoard);
    // The dialog announces the change (begin modify, then end modify or cancelled) itself.
    Object->EditPrimitiveWithDialog(nullptr);
    // Done whatever the outcome of the dialog, so a cancelled edit brings the object back as well.
    Object->SetVisible(true);
    ViewManagerServices().RepaintPrimitive(*FBoard, *Object);
    RunPostProcess();
}

// ---- helpers -----------------------------------------------------------------------------------------

void TPCBNavigator::RunPreProcess() {
    // The hooks around an edit are optional; an unset one is skipped.
    if (OnPreProcess) OnPreProcess();
}

void TPCBNavigator::RunPostProcess() {
    if (OnPostProcess) OnPostProcess();
}

void TPCBNavigator::SetFilterContrast(Byte Level) {
    if (FBoard) ViewManagerServices().SetFilterContrast(*FBoard, Level);
}

void TPCBNavigator::ShowPrompt(const std::string& Text) { ShowStatusText2(Text); }

}  // namespace trazelle
