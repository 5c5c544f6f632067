// The board report (ReportBoardSpecs): a text file describing a board in up to 26 sections (size,
// object counts per layer, vias per layer pair, hole sizes, tables of how many objects have
// each track width, arc radius, mask expansion ..., the routing completion), shown in the
// host's text editor when finished.
//
// The sections come from the process parameters (the keys of the board report options, "All"
// switching every section on before the single keys apply) or, when the parameters name no
// option, from the settings file's "BoardReportOptions" after the user has confirmed them in
// the dialog library's board report options dialog.
#pragma once

#include "model/base/BaseType.h"
#include "server/reports/ReportDisplay.h"
#include "services/dialogs/ToolRecords.h"

#include <map>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TPrimitive;

// What a report run ended in.
enum class TReportOutcome { Written, Cancelled, NotWritten };

class TBoardReporter {
public:
    TBoardReporter(TBoard& ABoard, std::string AFileName, std::string AParameters);

    // Chooses the options and writes the report.
    TReportOutcome Run();
    // Applies the option keys of the parameters; true when at least one (or "All") is there.
    bool ReadParameters(std::string_view Parameters);
    void LoadOptions();
    void SaveOptions() const;
    // The dialog library's options dialog; false when the user cancels or the library or its
    // entry is missing.
    bool EditOptions();
    // Writes the sections switched on; false (said in status pane 2) when the file cannot be
    // written, and the report is not opened then.
    bool WriteReport();

    // The report's text as the last WriteReport made it.
    const std::string& Text() const { return Report.Text; }

    TBoardReportOptions Options;

private:
    bool Counted(const TPrimitive& P) const;
    std::string LengthText(Coord V) const;
    void WriteBoardSpecifications();
    void WriteLayerInformation();
    void WriteLayerPairs();
    void WriteHoleSizes(bool Plated);
    void WriteValueTable(std::string_view Title, const std::map<Integer, Integer>& Histogram, bool Lengths);
    void WriteValueTables(std::size_t Byte);
    void WriteRoutingInformation();

    TBoard& Board;
    std::string FileName;
    std::string Parameters;
    TReportText Report;
    bool SelectedOnly = false;
};

// The options dialog a report without option keys asks: the dialog library's board report
// options dialog unless a test puts its own in (nil restores it). True when confirmed.
using TBoardReportOptionsDialog = bool (*)(TBoardReportOptions& Options);
void InstallBoardReportOptionsDialog(TBoardReportOptionsDialog Dialog);

// Creates a reporter for the board and the file and runs it.
TReportOutcome RunBoardReport(std::string_view Parameters, TBoard& Board, std::string_view FileName);

}  // namespace trazelle
