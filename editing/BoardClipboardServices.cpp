// The copy of the Copy process (a reference point given or chosen), the clipboard's start and
// end with the module, and the rows of the selection transforms.
#include "editing/BoardClipboard.h"
#include "editing/JumpCommands.h"
#include "editing/SelectionTransforms.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"

#include <string>

namespace trazelle {

bool CopySelectionToClipboard(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) {
    std::string TX, TY;
    if (GetParameter(Parameters, "Location.X", TX) && GetParameter(Parameters, "Location.Y", TY)) {
        Coord X = 0, Y = 0;
        ReadCoordText(Board.IsImperialUnits(), TX, X);
        ReadCoordText(Board.IsImperialUnits(), TY, Y);
        CopySelectionToClipboardAt(Board, X, Y);
        return true;
    }
    return CopySelectionToClipboard(View, Board);
}

void InstallBoardClipboard() {
    CreateModuleClipboard();
    trazelle::ResetSelectionJumpLists();
    RegisterSelectionTransformCommands();
}

void ResetBoardClipboard() {
    trazelle::ResetSelectionJumpLists();
    FreeModuleClipboard();
}

}  // namespace trazelle
