// What the board-outline commands of the model ask of the graphical editor, the views and the
// preferences: the three colours the edit bracket swaps, the clean view, the enabling of every
// board object, the view refresh, and the modal processes that choose and move outline
// vertices, move the outline and draw it anew. The editor installs its implementation.
//
// Without one, no modal process can run: the vertex chooser chooses nothing, movers and
// placements answer "not done", the view calls do nothing, and the colours are kept in this
// default's own fields. Enabling and disabling every object is model work and is done here.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPoly;
class TPrimitive;
class IPCBGraphicalViewInterface;

// The board's own operations that the default answers use (model/board/Boardobj.h).
void ToggleCleanViewMode(TBoard* Board, IPCBGraphicalViewInterface* View, bool Restore);
void SetEnabledOnLayers(TBoard* Board, const LayerSet& Layers, ObjectSet Objects, bool Value);

class TOutlineEditServices {
public:
    virtual ~TOutlineEditServices() = default;

    // The preference colours BoardAreaColor, WorkspaceColor1 and WorkspaceColor2.
    virtual Cardinal GetBoardAreaColor() { return BoardAreaColor; }
    virtual void SetBoardAreaColor(Cardinal C) { BoardAreaColor = C; }
    virtual Cardinal GetWorkspaceColor1() { return WorkspaceColor1; }
    virtual void SetWorkspaceColor1(Cardinal C) { WorkspaceColor1 = C; }
    virtual Cardinal GetWorkspaceColor2() { return WorkspaceColor2; }
    virtual void SetWorkspaceColor2(Cardinal C) { WorkspaceColor2 = C; }

    // The board's clean view (Boardobj.h).
    virtual void ToggleCleanViewMode(TBoard& Board, IPCBGraphicalViewInterface* View, bool Value) {
        ::trazelle::ToggleCleanViewMode(&Board, View, Value);
    }
    // Enables (or disables) every object of the board: SetEnabledOnLayers with no layers and
    // no kinds.
    virtual void SetEnabledOnAllObjects(TBoard& Board, bool Value) {
        ::trazelle::SetEnabledOnLayers(&Board, LayerSet{}, 0, Value);
    }
    // TViewManager.UpdateNow of the board's views.
    virtual void UpdateViewsNow(TBoard& /*Board*/) {}

    // The vertex chooser: true with the record index and whether it is an arc segment when the
    // user chose one; false when the user ended the choice.
    virtual bool ChoosePolygonVertex(TBoard& /*Board*/, TPoly& /*Outline*/, IPCBGraphicalViewInterface* /*View*/,
                                     Integer& /*Index*/, bool& /*IsArc*/) {
        return false;
    }
    // Drags one vertex (or arc segment) of the outline's records; true when completed.
    virtual bool MovePolygonVertex(TBoard& /*Board*/, Integer /*Index*/, bool /*IsArc*/, TPoly& /*Outline*/,
                                   IPCBGraphicalViewInterface* /*View*/) {
        return false;
    }
    // The outline kind's graphical editor moves it; true when moved.
    virtual bool MoveInteractively(TPrimitive& /*Outline*/, IPCBGraphicalViewInterface* /*View*/) { return false; }
    // The polygon editor draws the outline anew: 2 completed, 1 cancelled, 0 a step failed.
    virtual Integer PlaceOutlineInteractively(TPoly& /*Outline*/, IPCBGraphicalViewInterface* /*View*/) { return 0; }

private:
    Cardinal BoardAreaColor = 0;
    Cardinal WorkspaceColor1 = 0;
    Cardinal WorkspaceColor2 = 0x737373;
};

TRAZELLE_SERVICE_SLOT(TOutlineEditServices, OutlineEditServices)

}  // namespace trazelle
