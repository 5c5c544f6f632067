// The processes that hand their work as a whole to another subsystem: editing and placement,
// board tools, reports and nets, settings dialogs, the design-rule check, import and export.
// Each reads its keyword parameter, finds the board view where it needs one, and passes the
// command to its subsystem's slot; a subsystem that is not there makes the process say that
// it is not available.
#include "server/CommandProcesses.h"

#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "server/Document.h"
#include "server/GroupProcesses.h"
#include "server/NetProcesses.h"
#include "server/ProcessSupport.h"
#include "services/autoroute/AutoRouteCommandServices.h"
#include "services/editing/EditingCommandServices.h"
#include "services/formats/FormatCommandServices.h"
#include "services/rules/DesignRuleCheckCommandServices.h"
#include "services/server/ViewServices.h"
#include "services/setup/SetupCommandServices.h"
#include "services/tools/BoardToolCommandServices.h"

#include <algorithm>

namespace trazelle {

namespace {

using P = TCommandProvider;
using V = TCommandView;

// View value lists are comma-separated, upper case; "" in a list stands for a missing keyword.
const TCommandProcessRow Rows[] = {
    // Editing.
    {"ChangeObject", P::Editing, "OBJECT", V::Always, nullptr, 0, nullptr, "Net", true},
    {"MoveObject", P::Editing, "OBJECT", V::Always, nullptr, 0, nullptr,
     "PolygonVertices, BoardOutlineVertices, BoardOutline, Room_Vertices, SheetAutoPosition, Reroute, Selection, "
     "TrackEnd",
     true},
    {"BreakTrack", P::Editing, nullptr, V::Always},
    {"FlipSelectedObjects", P::Editing, "Axis", V::Never, nullptr, 0, nullptr, "Vertical, Horizontal"},
    {"RotateSelectedObjects", P::Editing, nullptr, V::Always},
    {"RunScissors", P::Editing, "Mode", V::Always, nullptr, 0, nullptr,
     "CUT_POLYGONS, CUT_ROOMS, SHRED_POLY, POLY_FROM_SEL_PRIMS, SMARTCUT_ROOMS, POLY_ADD, POLY_SUB, POLY_INTS, "
     "POLY_XOR",
     false, TKeywordNeed::Required},
    {"MeasureDistance", P::Editing, nullptr, V::Always},
    {"MeasureSelectedObjects", P::Editing, nullptr, V::Never},
    {"OutlineSelectedObjects", P::Editing, nullptr, V::Never},
    {"GroupPrimitives", P::Editing, "Action", V::OnlyFor, "EXPLODE,,BREAKCOMPONENTUNION", 0, nullptr,
     "Explode, CreateComponentUnion, BreakAllComponentUnions, BreakComponentUnion"},
    {"ExplodeComponent", P::Editing, "Object", V::Always, nullptr, 0, nullptr,
     "Component, Dimension, Coordinate, Polygon"},
    {"ConvertSelected", P::Editing, "Action", V::Never},
    // Placement: the view is passed when there is one.
    {"PlaceArc", P::Editing, "Method", V::Optional, nullptr, 1},
    {"PlaceTrack", P::Editing, nullptr, V::Optional, nullptr, 4, "Location1.x,Location1.y,Location2.x,Location2.y"},
    {"PlaceVia", P::Editing, nullptr, V::Optional, nullptr, 3},
    {"PlacePad", P::Editing, nullptr, V::Optional, nullptr, 2},
    {"PlaceFill", P::Editing, nullptr, V::Optional, nullptr, 6},
    {"PlaceString", P::Editing, nullptr, V::Optional, nullptr, 5},
    {"PlaceCoordinate", P::Editing, nullptr, V::Optional, nullptr, 12},
    {"PlaceDimension", P::Editing, nullptr, V::Optional, nullptr, 11},
    {"PlacePolygonPlane", P::Editing, nullptr, V::Optional, nullptr, 10},
    {"PlaceSplitPlane", P::Editing, nullptr, V::Optional},
    {"ManualRoute", P::Editing, "Mode", V::Always},
    {"PlaceComponent", P::Editing, nullptr, V::Optional, nullptr, 9},
    {"PlaceRoom", P::Editing, "Mode", V::Optional, nullptr, 14, nullptr,
     "Polygonal_Room, Comps_Centers, Comps_BoundRect, Comps_ConvexHull, Comps_AxisAllignedHull, Fit_Selected_Room"},
    {"PlaceBoardOutline", P::Editing, "Mode", V::Optional, nullptr, 0, nullptr, "BoardOutline_From_Sel_Prims"},
    {"PlaceComponentsFromFile", P::Editing, nullptr, V::Never},
    {"LibraryBrowse", P::Editing, nullptr, V::Optional},
    // Board tools.
    {"AlignComponents", P::Tools, "Alignment", V::Unless, "MOVETOGRID", 0, nullptr,
     "MoveToGrid, Bottom, Left, Right, Top, CenterHorizontal, CenterVertical, ExpandHorizontal, ExpandVertical, "
     "ContractHorizontal, ContractVertical, SpreadHorizontal, SpreadVertical"},
    {"ArrangeComponents", P::Tools, "Action", V::Always, nullptr, 0, nullptr,
     "ArrangeWithinRoom, ArrangeWithinRectangle, ArrangeOutsideBoard"},
    {"AutopositionComponentTexts", P::Tools, "TextType", V::Never, nullptr, 0, nullptr, "Name, Comment"},
    {"ShoveComponents", P::Tools, "Method", V::WhenGiven, nullptr, 0, nullptr,
     "SetShoveDepth, ContractHorizontal, ContractVertical, ExpandHorizontal, ExpandVertical, SpaceEquallyHorizontal, "
     "SpaceEquallyVertical"},
    {"MoveAllComponentsToGrid", P::Tools, nullptr, V::Never},
    {"UpdateRotationOnSelectedComponents", P::Tools, nullptr, V::Never},
    {"AutoRoute", P::Autoroute, "Action", V::Unless, "PAUSE,RESTART,STOP", 0, nullptr,
     "Setup, Start, Guide, Connection, Component, Area, Border, ToMouse, Net, Room, Pause, Stop, Restart"},
    {"DensityMap", P::Tools, nullptr, V::Always},
    {"FindTestPoints", P::Tools, "Action", V::Never, nullptr, 0, nullptr, "ClearAllTestPoints"},
    {"TearDropSelectedPads", P::Tools, nullptr, V::Never},
    {"EqualizeNetLengths", P::Tools, nullptr, V::Optional},
    {"ReAnnotate", P::Tools, "Action", V::Never, nullptr, 0, nullptr, "ReverseDesignators"},
    {"ResetAllErrorMarkers", P::Tools, nullptr, V::Never},
    {"DesignRuleCheck", P::Rules, nullptr, V::Optional},
    // Reports and nets.
    {"BoardInformation", P::Tools, "MemoryUsed", V::Never},
    {"ReportBoardSpecs", P::Tools, nullptr, V::Never},
    {"ReportNetlistStatus", P::Tools, "Format", V::Never},
    {"ReportPickPlace", P::Tools, "Format", V::Never},
    {"ListAllSelectedPins", P::Tools, nullptr, V::Never},
    {"ListComponents", P::Tools, nullptr, V::Never},
    {"ListInternalPlanePins", P::Tools, "InternalPlane", V::Never, nullptr, 0, nullptr, "1, 2, 3, 4"},
    {"ListNets", P::Tools, nullptr, V::Never},
    {"ShowNetlistLength", P::Tools, nullptr, V::Never},
    {"IdentifyNet", P::Tools, nullptr, V::Always},
    {"Netlist", P::Tools, "Action", V::Optional, nullptr, 0, nullptr,
     "EditNets, UpdateFreePrimitiveNets, ClearAllNets, ExportNetlistFromPCB, CreateNetlistFromConnectedCopper, "
     "CleanUpNets"},
    {"HideConnections", P::Tools, "Hide", V::Unless, "ALL", 0, nullptr, "All, Net, ComponentNets"},
    {"ShowConnections", P::Tools, "Show", V::Unless, "ALL", 0, nullptr, "All, Net, ComponentNets"},
    {"CreateApertureList", P::Tools, nullptr, V::Never},
    // Settings.
    {"EditClasses", P::Setup, nullptr, V::Never},
    {"EditRules", P::Setup, nullptr, V::Optional},
    {"DocumentPreferences", P::Setup, "Tab", V::Optional, nullptr, 0, nullptr,
     "LayerStack, DrillPairs, Mechanical, Layers"},
    {"SetupPreferences", P::Setup, "DefaultPrimitives", V::Optional},
    {"ShowApplicableRules", P::Setup, nullptr, V::Always},
    // Import and export.
    {"Import", P::Formats, "Format", V::Never},
    {"Export", P::Formats, "Format", V::Never},
};

// The text is one of the comma-separated values of the list.
bool InList(const char* List, const std::string& Text) {
    // A row without a list matches nothing, not even a missing keyword. A list that is present but
    // has an empty item does match the empty text.
    if (!List) return false;
    std::string_view Rest(List);
    for (;;) {
        // Items are compared exactly, with no trimming or case folding, so a space after a comma
        // in a view list would stop the match. For "EXPLODE,,BREAKCOMPONENTUNION" and an empty
        // text, the first pass cuts at 7 and fails, the rest then starts with a comma, and the
        // second pass cuts at 0 and matches the empty item.
        const std::size_t Cut = Rest.find(',');
        if (Rest.substr(0, Cut) == Text) return true;
        // At the last item find gives npos, and substr with npos has already taken the whole rest,
        // so the last value is compared before the search gives up.
        if (Cut == std::string_view::npos) return false;
        Rest.remove_prefix(Cut + 1);
    }
}

// The row's keyword is one of its words, or missing where it may be; otherwise the process has
// failed.
bool CheckRowKeyword(const TCommandProcessRow& Row, std::string& Parameters) {
    // Rows whose keyword names an object kind are checked by CheckObjectKeyword, with the row's
    // words as extra ones. Words may be null here, so an empty string stands in for it.
    if (Row.ObjectWords) return CheckObjectKeyword(Row.Name, Parameters, Row.Key, Row.Words ? Row.Words : "");
    // A key without a word list takes any value, as with the Mode of ManualRoute or the Format of
    // Import; judging the value is left to the services.
    if (!Row.Words) return true;
    std::string Value;
    const bool Given = GetGivenParameter(Parameters, Row.Key, Value);
    // A given value must be in the list, whatever the row's need; a missing one passes only where
    // the need is Optional. RunScissors is marked Required, so leaving out its Mode fails the
    // process just as an unknown Mode does.
    if (Given ? KeywordInList(Row.Words, Value) : Row.Need == TKeywordNeed::Optional) return true;
    ReportUnknownKeyword(Row.Name, Parameters, Row.Key, Row.Words);
    return false;
}

// Apart from None, each provider gives a non-null address, so the result does not tell whether
// that subsystem is installed. CommandProviderInstalled answers that and must list the same
// providers.
TCommandServices* ProviderServices(TCommandProvider Provider) {
    switch (Provider) {
        case P::Editing: return &EditingCommandServices();
        case P::Tools: return &BoardToolCommandServices();
        case P::Setup: return &SetupCommandServices();
        case P::Rules: return &DesignRuleCheckCommandServices();
        case P::Formats: return &FormatCommandServices();
        case P::Autoroute: return &AutoRouteCommandServices();
        case P::None: return nullptr;
    }
    // Reached for a value outside the enumerators. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point at a provider added without a case here.
    return nullptr;
}

// The board tools carry out some editing processes in some of their forms (placing from a
// pick-and-place file, rooms around components, via-pad conversion): those go to them first.
bool ToolsTakeOver(const TCommandProcessRow& Row, std::string_view Keyword) {
    // These names must be spelled exactly as in the table, since the comparison is case-sensitive.
    // The caller's spelling does not matter, because Row.Name comes from the table.
    static constexpr std::string_view Shared[] = {"PlaceComponentsFromFile", "PlaceRoom", "ConvertSelected"};
    if (std::find(std::begin(Shared), std::end(Shared), Row.Name) == std::end(Shared)) return false;
    // Without a keyword the process stays with the editing services where they carry it out
    // (PlaceRoom: a rectangular room placed in the view).
    if (Keyword.empty() && EditingCommandServicesInstalled() && EditingCommandServices().Offers(Row.Name, Keyword))
        return false;
    // The installed test comes first, so that Offers is not asked while no tools are installed.
    // With a keyword this line alone decides: PlaceRoom with COMPS_CENTERS goes to the tools when
    // they offer it, even if the editing services would offer it too.
    return BoardToolCommandServicesInstalled() && BoardToolCommandServices().Offers(Row.Name, Keyword);
}

// The keyword takes part in the choice, so one process can be served by two subsystems, depending
// on its form. When the tools do not take it over, the row's own provider gets it.
TCommandServices* ProcessServices(const TCommandProcessRow& Row, std::string_view Keyword) {
    return ToolsTakeOver(Row, Keyword) ? &BoardToolCommandServices() : ProviderServices(Row.Provider);
}

// Tests for presence only; the values are read into a scratch string and dropped. The first key
// not found ends the check, so PlaceTrack given Location1.x but not Location1.y fails at the
// second key. A row without required keys passes.
bool AllKeysPresent(const char* Keys, const std::string& Parameters) {
    if (!Keys) return true;
    std::string_view Rest(Keys);
    std::string Value;
    for (;;) {
        const std::size_t Cut = Rest.find(',');
        if (!GetParameter(Parameters, Rest.substr(0, Cut), Value)) return false;
        if (Cut == std::string_view::npos) return true;
        Rest.remove_prefix(Cut + 1);
    }
}

}  // namespace

// The table has static storage, so the span and pointers to its rows stay valid while the program
// runs.
std::span<const TCommandProcessRow> CommandProcessRows() { return Rows; }

// Case is ignored here, but the row keeps the table's spelling, and callers go on with Row->Name
// so that later exact comparisons work. With two rows of one name the first would win.
const TCommandProcessRow* FindCommandProcessRow(std::string_view Name) {
    for (const TCommandProcessRow& Row : Rows)
        if (platform::SameText(Row.Name, Name)) return &Row;
    return nullptr;
}

// Runs parallel to ProviderServices: a new provider needs a case in both, or its processes count
// as not installed.
bool CommandProviderInstalled(TCommandProvider Provider) {
    switch (Provider) {
        case P::Editing: return EditingCommandServicesInstalled();
        case P::Tools: return BoardToolCommandServicesInstalled();
        case P::Setup: return SetupCommandServicesInstalled();
        case P::Rules: return DesignRuleCheckCommandServicesInstalled();
        case P::Formats: return FormatCommandServicesInstalled();
        case P::Autoroute: return AutoRouteCommandServicesInstalled();
        case P::None: return false;
    }
    return false;
}

// Asked without parameters, so Offers sees an empty keyword, and the answer concerns the process
// in its plain form. A name without a row counts as available, because this table has no say about
// it; so do processes the server carries out itself.
bool CommandProcessAvailable(std::string_view Name) {
    const TCommandProcessRow* Row = FindCommandProcessRow(Name);
    if (!Row || IsServerBoardCommand(Row->Name) || IsGroupProcess(Row->Name)) return true;
    // Asked before the row's own provider, because the tools can carry out a shared process even
    // when the editing services are not installed.
    if (ToolsTakeOver(*Row, {})) return true;
    TCommandServices* Services = ProviderServices(Row->Provider);
    return CommandProviderInstalled(Row->Provider) && Services && Services->Offers(Row->Name, {});
}

// Runs one process from its name to its reply. The stages run from the least demanding to the
// most: row, keyword, required keys, the server's own commands, the view, the groups, and last the
// subsystem's services. Each stage may end the process, so a bad keyword is refused before a view
// is looked for. Parameters is input and output: a reply is appended to it at the end.
void RunCommandProcess(std::string_view Name, TBoard& Board, IUnknown* Context, std::string& Parameters) {
    const TCommandProcessRow* Row = FindCommandProcessRow(Name);
    if (!Row) return;
    // A footprint has no polygon planes.
    if (Row->Kind == 10 && Board.GetDocumentKind() == 1) return;
    // The command carries the table's spelling of the name, whatever case the caller used, so
    // services can compare it exactly.
    TServiceCommand Command;
    Command.Process = Row->Name;
    Command.Kind = Row->Kind;
    Command.Board = &Board;
    // Upper case is needed because the view lists are upper case and compared exactly. A missing
    // key leaves the keyword empty, which the view rules below treat as a value of its own.
    if (Row->Key) Command.Keyword = UpperParameter(Parameters, Row->Key);
    // A keyword the process does not know fails it; a command missing a key it needs does
    // nothing.
    if (Row->Key && !CheckRowKeyword(*Row, Parameters)) return;
    // A missing key ends the process quietly, without the report an unknown keyword gets. The
    // check stands before any work, so nothing has been started by then.
    if (!AllKeysPresent(Row->RequiredKeys, Parameters)) return;
    // What the server does itself needs no board view.
    Command.Parameters = Parameters;
    // A true result means the command was handled here, and neither a view nor a subsystem is
    // asked for.
    if (RunServerBoardCommand(Command, Parameters)) return;

    // Stays false for Never and Optional, so those rows go on without a view instead of ending
    // below.
    bool NeedsView = false;
    switch (Row->View) {
        case V::Never: break;
        case V::Always: NeedsView = true; break;
        // For AutoRoute, PAUSE is in the list and runs without a view, while START needs one. A
        // missing Action is empty text, which is not in "PAUSE,RESTART,STOP", so it needs a view
        // as well.
        case V::Unless: NeedsView = !InList(Row->ViewValues, Command.Keyword); break;
        // The opposite test: GroupPrimitives needs a view for EXPLODE, for BREAKCOMPONENTUNION and
        // for a missing Action, the empty item in its list, but not for CREATECOMPONENTUNION.
        case V::OnlyFor: NeedsView = InList(Row->ViewValues, Command.Keyword); break;
        case V::WhenGiven: NeedsView = !Command.Keyword.empty(); break;
        // Takes the context's view if there is one. The result is ignored on purpose, since having
        // no view does not stop these processes.
        case V::Optional: ViewServices().GraphicalViewOf(Context, Command.View); break;
    }
    // The assignment inside the condition is intended: it stores the view in the command and ends
    // the process when there is none. ProcessBoardView is not called at all when no view is
    // needed.
    if (NeedsView && !(Command.View = ProcessBoardView(Context, Row->Name, Parameters))) return;

    // Copied again, so that the command carries the parameters as they stand after the steps
    // above. Later edits to this copy, such as removing an arc's Method, leave the caller's string
    // alone.
    Command.Parameters = Parameters;
    // The unions and groups are the server's own.
    if (RunGroupProcess(Command, Parameters)) return;
    // An arc's method is the process's own keyword; the placement does not see it.
    if (Row->Kind == 1) RemoveParameter(Command.Parameters, "Method");
    // Chosen with the actual keyword, unlike in CommandProcessAvailable, so a form with a keyword
    // can go to a different subsystem than the plain one.
    TCommandServices* Services = ProcessServices(*Row, Command.Keyword);
    std::string Reply;
    // The order matters: Run is called only on services that exist and offer this keyword. Having
    // no services, no offer and a failed run all end in the same report, and then any reply is
    // dropped.
    if (!Services || !Services->Offers(Command.Process, Command.Keyword) || !Services->Run(Command, Reply)) {
        ReportProcessNotAvailable(Row->Name, Parameters);
        return;
    }
    // The bar separates the reply from parameters already there: "A=1" with reply "B=2" becomes
    // "A=1|B=2", while empty parameters become just "B=2".
    if (!Reply.empty()) Parameters += (Parameters.empty() ? "" : "|") + Reply;
}

// ---- The processes -------------------------------------------------------------------------------

#define TRAZELLE_COMMAND(Class, Name) \
    void Class::Name(IUnknown* View, std::string& Parameters) { RunCommandProcess(#Name, *Board, View, Parameters); }
// The method's name is also the text used to look up the row, so each name listed below needs a
// row in the table. Without one RunCommandProcess returns at once, and the process does nothing
// and reports nothing.
#define TRAZELLE_SHARED_COMMAND(Name) TRAZELLE_COMMAND(TDocument, Name)
// Differs from the shared form only in the class. Moving a process between the two lists means
// moving its declaration to the other class too.
#define TRAZELLE_BOARD_COMMAND(Name) TRAZELLE_COMMAND(TPCBDocument, Name)
// Each line expands to a complete method definition, so it takes no semicolon. The document's own
// Board is passed, and the view argument goes on as the context from which a board view is found.
TRAZELLE_SHARED_COMMAND(BoardInformation)
TRAZELLE_SHARED_COMMAND(BreakTrack)
TRAZELLE_SHARED_COMMAND(ChangeObject)
TRAZELLE_SHARED_COMMAND(CreateApertureList)
TRAZELLE_SHARED_COMMAND(DocumentPreferences)
TRAZELLE_SHARED_COMMAND(Export)
TRAZELLE_SHARED_COMMAND(FlipSelectedObjects)
TRAZELLE_SHARED_COMMAND(Import)
TRAZELLE_SHARED_COMMAND(ListAllSelectedPins)
TRAZELLE_SHARED_COMMAND(ManualRoute)
TRAZELLE_SHARED_COMMAND(MeasureDistance)
TRAZELLE_SHARED_COMMAND(MeasureSelectedObjects)
TRAZELLE_SHARED_COMMAND(MoveObject)
TRAZELLE_SHARED_COMMAND(OutlineSelectedObjects)
TRAZELLE_SHARED_COMMAND(PlaceArc)
TRAZELLE_SHARED_COMMAND(PlaceCoordinate)
TRAZELLE_SHARED_COMMAND(PlaceDimension)
TRAZELLE_SHARED_COMMAND(PlaceFill)
TRAZELLE_SHARED_COMMAND(PlacePad)
TRAZELLE_SHARED_COMMAND(PlacePolygonPlane)
TRAZELLE_SHARED_COMMAND(PlaceSplitPlane)
TRAZELLE_SHARED_COMMAND(PlaceString)
TRAZELLE_SHARED_COMMAND(PlaceTrack)
TRAZELLE_SHARED_COMMAND(PlaceVia)
TRAZELLE_SHARED_COMMAND(RotateSelectedObjects)
TRAZELLE_SHARED_COMMAND(RunScissors)
TRAZELLE_SHARED_COMMAND(SetupPreferences)
TRAZELLE_SHARED_COMMAND(ShowApplicableRules)
// The board document's own operations but UnRoute (UnRoute.cpp).
TRAZELLE_BOARD_COMMAND(AlignComponents)
TRAZELLE_BOARD_COMMAND(ArrangeComponents)
TRAZELLE_BOARD_COMMAND(AutopositionComponentTexts)
TRAZELLE_BOARD_COMMAND(AutoRoute)
TRAZELLE_BOARD_COMMAND(ConvertSelected)
TRAZELLE_BOARD_COMMAND(DensityMap)
TRAZELLE_BOARD_COMMAND(DesignRuleCheck)
TRAZELLE_BOARD_COMMAND(EditClasses)
TRAZELLE_BOARD_COMMAND(EditRules)
TRAZELLE_BOARD_COMMAND(EqualizeNetLengths)
TRAZELLE_BOARD_COMMAND(ExplodeComponent)
TRAZELLE_BOARD_COMMAND(FindTestPoints)
TRAZELLE_BOARD_COMMAND(GroupPrimitives)
TRAZELLE_BOARD_COMMAND(HideConnections)
TRAZELLE_BOARD_COMMAND(IdentifyNet)
TRAZELLE_BOARD_COMMAND(LibraryBrowse)
TRAZELLE_BOARD_COMMAND(ListComponents)
TRAZELLE_BOARD_COMMAND(ListInternalPlanePins)
TRAZELLE_BOARD_COMMAND(ListNets)
TRAZELLE_BOARD_COMMAND(MoveAllComponentsToGrid)
TRAZELLE_BOARD_COMMAND(Netlist)
TRAZELLE_BOARD_COMMAND(PlaceBoardOutline)
TRAZELLE_BOARD_COMMAND(PlaceComponent)
TRAZELLE_BOARD_COMMAND(PlaceComponentsFromFile)
TRAZELLE_BOARD_COMMAND(PlaceRoom)
TRAZELLE_BOARD_COMMAND(ReAnnotate)
TRAZELLE_BOARD_COMMAND(ReportBoardSpecs)
TRAZELLE_BOARD_COMMAND(ReportNetlistStatus)
TRAZELLE_BOARD_COMMAND(ReportPickPlace)
TRAZELLE_BOARD_COMMAND(ResetAllErrorMarkers)
TRAZELLE_BOARD_COMMAND(ShoveComponents)
TRAZELLE_BOARD_COMMAND(ShowConnections)
TRAZELLE_BOARD_COMMAND(ShowNetlistLength)
TRAZELLE_BOARD_COMMAND(TearDropSelectedPads)
TRAZELLE_BOARD_COMMAND(UpdateRotationOnSelectedComponents)
#undef TRAZELLE_BOARD_COMMAND
#undef TRAZELLE_SHARED_COMMAND
#undef TRAZELLE_COMMAND

}  // namespace trazelle
