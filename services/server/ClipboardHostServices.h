// What the board clipboard and the jump commands ask of the server: the paste special, the
// paste array setup and the jump location dialogs of the dialog library, and whether a net
// object still belongs to a board of an open document (the clipboard's copies keep links to
// the nets of the board they were copied from, which may have been closed since).
//
// The server installs its implementation when the module starts. Until then, and while the
// dialog library is not there, every dialog answers as cancelled, and no net is known to be
// on an open board (a copy's net link is then dropped, never followed).
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPrimitive;

// The options of one paste.
struct TPasteOptions {
    bool KeepLayer = true;  // false: the pasted objects go to the view's current layer
    bool KeepNetName = false;
    bool DuplicateDesignator = false;
    bool AddToComponentClass = false;
    bool Array = false;
};

class TClipboardHostServices {
public:
    virtual ~TClipboardHostServices() = default;
    // The Paste Special dialog, starting from Options; HasComponent offers the designator and
    // class choices. True on OK with Options as chosen; false when cancelled.
    virtual bool RunPasteSpecialDialog(bool /*HasComponent*/, TPasteOptions& /*Options*/) { return false; }
    // The Setup Paste Array dialog, which edits the array preferences of the system options;
    // NoTextIncrement disables its text increment box. True on OK.
    virtual bool RunSetupPasteArrayDialog(TBoard& /*Board*/, bool /*NoTextIncrement*/) { return false; }
    // The jump location dialog, starting from (X, Y) (absolute); true on OK with the point.
    virtual bool RunJumpLocationDialog(TBoard& /*Board*/, Coord& /*X*/, Coord& /*Y*/) { return false; }
    // True when Net is a net object of the board of an open document; the pointer is only
    // compared, never followed.
    virtual bool IsNetOnOpenBoard(const TPrimitive* /*Net*/) { return false; }
};

TRAZELLE_SERVICE_SLOT(TClipboardHostServices, ClipboardHostServices)

}  // namespace trazelle
