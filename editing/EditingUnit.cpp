#include "editing/EditingUnit.h"

#include "editing/BoardClipboard.h"
#include "editing/BoardEditor.h"
#include "editing/BreakTrack.h"
#include "editing/ChooseLocation.h"
#include "editing/DimensionEditors.h"
#include "editing/EditingCommands.h"
#include "editing/EditorTable.h"
#include "editing/GraphicalEditMove.h"
#include "editing/MagnifierProcess.h"
#include "editing/MeasureCommands.h"
#include "editing/ObjectAtPress.h"
#include "editing/OtherEditors.h"
#include "editing/OutlineEditUnit.h"
#include "editing/PlaceComponent.h"
#include "editing/PlaceObject.h"
#include "editing/SelectionScopes.h"
#include "editing/TrackEditors.h"

namespace trazelle {

namespace {
TEditorHandleServices EditorHandles;
}  // namespace

void InstallEditingUnit() {
    CreateEditorTable();
    // The module clipboard and the selection's jump walk.
    InstallBoardClipboard();
    // The location and rectangle choices over the board editor's picks, and the net choice.
    InstallChooseServices();
    InstallHandleServices(&EditorHandles);
    RegisterGraphicalEditCommands();
    RegisterBoardEditorCommands();
    RegisterTrackEditorCommands();
    RegisterPlaceObjectCommands();
    RegisterDimensionEditorCommands();
    InstallOutlineEditUnit();
    RegisterMeasureCommands();
    RegisterBreakTrackCommands();
    RegisterPlaceComponentCommands();
    // A component placed by the place command asks with the Place Component dialog first.
    SetPlaceComponentQuestion(&RunPlaceComponentDialog);
    // The navigator's magnifying glass runs as a modal process.
    InstallMagnifierProcess();
    // A left press-and-move in the board view edits the object under the press.
    InstallObjectAtPress();
    InstallEditingCommands();
}

void FinalizeEditingUnit() {
    ResetObjectAtPress();
    ResetMagnifierProcess();
    ResetEditingCommands();
    ResetComponentDialogChoices();
    SetPlaceComponentQuestion({});
    ResetOutlineEditUnit();
    ResetHandleServices();
    ResetChooseServices();
    ResetBoardClipboard();
    FreeEditorTable();
}

}  // namespace trazelle
