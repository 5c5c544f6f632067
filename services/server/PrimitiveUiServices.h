// The user-interface services that polygons, coordinate markers, violations and the unit
// switch ask for: the polygon and split-plane property dialogs of the dialog library, the
// layer visibility and current layer of a graphical view, the status-bar refresh and the
// violation details dialog. The server installs its implementation; until then no dialog
// entry is bound (the polygon dialogs answer false, "nothing changed"), a view shows no layer
// and nothing is refreshed or shown.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

class TPrimitiveUiServices {
public:
    virtual ~TPrimitiveUiServices() = default;
    // DORVATZ_RunPolygonPlaneDialog / DORVATZ_RunSplitPlaneDialog: true when the polygon's
    // settings were changed.
    virtual bool RunPolygonPlaneDialog(TPrimitive* /*Polygon*/, TBoard* /*Board*/) { return false; }
    virtual bool RunSplitPlaneDialog(TPrimitive* /*Polygon*/, TBoard* /*Board*/) { return false; }
    // Whether the view shows a layer; make a layer the view's current layer.
    virtual bool IsLayerShown(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/) { return false; }
    virtual void SetCurrentLayer(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/) {}
    // The modal "Violation Details" dialog for one violation.
    virtual void ShowViolationDetails(TPrimitive& /*Violation*/) {}
};

TRAZELLE_SERVICE_SLOT(TPrimitiveUiServices, PrimitiveUiServices)

inline bool DORVATZ_RunPolygonPlaneDialog(TPrimitive* Polygon, TBoard* Board) {
    return PrimitiveUiServices().RunPolygonPlaneDialog(Polygon, Board);
}
inline bool DORVATZ_RunSplitPlaneDialog(TPrimitive* Polygon, TBoard* Board) {
    return PrimitiveUiServices().RunSplitPlaneDialog(Polygon, Board);
}

}  // namespace trazelle
