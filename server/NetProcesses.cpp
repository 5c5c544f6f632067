/*
 * Carries out board commands chosen by process name, some only for certain keywords or parameters.
 * RunServerBoardCommand picks the handler, whose result says who answers: true ends the command
 * here, even when it failed, and false passes it on. Failures are shown to the user and marked
 * with Result=False in Parameters, which serves as both input and reply. IsServerBoardCommand
 * keeps its own list of the names, apart from the dispatch.
 */
#include "server/NetProcesses.h"

#include "formats/DefaultPrimitives.h"
#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "platform/core/Text.h"
#include "server/reports/ReportCommands.h"
#include "services/server/ModuleServices.h"
#include "tools/nets/NetAnalyzer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace trazelle {

namespace {

// The separator is added only when there is text before it: "Net=A" becomes "Net=A|Result=False",
// and an empty reply becomes "Result=False".
void Fail(const std::string& Text, std::string& Parameters) {
    ShowError(Text);
    Parameters += (Parameters.empty() ? "" : "|") + std::string("Result=False");
}

// Show or hide the connection lines of the scope; false for a scope that needs a pick.
bool ShowOrHideConnections(const TServiceCommand& Command, std::string& Parameters, bool Show) {
    TBoard& Board = *Command.Board;
    // Keywords are compared exactly and in capitals, so Command.Keyword must arrive that way.
    if (Command.Keyword == "ALL") {
        if (Show)
            Board.ShowNetConnections();
        else
            Board.HideNetConnections();
        return true;
    }
    std::string Name;
    // NET without a net name skips this block and ends at the final false, which hands the command
    // on for a pick. COMPONENTNETS works the same way.
    if (Command.Keyword == "NET" && GetGivenParameter(Parameters, "Net", Name)) {
        auto* Net = static_cast<TNet*>(Board.FindNetByName(Name));
        if (!Net) {
            // An unknown name still returns true: the command has been answered with an error, and
            // false would send it on to the subsystem as well.
            Fail(Command.Process + ": the board has no net " + Name, Parameters);
            return true;
        }
        if (Show)
            Net->ShowNetConnections();
        else
            Net->HideNetConnections();
        return true;
    }
    if (Command.Keyword == "COMPONENTNETS" && GetGivenParameter(Parameters, "Component", Name)) {
        auto* Comp = static_cast<TComp*>(Board.FindComponentByDesignator(Name));
        if (!Comp) {
            Fail(Command.Process + ": the board has no component " + Name, Parameters);
            return true;
        }
        Comp->ForEachChild([Show](TPrimitive* Child) {
            if (Show)
                ShowNetConnectionsOf(Child);
            else
                HideNetConnectionsOf(Child);
        });
        return true;
    }
    return false;
}

bool RunNetlistAction(const TServiceCommand& Command) {
    TBoard& Board = *Command.Board;
    if (Command.Keyword == "CLEANUPNETS") {
        // Answering No also counts as carried out, so the command does not go on and no failure is
        // noted.
        if (ConfirmYesNo("Clean-up nets?")) CleanAllNets(Board);
        return true;
    }
    return false;
}

// The default primitives read from or written to the file the user chooses.
bool RunDefaultPrimitives(const TServiceCommand& Command, std::string& Parameters) {
    std::string Value;
    if (!GetGivenParameter(Parameters, "DefaultPrimitives", Value)) return false;
    // Trimmed and put in capitals, so " load " is accepted too. Any other word is left to the
    // subsystem.
    Value = platform::UpperCase(platform::Trim(Value));
    const bool Save = Value == "SAVE";
    if (!Save && Value != "LOAD") return false;
    // Adds the result without calling Fail, because SaveOrLoadDefaultPrimitives has already shown
    // its error and Fail would open a second box.
    if (!SaveOrLoadDefaultPrimitives(*Command.Board, Save))
        Parameters += (Parameters.empty() ? "" : "|") + std::string("Result=False");
    return true;
}

}  // namespace

