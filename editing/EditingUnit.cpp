#include "editing/EditingUnit.h"

#include "editing/BoardEditor.h"
#include "editing/EditorTable.h"

namespace trazelle {

namespace {
TBoardPickServices BoardPicks;
TEditorHandleServices EditorHandles;
}  // namespace

void InstallEditingUnit() {
    CreateEditorTable();
    InstallChooseLocationServices(&BoardPicks);
    InstallHandleServices(&EditorHandles);
}

void FinalizeEditingUnit() {
    ResetHandleServices();
    ResetChooseLocationServices();
    FreeEditorTable();
}

}  // namespace trazelle
