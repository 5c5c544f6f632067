// The clipboard, deletion and jump operations as the server's processes reach them
// (services/editing/EditingServices.h), and the rows of the selection transforms.
#include "editing/BoardClipboard.h"
#include "editing/JumpCommands.h"
#include "editing/SelectionTransforms.h"
#include "model/base/ParameterValueTexts.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "services/editing/EditingServices.h"

#include <string>
#include <vector>

namespace trazelle {

namespace {

// Every operation it does not carry out goes to the editing services installed before it.
class TClipboardEditingServices final : public TEditingServices {
public:
    TEditingServices* Previous = nullptr;

    bool OffersSelectionAndClipboard() override { return true; }
    bool Select(TSelectScope Scope, IPCBGraphicalViewInterface* View, TBoard& Board,
                const std::string& Parameters) override {
        return Previous && Previous->Select(Scope, View, Board, Parameters);
    }
    bool Deselect(TSelectScope Scope, IPCBGraphicalViewInterface* View, TBoard& Board,
                  const std::string& Parameters) override {
        return Previous && Previous->Deselect(Scope, View, Board, Parameters);
    }
    bool ResetSelectionJumpLists() override {
        trazelle::ResetSelectionJumpLists();
        return true;
    }
    bool ToggleNetSelection(IPCBGraphicalViewInterface& View, TBoard& Board) override {
        return Previous && Previous->ToggleNetSelection(View, Board);
    }
    bool ToggleSelection(TPrimitive& Object, IPCBGraphicalViewInterface& View) override {
        return Previous && Previous->ToggleSelection(Object, View);
    }
    // "Location.X" and "Location.Y" (absolute, as the paste reads them) give the reference
    // point; without both the user chooses it.
    bool ClipboardCopy(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) override {
        std::string TX, TY;
        if (GetParameter(Parameters, "Location.X", TX) && GetParameter(Parameters, "Location.Y", TY)) {
            Coord X = 0, Y = 0;
            ReadCoordText(Board.IsImperialUnits(), TX, X);
            ReadCoordText(Board.IsImperialUnits(), TY, Y);
            CopySelectionToClipboardAt(Board, X, Y);
            return true;
        }
        CopySelectionToClipboard(View, Board);
        return true;
    }
    bool ClipboardCut(IPCBGraphicalViewInterface& View, TBoard& Board) override {
        CutSelectionToClipboard(View, Board);
        return true;
    }
    bool ClipboardPaste(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters,
                        bool& Pasted) override {
        Pasted = PasteClipboard(View, Parameters, Board);
        return true;
    }
    bool ArrayPaste(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) override {
        ArrayPasteCommand(View, Board, Parameters);
        return true;
    }
    bool ClipboardHasObjects() override { return ClipboardHasContent(); }
    bool DeleteSelectedObjects(TBoard& Board) override {
        DeleteSelection(Board);
        return true;
    }
    bool ClipboardClear() override {
        if (TClipBoard* C = ModuleClipboard()) C->Clear();
        return true;
    }
    bool ClipboardAddComponentCopy(const TComp& Component) override {
        if (TClipBoard* C = ModuleClipboard()) C->AddComponentCopy(&Component);
        return true;
    }
    bool ClipboardGetComponents(std::vector<TComp*>& Components) override {
        if (TClipBoard* C = ModuleClipboard())
            C->ForEachChild([&](TPrimitive* P) {
                if (P->ObjectId == eComponentObject) Components.push_back(static_cast<TComp*>(P));
            });
        return true;
    }
    bool GraphicallyChooseNet(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Chosen) override {
        Chosen = nullptr;
        return Previous && Previous->GraphicallyChooseNet(Board, View, Chosen);
    }
    bool GraphicallyChooseComponent(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Chosen) override {
        Chosen = nullptr;
        return Previous && Previous->GraphicallyChooseComponent(Board, View, Chosen);
    }
    bool GraphicallyChooseTrackOrArc(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Chosen) override {
        Chosen = nullptr;
        return Previous && Previous->GraphicallyChooseTrackOrArc(Board, View, Chosen);
    }
    bool CollectConnectedCopper(TPrimitive& Object, std::vector<TPrimitive*>& Copper) override {
        return Previous && Previous->CollectConnectedCopper(Object, Copper);
    }
    bool Jump(TJumpTarget Target, IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters,
              Coord X, Coord Y, Integer Marker) override {
        RunJump(Target, View, Board, Parameters, X, Y, Marker);
        return true;
    }
    bool EditSnapGridValue(TBoard& Board, double& Value, bool& Edited) override {
        Edited = false;
        return Previous && Previous->EditSnapGridValue(Board, Value, Edited);
    }
};

TClipboardEditingServices Services;

}  // namespace

void InstallBoardClipboard() {
    CreateModuleClipboard();
    trazelle::ResetSelectionJumpLists();
    if (&EditingServices() != &Services) {
        Services.Previous = EditingServicesInstalled() ? &EditingServices() : nullptr;
        InstallEditingServices(&Services);
    }
    RegisterSelectionTransformCommands();
}

void ResetBoardClipboard() {
    if (&EditingServices() == &Services) InstallEditingServices(Services.Previous);
    Services.Previous = nullptr;
    trazelle::ResetSelectionJumpLists();
    FreeModuleClipboard();
}

}  // namespace trazelle
