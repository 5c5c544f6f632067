#include "editing/EditingUnit.h"

#include "editing/BoardEditor.h"
#include "editing/EditingCommands.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEditMove.h"

namespace trazelle {

namespace {
TBoardPickServices BoardPicks;
TEditorHandleServices EditorHandles;
}  // namespace

void InstallEditingUnit() {
    CreateEditorTable();
    InstallChooseLocationServices(&BoardPicks);
    InstallHandleServices(&EditorHandles);
    RegisterGraphicalEditCommands();
    InstallEditingCommands();
}

void FinalizeEditingUnit() {
    ResetEditingCommands();
    ResetHandleServices();
    ResetChooseLocationServices();
    FreeEditorTable();
}

}  // namespace trazelle
