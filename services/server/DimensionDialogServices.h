// The dialog library's change dialogs of the dimension kinds, as the board model calls them.
// The server binds the entries by name and installs its implementation; until then no entry is
// bound and every dialog answers 7, "no change".
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"
#include "services/server/PropertyDialogs.h"

namespace trazelle {

class TBoard;
class TPrimitive;

class TDimensionDialogServices {
public:
    virtual ~TDimensionDialogServices() = default;
    // Kind is the dimension kind (1 to 10); 8 is the Original kind's dialog.
    virtual Integer RunChangeDimensionDialogOfKind(Byte /*Kind*/, TBoard* /*Board*/, TPrimitive* /*Dimension*/) {
        return DialogNoChange;
    }
};

// Installs the implementation (not owned); nil restores the unbound default.
TRAZELLE_SERVICE_SLOT(TDimensionDialogServices, DimensionDialogServices)

inline Integer DORVATZ_RunChangeDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(8, B, D);
}
inline Integer DORVATZ_RunChangeLinearDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(1, B, D);
}
inline Integer DORVATZ_RunChangeAngularDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(2, B, D);
}
inline Integer DORVATZ_RunChangeRadialDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(3, B, D);
}
inline Integer DORVATZ_RunChangeLeaderDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(4, B, D);
}
inline Integer DORVATZ_RunChangeDatumDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(5, B, D);
}
inline Integer DORVATZ_RunChangeBaselineDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(6, B, D);
}
inline Integer DORVATZ_RunChangeCenterDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(7, B, D);
}
inline Integer DORVATZ_RunChangeLinearDiameterDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(9, B, D);
}
inline Integer DORVATZ_RunChangeRadialDiameterDimensionDialog(TBoard* B, TPrimitive* D) {
    return DimensionDialogServices().RunChangeDimensionDialogOfKind(10, B, D);
}

}  // namespace trazelle
