// What the process commands ask of graphical editing: selecting and deselecting by scope, the
// module clipboard, deleting the selection, the jumps of the view's board and the small value
// dialogs. The editor installs its implementation.
//
// Every operation answers whether the service carried it out (also when the user cancelled a
// choice it offered); false means the service is not available in this version, which the
// process tells the user. Until the editor installs its service every operation answers false,
// the clipboard holds nothing and nothing is changed.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TComp;
class TPrimitive;
class IPCBGraphicalViewInterface;

// The scopes of the Select and DeSelect processes. All and InsideBoard need no view.
enum class TSelectScope {
    All,
    InsideBoard,
    Locked,
    OffGridPads,
    Free,
    OnLayer,
    Net,
    ConnectedCopper,
    PhysicalConnection,
    InsideArea,
    OutsideArea
};

// The jumps of the Jump process; Marker is the marker number 1 to 10 of the two marker jumps.
enum class TJumpTarget {
    Component,
    Net,
    Pad,
    Text,
    Point,
    NextError,
    Selected,
    SetLocationMarker,
    LocationMarker,
    Location
};

class TEditingServices {
public:
    virtual ~TEditingServices() = default;

    // Whether the selection scopes and the module clipboard are offered: the processes that
    // need them are listed as available only then.
    virtual bool OffersSelectionAndClipboard() { return false; }

    // ---- selection -------------------------------------------------------------------------------
    // Selects by scope; the view is nil for All and InsideBoard. The parameters carry
    // "LayerName" and the area corners where the scope reads them.
    virtual bool Select(TSelectScope /*Scope*/, IPCBGraphicalViewInterface* /*View*/, TBoard& /*Board*/,
                        const std::string& /*Parameters*/) {
        return false;
    }
    // Deselects by scope (All, Free, OnLayer, InsideArea, OutsideArea); the view is nil for All.
    virtual bool Deselect(TSelectScope /*Scope*/, IPCBGraphicalViewInterface* /*View*/, TBoard& /*Board*/,
                          const std::string& /*Parameters*/) {
        return false;
    }
    // Restarts the walk through the selection of the jump to the selected objects.
    virtual bool ResetSelectionJumpLists() { return false; }
    // The user picks nets whose selection is toggled.
    virtual bool ToggleNetSelection(IPCBGraphicalViewInterface& /*View*/, TBoard& /*Board*/) { return false; }
    // The editor of the object's kind selects or deselects it by its current state.
    virtual bool ToggleSelection(TPrimitive& /*Object*/, IPCBGraphicalViewInterface& /*View*/) { return false; }

    // ---- clipboard and deletion ---------------------------------------------------------------------
    // Copies the selection to the module clipboard, the user choosing the reference point (or
    // "Location.X" and "Location.Y" of the parameters).
    virtual bool ClipboardCopy(IPCBGraphicalViewInterface& /*View*/, TBoard& /*Board*/,
                               const std::string& /*Parameters*/) {
        return false;
    }
    // The same, then deletes the selection.
    virtual bool ClipboardCut(IPCBGraphicalViewInterface& /*View*/, TBoard& /*Board*/) { return false; }
    // Pastes at "Location.X", "Location.Y" or where the user clicks; Pasted tells whether it did.
    virtual bool ClipboardPaste(IPCBGraphicalViewInterface& /*View*/, TBoard& /*Board*/,
                                const std::string& /*Parameters*/, bool& Pasted) {
        Pasted = false;
        return false;
    }
    // Pastes an array after asking its settings.
    virtual bool ArrayPaste(IPCBGraphicalViewInterface& /*View*/, TBoard& /*Board*/,
                            const std::string& /*Parameters*/) {
        return false;
    }
    // True when the clipboard holds at least one board object.
    virtual bool ClipboardHasObjects() { return false; }
    // Deletes the selected objects, asking first when some are locked.
    virtual bool DeleteSelectedObjects(TBoard& /*Board*/) { return false; }
    // The components on the clipboard, as the library document copies and pastes footprints:
    // empties the clipboard; adds a copy of the component; lists the clipboard's components
    // in order (the clipboard keeps them).
    virtual bool ClipboardClear() { return false; }
    virtual bool ClipboardAddComponentCopy(const TComp& /*Component*/) { return false; }
    virtual bool ClipboardGetComponents(std::vector<TComp*>& /*Components*/) { return false; }

    // ---- choices and connected copper -------------------------------------------------------------
    // Lets the user choose a net or an object of a net ("Choose electrical object or
    // connection"), a component ("Choose component"), or a routed track or arc of a net
    // ("Choose routed track or arc"); Chosen is nil when the user cancelled.
    virtual bool GraphicallyChooseNet(TBoard& /*Board*/, IPCBGraphicalViewInterface& /*View*/, TPrimitive*& Chosen) {
        Chosen = nullptr;
        return false;
    }
    virtual bool GraphicallyChooseComponent(TBoard& /*Board*/, IPCBGraphicalViewInterface& /*View*/,
                                            TPrimitive*& Chosen) {
        Chosen = nullptr;
        return false;
    }
    virtual bool GraphicallyChooseTrackOrArc(TBoard& /*Board*/, IPCBGraphicalViewInterface& /*View*/,
                                             TPrimitive*& Chosen) {
        Chosen = nullptr;
        return false;
    }
    // The copper of the object's net connected to it, the search stopping at pads; empty for
    // an object without a net.
    virtual bool CollectConnectedCopper(TPrimitive& /*Object*/, std::vector<TPrimitive*>& /*Copper*/) { return false; }

    // ---- jumps and values ---------------------------------------------------------------------------
    // One jump of the view's board; Point jumps to (X, Y); Marker is the marker number of the
    // marker jumps. The parameters carry the keys the jump reads ("Designator", "NetName", ...).
    virtual bool Jump(TJumpTarget /*Target*/, IPCBGraphicalViewInterface& /*View*/, TBoard& /*Board*/,
                      const std::string& /*Parameters*/, Coord /*X*/, Coord /*Y*/, Integer /*Marker*/) {
        return false;
    }
    // The snap grid dialog ("Snap Grid (1..1000)"): Edited tells whether the user chose OK.
    virtual bool EditSnapGridValue(TBoard& /*Board*/, double& /*Value*/, bool& Edited) {
        Edited = false;
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TEditingServices, EditingServices)

}  // namespace trazelle
