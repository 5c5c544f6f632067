// What the clean view (the board copied as a picture) asks of the graphical view and the
// colour preferences: whether the view shows a layer, showing or hiding it, and the colour of
// the background layer. The editor installs its implementation.
//
// Without one there is no view: no layer is shown and showing or hiding does nothing; the
// background colour is kept in this default's own field.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class IPCBGraphicalViewInterface;

class TCleanViewServices {
public:
    virtual ~TCleanViewServices() = default;
    virtual bool IsLayerShown(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/) { return false; }
    virtual void SetLayerShown(IPCBGraphicalViewInterface& /*View*/, Integer /*Layer*/, bool /*Shown*/) {}
    // The preference colour of BackGroundLayer.
    virtual Cardinal GetBackgroundColor() { return BackgroundColor; }
    virtual void SetBackgroundColor(Cardinal Color) { BackgroundColor = Color; }

private:
    Cardinal BackgroundColor = 0;
};

TRAZELLE_SERVICE_SLOT(TCleanViewServices, CleanViewServices)

}  // namespace trazelle
