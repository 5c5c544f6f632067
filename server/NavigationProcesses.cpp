// The processes that change what the board view shows and where its cursor stands, and the
// snap grid and relative origin of the board: Zoom, MoveCursor, SetCurrentLayer, Jump,
// SnapGrid, SnapGridXY, SetOrigin and ResetOrigin.
#include "editing/ChooseLocation.h"
#include "editing/JumpCommands.h"
#include "editing/ValuePrompts.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "platform/core/Text.h"
#include "server/Document.h"
#include "server/ProcessSupport.h"
#include "server/Progress.h"
#include "server/ViewManager.h"
#include "services/server/ViewServices.h"

#include <string>

namespace trazelle {

namespace {

// The zoom actions; the selection history's two steps need no view.
enum class TZoomWord { Action, GoBack, GoForward };

// Action counts only when Word is TZoomWord::Action. The GoBack and GoForward rows leave it at
// ToLevel, and Zoom returns before it would read it.
struct TZoomStep {
    TZoomWord Word = TZoomWord::Action;
    TZoomAction Action = TZoomAction::ToLevel;
};

// Several words may lead to one action: Fit, Board and Document all give TZoomAction::Board, and
// Area and Window both give Area. A further synonym needs only a row here.
constexpr TKeyword<TZoomStep> ZoomActions[] = {
    {"Fit", {TZoomWord::Action, TZoomAction::Board}},  // the board fills the view
    {"In", {TZoomWord::Action, TZoomAction::In}},
    {"Out", {TZoomWord::Action, TZoomAction::Out}},
    {"All", {TZoomWord::Action, TZoomAction::All}},
    {"Board", {TZoomWord::Action, TZoomAction::Board}},
    {"Document", {TZoomWord::Action, TZoomAction::Board}},
    {"Sheet", {TZoomWord::Action, TZoomAction::Sheet}},
    {"Area", {TZoomWord::Action, TZoomAction::Area}},
    {"Window", {TZoomWord::Action, TZoomAction::Area}},
    {"Selected", {TZoomWord::Action, TZoomAction::Selected}},
    {"Filtered", {TZoomWord::Action, TZoomAction::Filtered}},
    {"Last", {TZoomWord::Action, TZoomAction::Last}},
    {"MicroIn", {TZoomWord::Action, TZoomAction::MicroIn}},
    {"MicroOut", {TZoomWord::Action, TZoomAction::MicroOut}},
    {"Pan", {TZoomWord::Action, TZoomAction::Pan}},
    {"Point", {TZoomWord::Action, TZoomAction::Point}},
    {"Redraw", {TZoomWord::Action, TZoomAction::Redraw}},
    {"RedrawCurrent", {TZoomWord::Action, TZoomAction::RedrawCurrent}},
    {"GoBack", {TZoomWord::GoBack}},
    {"GoForward", {TZoomWord::GoForward}},
};

constexpr TKeyword<TCursorStep> CursorSteps[] = {{"Up", TCursorStep::Up},         {"Down", TCursorStep::Down},
                                                 {"Left", TCursorStep::Left},     {"Right", TCursorStep::Right},
                                                 {"Up10", TCursorStep::Up10},     {"Down10", TCursorStep::Down10},
                                                 {"Left10", TCursorStep::Left10}, {"Right10", TCursorStep::Right10}};

// SetCurrentLayer finds a word's position through KeywordNames and then indexes this array with
// it, so both must come from the same table. The words are also spelled out in LayerNameWords,
// which has to follow a change here.
constexpr TKeyword<TLayerStep> LayerSteps[] = {{"PreviousSignal", TLayerStep::PreviousSignal},
                                               {"NextSignal", TLayerStep::NextSignal},
                                               {"Previous", TLayerStep::Previous},
                                               {"Next", TLayerStep::Next}};

// What SetCurrentLayer takes, for its message.
constexpr const char* LayerNameWords =
    "Top, Mid1 to Mid30, Bottom, TopOverlay, BottomOverlay, TopPaste, BottomPaste, TopSolder, BottomSolder, "
    "Plane1 to Plane16, DrillGuide, KeepOut, Mechanical1 to Mechanical16, DrillDrawing, MultiLayer, "
    "PreviousSignal, NextSignal, Previous, Next";

// "<Prefix><n>" with n from First to Last; 0 when the name is not of that form.
Integer NumberedName(const std::string& Name, std::string_view Prefix, Integer First, Integer Last) {
    // The comparison is case-sensitive, so callers pass Name and Prefix both in capitals. A name
    // that is only the prefix, such as "MID", is refused here, which also guarantees that Digits
    // has a first character below.
    if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0) return 0;
    const std::string Digits = Name.substr(Prefix.size());
    // Refuses "MID01" and "MID100" alike, so each number has one spelling. Two digits at most also
    // keep N below 100, so the sum cannot overflow.
    if (Digits.size() > 2 || Digits[0] == '0') return 0;
    Integer N = 0;
    for (char C : Digits) {
        if (C < '0' || C > '9') return 0;
        // For "MID12", N becomes 1 and then 1 * 10 + 2 = 12.
        N = N * 10 + (C - '0');
    }
    // Zero means no match, so First must be at least 1. With a range of 1 to 30, "MID31" ends here
    // as 0.
    return N >= First && N <= Last ? N : 0;
}

}  // namespace

