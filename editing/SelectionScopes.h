// The selection scopes of the Select, DeSelect and ToggleSelection processes (everything, inside
// the board outline, free objects, a layer, locked objects, pads off the snap grid, a net,
// connected copper, a physical connection, inside or outside a rectangle), the selection of one
// object only where the view shows it, and the selection of what a rule governs.
//
// Editability for selection is the edit accessibility of action 4 (which refuses locked
// objects under ProtectLockedPrimitives, hidden objects and locked objects on sheet-linked
// mechanical layers). Where ClickClearsSelection is set a new selection first clears the old.
#pragma once

#include "model/base/BaseType.h"

#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;
class TRule;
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

// Clears the selection, refreshing the selection display first when more than 500 objects are
// selected. Nil does nothing.
void DeselectAllWithRefresh(TBoard* Board);
// Selects (deselects) the primitive when it is on a board, the view shows its layer, its kind
// is not hidden and it is not selected (is selected). Without a view only the board and the
// state count. A deselected object is drawn again at once.
void SelectIfVisible(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
void DeselectIfVisible(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);
// Whether (X, Y) lies on the board's snap grid counted from the origin; a grid size that
// rounds to zero or below puts every point on the grid.
bool IsOnSnapGrid(const TBoard& Board, Coord X, Coord Y);
// Selects every object whose dominant unary rule of its first applicable kind is Rule; when
// one of them is selected already, deselects them all instead.
void SelectByRule(TRule& Rule, TBoard& Board);

// The scopes; the view is nil only for All (and InsideBoard when selecting). Answer false for a
// scope the process does not offer. Parameters carry "LayerName", "Layer" and the corners.
bool RunSelectScope(TSelectScope Scope, IPCBGraphicalViewInterface* View, TBoard& Board, const std::string& Parameters);
bool RunDeselectScope(TSelectScope Scope, IPCBGraphicalViewInterface* View, TBoard& Board,
                      const std::string& Parameters);
// Nets chosen one after another have their selection toggled, until the user cancels.
void ToggleNetSelection(IPCBGraphicalViewInterface& View, TBoard& Board);
// The editor of the object's kind selects or deselects it by its current state; an object of
// a kind without an editor has its selection flipped.
void ToggleObjectSelection(TPrimitive& Object, IPCBGraphicalViewInterface& View);

}  // namespace trazelle
