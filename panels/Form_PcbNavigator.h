// The navigator: the side panel of a board document that browses the board by nets,
// components, rules, from-tos and split planes. Three stacked lists each refine the one above
// (for nets: the net classes, their nets, the nets' objects); whatever the user selects in a
// list is applied to the board, which masks, selects and zooms to the chosen objects as the
// "Mask", "Select" and "Zoom" boxes say. Under the lists the bird's-eye view shows the whole
// board and the main view's area.
//
// The navigator is a frame; the board document's navigator view puts it in its view form and
// passes it the board's view notifications (the plain operations below). What it needs of
// the module frame (opening and closing a process on the board's document) it asks through
// the two hooks the form sets.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TGroup;
class TPrimitive;
class TPanelPCBView;
class TGraphicalViewFrame;
class TNet;

// What the document and the host reach of the navigator through its view.
class IPCBNavigatorInterface : public virtual platform::IUnknown {
public:
    static constexpr platform::GUID IID = platform::MakeGuid("{1402AEE7-F0B7-4D00-BD84-52EB68A0EA36}");
    virtual TBoard* GetNavigatorBoard() = 0;
    virtual Integer GetNavigatorMode() = 0;
    virtual void SetNavigatorMode(Integer Mode) = 0;
    virtual void RefreshNavigator() = 0;

protected:
    ~IPCBNavigatorInterface() = default;
};

// The navigator's lists, by mode (top, middle, bottom).
enum TNavigatorList : Byte {
    nlNetClasses,
    nlNets,
    nlNodes,
    nlComponentClasses,
    nlComponents,
    nlPads,
    nlRuleClasses,
    nlRules,
    nlViolations,
    nlFromToNets,
    nlFromToNodes,
    nlFromTos,
    nlSplitPlanesTop,
    nlSplitPlanesMiddle,
    nlSplitPlanesBottom,
    NavigatorListCount
};

// The modes of the drop-down, by item number.
enum TNavigatorMode : Byte {
    nmNets = 0,
    nmComponents = 1,
    nmRules = 2,
    nmFromToEditor = 3,
    nmSplitPlaneEditor = 4,
    NavigatorModeCount = 5
};

// What a row of a navigator list stands for (kept in the node's StateIndex; the value in its
// ImageIndex): a board object (the node's data), every rule of the board, the rules of one
// kind (the value), or a plane layer (the value).
enum TNavigatorRowTag : Integer { ntObject = -1, ntAllRules = 1, ntRuleKind = 2, ntLayer = 3 };
inline TNavigatorRowTag NavigatorRowTag(const platform::TTreeListNode* Node) {
    return Node->StateIndex > 0 ? static_cast<TNavigatorRowTag>(Node->StateIndex) : ntObject;
}
inline Integer NavigatorRowValue(const platform::TTreeListNode* Node) { return Node->ImageIndex; }
inline void SetNavigatorRowTag(platform::TTreeListNode* Node, TNavigatorRowTag Tag, Integer Value) {
    Node->StateIndex = Tag;
    Node->ImageIndex = Value;
}

// The registry key and section of the navigator's settings.
inline constexpr const char* NavigatorRegistryKey = "Software\\Quorva\\Vexlor";
inline constexpr const char* NavigatorRegistrySection = "PCB Navigator";

class TPCBNavigator : public platform::TFrame {
public:
    TPCBNavigator(platform::TComponent* AOwner, TBoard* ABoard);
    ~TPCBNavigator() override;

    // ---- hooks of the view form ----
    // Open and close a process on the board's document (an edit made from the navigator is
    // one undoable step). Without them the edit still runs, unbracketed.
    std::function<void()> OnPreProcess;
    std::function<void()> OnPostProcess;

    // The main view: the bird's-eye view follows it and pans it; the magnifier and the
    // split-plane lists use its current layer. Nil detaches.
    void AttachMainView(TGraphicalViewFrame* View);
    TGraphicalViewFrame* MainView() const { return FMainView; }
    // The magnifying glass over the overview, for the main view (the Magnify button); the factor
    // it ends with is kept in MagnifyFactor for the next run.
    void RunMagnifierOverOverview();
    platform::TButton* MagnifyButton() const { return Button_Magnify; }