// The layer of the process's own short layer names; 0 for any other name.
Integer ShortLayerNameToLayer(const std::string& Name) {
    // Expects Name in capitals. Whole names are compared, so "TOPPASTE" is not taken for "TOP".
    static constexpr std::pair<const char*, Integer> Fixed[] = {
        {"TOP", 1},         {"BOTTOM", 32},      {"TOPOVERLAY", 33},   {"BOTTOMOVERLAY", 34},
        {"TOPPASTE", 35},   {"BOTTOMPASTE", 36}, {"TOPSOLDER", 37},    {"BOTTOMSOLDER", 38},
        {"DRILLGUIDE", 55}, {"KEEPOUT", 56},     {"DRILLDRAWING", 73}, {"MULTILAYER", 74}};
    for (const auto& [Text, Layer] : Fixed)
        if (Name == Text) return Layer;
    // The inner layers fill the gap between TOP (1) and BOTTOM (32): MID1 gives 2 and MID30 gives
    // 31.
    if (const Integer N = NumberedName(Name, "MID", 1, 30)) return 1 + N;
    // PLANE1 gives 39, just after BOTTOMSOLDER (38), and PLANE16 gives 54, just before DRILLGUIDE
    // (55).
    if (const Integer N = NumberedName(Name, "PLANE", 1, 16)) return 38 + N;
    // MECHANICAL1 gives 57 and MECHANICAL16 gives 72, which lie between KEEPOUT (56) and
    // DRILLDRAWING (73).
    if (const Integer N = NumberedName(Name, "MECHANICAL", 1, 16)) return 56 + N;
    return 0;
}

void TDocument::Zoom(IUnknown* Context, std::string& Parameters) {
    TZoomStep Step;
    if (!GetKeyword("Zoom", Parameters, "Action", ZoomActions, Step)) return;
    // The history steps are dealt with before a view is looked for, so they also work where there
    // is none. A board without a selection history ends the process quietly.
    if (Step.Word != TZoomWord::Action) {
        if (Board->SelectionHistory) {
            if (Step.Word == TZoomWord::GoBack)
                Board->SelectionHistory->Back();
            else
                Board->SelectionHistory->Forward();
        }
        return;
    }
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "Zoom", Parameters);
    if (!View) return;
    // The service gets a copy of the parameters, so the caller's text is not changed through this
    // call and the report below still has it as it was.
    if (!ViewServices().Zoom(*View, Step.Action, std::string(Parameters)))
        ReportProcessNotAvailable("Zoom", Parameters);
}

void TDocument::MoveCursor(IUnknown* Context, std::string& Parameters) {
    // Right is what remains if GetKeyword succeeds without setting a step.
    TCursorStep Step = TCursorStep::Right;
    if (!GetKeyword("MoveCursor", Parameters, "Position", CursorSteps, Step)) return;
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "MoveCursor", Parameters);
    if (!View) return;
    if (!ViewServices().MoveCursor(*View, Step)) ReportProcessNotAvailable("MoveCursor", Parameters);
}

