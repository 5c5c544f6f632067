#include "editing/EditingUnit.h"

#include "editing/BoardEditor.h"
#include "editing/ChooseLocation.h"
#include "editing/EditingCommands.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEditMove.h"
#include "editing/OutlineEditUnit.h"
#include "editing/PlaceObject.h"
#include "editing/TrackEditors.h"

namespace trazelle {

namespace {
TEditorHandleServices EditorHandles;
}  // namespace

void InstallEditingUnit() {
    CreateEditorTable();
    // The location and rectangle choices over the board editor's picks.
    InstallChooseServices();
    InstallHandleServices(&EditorHandles);
    RegisterGraphicalEditCommands();
    RegisterBoardEditorCommands();
    RegisterTrackEditorCommands();
    RegisterPlaceObjectCommands();
    InstallOutlineEditUnit();
    InstallEditingCommands();
}

void FinalizeEditingUnit() {
    ResetEditingCommands();
    ResetOutlineEditUnit();
    ResetHandleServices();
    ResetChooseServices();
    FreeEditorTable();
}

}  // namespace trazelle
