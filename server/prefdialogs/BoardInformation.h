// The process BoardInformation: the board's extent and object counts in the dialog library's
// board information dialog, and the board report when the user asks for it there.
#pragma once

namespace trazelle {

class TBoard;

void RunBoardInformation(TBoard& Board);

}  // namespace trazelle
