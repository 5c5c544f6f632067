// The report processes of the board and library documents and the start-up of the reports
// unit. ReportBoardSpecs writes the board report ("Filename", else the board's file name with
// the extension "REP"), ReportNetlistStatus the net status ("REP") and ReportPickPlace the
// pick-and-place file ("PIK"), each as text or with "Format=CSV" as comma-separated values;
// on a library document ReportBoardSpecs writes the library report ("REP") or, with
// "ReportKind=Component", the current footprint's report ("CMP"). A report that is not
// written (its file cannot be written, its options were cancelled, the user stopped it)
// answers "Result=False".
#pragma once

#include "services/ServiceCommand.h"

#include <string>
#include <string_view>

namespace trazelle {

class TPCBComponentLibrary;

// The reports unit as the module starts and ends: the grids' report bridge installed, the
// sort state cleared.
void InstallReportUnit();
void ResetReportUnit();

// ReportBoardSpecs, ReportNetlistStatus and ReportPickPlace.
bool IsReportProcess(std::string_view Process);
// Carries out a report process of a board document; false for any other process.
bool RunReportProcess(const TServiceCommand& Command, std::string& Parameters);
// ReportBoardSpecs of a library document: Kind "LIBRARY" or "COMPONENT".
void RunLibraryReportProcess(TBoard& Board, const TPCBComponentLibrary& Library, std::string_view Kind,
                             std::string_view FileName, std::string& Parameters);

}  // namespace trazelle
