/*
 * Connects the report commands to the functions that write the reports. RunReportProcess checks
 * the command, settles the file name and format, runs one report and passes its outcome to Answer,
 * which records a failure in the reply parameters. Installing and resetting the unit also govern
 * the sort state that the net status report relies on.
 */
#include "server/reports/ReportCommands.h"

#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "server/FootprintRuleCheck.h"
#include "server/reports/BoardStatistics.h"
#include "server/reports/ComponentReports.h"
#include "server/reports/ReportGenerator.h"

namespace trazelle {

namespace {

// The file named by "Filename", else the board's own name with the extension.
std::string ReportFileName(const TServiceCommand& Command, std::string_view Extension) {
    std::string Name;
    // An empty "Filename" counts as none given. The fallback below reads Command.Board, so the
    // caller must have checked it for null.
    if (GetParameter(Command.Parameters, "Filename", Name) && !Name.empty()) return Name;
    Command.Board->GetFileName(Name);
    return FileNameWithExtension(Name, Extension);
}

void Answer(TReportOutcome Outcome, std::string& Parameters) {
    if (Outcome != TReportOutcome::Written) AddParameter(Parameters, "Result", "False");
}

}  // namespace

void InstallReportUnit() {
    ResetPrimitiveSort();
    InstallTreeListReports();
}

void ResetReportUnit() {
    ResetTreeListReports();
    ResetPrimitiveSort();
}

bool IsReportProcess(std::string_view Process) {
    return Process == "ReportBoardSpecs" || Process == "ReportNetlistStatus" || Process == "ReportPickPlace";
}

bool RunReportProcess(const TServiceCommand& Command, std::string& Parameters) {
    if (!Command.Board || !IsReportProcess(Command.Process)) return false;
    TBoard& Board = *Command.Board;
    const std::string_view Format = Command.Keyword == "CSV" ? "CSV" : "REPORT";
    // The last branch takes whatever IsReportProcess lets through, so a name added there needs its
    // own branch here or it writes a pick-and-place file. The return value says that the command
    // was recognised; a failed report still returns true.
    if (Command.Process == "ReportBoardSpecs")
        Answer(RunBoardReport(Command.Parameters, Board, ReportFileName(Command, "REP")), Parameters);
    else if (Command.Process == "ReportNetlistStatus")
        Answer(RunNetStatusReport(Board, ReportFileName(Command, "REP"), Format), Parameters);
    else
        Answer(RunPickPlaceReport(Board, ReportFileName(Command, "PIK"), Format), Parameters);
    return true;
}

void RunLibraryReportProcess(TBoard& Board, const TPCBComponentLibrary& Library, std::string_view Kind,
                             std::string_view FileName, std::string& Parameters) {
    Answer(
        Kind == "COMPONENT" ? RunFootprintReport(Board, FileName, Library) : RunLibraryReport(Board, FileName, Library),
        Parameters);
}

}  // namespace trazelle
