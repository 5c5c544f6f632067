/*
 * Routes board tool commands to their handlers through a static table of process names and
 * keywords. A command that finds no row, has no board or is declined by its handler goes on to the
 * provider that was in the service slot before. Handlers separate two outcomes: false means "not
 * mine, pass it on", while a failure of the work itself is answered with true and a "Result=False"
 * in the reply. Installing and resetting swap the one static provider in and out of the slot and
 * keep the link to the previous one.
 */
#include "tools/BoardToolCommands.h"

#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "services/tools/BoardToolCommandServices.h"
#include "tools/board/Alignment.h"
#include "tools/board/ApertureTable.h"
#include "tools/board/BoardTables.h"
#include "tools/board/DensityMap.h"
#include "tools/board/ListReports.h"
#include "tools/board/MoveToGrid.h"
#include "tools/board/ReAnnotate.h"
#include "tools/board/RoomsFromComponents.h"
#include "tools/board/Teardrops.h"
#include "tools/board/TestPoints.h"
#include "tools/board/TextAutoPosition.h"
#include "tools/nets/Netlist.h"

namespace trazelle {

namespace {

// ---- nets and netlists --------------------------------------------------------------------------

bool RunExportNetlist(const TServiceCommand& Command, std::string& Reply) {
    const std::string FileName = ToolFileNameParameter(Command.Parameters);
    if (FileName.empty() || !Command.Board) return false;
    // A failed export still counts as carried out, so the command is not handed to the previous
    // provider for a second try.
    if (!ExportNetlistFile(FileName, *Command.Board)) ToolCommandFailed(Reply);
    return true;
}

bool RunNetlist(const TServiceCommand& Command, std::string& Reply) {
    // Dereferenced unchecked because the provider's Run calls a handler only when the command has
    // a board.
    TBoard& Board = *Command.Board;
    const std::string& Action = Command.Keyword;
    if (Action == "UPDATEFREEPRIMITIVENETS") {
        if (ConfirmYesNo("Update free-primitives nets from component-pad nets?")) UpdateFreePrimitiveNets(Board);
    } else if (Action == "CLEARALLNETS") {
        if (ConfirmYesNo("This action will clear all nets from PCB")) ClearAllNets(&Board);
    } else if (Action == "EXPORTNETLISTFROMPCB") {
        // The export runs only after a yes, and only a failed export marks the reply; answering no
        // is not a failure.
        if (ConfirmYesNo("Export netlist from PCB?") &&
            !ExportNetlistFile(NetlistFileNameFor(Board, "Exported "), Board))
            ToolCommandFailed(Reply);
    } else if (Action == "CREATENETLISTFROMCONNECTEDCOPPER") {
        if (ConfirmYesNo("Generate netlist from copper on PCB?") &&
            !GenerateNetlistFile(NetlistFileNameFor(Board, "Generated "), Board))
            ToolCommandFailed(Reply);
    }
    // Also reached with an empty keyword, which the table admits for this process: no branch
    // matches and nothing is done.
    return true;
}

bool RunIdentifyNet(const TServiceCommand& Command, std::string& /*Reply*/) {
    // Without a view the command is passed on to the previous provider.
    if (!Command.View) return false;
    IdentifyNet(*Command.Board, *Command.View);
    return true;
}

// ---- the table ----------------------------------------------------------------------------------

struct TToolCommandRow {
    const char* Process;
    // The keywords (upper case, comma-separated, "" for none given) the row carries out; nil
    // for every keyword.
    const char* Keywords;
    TToolCommandHandler Run;
};

// Searched from the top, and the first match wins. A list that starts with a comma has an empty
// first entry and so also accepts a command without a keyword.
const TToolCommandRow Rows[] = {
    {"ExportNetlist", nullptr, RunExportNetlist},
    {"Netlist", ",UPDATEFREEPRIMITIVENETS,CLEARALLNETS,EXPORTNETLISTFROMPCB,CREATENETLISTFROMCONNECTEDCOPPER",
     RunNetlist},
    {"IdentifyNet", nullptr, RunIdentifyNet},
    {"ReAnnotate", nullptr, RunReAnnotate},
    {"TearDropSelectedPads", nullptr, RunTearDropProcess},
    {"AlignComponents", nullptr, RunAlignComponents},
    {"ArrangeComponents", "ARRANGEWITHINROOM,ARRANGEWITHINRECTANGLE,ARRANGEOUTSIDEBOARD", RunArrangeComponents},
    {"MoveAllComponentsToGrid", nullptr, RunMoveAllComponentsToGrid},
    {"ShoveComponents", nullptr, RunShoveComponents},
    {"PlaceComponentsFromFile", nullptr, RunPlaceComponentsFromFile},
    {"FindTestPoints", nullptr, RunFindTestPoints},
    {"PlaceRoom", "COMPS_CENTERS,COMPS_BOUNDRECT,COMPS_CONVEXHULL,COMPS_AXISALLIGNEDHULL,FIT_SELECTED_ROOM",
     RunPlaceRoom},
    {"AutopositionComponentTexts", nullptr, RunAutopositionComponentTexts},
    {"DensityMap", nullptr, RunDensityMap},
    {"CreateApertureList", nullptr, RunCreateApertureList},
    {"EqualizeNetLengths", nullptr, RunBoardTables},
    {"UpdateRotationOnSelectedComponents", nullptr, RunUpdateRotationOnSelectedComponents},
    {"ConvertSelected", nullptr, RunConvertSelected},
    {"ListNets", nullptr, RunListNets},
    {"ListComponents", nullptr, RunListComponents},
    {"ListAllSelectedPins", nullptr, RunListAllSelectedPins},
    {"ListInternalPlanePins", nullptr, RunListInternalPlanePins},
};

// Compares whole entries, with letter case, so part of a keyword does not match. For ",A" the
// first cut is at 0 and the entry is "", which equals an empty keyword; "A,B" has no such entry
// and refuses it.
bool KeywordListed(const char* List, std::string_view Keyword) {
    std::string_view Rest(List);
    for (;;) {
        const std::size_t Cut = Rest.find(',');
        // For the last entry Cut is npos, and substr then takes all that remains.
        if (Rest.substr(0, Cut) == Keyword) return true;
        if (Cut == std::string_view::npos) return false;
        Rest.remove_prefix(Cut + 1);
    }
}

// The process name is matched without regard to case, the keyword exactly. A row whose keywords do
// not fit is skipped, not final, so one process may have several rows. AnyKeyword ignores the
// lists.
const TToolCommandRow* FindRow(std::string_view Process, std::string_view Keyword, bool AnyKeyword) {
    for (const TToolCommandRow& Row : Rows) {
        if (!platform::SameText(Row.Process, Process)) continue;
        if (!Row.Keywords || AnyKeyword || KeywordListed(Row.Keywords, Keyword)) return &Row;
    }
    return nullptr;
}

class TBoardToolCommands : public TCommandServices {
public:
    // Not owned; it must outlive its stay here. Null when the slot was empty at installation.
    TCommandServices* Previous = nullptr;

