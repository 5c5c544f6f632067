// The processes that move objects through the module clipboard, delete them, and undo and redo
// whole process steps, with the states the host asks before it enables their menu entries.
#include "editing/BoardClipboard.h"
#include "editing/ChooseLocation.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/primitives/EditAccess.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "server/ChannelCopier.h"
#include "server/Document.h"
#include "server/ProcessSupport.h"
#include "server/ViewManager.h"
#include "services/server/ProcessControl.h"
#include "services/server/ViewServices.h"

#include <memory>

namespace trazelle {

namespace {

void EndBatchProcess() { DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr); }

// Deletes one picked object as DeleteObjects does; false when the user declined to delete a
// locked object.
bool DeletePickedObject(TBoard& Board, TPrimitive* Object) {
    if (!Object || !CanEditPrimitive(Object, 3)) return true;
    if (!Object->GetMoveable() && !ConfirmYesNo("This primitive is locked. Continue?")) return false;
    if (TViewManager* Views = GetViewManager(Board)) Views->RepaintPrimitive(Object);
    Board.RemovePrimitive(Object);
    // The undo history takes it over while its records name it.
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Object));
    EndBatchProcess();
    return true;
}

bool HasSelection(const TBoard* Board) { return Board && Board->Selection && Board->Selection->Count() > 0; }

Integer EnabledValue(bool Enabled) { return Enabled ? -1 : 0; }

}  // namespace

void TDocument::Cut(IUnknown* Context, std::string& Parameters) {
    if (IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "Cut", Parameters))
        CutSelectionToClipboard(*View, *Board);
}

void TDocument::Copy(IUnknown* Context, std::string& Parameters) {
    static constexpr const char* Actions[] = {"RoomFormat"};
    int Action = -1;
    if (!ReadKeyword("Copy", Parameters, "Action", Actions, TKeywordNeed::Optional, Action)) return;
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "Copy", Parameters);
    if (!View) return;
    // The room format goes to the rooms of a channel; rooms are chosen in the view.
    if (Action == 0) {
        RunChannelFormatCopier(*Board, View, Parameters);
        return;
    }
    CopySelectionToClipboard(*View, *Board, Parameters);
}

void TDocument::Paste(IUnknown* Context, std::string& Parameters) {
    static constexpr const char* Actions[] = {"RubberStamp"};
    int Action = -1;
    if (!ReadKeyword("Paste", Parameters, "Action", Actions, TKeywordNeed::Optional, Action)) return;
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "Paste", Parameters);
    if (!View) return;
    if (Action == 0) {
        // The copy and the pastes see no parameters: the user picks the reference point and
        // places one copy after another until a placement is cancelled.
        Parameters.clear();
        CopySelectionToClipboard(*View, *Board, Parameters);
        while (PasteClipboard(*View, Parameters, *Board)) {}
        return;
    }
    bool Array = false;
    GetBooleanParameter(Parameters, "Array", Array);
    if (Array)
        ArrayPasteCommand(*View, *Board, Parameters);
    else
        PasteClipboard(*View, Parameters, *Board);
}

void TDocument::Clear(IUnknown* /*View*/, std::string& /*Parameters*/) {
    DeleteSelection(*Board);
    EndBatchProcess();
}

void TDocument::DeleteObjects(IUnknown* Context, std::string& Parameters) {
    if (!CheckObjectKeyword("DeleteObjects", Parameters, "OBJECT")) return;
    IPCBGraphicalViewInterface* View = ProcessBoardView(Context, "DeleteObjects", Parameters);
    if (!View) return;
    bool Prompt = true;
    GetBooleanParameter(Parameters, "PROMPT", Prompt);
    const ObjectSet Objects = ObjectSetOfKeyword(UpperParameter(Parameters, "OBJECT"));
    TViewServices& Views = ViewServices();
    Coord X = 0, Y = 0;
    if (!Prompt) {
        // The object last under the mouse, once.
        if (!Views.GetMouseLocation(*View, X, Y)) {
            ReportProcessNotAvailable("DeleteObjects", Parameters);
            return;
        }
        DeletePickedObject(*Board, Views.PickPrimitiveAt(*View, X, Y, 3, AllPrimitiveLayers(), Objects));
        return;
    }
    while (ChooseLocation(Board.get(), View, X, Y, "Delete Object"))
        if (!DeletePickedObject(*Board, Views.PickPrimitiveAt(*View, X, Y, 3, AllPrimitiveLayers(), Objects))) return;
}

namespace {

// Undo and Redo run only as the outermost process, never from inside another one.
void StepHistory(TBoard& Board, TUndoRedo* History, bool Forward) {
    if (!History || GetProcessDepth() != 1) return;
    UndoRedoFlag = true;  // the process control clears it when the process ends
    if (Forward)
        History->Redo();
    else
        History->Undo();
    if (TViewManager* Views = GetViewManager(Board)) Views->UpdateNow();
}

}  // namespace

void TDocument::Undo(IUnknown* /*View*/, std::string& /*Parameters*/) { StepHistory(*Board, UndoRedo.get(), false); }

void TDocument::Redo(IUnknown* /*View*/, std::string& /*Parameters*/) { StepHistory(*Board, UndoRedo.get(), true); }

// ---- States ---------------------------------------------------------------------------------------

void TDocument::CutState(IUnknown* /*View*/, std::string& /*Parameters*/, Integer& Enabled, Integer& /*Second*/,
                         Integer& /*Third*/, std::string& /*Caption*/, Byte& /*Fifth*/) {
    Enabled = EnabledValue(HasSelection(Board.get()));
}

void TDocument::CopyState(IUnknown* /*View*/, std::string& Parameters, Integer& Enabled, Integer& /*Second*/,
                          Integer& /*Third*/, std::string& /*Caption*/, Byte& /*Fifth*/) {
    Enabled = EnabledValue(ParameterIs(Parameters, "Action", "RoomFormat") || HasSelection(Board.get()));
}

void TDocument::ClearState(IUnknown* /*View*/, std::string& /*Parameters*/, Integer& Enabled, Integer& /*Second*/,
                           Integer& /*Third*/, std::string& /*Caption*/, Byte& /*Fifth*/) {
    Enabled = EnabledValue(HasSelection(Board.get()));
}

void TDocument::PasteState(IUnknown* /*View*/, std::string& Parameters, Integer& Enabled, Integer& /*Second*/,
                           Integer& /*Third*/, std::string& /*Caption*/, Byte& /*Fifth*/) {
    Enabled = EnabledValue(ParameterIs(Parameters, "Action", "RubberStamp") ? HasSelection(Board.get())
                                                                            : ClipboardHasContent());
}

void TDocument::UndoState(IUnknown* /*View*/, std::string& /*Parameters*/, Integer& Enabled, Integer& /*Second*/,
                          Integer& /*Third*/, std::string& Caption, Byte& /*Fifth*/) {
    const bool Can = UndoRedo && !UndoRedo->IsUndoEmpty();
    Enabled = EnabledValue(Can);
    Caption = Can ? "&Undo" : "Nothing to Undo";
}

void TDocument::RedoState(IUnknown* /*View*/, std::string& /*Parameters*/, Integer& Enabled, Integer& /*Second*/,
                          Integer& /*Third*/, std::string& Caption, Byte& /*Fifth*/) {
    const bool Can = UndoRedo && !UndoRedo->IsRedoEmpty();
    Enabled = EnabledValue(Can);
    Caption = Can ? "&Redo" : "Nothing to Redo";
}

}  // namespace trazelle
