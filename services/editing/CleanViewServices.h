// What the clean view (the board copied as a picture) asks of the graphical view and the
// colour preferences: whether the view shows a layer, showing or hiding it, and the colour of
// the background layer. The editor installs its implementation.
//
// Without one there is no view: no layer is shown and showing or hiding does nothing; the
// background colour is kept in this default's own field.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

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

namespace clean_view_services_detail {
inline TCleanViewServices DefaultServices;
inline TCleanViewServices* Installed = nullptr;
}  // namespace clean_view_services_detail

inline void InstallCleanViewServices(TCleanViewServices* S) { clean_view_services_detail::Installed = S; }
inline void ResetCleanViewServices() { clean_view_services_detail::Installed = nullptr; }
inline TCleanViewServices& CleanViewServices() {
    return clean_view_services_detail::Installed ? *clean_view_services_detail::Installed
                                                 : clean_view_services_detail::DefaultServices;
}

}  // namespace trazelle
