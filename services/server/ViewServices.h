// The view notifications the board model sends through its board's view manager, and the
// placement services of the interactive editors. The server installs its implementation;
// until then there are no views: notices reach nobody and there is no cursor to place at.
#pragma once

#include "services/ServiceSlot.h"

#include "model/base/BaseType.h"

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

enum class TViewNotice : Byte { Hide, Show, Invert, ScreenDisplay };

class TViewServices {
public:
    virtual ~TViewServices() = default;
    virtual void Notify(TBoard& /*Board*/, TPrimitive& /*Object*/, TViewNotice /*Notice*/, Integer /*A*/,
                        Integer /*B*/) {}
    // The view manager announces that the layers changed.
    virtual void LayersChanged(TBoard& /*Board*/) {}
    // Makes a layer visible in the view.
    virtual void ShowLayer(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/) {}
    // The view's cursor location; false when it has none.
    virtual bool GetCursorLocation(IPCBGraphicalViewInterface& /*View*/, Coord& /*X*/, Coord& /*Y*/) { return false; }
    // The interactive editor of the object's kind places it: 2 completed, 1 cancelled,
    // 0 a step failed (also the answer without an editor).
    virtual Integer PlaceInteractively(TPrimitive& /*Object*/, IPCBGraphicalViewInterface& /*View*/) { return 0; }
    // The view manager refreshes the selection display and updates the views now.
    virtual void RefreshSelectionDisplay(TBoard& /*Board*/) {}
};

TRAZELLE_SERVICE_SLOT(TViewServices, ViewServices)

}  // namespace trazelle