bool SaveOrLoadDefaultPrimitives(TBoard& Board, bool Save) {
    // Goes in as the file pattern and comes back as the chosen name, which is why a leftover
    // wildcard is tested below.
    std::string File = "*.dft";
    if (!ModuleServices().ExecuteFileDialog(Save ? 1 : 0, File,
                                            Save ? "Save Default primitives" : "Load Default primitives"))
        return true;
    // A pattern left as the name names no file.
    if (File.find_first_of("*?") != std::string::npos) return true;
    TDefaultPrimitives* Defaults = ModuleDefaultPrimitives();
    if (!Defaults) return true;  // the module has not started: no defaults to load or save
    // Turns a failed read or write into a message and false, so that a std::exception does not
    // leave the command handler.
    try {
        if (Save)
            Defaults->SaveDefaultPrimitives(File, Board);
        else
            Defaults->LoadDefaultPrimitives(File, Board);
    } catch (const std::exception& E) {
        ShowError(std::string(Save ? "File Error - Failed to save " : "File Error - Failed to load ") + File + "\r" +
                  E.what());
        return false;
    }
    return true;
}

std::string TotalConnectionLengthText(const TBoard& Board) {
    double Sum = 0;
    Board.ForEachConnection([&](TPrimitive* P) {
        const auto* C = static_cast<const TConnection*>(P);
        // Converting to double before subtracting keeps the difference of two distant coordinates
        // from overflowing. A line from (0, 0) to (300, 400) adds 700, not the direct distance of
        // 500.
        Sum += std::abs(double(C->X2) - C->X1) + std::abs(double(C->Y2) - C->Y1);
    });
    const bool Imperial = Board.IsImperialUnits();
    // Whole mils or whole millimetres, then thousands of them.
    const double Whole = std::nearbyint(Imperial ? CoordToMilsReal(Sum) : CoordToMMReal(Sum));
    char Text[64];
    // The sum is rounded once, to whole units, before the division, so three decimals show it in
    // full: 12345.6 mils become 12346 and print as " 12.346", with a blank filling the seven
    // characters.
    std::snprintf(Text, sizeof Text, "%7.3f", Whole / 1000.0);
    return "Total Connection Length: " + std::string(Text) + (Imperial ? " inches" : " m");
}

// A process added to RunServerBoardCommand must be added here too. True does not promise that the
// server will handle the command: Netlist with a keyword other than CLEANUPNETS still goes on.
bool IsServerBoardCommand(std::string_view Process) {
    static constexpr std::string_view Names[] = {
        "ResetAllErrorMarkers", "ShowConnections",  "HideConnections",  "ShowNetlistLength",   "Netlist",
        "LibraryBrowse",        "SetupPreferences", "ReportBoardSpecs", "ReportNetlistStatus", "ReportPickPlace"};
    for (std::string_view Name : Names)
        if (Name == Process) return true;
    return false;
}

bool RunServerBoardCommand(const TServiceCommand& Command, std::string& Parameters) {
    if (!Command.Board) return false;
    const std::string& P = Command.Process;
    if (P == "ResetAllErrorMarkers") {
        Command.Board->ResetErrorMarkers();
        return true;
    }
    if (P == "ShowConnections" || P == "HideConnections")
        return ShowOrHideConnections(Command, Parameters, P == "ShowConnections");
    if (P == "ShowNetlistLength") {
        ShowInformation(TotalConnectionLengthText(*Command.Board));
        return true;
    }
    if (P == "Netlist") return RunNetlistAction(Command);
    // The reply replaces the parameters here, where Fail would append to them. For any other
    // document kind this test fails and the checks below go on.
    if (P == "LibraryBrowse" && Command.Board->GetDocumentKind() == 0) {
        // A board document browses no library: it answers that nothing was chosen.
        Parameters = "Result=False";
        return true;
    }
    if (P == "SetupPreferences") return RunDefaultPrimitives(Command, Parameters);
    if (IsReportProcess(P)) return RunReportProcess(Command, Parameters);
    return false;
}

}  // namespace trazelle
