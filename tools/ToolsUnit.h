// The board tools' start-up: the engineering-change implementation of the board documents and
// the board tool processes (services/tools/BoardToolCommandServices.h). Processes of the slot
// that the tools do not carry out go on to whatever provider the slot held before. The
// signal-integrity bridge binds the host's signal-integrity module.
#pragma once

#include <string>

namespace trazelle {

// InstallFolder: the module's own folder, below which the signal-integrity module is looked for.
void InstallBoardToolsUnit(const std::string& InstallFolder);
void ResetBoardToolsUnit();

}  // namespace trazelle
