// The location, rectangle and object choices as the lower subsystems and the server reach
// them through their seams.
#include "editing/BoardEditor.h"
#include "editing/ChooseLocation.h"
#include "editing/ValuePrompts.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/editing/EditingServices.h"

#include <string>
#include <vector>

namespace trazelle {

namespace {

// The board editor's picks, with the location and the rectangle chosen by the processes of
// ChooseLocation.
class TChooseServices final : public TBoardPickServices {
public:
    bool ChooseLocation(IPCBGraphicalViewInterface* View, std::string_view Prompt, Coord& X, Coord& Y) override {
        return trazelle::ChooseLocation(BoardOfView(View), View, X, Y, Prompt);
    }
    bool ChooseRectangleByCorners(IPCBGraphicalViewInterface* View, std::string_view FirstPrompt,
                                  std::string_view SecondPrompt, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) override {
        return trazelle::ChooseRectangleByCorners(BoardOfView(View), View, X1, Y1, X2, Y2, FirstPrompt, SecondPrompt,
                                                  {});
    }
};

// The choices and the selection toggle of a picked object. Every other operation goes to the
// editing services installed before (another part of graphical editing), else keeps the
// answer "not available".
class TChooseEditingServices final : public TEditingServices {
public:
    TEditingServices* Previous = nullptr;

    bool OffersSelectionAndClipboard() override { return Previous && Previous->OffersSelectionAndClipboard(); }
    bool Select(TSelectScope Scope, IPCBGraphicalViewInterface* View, TBoard& Board,
                const std::string& Parameters) override {
        return Previous && Previous->Select(Scope, View, Board, Parameters);
    }
    bool Deselect(TSelectScope Scope, IPCBGraphicalViewInterface* View, TBoard& Board,
                  const std::string& Parameters) override {
        return Previous && Previous->Deselect(Scope, View, Board, Parameters);
    }
    bool ResetSelectionJumpLists() override { return Previous && Previous->ResetSelectionJumpLists(); }
    bool ToggleNetSelection(IPCBGraphicalViewInterface& View, TBoard& Board) override {
        return Previous && Previous->ToggleNetSelection(View, Board);
    }
    bool ToggleSelection(TPrimitive& Object, IPCBGraphicalViewInterface& View) override {
        if (Previous && Previous->ToggleSelection(Object, View)) return true;
        Object.SetSelected(!Object.GetSelected());
        return true;
    }
    bool ClipboardCopy(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) override {
        return Previous && Previous->ClipboardCopy(View, Board, Parameters);
    }
    bool ClipboardCut(IPCBGraphicalViewInterface& View, TBoard& Board) override {
        return Previous && Previous->ClipboardCut(View, Board);
    }
    bool ClipboardPaste(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters,
                        bool& Pasted) override {
        Pasted = false;
        return Previous && Previous->ClipboardPaste(View, Board, Parameters, Pasted);
    }
    bool ArrayPaste(IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters) override {
        return Previous && Previous->ArrayPaste(View, Board, Parameters);
    }
    bool ClipboardHasObjects() override { return Previous && Previous->ClipboardHasObjects(); }
    bool DeleteSelectedObjects(TBoard& Board) override { return Previous && Previous->DeleteSelectedObjects(Board); }
    bool ClipboardClear() override { return Previous && Previous->ClipboardClear(); }
    bool ClipboardAddComponentCopy(const TComp& Component) override {
        return Previous && Previous->ClipboardAddComponentCopy(Component);
    }
    bool ClipboardGetComponents(std::vector<TComp*>& Components) override {
        return Previous && Previous->ClipboardGetComponents(Components);
    }
    bool GraphicallyChooseNet(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Chosen) override {
        if (!trazelle::GraphicallyChooseNet(Board, View, Chosen)) Chosen = nullptr;
        return true;
    }
    bool GraphicallyChooseComponent(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Chosen) override {
        if (!trazelle::GraphicallyChooseComponent(Board, View, Chosen)) Chosen = nullptr;
        return true;
    }
    bool GraphicallyChooseTrackOrArc(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive*& Chosen) override {
        if (!trazelle::GraphicallyChooseTrackOrArc(Board, View, Chosen)) Chosen = nullptr;
        return true;
    }
    bool CollectConnectedCopper(TPrimitive& Object, std::vector<TPrimitive*>& Copper) override {
        return Previous && Previous->CollectConnectedCopper(Object, Copper);
    }
    bool Jump(TJumpTarget Target, IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters,
              Coord X, Coord Y, Integer Marker) override {
        return Previous && Previous->Jump(Target, View, Board, Parameters, X, Y, Marker);
    }
    bool EditSnapGridValue(TBoard& Board, double& Value, bool& Edited) override {
        Edited = AskSnapGrid(Board, Value);
        return true;
    }
};

TChooseServices Choose;
TChooseEditingServices Editing;

}  // namespace

void InstallChooseServices() {
    InstallChooseLocationServices(&Choose);
    if (&EditingServices() == &Editing) return;
    Editing.Previous = EditingServicesInstalled() ? &EditingServices() : nullptr;
    InstallEditingServices(&Editing);
}

void ResetChooseServices() {
    if (&ChooseLocationServices() == &Choose) ResetChooseLocationServices();
    if (&EditingServices() == &Editing) InstallEditingServices(Editing.Previous);
    Editing.Previous = nullptr;
}

}  // namespace trazelle
