/*
 * Answers questions from the board clipboard and the jump commands through one static host object,
 * which StartClipboardHost installs and StopClipboardHost takes out again. Dialog requests go to
 * the dialog library's binding; without a binding they return false, the same answer as a
 * cancelled dialog. Paste options and jump coordinates are written back to the caller after the
 * user accepts. Whether a net is still on an open board is found by walking the server module's
 * documents.
 */
#include "server/ClipboardHost.h"

#include "model/board/Boardobj.h"
#include "server/DialogLibraryBinding.h"
#include "server/Document.h"
#include "server/RT_ClientServerInterface.h"
#include "services/server/ClipboardHostServices.h"

namespace trazelle {

namespace {

class TServerClipboardHost final : public TClipboardHostServices {
public:
    bool RunPasteSpecialDialog(bool HasComponent, TPasteOptions& Options) override {
        TDialogLibraryBinding* Binding = DialogLibraryBinding();
        if (!Binding) return false;
        TPasteSpecialChoice Choice;
        // The dialog's flag is the opposite of KeepLayer, so it is negated here and again on the
        // way back: KeepLayer true goes in as false.
        Choice.NotOnCurrentLayer = !Options.KeepLayer;
        Choice.KeepNetName = Options.KeepNetName;
        Choice.AddToComponentClass = Options.AddToComponentClass;
        Choice.DuplicateDesignator = Options.DuplicateDesignator;
        Choice.Fifth = Options.Array;
        if (!Binding->RunPasteSpecialDialog(HasComponent, Choice)) return false;
        Options.KeepLayer = !Choice.NotOnCurrentLayer;
        Options.KeepNetName = Choice.KeepNetName;
        Options.AddToComponentClass = Choice.AddToComponentClass;
        Options.DuplicateDesignator = Choice.DuplicateDesignator;
        Options.Array = Choice.Fifth;
        return true;
    }
    bool RunSetupPasteArrayDialog(TBoard& Board, bool NoTextIncrement) override {
        TDialogLibraryBinding* Binding = DialogLibraryBinding();
        return Binding && Binding->RunSetupPasteArrayDialog(&Board, NoTextIncrement);
    }
    bool RunJumpLocationDialog(TBoard& Board, Coord& X, Coord& Y) override {
        TDialogLibraryBinding* Binding = DialogLibraryBinding();
        if (!Binding) return false;
        Byte Ok = 0;
        // The dialog edits copies, so cancelling leaves the caller's X and Y as they were.
        Coord NX = X, NY = Y;
        Binding->RunJumpLocationDialog(&Board, NX, NY, Ok);
        if (!Ok) return false;
        X = NX;
        Y = NY;
        return true;
    }
    // Compares addresses and never reads through Net.
    bool IsNetOnOpenBoard(const TPrimitive* Net) override {
        if (!Net) return false;
        const ComPtr<IServerModule> Module = GetServerModuleInterface();
        if (!Module) return false;
        for (Integer I = 0; I < Module->GetDocumentCount(); ++I) {
            const ComPtr<IPCBDocumentInterface> D = Module->GetDocument(I).As<IPCBDocumentInterface>();
            const TBoard* Board = D ? D->GetBoard() : nullptr;
            if (!Board) continue;
            for (const TPrimitive* N = Board->Nets; N; N = N->Next)
                if (N == Net) return true;
        }
        return false;
    }
};

TServerClipboardHost Host;

}  // namespace

void StartClipboardHost() { InstallClipboardHostServices(&Host); }

void StopClipboardHost() {
    // Another host installed in the meantime stays in place.
    if (&ClipboardHostServices() == &Host) ResetClipboardHostServices();
}

}  // namespace trazelle