// Accepts either a step word or a layer name, applies it through the view services, and sends the
// change notice only when the view's layer differs afterwards.
void TDocument::SetCurrentLayer(IUnknown* Context, std::string& Parameters) {
    std::string Name;
    GetGivenParameter(Parameters, "LayerName", Name);
    // Both lookups run before anything is refused: "Next" gives Step 3 and Layer 0, "Top" gives a
    // negative Step and Layer 1. Only a name that fails both is reported as unknown.
    const int Step = FindKeywordName(KeywordNames(LayerSteps), Name);
    const Integer Layer = ShortLayerNameToLayer(platform::UpperCase(Name));
    if (Step < 0 && !Layer) {
        ReportUnknownKeyword("SetCurrentLayer", Parameters, "LayerName", LayerNameWords);
        return;
    }
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "SetCurrentLayer", Parameters);
    if (!View) return;
    TViewServices& Views = ViewServices();
    Integer Before = 0;
    // The current layer is read before anything is changed, so a view that cannot tell its layer
    // is refused while still untouched. Before is also needed for the comparison at the end.
    if (!Views.GetCurrentLayer(*View, Before)) {
        ReportProcessNotAvailable("SetCurrentLayer", Parameters);
        return;
    }
    // When Step is negative, the test above has already made sure that Layer is not 0.
    const bool Applied =
        Step >= 0 ? Views.StepCurrentLayer(*View, LayerSteps[Step].Value) : Views.SetCurrentLayer(*View, Layer);
    if (!Applied) {
        ReportProcessNotAvailable("SetCurrentLayer", Parameters);
        return;
    }
    // After starts equal to Before, so a second read that writes nothing counts as no change.
    // Choosing layer 1 while on layer 1 likewise sends no notice.
    Integer After = Before;
    Views.GetCurrentLayer(*View, After);
    if (After != Before) Views.CurrentLayerChanged(*View, *Board);
}

void TDocument::Jump(IUnknown* Context, std::string& Parameters) {
    static constexpr TKeyword<TJumpTarget> Targets[] = {
        {"Location", TJumpTarget::Location}, {"Component", TJumpTarget::Component},
        {"Net", TJumpTarget::Net},           {"Pad", TJumpTarget::Pad},
        {"String", TJumpTarget::Text},       {"Absolute", TJumpTarget::Point},
        {"Relative", TJumpTarget::Point},    {"DRCError", TJumpTarget::NextError},
        {"Selected", TJumpTarget::Selected}};
    std::string Object;
    GetGivenParameter(Parameters, "Object", Object);
    // Capitals are needed for the numbered names and the RELATIVE test below; GetKeyword reads the
    // word from Parameters again by itself.
    Object = platform::UpperCase(Object);
    // Object is optional for GetKeyword below, so this start value is the target when the
    // parameter is missing.
    TJumpTarget Target = TJumpTarget::Location;
    Coord X = 0, Y = 0;
    Integer Marker = 0;
    // The assignments inside the conditions are intended: a result of 0 means no match and moves
    // on to the next form. "JumpToLocation3" gives 0 for the first prefix and 3 for the second, so
    // the target is LocationMarker with Marker 3. For all other targets Marker ends as 0.
    if ((Marker = NumberedName(Object, "PLACELOCATION", 1, 10))) {
        Target = TJumpTarget::SetLocationMarker;
    } else if ((Marker = NumberedName(Object, "JUMPTOLOCATION", 1, 10))) {
        Target = TJumpTarget::LocationMarker;
    } else if (!GetKeyword("Jump", Parameters, "Object", Targets, Target, TKeywordNeed::Optional,
                           "PlaceLocation1 to PlaceLocation10, JumpToLocation1 to JumpToLocation10")) {
        return;
    }
    // Absolute and Relative share the target Point and differ only in the base handed to RunJump.
    // With the origin at (1000, 2000), Relative passes 1000 and 2000, while Absolute passes 0 and
    // 0.
    if (Object == "RELATIVE") {
        X = Board->OriginX;
        Y = Board->OriginY;
    }
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "Jump", Parameters);
    if (!View) return;
    RunJump(Target, *View, *Board, Parameters, X, Y, Marker);
}

