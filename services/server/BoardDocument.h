// What a board asks of the document that owns it. The server's document implements this and
// hands itself to the board it creates; a board made without a document (a scratch board, a
// test) answers as a board document without a file and without views.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Interfaces.h"

#include <functional>
#include <string>

namespace trazelle {

class TPrimitive;
class TUndoRedo;
class IPCBGraphicalViewInterface;

class TBoardDocument {
public:
    virtual ~TBoardDocument() = default;

    // 0 for a board document, 1 for a footprint-library document.
    virtual Integer GetDocumentKind() const = 0;
    virtual std::string GetFileName() const = 0;
    // The file name mapped to a real path by the host's virtual file system.
    virtual std::string GetExternalFileName() const { return GetFileName(); }
    // Tells the server document its new modified state.
    virtual void SetModified(bool /*Value*/) {}
    // The first of the document's views that is a graphical view; nil when none.
    virtual IPCBGraphicalViewInterface* GetGraphicalView() { return nullptr; }
    // The first of the document's views that is the list panel's expression frame; nil when none.
    virtual platform::IUnknown* GetExplorerView() { return nullptr; }
    // The undo history of the document's board (the document owns it and frees it before the
    // board); nil when the document keeps none.
    virtual TUndoRedo* GetUndoRedo() { return nullptr; }

    // Footprint libraries: the current footprint mirrors the board's members.
    // True while the footprint itself moves its primitives to or from the board.
    virtual bool IsFootprintTransferring() const { return false; }
    virtual void AddToCurrentFootprint(TPrimitive* /*Object*/) {}
    virtual void RemoveFromCurrentFootprint(TPrimitive* /*Object*/) {}
    // Visits every primitive of every footprint of the library and answers true; false when
    // the document holds no library (the board's own objects then stand for it).
    virtual bool ForEachLibraryPrimitive(const std::function<void(TPrimitive*)>& /*Visit*/) { return false; }
};

}  // namespace trazelle
