// The processes that change what the board view shows and where its cursor stands, and the
// snap grid and relative origin of the board: Zoom, MoveCursor, SetCurrentLayer, Jump,
// SnapGrid, SnapGridXY, SetOrigin and ResetOrigin.
#include <string>

#include "model/base/Rt_FastParam.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "platform/core/Text.h"
#include "server/Document.h"
#include "server/PcbParam.h"
#include "server/Progress.h"
#include "server/ProcessSupport.h"
#include "server/ViewManager.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/editing/EditingServices.h"
#include "services/server/ViewServices.h"

namespace trazelle {

namespace {

struct TZoomName {
    const char* Name;
    TZoomAction Action;
};

constexpr TZoomName ZoomActions[] = {
    {"REDRAWCURRENT", TZoomAction::RedrawCurrent},
    {"IN", TZoomAction::In},
    {"OUT", TZoomAction::Out},
    {"AREA", TZoomAction::Area},
    {"WINDOW", TZoomAction::Area},
    {"ALL", TZoomAction::All},
    {"DOCUMENT", TZoomAction::Board},
    {"BOARD", TZoomAction::Board},
    {"FIT", TZoomAction::Board},
    {"SHEET", TZoomAction::Sheet},
    {"LAST", TZoomAction::Last},
    {"MICROIN", TZoomAction::MicroIn},
    {"MICROOUT", TZoomAction::MicroOut},
    {"PAN", TZoomAction::Pan},
    {"POINT", TZoomAction::Point},
    {"REDRAW", TZoomAction::Redraw},
    {"SELECTED", TZoomAction::Selected},
    {"FILTERED", TZoomAction::Filtered},
};

struct TCursorName {
    const char* Name;
    TCursorStep Step;
};

constexpr TCursorName CursorSteps[] = {{"UP10", TCursorStep::Up10},     {"DOWN10", TCursorStep::Down10},
                                       {"LEFT10", TCursorStep::Left10}, {"RIGHT10", TCursorStep::Right10},
                                       {"UP", TCursorStep::Up},         {"DOWN", TCursorStep::Down},
                                       {"LEFT", TCursorStep::Left}};

struct TLayerStepName {
    const char* Name;
    TLayerStep Step;
};

constexpr TLayerStepName LayerSteps[] = {{"PREVIOUSSIGNAL", TLayerStep::PreviousSignal},
                                         {"NEXTSIGNAL", TLayerStep::NextSignal},
                                         {"PREVIOUS", TLayerStep::Previous},
                                         {"NEXT", TLayerStep::Next}};

// "<Prefix><n>" with n from First to Last; 0 when the name is not of that form.
Integer NumberedName(const std::string& Name, std::string_view Prefix, Integer First, Integer Last) {
    if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0) return 0;
    const std::string Digits = Name.substr(Prefix.size());
    if (Digits.size() > 2 || Digits[0] == '0') return 0;
    Integer N = 0;
    for (char C : Digits) {
        if (C < '0' || C > '9') return 0;
        N = N * 10 + (C - '0');
    }
    return N >= First && N <= Last ? N : 0;
}

}  // namespace

// The layer of the process's own short layer names; 0 for any other name.
Integer ShortLayerNameToLayer(const std::string& Name) {
    static constexpr std::pair<const char*, Integer> Fixed[] = {
        {"TOP", 1},         {"BOTTOM", 32},      {"TOPOVERLAY", 33},   {"BOTTOMOVERLAY", 34},
        {"TOPPASTE", 35},   {"BOTTOMPASTE", 36}, {"TOPSOLDER", 37},    {"BOTTOMSOLDER", 38},
        {"DRILLGUIDE", 55}, {"KEEPOUT", 56},     {"DRILLDRAWING", 73}, {"MULTILAYER", 74}};
    for (const auto& [Text, Layer] : Fixed)
        if (Name == Text) return Layer;
    if (const Integer N = NumberedName(Name, "MID", 1, 30)) return 1 + N;
    if (const Integer N = NumberedName(Name, "PLANE", 1, 16)) return 38 + N;
    if (const Integer N = NumberedName(Name, "MECHANICAL", 1, 16)) return 56 + N;
    return 0;
}

void TDocument::Zoom(IUnknown* Context, std::string& Parameters) {
    const std::string Action = UpperParameter(Parameters, "Action");
    if (Action == "GOBACK" || Action == "GOFORWARD") {
        if (Board->SelectionHistory) {
            if (Action == "GOBACK")
                Board->SelectionHistory->Back();
            else
                Board->SelectionHistory->Forward();
        }
        return;
    }
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "Zoom", Parameters);
    if (!View) return;
    TZoomAction Zoom = TZoomAction::ToLevel;
    for (const TZoomName& Z : ZoomActions)
        if (Action == Z.Name) Zoom = Z.Action;
    if (!ViewServices().Zoom(*View, Zoom, std::string(Parameters))) ReportProcessNotAvailable("Zoom", Parameters);
}

void TDocument::MoveCursor(IUnknown* Context, std::string& Parameters) {
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "MoveCursor", Parameters);
    if (!View) return;
    const std::string Position = UpperParameter(Parameters, "Position");
    TCursorStep Step = TCursorStep::Right;
    for (const TCursorName& C : CursorSteps)
        if (Position == C.Name) Step = C.Step;
    if (!ViewServices().MoveCursor(*View, Step)) ReportProcessNotAvailable("MoveCursor", Parameters);
}

