// The board editor's process commands: the 104 process names the host can address as
// "PCB:<Name>", the document operation each reaches, and the nine processes that also report
// whether they may run now. Every run procedure finds the focused document (the owner of the
// document view given as the context), asks it for IPCBCommands and calls the operation of the
// same name with the view and the parameter text; without such a document nothing happens.
// Two processes first look at one parameter: CrossProbeNotify with "Kind=Violation" focuses a
// violation of any open board, EditRules with "Action=SchematicRuleEdit" edits a rule passed in
// the parameter text; neither needs a focused document.
#pragma once

#include "server/Document.h"
#include "server/ProcessControl.h"
#include "services/server/ProcessTableServices.h"

#include <cstdint>
#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;

struct TProcessTableRow {
    const char* Name;
    TProcessOperation Run;
    TStateOperation State;  // null when the process has none
    // Whether some road of the process can do its work with the subsystems installed; null
    // when one always can (a process that hands its work as a whole to a subsystem is also
    // asked about that subsystem, see CommandProcessAvailable).
    bool (*Available)() = nullptr;
};

inline constexpr int PCBProcessCount = 104;
inline constexpr int PCBProcessStateCount = 9;
// The rows in their order of registration.
extern const TProcessTableRow PCBProcessTable[PCBProcessCount];

// The IPCBCommands of the document that owns the view given as the context; empty when the
// context is empty, is not a document view, has no owner or the owner is another server's.
ComPtr<IPCBCommands> GetFocusedDocument(IUnknown* Context);

// Registers every row with the launcher, with its availability: a process is not available
// when every road of it ends in "not available in this version" with the subsystems installed
// at the time of asking; one that does its work for some parameters is available.
void RegisterPCBProcesses(TCommandLauncher& Launcher);

}  // namespace trazelle
