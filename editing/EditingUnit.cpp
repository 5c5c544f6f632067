#include "editing/EditingUnit.h"

#include "editing/BoardEditor.h"
#include "editing/EditingCommands.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEditMove.h"
#include "editing/Location.h"
#include "editing/TrackEditors.h"

namespace trazelle {

namespace {
TLocationChoiceServices BoardPicks;  // the picks and the location choice
TEditorHandleServices EditorHandles;
}  // namespace

void InstallEditingUnit() {
    CreateEditorTable();
    InstallChooseLocationServices(&BoardPicks);
    InstallHandleServices(&EditorHandles);
    RegisterGraphicalEditCommands();
    RegisterBoardEditorCommands();
    RegisterTrackEditorCommands();
    InstallEditingCommands();
}

void FinalizeEditingUnit() {
    ResetEditingCommands();
    ResetHandleServices();
    ResetChooseLocationServices();
    FreeEditorTable();
}

}  // namespace trazelle