    bool Run(const TServiceCommand& Command, std::string& Reply) override {
        if (const TToolCommandRow* Row = FindRow(Command.Process, Command.Keyword, false))
            if (Command.Board && Row->Run(Command, Reply)) return true;
        return Previous && Previous->Run(Command, Reply);
    }
    bool Offers(std::string_view Process, std::string_view Keyword) override {
        // An empty keyword asks about the process as a whole, so any row of that process will do.
        if (FindRow(Process, Keyword, Keyword.empty())) return true;
        return Previous && Previous->Offers(Process, Keyword);
    }
};

TBoardToolCommands Commands;

}  // namespace

std::string ToolFileNameParameter(std::string_view Parameters, std::string_view Key) {
    std::string Name;
    if (!GetParameter(Parameters, Key, Name)) return {};
    Name = platform::Trim(Name);
    // Tested after trimming, so a blank before the slash does not hide a POSIX path.
    if (!Name.empty() && Name.front() == '/') Name = platform::FromPosixPath(Name);
    return Name;
}

void ToolCommandFailed(std::string& Reply) {
    // Keeps the mark single when several steps fail. An empty reply becomes "Result=False", and
    // "A=1" becomes "A=1|Result=False".
    if (Reply.find("Result=False") != std::string::npos) return;
    Reply += (Reply.empty() ? "" : "|") + std::string("Result=False");
}

void InstallBoardToolCommands() {
    // The comparison with our own object matters on a second installation: Previous would
    // otherwise point back to Commands, and an unmatched command would call itself without end.
    if (BoardToolCommandServicesInstalled() && &BoardToolCommandServices() != &Commands)
        Commands.Previous = &BoardToolCommandServices();
    InstallBoardToolCommandServices(&Commands);
}

void ResetBoardToolCommands() {
    // Touches the slot only while it still holds our provider, so one installed later by someone
    // else stays in place.
    if (&BoardToolCommandServices() == &Commands) {
        if (Commands.Previous)
            InstallBoardToolCommandServices(Commands.Previous);
        else
            ResetBoardToolCommandServices();
    }
    Commands.Previous = nullptr;
}

}  // namespace trazelle
