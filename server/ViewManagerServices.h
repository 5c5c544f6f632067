// The view manager's notifications that the selection and the groups send to a board's open
// views and panels: a selection change (notification 3, with the primitive and its new state)
// and the repaint of a primitive's screen area (notification 12; a group with its children).
// The server installs its view manager; until then there are no views and the notices reach
// nobody.
#pragma once

namespace trazelle {

class TBoard;
class TPrimitive;

class TViewManagerServices {
public:
    virtual ~TViewManagerServices() = default;
    virtual void SelectionChanged(TBoard& /*Board*/, TPrimitive& /*Object*/, bool /*Selected*/) {}
    virtual void RepaintPrimitive(TBoard& /*Board*/, TPrimitive& /*Object*/) {}
    // Brings every open view of the board up to date (the view manager's UpdateViews).
    virtual void UpdateViews(TBoard& /*Board*/) {}
};

namespace view_manager_services_detail {
inline TViewManagerServices DefaultServices;
inline TViewManagerServices* Installed = nullptr;
}  // namespace view_manager_services_detail

inline void InstallViewManagerServices(TViewManagerServices* S) { view_manager_services_detail::Installed = S; }
inline void ResetViewManagerServices() { view_manager_services_detail::Installed = nullptr; }
inline TViewManagerServices& ViewManagerServices() {
    return view_manager_services_detail::Installed ? *view_manager_services_detail::Installed
                                                   : view_manager_services_detail::DefaultServices;
}

}  // namespace trazelle