void TDocument::SetCurrentLayer(IUnknown* Context, std::string& Parameters) {
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "SetCurrentLayer", Parameters);
    if (!View) return;
    TViewServices& Views = ViewServices();
    Integer Before = 0;
    if (!Views.GetCurrentLayer(*View, Before)) {
        ReportProcessNotAvailable("SetCurrentLayer", Parameters);
        return;
    }
    const std::string Name = UpperParameter(Parameters, "LayerName");
    bool Applied = true;
    bool Stepped = false;
    for (const TLayerStepName& S : LayerSteps)
        if (Name == S.Name) {
            Applied = Views.StepCurrentLayer(*View, S.Step);
            Stepped = true;
        }
    if (!Stepped)
        if (const Integer Layer = ShortLayerNameToLayer(Name)) Applied = Views.SetCurrentLayer(*View, Layer);
    if (!Applied) {
        ReportProcessNotAvailable("SetCurrentLayer", Parameters);
        return;
    }
    Integer After = Before;
    Views.GetCurrentLayer(*View, After);
    if (After != Before) Views.CurrentLayerChanged(*View, *Board);
}

void TDocument::Jump(IUnknown* Context, std::string& Parameters) {
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "Jump", Parameters);
    if (!View) return;
    static constexpr std::pair<const char*, TJumpTarget> Targets[] = {
        {"COMPONENT", TJumpTarget::Component}, {"NET", TJumpTarget::Net},          {"PAD", TJumpTarget::Pad},
        {"STRING", TJumpTarget::Text},         {"ABSOLUTE", TJumpTarget::Point},   {"RELATIVE", TJumpTarget::Point},
        {"DRCERROR", TJumpTarget::NextError},  {"SELECTED", TJumpTarget::Selected}};
    const std::string Object = UpperParameter(Parameters, "Object");
    TJumpTarget Target = TJumpTarget::Location;
    Coord X = 0, Y = 0;
    Integer Marker = 0;
    for (const auto& [Name, T] : Targets)
        if (Object == Name) Target = T;
    if (Object == "RELATIVE") {
        X = Board->OriginX;
        Y = Board->OriginY;
    } else if ((Marker = NumberedName(Object, "PLACELOCATION", 1, 10))) {
        Target = TJumpTarget::SetLocationMarker;
    } else if ((Marker = NumberedName(Object, "JUMPTOLOCATION", 1, 10))) {
        Target = TJumpTarget::LocationMarker;
    }
    if (!EditingServices().Jump(Target, *View, *Board, std::string(Parameters), X, Y, Marker))
        ReportProcessNotAvailable("Jump", Parameters);
}

namespace {

// A length of the parameter in the board's unit (a unit in the text wins); false when the key
// is missing. Number tells whether it read as a number.
bool LengthParameter(const TBoard& Board, const std::string& Parameters, std::string_view Key, double& Value,
                     bool& Number) {
    std::string Text;
    if (!GetParameter(Parameters, Key, Text)) return false;
    bool Imperial = false;
    Number = StrToRealWithUnit(Board.IsImperialUnits(), Text, Value, Imperial);
    return true;
}

// The grid value from the key, else from the snap grid dialog starting at the current value.
// False when nothing is to be stored (not a number, dialog cancelled or not available).
bool GridValue(TBoard& Board, std::string& Parameters, std::string_view Key, const char* Process, double& Value) {
    bool Number = false;
    if (LengthParameter(Board, Parameters, Key, Value, Number)) return Number;
    bool Edited = false;
    if (!EditingServices().EditSnapGridValue(Board, Value, Edited)) {
        ReportProcessNotAvailable(Process, Parameters);
        return false;
    }
    return Edited;
}

}  // namespace

void TDocument::SnapGrid(IUnknown* /*View*/, std::string& Parameters) {
    double Value = Board->SnapGridSize;
    if (GridValue(*Board, Parameters, "Size", "SnapGrid", Value)) {
        Board->SnapGridSize = Value;
        Board->SnapGridSizeX = Value;
        Board->SnapGridSizeY = Value;
    }
    RefreshStatusBar(Board.get());
}

void TDocument::SnapGridXY(IUnknown* /*View*/, std::string& Parameters) {
    std::string Axis;
    if (GetParameter(Parameters, "Axis", Axis)) {
        double& Grid = platform::SameText(platform::Trim(Axis), "X") ? Board->SnapGridSizeX : Board->SnapGridSizeY;
        double Value = Grid;
        if (GridValue(*Board, Parameters, "Value", "SnapGridXY", Value)) Grid = Value;
    }
    RefreshStatusBar(Board.get());
}

void TDocument::SetOrigin(IUnknown* Context, std::string& Parameters) {
    Coord X = 0, Y = 0;
    const bool Imperial = Board->IsImperialUnits();
    if (!(GetCoordParameter(Imperial, Parameters, "Location.X", X) &&
          GetCoordParameter(Imperial, Parameters, "Location.Y", Y))) {
        IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "SetOrigin", Parameters);
        if (!View) return;
        if (!ChooseLocationServicesInstalled()) {
            ReportProcessNotAvailable("SetOrigin", Parameters);
            return;
        }
        if (!ChooseLocation(View, "Select New Relative Origin", X, Y)) return;
        ViewServices().GetCursorLocation(*View, X, Y);
    }
    Board->OriginX = X;
    Board->OriginY = Y;
    Board->ForEachCoordinate([](TPrimitive* P) { P->Validate(); });
    Board->SetModified();
    RefreshStatusBar(Board.get());
    if (TViewManager* Views = GetViewManager(*Board)) Views->RefreshSelectionDisplay();
}

void TDocument::ResetOrigin(IUnknown* /*View*/, std::string& /*Parameters*/) {
    Board->OriginX = 0;
    Board->OriginY = 0;
    if (TViewManager* Views = GetViewManager(*Board)) Views->UpdateNow();
    Board->SetModified();
}

}  // namespace trazelle
