// The dialogs of the Tab key while routing: in routing mode "Interactive Routing", which shows
// the width and via style rules that constrain the route, edits their preferred track width,
// via diameter and hole, edits or adds such rules and picks the current layer; in line mode
// "Line Constraints", the line width and the current layer. Values are shown and read in the
// board's display unit.
//
// What the dialogs decide (the rule texts, the out-of-range question, the clipping, the layer
// lists) is in plain functions, so it is the same with or without a form on the screen.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/gui/Forms.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPopupMenu;
}  // namespace platform

namespace trazelle {

class TBoard;
class TMaxMinWidthConstraint;
class TPrimitive;
class TRouteCluster;
class TRoutingViaStyleRule;
class TVia;
class IPCBGraphicalViewInterface;

// The three sizes the routing dialog edits.
struct TRouteSizes {
    Coord Width = 0;
    Coord Diameter = 0;
    Coord Hole = 0;
};

// "Trace width is currently constrained by the rule '...' ..." and "Via style is currently
// constrained by the rule '...' ...", numbers in the display unit.
std::string WidthRuleText(const TMaxMinWidthConstraint& Rule, bool Imperial);
std::string ViaRuleText(const TRoutingViaStyleRule& Rule, bool Imperial);
// One line per size outside its rule's range, in the order width, diameter, hole, each
// starting with three blanks.
std::vector<std::string> OutOfRangeLines(const TMaxMinWidthConstraint& Width, const TRoutingViaStyleRule& Via,
                                         const TRouteSizes& Sizes);
// The question that lists the lines; empty without lines.
std::string OutOfRangeQuestion(const std::vector<std::string>& Lines);
// Each size clipped into its rule's range.
TRouteSizes ClipToRules(const TMaxMinWidthConstraint& Width, const TRoutingViaStyleRule& Via, TRouteSizes Sizes);
// A size typed into an edit: the text before the first blank in the display unit (a unit
// written after the number counts), clamped to the board extent; Old when it is no number.
Coord ReadSizeText(std::string_view Text, bool Imperial, Coord Old);
// The layers of the board's layer stack from top to bottom.
std::vector<TLayer> StackLayers(const TBoard& Board);
// The line dialog's layers: the stack, then in line mode the enabled mechanical layers, then
// every layer from 1 to 74 that is neither a signal layer, a plane nor a mechanical layer.
std::vector<TLayer> LineConstraintLayers(const TBoard& Board, bool LineMode);

class TEditRoutingConstraints : public platform::TForm {
public:
    TEditRoutingConstraints(platform::TComponent* AOwner, TRouteCluster* ACluster, TBoard& ABoard,
                            IPCBGraphicalViewInterface* AView);
    ~TEditRoutingConstraints() override;

    // The edits and texts from the two rules, the layer list from the stack.
    void FillFromRules();
    // The sizes the edits hold.
    TRouteSizes EditedSizes() const;
    // OK: true when the dialog may close (nothing out of range, or the user agreed to clip).
    bool ConfirmOk();
    // The clipped sizes back into the edits and the rules; the chosen layer made current.
    void WriteBack();
    void EditWidthRuleClick();
    void EditViaRuleClick();
    void AddWidthRuleClick();
    void AddViaRuleClick();

    TMaxMinWidthConstraint* WidthRule = nullptr;
    TRoutingViaStyleRule* ViaRule = nullptr;
    TPrimitive* FirstPrimitive = nullptr;
    std::unique_ptr<TVia> ProbeVia;
    TRouteCluster* Cluster;
    TBoard& Board;
    IPCBGraphicalViewInterface* View;
    bool Imperial;
    std::vector<TLayer> Layers;

    platform::TButton* Button_Menu;
    platform::TButton* Button_Ok;
    platform::TButton* Button_Cancel;
    platform::TLabel* Label_WidthRule;
    platform::TLabel* Label_ViaRule;
    platform::TEdit* Edit_Width;
    platform::TEdit* Edit_Diameter;
    platform::TEdit* Edit_Hole;
    platform::TComboBox* Combo_Layer;
    platform::TPopupMenu* PopupMenu;

private:
    void LookUpRules();
    void AddRule(Integer Kind);
};

class TEditLineConstraints : public platform::TForm {
public:
    TEditLineConstraints(platform::TComponent* AOwner, TBoard& ABoard, IPCBGraphicalViewInterface* AView);
    // The line width and the chosen layer, taken over when the dialog was accepted.
    void WriteBack();

    TBoard& Board;
    IPCBGraphicalViewInterface* View;
    bool Imperial;
    std::vector<TLayer> Layers;
    platform::TEdit* Edit_LineWidth;
    platform::TComboBox* Combo_Layer;
    platform::TButton* Button_OK;
    platform::TButton* Button_Cancel;
};

// True when the user accepted. Without a width or via style rule for the route a warning says
// so and the dialog does not open.
bool RunRoutingConstraintsDialog(TRouteCluster* Cluster, TBoard& Board, IPCBGraphicalViewInterface* View);
bool RunLineConstraintsDialog(TBoard& Board, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
