/*
 * Turns a static table of names and member function pointers into the closures the launcher
 * stores. A run passes the guards for a running interactive process and a running autorouter, from
 * which the view-moving names are exempt, then for two names a look at one parameter, and ends in
 * the operation of the document behind the context. A guard's refusal or a missing document leaves
 * "Result=False" in the parameter text. Which closure a name gets is fixed at registration;
 * guards, document and availability are looked up afresh on each call.
 */
#include "server/ProcessTable.h"

#include "editing/ModalEventHandler.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/primitives/Primitives.h"
#include "platform/core/Text.h"
#include "server/CommandProcesses.h"
#include "services/autoroute/AutoRouteCommandServices.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <charconv>

namespace trazelle {

namespace {

// The footprint is placed by the board's PlaceComponent.
bool PlaceFromLibraryAvailable() { return CommandProcessAvailable("PlaceComponent"); }

}  // namespace

// The bound is PCBProcessCount: a surplus row does not compile, but a missing one would leave a
// zeroed row whose null Name is read as text at registration, so rows and count must change
// together. Some names are compared with case further down, so a renamed row can lose its special
// handling without an error.
const TProcessTableRow PCBProcessTable[PCBProcessCount] = {
    {"AlignComponents", &IPCBCommands::AlignComponents, nullptr},
    {"ArrangeComponents", &IPCBCommands::ArrangeComponents, nullptr},
    {"ApertureLibrary", &IPCBCommands::ApertureLibrary, nullptr},
    {"AutopositionComponentTexts", &IPCBCommands::AutopositionComponentTexts, nullptr},
    {"AutoRoute", &IPCBCommands::AutoRoute, &IPCBCommands::AutoRouteState},
    {"BoardInformation", &IPCBCommands::BoardInformation, nullptr},
    {"BreakTrack", &IPCBCommands::BreakTrack, nullptr},
    {"ChangeComponentName", &IPCBCommands::ChangeComponentName, nullptr},
    {"ChangeObject", &IPCBCommands::ChangeObject, nullptr},
    {"Clear", &IPCBCommands::Clear, &IPCBCommands::ClearState},
    {"ComponentRuleCheck", &IPCBCommands::ComponentRuleCheck, nullptr},
    {"ConvertSelected", &IPCBCommands::ConvertSelected, nullptr},
    {"Copy", &IPCBCommands::Copy, &IPCBCommands::CopyState},
    {"CopyComponent", &IPCBCommands::CopyComponent, nullptr},
    {"CreateApertureList", &IPCBCommands::CreateApertureList, nullptr},
    {"CreateComponent", &IPCBCommands::CreateComponent, nullptr},
    {"CrossProbeChoose", &IPCBCommands::CrossProbeChoose, nullptr},
    {"CrossProbeNotify", &IPCBCommands::CrossProbeNotify, nullptr},
    {"Cut", &IPCBCommands::Cut, &IPCBCommands::CutState},
    {"DeleteComponentFromLibrary", &IPCBCommands::DeleteComponentFromLibrary, nullptr},
    {"DeleteObjects", &IPCBCommands::DeleteObjects, nullptr},
    {"DensityMap", &IPCBCommands::DensityMap, nullptr},
    {"DeSelect", &IPCBCommands::DeSelect, nullptr},
    {"DesignRuleCheck", &IPCBCommands::DesignRuleCheck, nullptr},
    {"DocumentPreferences", &IPCBCommands::DocumentPreferences, nullptr},
    {"EditClasses", &IPCBCommands::EditClasses, nullptr},
    {"EditFromTo", &IPCBCommands::EditFromTo, nullptr},
    {"EditInternalPlanes", &IPCBCommands::EditInternalPlanes, nullptr},
    {"EditRules", &IPCBCommands::EditRules, nullptr},
    {"EqualizeNetLengths", &IPCBCommands::EqualizeNetLengths, nullptr},
    {"ExplodeComponent", &IPCBCommands::ExplodeComponent, nullptr},
    {"Export", &IPCBCommands::Export, nullptr},
    {"FilterSelect", &IPCBCommands::FilterSelect, &IPCBCommands::FilterSelectState},
    {"FindTestPoints", &IPCBCommands::FindTestPoints, nullptr},
    {"FirstComponent", &IPCBCommands::FirstComponent, nullptr},
    {"FlipSelectedObjects", &IPCBCommands::FlipSelectedObjects, nullptr},
    {"GotoLibraryComponent", &IPCBCommands::GotoLibraryComponent, nullptr},
    {"GroupPrimitives", &IPCBCommands::GroupPrimitives, nullptr},
    {"HideConnections", &IPCBCommands::HideConnections, nullptr},
    {"IdentifyNet", &IPCBCommands::IdentifyNet, nullptr},
    {"Import", &IPCBCommands::Import, nullptr},
    {"Jump", &IPCBCommands::Jump, nullptr},
    {"LastComponent", &IPCBCommands::LastComponent, nullptr},
    {"LibraryBrowse", &IPCBCommands::LibraryBrowse, nullptr},
    {"ListAllSelectedPins", &IPCBCommands::ListAllSelectedPins, nullptr},
    {"ListComponents", &IPCBCommands::ListComponents, nullptr},
    {"ListInternalPlanePins", &IPCBCommands::ListInternalPlanePins, nullptr},
    {"ListNets", &IPCBCommands::ListNets, nullptr},
    {"ManualRoute", &IPCBCommands::ManualRoute, nullptr},
    {"MeasureDistance", &IPCBCommands::MeasureDistance, nullptr},
    {"MeasureSelectedObjects", &IPCBCommands::MeasureSelectedObjects, nullptr},
    {"MoveAllComponentsToGrid", &IPCBCommands::MoveAllComponentsToGrid, nullptr},
    {"MoveCursor", &IPCBCommands::MoveCursor, nullptr},
    {"MoveObject", &IPCBCommands::MoveObject, nullptr},
    {"Netlist", &IPCBCommands::Netlist, nullptr},
    {"NextComponent", &IPCBCommands::NextComponent, nullptr},
    {"OutlineSelectedObjects", &IPCBCommands::OutlineSelectedObjects, nullptr},
    {"Paste", &IPCBCommands::Paste, &IPCBCommands::PasteState},
    {"PasteComponent", &IPCBCommands::PasteComponent, nullptr},
    {"PlaceArc", &IPCBCommands::PlaceArc, nullptr},
    {"PlaceComponent", &IPCBCommands::PlaceComponent, nullptr},
    {"PlaceComponentFromLibraryEditor", &IPCBCommands::PlaceComponentFromLibraryEditor, nullptr,
     &PlaceFromLibraryAvailable},
    {"PlaceComponentsFromFile", &IPCBCommands::PlaceComponentsFromFile, nullptr},
    {"PlaceCoordinate", &IPCBCommands::PlaceCoordinate, nullptr},
    {"PlaceDimension", &IPCBCommands::PlaceDimension, nullptr},
    {"PlaceFill", &IPCBCommands::PlaceFill, nullptr},
    {"PlaceRoom", &IPCBCommands::PlaceRoom, nullptr},
    {"PlacePad", &IPCBCommands::PlacePad, nullptr},
    {"PlacePolygonPlane", &IPCBCommands::PlacePolygonPlane, nullptr},
    {"PlaceSplitPlane", &IPCBCommands::PlaceSplitPlane, nullptr},
    {"PlaceBoardOutline", &IPCBCommands::PlaceBoardOutline, nullptr},
    {"PlaceString", &IPCBCommands::PlaceString, nullptr},
    {"PlaceTrack", &IPCBCommands::PlaceTrack, nullptr},
    {"PlaceVia", &IPCBCommands::PlaceVia, nullptr},
    {"PreviousComponent", &IPCBCommands::PreviousComponent, nullptr},
    {"PrimitiveSelect", &IPCBCommands::PrimitiveSelect, &IPCBCommands::PrimitiveSelectState},
    {"ReAnnotate", &IPCBCommands::ReAnnotate, nullptr},
    {"Redo", &IPCBCommands::Redo, &IPCBCommands::RedoState},
    {"ReportBoardSpecs", &IPCBCommands::ReportBoardSpecs, nullptr},
    {"ReportNetlistStatus", &IPCBCommands::ReportNetlistStatus, nullptr},
    {"ReportPickPlace", &IPCBCommands::ReportPickPlace, nullptr},
    {"ResetAllErrorMarkers", &IPCBCommands::ResetAllErrorMarkers, nullptr},
    {"ResetOrigin", &IPCBCommands::ResetOrigin, nullptr},
    {"RotateSelectedObjects", &IPCBCommands::RotateSelectedObjects, nullptr},
    {"RunScissors", &IPCBCommands::RunScissors, nullptr},
    {"RunQuery", &IPCBCommands::RunQuery, nullptr},
    {"Select", &IPCBCommands::Select, nullptr},
    {"SetComponentReference", &IPCBCommands::SetComponentReference, nullptr},
    {"SetCurrentLayer", &IPCBCommands::SetCurrentLayer, nullptr},
    {"SetOrigin", &IPCBCommands::SetOrigin, nullptr},
    {"SetupPreferences", &IPCBCommands::SetupPreferences, nullptr},
    {"SetupSpecctraInterface", &IPCBCommands::SetupSpecctraInterface, nullptr},
    {"ShoveComponents", &IPCBCommands::ShoveComponents, nullptr},
    {"ShowApplicableRules", &IPCBCommands::ShowApplicableRules, nullptr},
    {"ShowConnections", &IPCBCommands::ShowConnections, nullptr},
    {"ShowNetlistLength", &IPCBCommands::ShowNetlistLength, nullptr},
    {"SnapGrid", &IPCBCommands::SnapGrid, nullptr},
    {"SnapGridXY", &IPCBCommands::SnapGridXY, nullptr},
    {"TearDropSelectedPads", &IPCBCommands::TearDropSelectedPads, nullptr},
    {"ToggleSelection", &IPCBCommands::ToggleSelection, nullptr},
    {"Undo", &IPCBCommands::Undo, &IPCBCommands::UndoState},
    {"UnRoute", &IPCBCommands::UnRoute, nullptr},
    {"UpdateRotationOnSelectedComponents", &IPCBCommands::UpdateRotationOnSelectedComponents, nullptr},
    {"Zoom", &IPCBCommands::Zoom, nullptr},
};

namespace {

// CrossProbeNotify with "Kind=Violation": focus the violation named by "Handle".
void CrossProbeViolation(const std::string& Parameters) {
    // A request without a handle, or with one that reads as 0, ends without a message; the error
    // box is kept for a handle that was readable but leads to no usable violation.
    std::string Text;
    if (!GetParameter(Parameters, "Handle", Text)) return;
    std::uint64_t Handle = 0;
    // The whole text must be a decimal number. "42" gives 42; "42x" stops before the end and a
    // number too large for 64 bits reports an error, so both become 0 and are dropped below.
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Handle);
    if (Error != std::errc() || End != Text.data() + Text.size()) Handle = 0;
    if (Handle == 0) return;
    bool Found = false;
    // Found is set before Validate, so a violation without a board counts as found and is merely
    // not focused. A standard exception from the lookup, Validate or the focusing sets it back to
    // false and ends in the same error box as an unknown handle, instead of reaching the launcher.
    try {
        if (TPrimitive* Violation = ProcessTableServices().FindLiveViolation(Handle)) {
            Found = true;
            Violation->Validate();
            if (Violation->Board) ProcessTableServices().FocusPrimitive(*Violation->Board, *Violation);
        }
    } catch (const std::exception&) {
        Found = false;
    }
    if (!Found) ShowError("Violation not found");
}

// The value is compared as GetParameter delivers it, without the trimming that ParameterIs does.
bool HasKeyword(const std::string& Parameters, std::string_view Key, std::string_view Keyword) {
    std::string Value;
    return GetParameter(Parameters, Key, Value) && platform::SameText(Value, Keyword);
}

// The operation of the focused document. Without one nothing is done, and the caller is told
// so: "Result" = "False", as the operations that answer their caller write it.
void RunOnFocusedDocument(TProcessOperation Operation, IUnknown* Context, std::string& Parameters) {
    // The pointer holds a reference to the document until the operation returns, so the object
    // stays alive even if the operation releases other references to it.
    if (const ComPtr<IPCBCommands> Document = GetFocusedDocument(Context))
        (Document.Get()->*Operation)(Context, Parameters);
    else
        AddParameter(Parameters, "Result", "False");
}

TRunProcedure MakeOwnRun(const TProcessTableRow& Row) {
    const TProcessOperation Operation = Row.Run;
    const std::string_view Name = Row.Name;
    if (Name == "CrossProbeNotify")
        return [Operation](IUnknown* Context, std::string& Parameters) {
            // The parameter is tested before the document is looked up, because this road has to
            // work with an empty context too; any other Kind, or none, goes on to the document's
            // operation.
            if (HasKeyword(Parameters, "Kind", "Violation")) {
                CrossProbeViolation(Parameters);
                return;
            }
            RunOnFocusedDocument(Operation, Context, Parameters);
        };
    if (Name == "EditRules")
        return [Operation](IUnknown* Context, std::string& Parameters) {
            // The edit works on the parameter text itself, which is also the reply. Without the
            // clear on failure the caller could get its own request back and take it for an edited
            // rule.
            if (HasKeyword(Parameters, "Action", "SchematicRuleEdit")) {
                // The caller receives the edited rule, or an empty reply when nothing was edited.
                if (!ProcessTableServices().EditSchematicRule(Parameters)) Parameters.clear();
                return;
            }
            RunOnFocusedDocument(Operation, Context, Parameters);
        };
    return [Operation](IUnknown* Context, std::string& Parameters) {
        RunOnFocusedDocument(Operation, Context, Parameters);
    };
}

// While an interactive process holds the board view, the processes that only move the view,
// the cursor or the current layer (the host's shortcuts) run; any other could change or free
// objects the interactive process holds, and is refused with a status text.
TRunProcedure MakeRun(const TProcessTableRow& Row) {
    // A name listed here skips both guards below, the autorouter's as well as the interactive one,
    // so only a process that leaves the board's objects alone belongs in the list.
    static constexpr std::string_view DuringModal[] = {"Zoom", "MoveCursor", "SetCurrentLayer", "SnapGrid",
                                                       "SnapGridXY"};
    const std::string_view Name = Row.Name;
    if (std::find(std::begin(DuringModal), std::end(DuringModal), Name) != std::end(DuringModal))
        return MakeOwnRun(Row);
    // Name is a view of a string literal in the table, which lives as long as the program, so the
    // closure may keep it. The guards sit inside the closure because what is running changes
    // between calls.
    return [Name, Run = MakeOwnRun(Row)](IUnknown* Context, std::string& Parameters) {
        // This guard comes first and has no exception for AutoRoute: while an interactive process
        // runs, AutoRoute is refused too, and if both are running the user reads about the
        // interactive one.
        if (TModalEventHandler::AnyRunning()) {
            AddParameter(Parameters, "Result", "False");
            SetStatusPaneText(
                2, "The process PCB:" + std::string(Name) + " cannot run while an interactive process is running.");
            return;
        }
        // An autorouter run holds the board (its copper lifted, the robots off) until it ends:
        // only AutoRoute itself (to pause, stop or be refused) and the view's moves reach it.
        if (Name != "AutoRoute" && AutoRouteStateServices().RunInProgress()) {
            AddParameter(Parameters, "Result", "False");
            SetStatusPaneText(2,
                              "The process PCB:" + std::string(Name) + " cannot run while the autorouter is running.");
            return;
        }
        Run(Context, Parameters);
    };
}

TStateProcedure MakeState(const TProcessTableRow& Row) {
    if (!Row.State) return {};
    const TStateOperation Operation = Row.State;
    return [Operation](IUnknown* Context, std::string& Parameters, Integer& Enabled, Integer& Second, Integer& Third,
                       std::string& Caption, Byte& Fifth) {
        // The guards of MakeRun are not consulted here, so a process shown as enabled can still be
        // refused when it is run.
        const ComPtr<IPCBCommands> Document = GetFocusedDocument(Context);
        // Without a document the outputs keep what the caller put in them, which from the launcher
        // is enabled -1, 0, -1, an empty caption and 0. Unlike a run, no "Result" is written.
        if (!Document) return;
        (Document.Get()->*Operation)(Context, Parameters, Enabled, Second, Third, Caption, Fifth);
    };
}

}  // namespace

