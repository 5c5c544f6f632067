// The layer drawing order of the system preferences: the layers in the order they are drawn,
// promoted and demoted one place at a time, or reset to the default order.
#pragma once

#include "dialogs/DialogBase.h"
#include "dialogs/ProxiesBoard.h"
#include "dialogs/ValueFields.h"

#include <cstdint>

namespace dorvatz {

// The order the Default button writes: entry 0 free, then the multi-layer, the two overlays,
// the connections, the current layer, the signal layers, the layers 35 to 73 and the visible
// grids; the last entries free.
TDrawingOrder DefaultDrawingOrder();

class TDrawingLayerDlg : public TLibraryDialog {
public:
    explicit TDrawingLayerDlg(TPcbSystemOptions& Options);
    void Promote();
    void Demote();
    void Default();

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;

private:
    void Move(Integer Step);
    TPcbSystemOptions& FOptions;
    TDrawingOrder FOrder{};
    TTeThemeListBox* DrawingOrderListBox = nullptr;
};

}  // namespace dorvatz

// 1 on OK (the drawing order written back), 0 otherwise.
DORVATZ_EXPORT std::uint8_t DORVATZ_RunDrawingLayerDialog();