    // ---- operations ----
    TBoard* Board() const { return FBoard; }
    Byte Mode() const { return FMode; }
    void SetMode(Byte AMode);
    void ShowMode();
    void RefreshAll();
    void ListChanged(platform::TTreeList* List);
    void ApplyToBoard(platform::TTreeList* List);
    // The title of the list's report; false (no report) for the lists that give none.
    static bool ReportTitle(TNavigatorList List, std::string& Title);
    void ReportList(platform::TTreeList* List);
    void EditObjectUnderMouse();
    // Lays the lists out for the form's size (also on every resize).
    void LayoutPanels();
    // A splitter moved: the holders' shares become the new fractions.
    void SplitterMoved();

    // ---- view notifications ----
    void NotifyRedrawAll();  // 4
    void NotifyMaskChanged();  // 5
    void NotifyUpdateViews();  // 42
    void NotifyObjectChanged();  // primitive 0, 1, 2 and 8
    void SetNodeSelection(TPrimitive* Object, bool Selected);  // 3

    // ---- the lists (NavigatorLists.cpp) ----
    void FillNetClasses();
    void FillNets();
    void FillNodes();
    void FillComponentClasses();
    void FillComponents();
    void FillPads();
    void FillRuleClasses();
    void FillRules();
    void FillViolations();
    void FillSplitPlanesTop();
    void FillSplitPlanesMiddle();
    void FillSplitPlanesBottom();
    void FillFromToNets();
    void FillFromToNodes();
    void FillFromTos();
    // The text of an object in the node lists: its identifier, or for arcs, vias, tracks and
    // fills their sizes and places in mils; "Unknown" for none.
    std::string ObjectDescription(TPrimitive* Object) const;
    // The group of board objects that a selection in split-plane mode stands for.
    std::unique_ptr<TGroup> MakeSplitPlaneGroup(const std::vector<TPrimitive*>& Objects,
                                                const std::vector<Integer>& Layers);
    // Whether the popup menu's "Show ..." items let objects of this id into the node lists.
    bool IsShownKind(TObjectId Id) const;
    void ToggleRuleEnabled();
    void EditRule();
    void EditViolation();

    // ---- the from-to editor (NavigatorFromTo.cpp) ----
    // The board masked to the focused net's pads and from-tos (zoomed when "Zoom" is ticked).
    void ShowFromToNet();
    // The selected pad rows' (from-to rows') objects become the board's selection.
    void SelectFromToNodes();
    void SelectFromTos();
    // A from-to between the two selected pads of the focused net; "From-To already exists"
    // when the board has it.
    void AddFromTo();
    void RemoveFromTos();
    // Replaces the focused net's from-tos by the topology's chain (kinds of TTopologyMap).
    void GenerateTopology(Integer Kind);
    // Of the focused net's members only the pads stay enabled.
    void EnableNetPadsOnly();
    platform::TButton* AddFromToButton() const { return Button_AddFromTo; }
    platform::TButton* RemoveFromTosButton() const { return Button_RemoveFromTos; }
    platform::TPopupMenu* FromToMenu() const { return FromToPopup; }