// Goes from the context to its view interface, from there to the owner document, and asks that for
// IPCBCommands; a failure at any step gives the same empty result, so callers test once. The
// context has to be a view: the process control's brackets also accept a document itself, this
// does not.
ComPtr<IPCBCommands> GetFocusedDocument(IUnknown* Context) {
    if (!Context) return nullptr;
    const ComPtr<IServerDocumentView> View = ComPtr<IUnknown>(Context).As<IServerDocumentView>();
    if (!View) return nullptr;
    const ComPtr<IServerDocument> Owner = View->GetOwnerDocument();
    if (!Owner) return nullptr;
    return Owner.As<IPCBCommands>();
}

namespace {

// Both answers must be yes, and the row's own is asked only after the general one.
// PlaceComponentFromLibraryEditor thus needs its own name available and then PlaceComponent; a row
// with a null Available depends on its name alone.
bool RowAvailable(const TProcessTableRow& Row) {
    return CommandProcessAvailable(Row.Name) && (!Row.Available || Row.Available());
}

}  // namespace

// Row refers to an element of the static table, so the availability closure may keep the reference
// after the loop; a loop variable holding a copy would leave it dangling. A second call on the
// same launcher changes nothing, since the first registration of a name stays.
void RegisterPCBProcesses(TCommandLauncher& Launcher) {
    // Asked each time: a subsystem may be installed after the processes are registered.
    for (const TProcessTableRow& Row : PCBProcessTable)
        Launcher.RegisterCommand(Row.Name, MakeRun(Row), MakeState(Row), [&Row] { return RowAvailable(Row); });
}

}  // namespace trazelle
