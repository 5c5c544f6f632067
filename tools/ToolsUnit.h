// The board tools' start-up: the engineering-change implementation of the board documents and
// the board tool processes (services/tools/BoardToolCommandServices.h). Processes of the slot
// that the tools do not carry out go on to whatever provider the slot held before.
#pragma once

namespace trazelle {

void InstallBoardToolsUnit();
void ResetBoardToolsUnit();

}  // namespace trazelle
