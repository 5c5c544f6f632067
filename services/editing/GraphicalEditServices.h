// What the board view asks of the graphical editor when the left button is dragged: the
// editor's own drag (area selection, moving the objects under the press), run on the board and
// the view with its own message loop until the drag ends or is cancelled.
//
// Without an editor nothing runs and the view selects by a rubber band itself; a track is not
// broken.
#pragma once

#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

class TGraphicalEditServices {
public:
    virtual ~TGraphicalEditServices() = default;
    // True when the editor ran the drag.
    virtual bool RunObjectEditor(TBoard& /*Board*/, IPCBGraphicalViewInterface* /*View*/) { return false; }
    // Breaks the track at the view's pick point (Shift and Ctrl with a click on a track).
    virtual void BreakPrimitive(IPCBGraphicalViewInterface* /*View*/, TBoard& /*Board*/, TPrimitive& /*Track*/) {}
};

TRAZELLE_SERVICE_SLOT(TGraphicalEditServices, GraphicalEditServices)

inline bool RunGraphicalObjectEditor(TBoard& Board, IPCBGraphicalViewInterface* View) {
    return GraphicalEditServices().RunObjectEditor(Board, View);
}

}  // namespace trazelle
