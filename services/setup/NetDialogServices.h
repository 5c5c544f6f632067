// The net dialog of the board setup dialogs as the board model calls it. The setup unit
// installs its implementation; until then (and in tests without a fake) there is no dialog
// and nothing is confirmed.
#pragma once

namespace trazelle {

class TBoard;
class TNet;

class TNetDialogServices {
public:
    virtual ~TNetDialogServices() = default;
    // The modal net dialog for the net on its board: writes the changes back and answers true
    // only on OK.
    virtual bool RunEditNetDialog(TNet& /*Net*/, TBoard* /*Board*/) { return false; }
};

namespace net_dialog_services_detail {
inline TNetDialogServices DefaultServices;
inline TNetDialogServices* Installed = nullptr;
}  // namespace net_dialog_services_detail

// Installs the implementation (not owned); nil restores the default.
inline void InstallNetDialogServices(TNetDialogServices* S) { net_dialog_services_detail::Installed = S; }
inline void ResetNetDialogServices() { net_dialog_services_detail::Installed = nullptr; }
inline TNetDialogServices& NetDialogServices() {
    return net_dialog_services_detail::Installed ? *net_dialog_services_detail::Installed
                                                 : net_dialog_services_detail::DefaultServices;
}

inline bool RunEditNetDialog(TNet& Net, TBoard* Board) { return NetDialogServices().RunEditNetDialog(Net, Board); }

}  // namespace trazelle
