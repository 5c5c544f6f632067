// The editing command service: one dispatch table from a process (and its keyword) to the
// routine of graphical editing that carries it out. Each editing unit adds its rows when the
// module starts (InstallEditingUnit); a process, or a keyword of one, without a row is not
// available in this version, and the process list says so.
//
//     RegisterEditingCommand("MoveObject", "COMPONENT", &MoveComponents);
//     RegisterEditingCommand("BreakTrack", {}, &BreakTrack);   // every keyword, and none
#pragma once

#include "services/ServiceCommand.h"

#include <functional>
#include <string>
#include <string_view>

namespace trazelle {

// Carries the command out: false when it could not be offered after all (the process then
// says that it is not available). Reply: pairs handed back to the caller.
using TEditingCommandHandler = std::function<bool(const TServiceCommand& Command, std::string& Reply)>;

// Adds (or replaces) the row of the process with the keyword (upper case, as the command
// carries it; empty: every keyword the process takes, also none, that has no row of its own).
void RegisterEditingCommand(std::string_view Process, std::string_view Keyword, TEditingCommandHandler Handler);

// True when the table has a row for the process with the keyword; an empty keyword asks
// whether any row of the process exists.
bool EditingCommandOffered(std::string_view Process, std::string_view Keyword);

// Installs the table as the editing command service, and takes it out (emptying the table).
void InstallEditingCommands();
void ResetEditingCommands();

}  // namespace trazelle