namespace {

// A length of the parameter in the board's unit (a unit in the text wins); false when the key
// is missing. Number tells whether it read as a number.
bool LengthParameter(const TBoard& Board, const std::string& Parameters, std::string_view Key, double& Value,
                     bool& Number) {
    // The return value and Number answer two questions, so that GridValue can tell a missing key
    // from an unreadable one. With the key missing, Value and Number stay as they were.
    std::string Text;
    if (!GetParameter(Parameters, Key, Text)) return false;
    bool Imperial = false;
    Number = StrToRealWithUnit(Board.IsImperialUnits(), Text, Value, Imperial);
    return true;
}

// The grid value from the key, else from the snap grid dialog starting at the current value.
// False when nothing is to be stored (not a number or the dialog cancelled).
bool GridValue(TBoard& Board, std::string& Parameters, std::string_view Key, double& Value) {
    bool Number = false;
    // A key that is present settles the matter: unreadable text gives false without opening the
    // dialog. Only a missing key leads to the question below.
    if (LengthParameter(Board, Parameters, Key, Value, Number)) return Number;
    return AskSnapGrid(Board, Value);
}

}  // namespace

void TDocument::SnapGrid(IUnknown* /*View*/, std::string& Parameters) {
    // Starts from the stored size because the dialog shows it as its first value. The board is
    // written only after GridValue succeeds, and then all three sizes together, so one Size
    // replaces earlier separate X and Y grids.
    double Value = Board->SnapGridSize;
    if (GridValue(*Board, Parameters, "Size", Value)) {
        Board->SnapGridSize = Value;
        Board->SnapGridSizeX = Value;
        Board->SnapGridSizeY = Value;
    }
    RefreshStatusBar(Board.get());
}

void TDocument::SnapGridXY(IUnknown* /*View*/, std::string& Parameters) {
    static constexpr TKeyword<bool> Axes[] = {{"X", true}, {"Y", false}};
    bool AxisX = false;
    std::string Axis;
    if (!GetKeyword("SnapGridXY", Parameters, "Axis", Axes, AxisX)) return;
    // AxisX starts as false, which stands for Y. Without this second look at the key, a command
    // lacking Axis that GetKeyword lets through would change the Y grid.
    if (GetParameter(Parameters, "Axis", Axis)) {
        // Grid refers to the board's own field, while Value is a copy to work on, so a cancelled
        // dialog or a bad number cannot touch the field. SnapGridSize itself is left alone here.
        double& Grid = AxisX ? Board->SnapGridSizeX : Board->SnapGridSizeY;
        double Value = Grid;
        if (GridValue(*Board, Parameters, "Value", Value)) Grid = Value;
    }
    RefreshStatusBar(Board.get());
}

void TDocument::SetOrigin(IUnknown* Context, std::string& Parameters) {
    Coord X = 0, Y = 0;
    const bool Imperial = Board->IsImperialUnits();
    // Both coordinates must be given. If only Location.X can be read, the user is asked for the
    // whole point.
    if (!(GetCoordParameter(Imperial, Parameters, "Location.X", X) &&
          GetCoordParameter(Imperial, Parameters, "Location.Y", Y))) {
        IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "SetOrigin", Parameters);
        if (!View) return;
        if (!ChooseLocation(Board.get(), View, X, Y, "Select New Relative Origin")) return;
        // The point is taken from the view's cursor after the choice and replaces what X and Y
        // held, including a lone Location.X read above.
        ViewServices().GetCursorLocation(*View, X, Y);
    }
    // Every early return lies above this line, so a cancelled choice leaves the old origin and an
    // unmodified board.
    Board->OriginX = X;
    Board->OriginY = Y;
    // Runs after the new origin is stored, so whatever Validate works out from the origin uses the
    // new values.
    Board->ForEachCoordinate([](TPrimitive* P) { P->Validate(); });
    Board->SetModified();
    RefreshStatusBar(Board.get());
    if (TViewManager* Views = GetViewManager(*Board)) Views->RefreshSelectionDisplay();
}

// With the origin back at zero, a Relative jump starts from the same point as an Absolute one.
void TDocument::ResetOrigin(IUnknown* /*View*/, std::string& /*Parameters*/) {
    Board->OriginX = 0;
    Board->OriginY = 0;
    if (TViewManager* Views = GetViewManager(*Board)) Views->UpdateNow();
    Board->SetModified();
}

}  // namespace trazelle
