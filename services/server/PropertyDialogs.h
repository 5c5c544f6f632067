// The property dialogs of the dialog library as the board model calls them. The server binds
// the library's entries by name the first time one is needed and installs its implementation;
// until then (and in tests without a fake) no entry is bound and every change dialog answers
// 7, "no change", exactly as a wrapper whose entry the library does not export.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPrimitive;

// The result of a change dialog that changed nothing.
inline constexpr Integer DialogNoChange = 7;

class TPropertyDialogServices {
public:
    virtual ~TPropertyDialogServices() = default;
    // Each runs the modal property dialog on the object and answers the dialog result
    // (1 on OK, 7 for no change).
    virtual Integer RunChangeTrackDialog(TBoard* /*Board*/, TPrimitive* /*Track*/) { return DialogNoChange; }
    virtual Integer RunChangeArcDialog(TBoard* /*Board*/, TPrimitive* /*Arc*/) { return DialogNoChange; }
    virtual Integer RunChangeViaDialog(TBoard* /*Board*/, TPrimitive* /*Via*/) { return DialogNoChange; }
    virtual Integer RunChangeFillDialog(TBoard* /*Board*/, TPrimitive* /*Fill*/) { return DialogNoChange; }
    virtual Integer RunChangeCoordinateDialog(TBoard* /*Board*/, TPrimitive* /*Coordinate*/) { return DialogNoChange; }
    virtual Integer RunChangeStringDialog(TBoard* /*Board*/, TPrimitive* /*Text*/) { return DialogNoChange; }
    virtual Integer RunChangeDesignatorDialog(TBoard* /*Board*/, TPrimitive* /*Text*/, TPrimitive* /*Component*/) {
        return DialogNoChange;
    }
    virtual Integer RunChangeCommentDialog(TBoard* /*Board*/, TPrimitive* /*Text*/, TPrimitive* /*Component*/) {
        return DialogNoChange;
    }
};

// Installs the implementation (not owned); nil restores the unbound default.
TRAZELLE_SERVICE_SLOT(TPropertyDialogServices, PropertyDialogServices)

inline Integer DORVATZ_RunChangeTrackDialog(TBoard* B, TPrimitive* O) {
    return PropertyDialogServices().RunChangeTrackDialog(B, O);
}
inline Integer DORVATZ_RunChangeArcDialog(TBoard* B, TPrimitive* O) {
    return PropertyDialogServices().RunChangeArcDialog(B, O);
}
inline Integer DORVATZ_RunChangeViaDialog(TBoard* B, TPrimitive* O) {
    return PropertyDialogServices().RunChangeViaDialog(B, O);
}
inline Integer DORVATZ_RunChangeFillDialog(TBoard* B, TPrimitive* O) {
    return PropertyDialogServices().RunChangeFillDialog(B, O);
}
inline Integer DORVATZ_RunChangeCoordinateDialog(TBoard* B, TPrimitive* O) {
    return PropertyDialogServices().RunChangeCoordinateDialog(B, O);
}
inline Integer DORVATZ_RunChangeStringDialog(TBoard* B, TPrimitive* O) {
    return PropertyDialogServices().RunChangeStringDialog(B, O);
}
inline Integer DORVATZ_RunChangeDesignatorDialog(TBoard* B, TPrimitive* T, TPrimitive* C) {
    return PropertyDialogServices().RunChangeDesignatorDialog(B, T, C);
}
inline Integer DORVATZ_RunChangeCommentDialog(TBoard* B, TPrimitive* T, TPrimitive* C) {
    return PropertyDialogServices().RunChangeCommentDialog(B, T, C);
}

}  // namespace trazelle
