// The board tool processes as the board tools carry them out: one row per process (and, where
// only some of its keywords are the tools', per keyword) with its handler. The server hands
// them over through services/tools/BoardToolCommandServices.h; a process or keyword without a
// row goes on to the provider the slot held before the tools installed theirs, and is not
// available when there was none.
#pragma once

#include "services/ServiceCommand.h"

#include <string>
#include <string_view>

namespace trazelle {

// Answers true when the command was carried out (its failures then put "Result=False" into
// Reply).
using TToolCommandHandler = bool (*)(const TServiceCommand& Command, std::string& Reply);

// A file name from the parameters: trimmed, letter case kept, a POSIX path taken in drive
// form; empty when not given.
std::string ToolFileNameParameter(std::string_view Parameters, std::string_view Key = "FileName");
// Puts "Result=False" into a reply.
void ToolCommandFailed(std::string& Reply);

void InstallBoardToolCommands();
void ResetBoardToolCommands();

}  // namespace trazelle
