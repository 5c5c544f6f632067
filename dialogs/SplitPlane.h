// The net a split plane connects to: one of the board's nets, or none.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"

#include <cstdint>

namespace dorvatz {

class TSplitPlane : public TLibraryDialog {
public:
    TSplitPlane(THandle Polygon, THandle Board);
    // The net was changed and written on OK.
    bool Changed = false;

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    TBoard FBoard;
    TProxyDialogBoard FView{FBoard};
    TPcbPolygon FPolygon;
    TTeThemeComboBox* ConnectToNet = nullptr;
};

}  // namespace dorvatz

// 1 when OK changed the polygon's net (written back), 0 otherwise.
DORVATZ_EXPORT std::uint8_t DORVATZ_RunSplitPlaneDialog(PcbApiHandle Polygon, PcbApiHandle Board);
