// The list commands: the board's nets, its components or the selected pins collected in the
// module's pick list and written, three names a line, to the board's ".DMP" report, which the
// host then shows; and the internal plane pins shown by the dialog library's plane dialog.
#pragma once

#include "services/ServiceCommand.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// The report text of the pick list's names: an empty first line, then three names a line,
// each padded to 20 characters (a longer one whole); "NO " and the title for an empty list.
std::string ListReportText(std::string_view Title);
// Writes the report beside the board (its file name with the extension "DMP") and opens it in
// the host; false when it could not be written.
bool WriteListReport(const TBoard& Board, std::string_view Title);

// Each answers false when a report was due and could not be written.
bool ListNetsCommand(TBoard& Board);
bool ListComponentsCommand(TBoard& Board);
bool ListSelectedPinsCommand(TBoard& Board);

bool RunListNets(const TServiceCommand& Command, std::string& Reply);
bool RunListComponents(const TServiceCommand& Command, std::string& Reply);
bool RunListAllSelectedPins(const TServiceCommand& Command, std::string& Reply);
bool RunListInternalPlanePins(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
