// Teardrops: a fan of tracks or nested arcs that widen the joint where a track enters a pad or
// via, each candidate tested against the clearance rule before it is added; and their removal.
// The options come from the process parameters, or from section "TearDropOptions" of the
// settings file after the dialog library's options dialog. The report (the board's file name
// with the extension "REP") counts the pads and vias visited and lists those that failed.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"
#include "services/dialogs/ToolRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;

// The options from the parameters: true when one of the seven keys was given (the others then
// take the defaults of a new tool object).
bool TearDropOptionsFromParameters(std::string_view Parameters, TTearDropOptions& Options);
TTearDropOptions ReadTearDropOptions();
void WriteTearDropOptions(const TTearDropOptions& Options);

struct TTearDropResult {
    Integer PadsVisited = 0;
    Integer ViasVisited = 0;
    std::vector<TPrimitive*> FailedPads;
    std::vector<TPrimitive*> FailedVias;
    Integer Added = 0;
    Integer Removed = 0;
    bool Aborted = false;
};

// The run with the options given.
TTearDropResult RunTearDrops(TBoard& Board, const TTearDropOptions& Options);
// The report's text (its date and time line as given).
std::string TearDropReportText(const TBoard& Board, const TTearDropOptions& Options, const TTearDropResult& Result,
                               std::string_view DateTime);

// The TearDropSelectedPads process.
bool RunTearDropProcess(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
