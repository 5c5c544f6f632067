// The view manager's notifications that the selection and the groups send to a board's open
// views and panels: a selection change (notification 3, with the primitive and its new state)
// and the repaint of a primitive's screen area (notification 12; a group with its children).
// The server installs its view manager; until then there are no views and the notices reach
// nobody.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPrimitive;

class TViewManagerServices {
public:
    virtual ~TViewManagerServices() = default;
    virtual void SelectionChanged(TBoard& /*Board*/, TPrimitive& /*Object*/, bool /*Selected*/) {}
    virtual void RepaintPrimitive(TBoard& /*Board*/, TPrimitive& /*Object*/) {}
    // The view manager's notifications 0, 1 and 2: an object was added to, removed from or
    // changed on the board.
    virtual void PrimitiveAdded(TBoard& /*Board*/, TPrimitive& /*Object*/) {}
    virtual void PrimitiveRemoved(TBoard& /*Board*/, TPrimitive& /*Object*/) {}
    virtual void PrimitiveModified(TBoard& /*Board*/, TPrimitive& /*Object*/) {}
    // Brings every open view of the board up to date (the view manager's UpdateViews).
    virtual void UpdateViews(TBoard& /*Board*/) {}
    // Notifications 4 (the views repaint fully), 5 (the lists refresh, a display change
    // begins) and 14 (the views zoom to the rectangle).
    virtual void RedrawAll(TBoard& /*Board*/) {}
    virtual void RefreshLists(TBoard& /*Board*/) {}
    virtual void ZoomToRect(TBoard& /*Board*/, Coord /*X1*/, Coord /*Y1*/, Coord /*X2*/, Coord /*Y2*/) {}
    // Notification 22 (pending paints of the views now) and 44 (the dimming level of the
    // objects outside the filter: 0, 1 normal, 2 filtered).
    virtual void UpdateNow(TBoard& /*Board*/) {}
    virtual void SetFilterContrast(TBoard& /*Board*/, Byte /*Level*/) {}
    // Holds the notices about single objects to the board's views until the matching release
    // (the calls nest); the release of the outermost hold redraws the views once when anything
    // was held back.
    virtual void HoldNotices(TBoard& /*Board*/) {}
    virtual void ReleaseNotices(TBoard& /*Board*/) {}
};

TRAZELLE_SERVICE_SLOT(TViewManagerServices, ViewManagerServices)

}  // namespace trazelle