    // ---- the parts of the form (tests and the view form read them) ----
    platform::TTreeList* List(TNavigatorList Which) const { return Lists[Which]; }
    platform::TPanel* ListPanel(TNavigatorList Which) const { return ListPanels[Which]; }
    // Which of the navigator's lists this is; NavigatorListCount for none.
    TNavigatorList ListId(const platform::TTreeList* List) const;
    platform::TComboBox* ModeCombo() const { return ComboBox_PanelMode; }
    platform::TCheckBox* MaskBox() const { return CheckBox_Filter; }
    platform::TCheckBox* SelectBox() const { return CheckBox_Select; }
    platform::TCheckBox* ZoomBox() const { return CheckBox_Zoom; }
    platform::TCheckBox* ClearExistingBox() const { return CheckBox_ClearExisting; }
    platform::TPopupMenu* Popup() const { return PopupMenu; }
    platform::TPanel* TopHolder() const { return Panel_TopHolder; }
    platform::TPanel* MidHolder() const { return Panel_MidHolder; }
    platform::TPanel* BottomHolder() const { return Panel_BottomHolder; }
    TPanelPCBView* MiniView() const { return FMiniView; }
    platform::TTreeList* LastList() const { return FLastList; }
    void SetLastList(platform::TTreeList* List) { FLastList = List; }
    double TopFraction() const { return FTopFraction; }
    double MiddleFraction() const { return FMiddleFraction; }
    double MagnifyFactor = 2.0;
    bool RefreshPending() const { return FRefreshPending; }
    // Updates the popup menu's items for the list it opens on.
    void UpdatePopupMenu(platform::TTreeList* List);
    platform::TMenuItem* PopupItem(const std::string& Caption) const;
    void LoadSettings();
    void SaveSettings();

private:
    void BuildControls();
    void HideAllPanels();
    platform::TTreeList* MakeList(TNavigatorList Which, const std::vector<std::string>& Columns);
    void GridMouseDown(platform::TTreeList* List, Integer X, Integer Y);
    // List-state keeping over a refill: the selected, focused and top rows by column-0 text.
    void SaveListState(platform::TTreeList* List);
    void RestoreListState(platform::TTreeList* List);
    // Runs Fill inside the list's begin- and end-update, keeping the list's state by text.
    void Refill(TNavigatorList Which, const std::function<void()>& Fill, bool KeepState = true);
    void FillSplitPlanesTopRows();
    void FillChildList(TNavigatorList Upper, TNavigatorList Lower, bool NetColumn);
    void AddChildRow(platform::TTreeList* Lower, TPrimitive* Child, bool NetColumn);
    // The pads and vias of a split plane's net that lie on it and are shown kinds.
    std::vector<TPrimitive*> SplitPlaneNodes(TPrimitive* Plane) const;
    // The board objects the selected rows stand for ("[All Rules]" and rule kinds give their
    // rules), and the plane layers of the selected layer rows.
    std::vector<TPrimitive*> SelectedObjects(platform::TTreeList* List) const;
    std::vector<Integer> SelectedLayers(platform::TTreeList* List) const;
    TPrimitive* FocusedObject(TNavigatorList Which) const;
    TNet* FocusedFromToNet() const;
    void BuildFromToControls();
    void UpdateFromToButtons();
    void SelectRowsOnBoard(TNavigatorList Which);
    // Adds a from-to of the net between the two pads; false when the board has one by that name.
    bool AddFromToBetween(TNet* Net, TPrimitive* From, TPrimitive* To);
    void RemoveFromToRow(platform::TTreeListNode* Row);
    void RunPreProcess();
    void RunPostProcess();
    void SetFilterContrast(Byte Level);
    void ShowPrompt(const std::string& Text);

    TBoard* FBoard;
    Byte FMode = 0;
    platform::TTreeList* FLastList = nullptr;
    platform::TTreeListNode* FNodeUnderMouse = nullptr;
    bool FRefreshing = false;
    bool FRefreshPending = false;
    bool FSkipNextRefresh = false;
    bool FInSplitterMove = false;
    double FTopFraction = 0.2;
    double FMiddleFraction = 0.4;
    Integer FOverviewHeight = 160;  // as its splitter left it; shown less when the form is short
    TPanelPCBView* FMiniView = nullptr;
    TGraphicalViewFrame* FMainView = nullptr;

    std::array<platform::TTreeList*, NavigatorListCount> Lists{};
    std::array<platform::TPanel*, NavigatorListCount> ListPanels{};
    platform::TPanel* Panel_Top = nullptr;
    platform::TPanel* Frame_Mode = nullptr;
    platform::TComboBox* ComboBox_PanelMode = nullptr;
    platform::TButton* Button_Apply = nullptr;
    platform::TButton* Button_Clear = nullptr;
    platform::TButton* Button_Magnify = nullptr;
    platform::TCheckBox* CheckBox_Filter = nullptr;
    platform::TCheckBox* CheckBox_Select = nullptr;
    platform::TCheckBox* CheckBox_Zoom = nullptr;
    platform::TCheckBox* CheckBox_ClearExisting = nullptr;
    platform::TCheckBox* CheckBox_BrowsePlanesByNet = nullptr;
    platform::TPanel* Panel_TopHolder = nullptr;
    platform::TPanel* Panel_MidHolder = nullptr;
    platform::TPanel* Panel_BottomHolder = nullptr;
    std::array<platform::TSplitter*, 3> Splitters{};
    platform::TPanel* Panel_MiniViewerHolder = nullptr;
    platform::TPanel* ViewHolderPanel = nullptr;
    platform::TPanel* Panel_Bottom = nullptr;
    platform::TPopupMenu* PopupMenu = nullptr;
    platform::TButton* Button_AddFromTo = nullptr;
    platform::TButton* Button_RemoveFromTos = nullptr;
    platform::TButton* Button_Generate = nullptr;
    platform::TPopupMenu* FromToPopup = nullptr;
    platform::TMenuItem* MenuItem_Remove = nullptr;
};

}  // namespace trazelle
